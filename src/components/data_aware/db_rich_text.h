#pragma once
// The data-aware rich text: edits the rich text a BLOB or memo field holds. The bytes
// the field held are written back unchanged until the user edits the document. Its
// context menu loads a file; a stored popup menu with items replaces that menu.

#include <QMenu>
#include <QTextEdit>
#include <functional>
#include <tuple>
#include <vector>

#include "components/data_aware/db_control.h"
#include "platform/rtf.h"

namespace ovaro {

// The tags of the data-aware context menu items (the separator is 0).
enum TDBMenuTag : uint8_t { mtLoadFromFile = 1, mtCut = 2, mtCopy = 3, mtPaste = 4 };

// Builds the control's own context menu on widget from (caption, shortcut, tag) rows and
// shows it on a context-menu request, unless the form has given the widget a stored
// popup menu of its own. aboutToShow decides which items are enabled. The items'
// shortcuts work with the menu closed while the widget has the focus.
QMenu* MakeDataAwareMenu(QWidget* widget, const std::vector<std::tuple<QString, QString, int>>& rows,
                         const std::function<void(int tag)>& onClick, const std::function<void(QMenu*)>& aboutToShow);

using TDBRichTextWidget = TInputClicks<TKvControl<QTextEdit>>;

class TKvDBRichText : public TKvDBControl<TDBRichTextSettings> {
 public:
  explicit TKvDBRichText(TObjectType type = otDBRichText);
  QTextEdit* Edit() const { return edit_; }
  QMenu* PopMenu() const { return menu_; }

  // The value as stored: the loaded bytes while unedited, the document as RTF after.
  QByteArray RichText();
  // Replaces the document with stored bytes (RTF or plain text) as the user would: the
  // data set goes into edit mode first when the control has one.
  void SetRichText(const QByteArray& bytes);

  // Loads the control's lines from rich text (the data set put into edit mode first).
  // The file versions throw std::runtime_error with the file's error.
  void LoadRichTextFromStream(TStream& stream);
  void SaveRichTextToStream(TStream& stream);
  void LoadRichTextFromFile(const QString& fileName);
  void SaveRichTextToFile(const QString& fileName);

  // The menu's click handler, by item tag.
  void MenuClick(int tag);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);

  QPointer<TDBRichTextWidget> edit_;
  QPointer<QMenu> menu_;
  TRichTextValue value_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
  bool edited_ = false;
};

}  // namespace ovaro

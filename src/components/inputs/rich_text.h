#pragma once
// The rich text kind: a read-only QTextEdit showing a stored document. The stored bytes
// are written back unchanged until the user edits the text.

#include <QPointer>
#include <QTextEdit>

#include "components/containers/container_widgets.h"
#include "kinds/inputs/rich_text_settings.h"
#include "platform/rtf.h"

namespace ovaro {

class TKvRichText : public TKvSettingsComponent<TRichTextSettings> {
 public:
  explicit TKvRichText(TObjectType type = otRichText);
  ~TKvRichText() override;

  QTextEdit* Edit() const { return edit_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TClickArea<TKvControl<QTextEdit>>> edit_;
  TRichTextValue value_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
  bool edited_ = false;
};

}  // namespace ovaro

#pragma once
// The tab notebook and its tab sheets. The notebook's widget holds a QTabWidget over its
// whole area; each sheet's widget is one page of it, added when the sheet is created
// under the notebook (AdoptChild). Page icons come from the sheets' stored icons.

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <vector>

#include "kinds/containers/container_settings.h"
#include "components/containers/container_widgets.h"

namespace ovaro {

class TKvTabSheet;

class TKvTabNotebook : public TKvContainer<TKvTabNotebookSettings> {
 public:
  explicit TKvTabNotebook(TObjectType type = otTabNotebook);

  QTabWidget* PageControl() const { return tabs_; }
  QWidget* ChildContainer() const override { return tabs_; }
  // A sheet becomes the last page; anything else sits on the notebook behind the pages.
  void AdoptChild(TKvWidgetComponent& child) override;
  // After the sheets have been read: icons, then page 0, page 1 (when there is one),
  // then DefaultActivePageIndex when it names a page.
  void EndChildren(bool isRoot) override;

  // One image per page, white where the sheet has no icon: the page's image index is its
  // position when its sheet has an icon, else -1 (and the tab shows none).
  void RebuildIcons();
  int PageCount() const;
  TKvTabSheet* Sheet(int index) const;
  int PageImageIndex(int index) const;
  const std::vector<QPixmap>& ImageList() const { return images_; }

  int ActivePageIndex() const;
  // Out-of-range indexes change nothing (Qt always shows some page).
  void SetActivePageIndex(int index);

  TColor Color() const { return color_.Read(frame_); }
  void SetColor(TColor color);
  TKvFont Font() const { return font_.Read(tabs_); }
  void SetFont(const TKvFont& font);
  bool TabStop() const;
  void SetTabStop(bool on);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<QFrame> frame_;
  QPointer<QTabWidget> tabs_;
  std::vector<QPixmap> images_;
  std::vector<int> imageIndexes_;
  TLiveColor color_{clBtnFace};
  TLiveFont font_;
};

class TKvTabSheet : public TKvContainer<TKvTabSheetSettings> {
 public:
  explicit TKvTabSheet(TObjectType type = otTabSheet);
  void SetDesignContent(const QString& name) override { SetCaption(name); }

  // The notebook whose page this is, or nullptr.
  TKvTabNotebook* Notebook() const;
  int PageIndex() const;

  QString Caption() const;
  void SetCaption(const QString& caption);
  const TKvPicture& Icon() const { return Settings.Icon; }
  // Stores the icon and has the notebook rebuild its page icons.
  void SetIcon(const TKvPicture& icon);

 protected:
  void Apply() override;
  void Refresh() override;
};

}  // namespace ovaro

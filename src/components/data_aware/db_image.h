#pragma once
// The data-aware image: shows the picture a BLOB field holds and stores a bitmap back.
// A field may hold bitmap bytes, a stored picture record or any image format Qt reads;
// whatever comes in (a file, the clipboard, an action) goes into the field as bitmap
// bytes. Its context menu loads, cuts, copies and pastes; a stored popup menu with items
// replaces that menu.

#include <QMenu>

#include "components/data_aware/db_control.h"
#include "components/display/image_ex.h"
#include "kinds/data_aware/blob_picture.h"

namespace ovaro {

// The image as a bitmap picture (BMP bytes, opaque: transparent parts become white).
TKvPicture BitmapPicture(const QImage& image);

class TDBImageWidget : public TImageEx {
 public:
  using TImageEx::TImageEx;
  bool Bordered = true;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TKvDBImage : public TKvDBControl<TDBImageSettings> {
 public:
  explicit TKvDBImage(TObjectType type = otDBImage);
  TDBImageWidget* Image() const { return image_; }
  QMenu* PopMenu() const { return menu_; }
  const TKvPicture& Picture() const;

  // Loads a picture file; a file that cannot be read or holds an empty picture is
  // ignored silently. The data set goes into edit mode and the field receives a bitmap.
  void LoadImageFromFile(const QString& fileName);
  // The same for a picture file's bytes; false when they hold no picture.
  bool LoadImageFromData(const QByteArray& bytes);
  // The picture drawn into a new bitmap of its size, the data set put into edit mode,
  // then stored. False when there is nothing to draw or the field cannot be changed.
  bool AssignImage(const QImage& image);
  // Writes the pending picture into the field now.
  bool UpdateRecord() { return link_.UpdateRecord(); }

  // The menu's click handler, by item tag; and whether an item may be used now.
  void MenuClick(int tag);
  bool MenuItemEnabled(int tag) const;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);
  bool ReadOnlyNow() const;

  QPointer<TDBImageWidget> image_;
  QPointer<QMenu> menu_;
  QByteArray pending_;  // BMP bytes not yet written into the field
};

}  // namespace ovaro

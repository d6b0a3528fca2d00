/*
 * Shows the picture held in a BLOB field and stores pictures back into that field as opaque BMP
 * bytes. When the field changes, Show decodes it into the widget and drops any unwritten picture.
 * A file, a paste or a call to AssignImage first converts the image with BitmapPicture, then puts
 * the data set into edit mode, shows the bitmap and keeps its bytes in pending_. When the link
 * asks for the data, OnUpdateData writes pending_ into the field, or clears the field when
 * pending_ is empty. Apply pushes Settings onto the widget, and Refresh reads the widget's state
 * back into Settings.
 */
#include "db_image.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>

#include "components/data_aware/db_rich_text.h"  // MakeDataAwareMenu, TDBMenuTag
#include "data/field.h"
#include "platform/ui_services.h"

namespace ovaro {

// The image is drawn onto a white RGB32 canvas of the same size, so alpha is dropped. A 10×10 PNG
// with transparent corners becomes a 10×10 BMP with white corners. A null image, or a failed BMP
// write, gives an empty picture.
TKvPicture BitmapPicture(const QImage& image) {
  TKvPicture picture;
  if (image.isNull()) return picture;
  QImage bitmap(image.size(), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  {
    // The painter lives in its own block, so it is destroyed before the bitmap is encoded.
    QPainter p(&bitmap);
    p.drawImage(0, 0, image);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  if (writer.write(bitmap)) picture.Assign(QStringLiteral("TBitmap"), bytes);
  return picture;
}

// The base class paints the picture first, and the border is drawn over it. The rectangle is
// shrunk by one pixel so that the right and bottom edges of the 1-pixel pen stay inside the
// widget.
void TDBImageWidget::paintEvent(QPaintEvent* e) {
  TImageEx::paintEvent(e);
  if (!Bordered) return;
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TKvDBImage::TKvDBImage(TObjectType type) : TKvDBControl(type, kDBImageCodes) {
  image_ = new TDBImageWidget();
  image_->Component = this;
  image_->ClickTarget = this;
  image_->setAutoFillBackground(true);
  image_->setFocusPolicy(Qt::StrongFocus);
  link_.OnDataChange = [this](TField* f) { Show(f); };
  // An empty pending_ clears the field, which is how Cut turns into a null field.
  link_.OnUpdateData = [this](TField& f) {
    if (pending_.isEmpty()) f.Clear();
    else f.SetAsBytes(pending_);
  };
  menu_ = MakeDataAwareMenu(image_,
                            {{QStringLiteral("Load from File..."), QStringLiteral("Ctrl+L"), mtLoadFromFile},
                             {QStringLiteral("-"), QString(), 0},
                             {QStringLiteral("Cut"), QStringLiteral("Ctrl+X"), mtCut},
                             {QStringLiteral("Copy"), QStringLiteral("Ctrl+C"), mtCopy},
                             {QStringLiteral("Paste"), QStringLiteral("Ctrl+V"), mtPaste}},
                            [this](int tag) { MenuClick(tag); },
                            [this](QMenu* m) {
                              // Items tagged 0, such as the separator, are skipped. Every other
                              // item gets its enabled state from MenuItemEnabled.
                              for (QAction* a : m->actions())
                                if (a->data().toInt() != 0) a->setEnabled(MenuItemEnabled(a->data().toInt()));
                            });
  Apply();
  SetWidget(image_);
}

const TKvPicture& TKvDBImage::Picture() const {
  // Gives callers a valid empty picture to reference once the widget is gone.
  static const TKvPicture none;
  return image_ ? image_->Picture() : none;
}

void TKvDBImage::Show(TField* field) {
  if (!image_) return;
  // The field's content replaces any picture not yet written.
  pending_.clear();
  TKvPicture picture;
  // A BLOB that is no picture at all shows nothing rather than failing the form.
  if (field && !field->IsNull() && !PictureFromBlob(field->AsBytes(), picture)) picture.Clear();
  image_->SetPicture(picture);
}

bool TKvDBImage::ReadOnlyNow() const {
  // An unbound or inactive link leaves the control editable unless Settings.ReadOnly is set.
  if (Settings.ReadOnly) return true;
  // Bound to a field: only while the field can be changed.
  return link_.DataSource() && link_.Active() && !link_.CanModify();
}

bool TKvDBImage::AssignImage(const QImage& image) {
  if (!image_ || image.isNull()) return false;
  // The image is converted before edit mode is requested. A failed conversion therefore leaves the
  // data set untouched, and a refused edit leaves the widget untouched. This only stages the
  // picture; the callers write it with UpdateRecord.
  const TKvPicture bitmap = BitmapPicture(image);
  if (bitmap.IsEmpty()) return false;
  if (link_.DataSource() && link_.Active() && !link_.Edit()) return false;
  image_->SetPicture(bitmap);
  pending_ = bitmap.Data();
  link_.Modified();
  NotifyChange();
  return true;
}

void TKvDBImage::LoadImageFromFile(const QString& fileName) {
  QFile file(fileName);
  // A file that cannot be opened is ignored, and so is the result of LoadImageFromData.
  if (file.open(QIODevice::ReadOnly)) LoadImageFromData(file.readAll());
}

bool TKvDBImage::LoadImageFromData(const QByteArray& bytes) {
  TKvPicture picture;
  // The bytes are decoded and then converted to BMP again through AssignImage. The return value
  // reports whether the bytes held a picture, not whether it was stored.
  if (!picture.LoadFromData(bytes) || picture.IsEmpty()) return false;
  const QImage image = picture.Image();
  if (image.isNull() || image.width() == 0 || image.height() == 0) return false;
  if (AssignImage(image)) link_.UpdateRecord();
  return true;
}

bool TKvDBImage::MenuItemEnabled(int tag) const {
  const bool hasPicture = !Picture().IsEmpty();
  switch (tag) {
    case mtLoadFromFile: return !ReadOnlyNow();
    case mtCut: return !ReadOnlyNow() && hasPicture;
    case mtCopy: return hasPicture;
    case mtPaste: {
      if (ReadOnlyNow()) return false;
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      return data && data->hasImage();
    }
    default: return false;
  }
}

void TKvDBImage::MenuClick(int tag) {
  // The enabled state is checked again at click time, so a call for an item that cannot be used
  // now does nothing.
  if (!image_ || !MenuItemEnabled(tag)) return;
  switch (tag) {
    case mtLoadFromFile: {
      TFileDialogRequest request;
      request.title = QStringLiteral("Open");
      request.filter = QStringLiteral(
          "All pictures|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico;*.tif;*.tiff;*.webp|Bitmaps (*.bmp)|*.bmp|"
          "PNG images (*.png)|*.png|JPEG images (*.jpg)|*.jpg;*.jpeg|GIF images (*.gif)|*.gif|All files|*");
      if (Ui().FileDialog(&request)) LoadImageFromFile(request.fileName);
      break;
    }
    case mtCopy:
      QGuiApplication::clipboard()->setImage(Picture().Image());
      break;
    case mtCut: {
      QGuiApplication::clipboard()->setImage(Picture().Image());
      // The clipboard gets the image in every case. The picture is cleared and stored only when
      // the control is unbound or edit mode is granted.
      if (!link_.DataSource() || !link_.Active() || link_.Edit()) {
        image_->SetPicture(TKvPicture());
        pending_.clear();
        link_.Modified();
        link_.UpdateRecord();
        NotifyChange();
      }
      break;
    }
    case mtPaste:
      if (AssignImage(QGuiApplication::clipboard()->image())) link_.UpdateRecord();
      break;
    default:
      break;
  }
}

void TKvDBImage::Apply() {
  if (!image_) return;
  // Any border style except bsNone draws the frame.
  image_->Bordered = Settings.BorderStyle != bsNone;
  image_->SetCenter(Settings.Center);
  TLiveColor color(Settings.Color);
  color.Apply(image_, Settings.Color, {QPalette::Window});
  image_->setFont(Settings.Font.ToQFont());
  image_->SetStretch(Settings.Stretch);
  // Without TabStop, the widget takes focus only by click.
  image_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  ApplyLink(Settings.ReadOnly);
  image_->update();
}

void TKvDBImage::Refresh() {
  if (!image_) return;
  // Refresh reads back only Center, Stretch and ReadOnly; ReadOnly comes from the link.
  Settings.Center = image_->Center();
  Settings.Stretch = image_->Stretch();
  Settings.ReadOnly = link_.ReadOnly();
}

}  // namespace ovaro

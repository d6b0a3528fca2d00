/*
 * Renders the button, label and image controls into page HTML and accepts their browser clicks.
 * The button and label take their caption, with accelerators stripped, and their style from the
 * stored settings. The image control draws its picture once in Applied, encodes it as PNG and
 * derives a short tag from those bytes. RenderContent points the img element at a resource path
 * built from the control's Tag and that tag, and Resource returns the same PNG bytes, so a changed
 * picture gives a changed path.
 */
#include "web/controls/web_display.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPainter>

#include "kinds/display/display_layout.h"

namespace ovaro {

// --- button ----------------------------------------------------------------------------

bool TWebButton::TakeBrowserValue(const TBrowserValue& value) { return value.Event == QLatin1String("click"); }

void TWebButton::Style(TCssStyle& style) const { style.Font(Settings.Font); }

void TWebButton::RenderContent(THtmlBuilder& out) const {
  // The disabled flag follows Enabled, so a disabled button can still be rendered but not clicked
  // in the browser.
  out.Open("button").Attr("type", QStringLiteral("button")).Flag("disabled", !Enabled).Body();
  out.Text(StripAccelerators(Settings.Caption));
  out.Close("button");
}

// --- label -----------------------------------------------------------------------------

void TWebLabel::Style(TCssStyle& style) const {
  style.Font(Settings.Font).Color("background-color", BackColor).Set("text-align", QLatin1String(TextAlign(Settings.Alignment)));
}

void TWebLabel::RenderContent(THtmlBuilder& out) const { out.Text(StripAccelerators(Settings.Caption), true); }

// --- image -----------------------------------------------------------------------------

QImage DrawImageBitmap(const TKvPicture& picture, int width, int height, bool stretch, bool center,
                       bool transparent) {
  // A zero or negative size gives a null image, which PngBytes turns into empty bytes and
  // RenderContent into no element at all.
  if (picture.IsEmpty() || width <= 0 || height <= 0) return {};
  QImage image = picture.Image();
  if (image.isNull()) return {};
  if (transparent) image = TransparentGraphic(image, picture);
  QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(transparent ? Qt::transparent : Qt::white);
  QPainter p(&bitmap);
  if (stretch) {
    p.drawImage(QRect(0, 0, width, height), image);
  } else if (center) {
    // Example: width 100 and an image 40 wide give x = 30; an image 120 wide gives x = -10, so it
    // is cut equally on both sides.
    p.drawImage(QPoint((width - image.width()) / 2, (height - image.height()) / 2), image);
  } else {
    p.drawImage(QPoint(0, 0), image);
  }
  return bitmap;
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  // A null image gives empty bytes, which TWebImage treats as "no picture".
  if (image.isNull()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString ContentTag(const QByteArray& bytes) {
  // The first 12 hex digits of the SHA-1 of the bytes; equal bytes always give the same tag.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

void TWebImage::Applied() {
  // The bound stored object's size wins over the control's own.
  const int width = KvObject ? KvObject->Width : Width;
  const int height = KvObject ? KvObject->Height : Height;
  bitmap_ = DrawImageBitmap(Settings.Picture, width, height, Settings.Stretch, Settings.Center, Settings.Transparent);
  png_ = PngBytes(bitmap_);
  version_ = ContentTag(png_);
}

void TWebImage::SetPicture(const TKvPicture& picture) {
  Settings.Picture = picture;
  // Rerunning all of Applied keeps the bitmap, the PNG bytes and the version tag consistent with
  // each other.
  Applied();
}

bool TWebImage::TakeBrowserValue(const TBrowserValue& value) { return value.Event == QLatin1String("click"); }

QByteArray TWebImage::Resource(QByteArray* contentType) const {
  if (contentType) *contentType = "image/png";
  return png_;
}

void TWebImage::RenderContent(THtmlBuilder& out) const {
  if (png_.isEmpty()) return;
  out.Open("img")
      .Attr("src", QStringLiteral("r/%1/%2.png").arg(Tag).arg(version_))
      .Attr("width", bitmap_.width())
      .Attr("height", bitmap_.height())
      .Attr("alt", QString())
      .Empty();
}

}  // namespace ovaro

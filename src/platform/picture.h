#pragma once
// TKvPicture: a stored graphic kept as its class name and original bytes.
//
// The bytes are written back exactly as read; decoding to a QImage happens lazily and
// never touches QPixmap, so pictures can live on any thread.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace ovaro {

// The seven graphic classes, in lookup order.
enum class TGraphicClass : uint8_t { JPEGImage, Bitmap, Icon, Metafile, PngImage, GIFImage, WICImage };

// Case-insensitive lookup of a stored class name ("TJPEGImage", "TBitmap", "TIcon",
// "TMetafile", "TPngImage", "TGIFImage", "TWICImage").
std::optional<TGraphicClass> FindGraphicClass(const QString& className);
// The stored spelling, e.g. "TBitmap".
QString GraphicClassName(TGraphicClass c);

class TKvPicture {
 public:
  TKvPicture() = default;

  bool IsEmpty() const { return className_.isEmpty() || data_.isEmpty(); }
  void Clear();

  // Stores a graphic; returns false (and leaves the picture empty) for an unknown class.
  bool Assign(const QString& className, const QByteArray& data);
  // Builds a picture from a file's bytes, choosing the class by content (PNG, JPEG, BMP,
  // GIF, ICO, WMF/EMF; anything else Qt decodes as the imaging-format class).
  bool LoadFromData(const QByteArray& data);
  // Encodes an image as PNG.
  void AssignImage(const QImage& image);

  const QString& ClassName() const { return className_; }  // stored spelling, empty when none
  const QByteArray& Data() const { return data_; }
  std::optional<TGraphicClass> GraphicClass() const;

  // Metafiles are kept but not drawn.
  bool IsDrawable() const;
  // Decoded on first use; a null image when empty, undrawable or undecodable.
  QImage Image() const;
  QSize Size() const { return Image().size(); }
  // GIF pictures animate; the reader switches this on after a successful read.
  bool Animate = false;

  bool operator==(const TKvPicture& o) const { return className_ == o.className_ && data_ == o.data_; }

 private:
  QString className_;
  QByteArray data_;
  mutable std::optional<QImage> decoded_;
};

// "None" for an empty picture, else the class name without its leading "T" ("Bitmap").
QString GetGraphicClassName(const TKvPicture& picture);

}  // namespace ovaro

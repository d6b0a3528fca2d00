#include "picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <array>
#include <cstring>

namespace ovaro {

namespace {
constexpr std::array<const char*, 7> kClassNames = {"TJPEGImage", "TBitmap",   "TIcon",    "TMetafile",
                                                    "TPngImage",  "TGIFImage", "TWICImage"};
}

std::optional<TGraphicClass> FindGraphicClass(const QString& className) {
  for (size_t i = 0; i < kClassNames.size(); ++i)
    if (className.compare(QLatin1String(kClassNames[i]), Qt::CaseInsensitive) == 0)
      return static_cast<TGraphicClass>(i);
  return std::nullopt;
}

QString GraphicClassName(TGraphicClass c) { return QString::fromLatin1(kClassNames[static_cast<size_t>(c)]); }

void TKvPicture::Clear() {
  className_.clear();
  data_.clear();
  decoded_.reset();
  Animate = false;
}

bool TKvPicture::Assign(const QString& className, const QByteArray& data) {
  Clear();
  const auto cls = FindGraphicClass(className);
  if (!cls) return false;
  className_ = GraphicClassName(*cls);
  data_ = data;
  return true;
}

std::optional<TGraphicClass> TKvPicture::GraphicClass() const {
  if (className_.isEmpty()) return std::nullopt;
  return FindGraphicClass(className_);
}

namespace {

// The Qt image format that reads a class's bytes; empty means "detect by content".
QByteArray ReaderFormat(TGraphicClass c) {
  switch (c) {
    case TGraphicClass::JPEGImage: return QByteArrayLiteral("jpeg");
    case TGraphicClass::Bitmap: return QByteArrayLiteral("bmp");
    case TGraphicClass::Icon: return QByteArrayLiteral("ico");
    case TGraphicClass::PngImage: return QByteArrayLiteral("png");
    case TGraphicClass::GIFImage: return QByteArrayLiteral("gif");
    case TGraphicClass::Metafile:
    case TGraphicClass::WICImage: break;
  }
  return QByteArray();
}

// Decodes the first image (the first frame of an animation). QImageReader and QImage
// are safe on any thread, unlike QPixmap.
QImage Decode(const QByteArray& data, const QByteArray& format) {
  QByteArray copy = data;  // shared, not copied: QBuffer wants a non-const array
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, format);
  // A class names its format; only the imaging-format class is read by content.
  reader.setAutoDetectImageFormat(format.isEmpty());
  QImage image;
  if (!reader.read(&image)) return QImage();
  return image;
}

bool StartsWith(const QByteArray& data, const char* sig, qsizetype n) {
  return data.size() >= n && std::memcmp(data.constData(), sig, size_t(n)) == 0;
}

uint16_t U16At(const QByteArray& d, qsizetype i) { return uint16_t(uint8_t(d[i]) | (uint8_t(d[i + 1]) << 8)); }

bool IsMetafile(const QByteArray& d) {
  // Placeable metafile key.
  if (StartsWith(d, "\xD7\xCD\xC6\x9A", 4)) return true;
  // Standard metafile header: type 1 (memory) or 2 (disk), header of 9 words, version 1 or 3.
  if (d.size() >= 18) {
    const uint16_t type = U16At(d, 0), words = U16At(d, 2), version = U16At(d, 4);
    if ((type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300)) return true;
  }
  // Enhanced metafile: a header record (type 1) whose signature at offset 40 is " EMF".
  return d.size() >= 44 && StartsWith(d, "\x01\x00\x00\x00", 4) && std::memcmp(d.constData() + 40, " EMF", 4) == 0;
}

std::optional<TGraphicClass> ClassBySignature(const QByteArray& d) {
  if (StartsWith(d, "\x89PNG\r\n\x1A\n", 8)) return TGraphicClass::PngImage;
  if (StartsWith(d, "\xFF\xD8\xFF", 3)) return TGraphicClass::JPEGImage;
  if (StartsWith(d, "GIF87a", 6) || StartsWith(d, "GIF89a", 6)) return TGraphicClass::GIFImage;
  if (StartsWith(d, "BM", 2) && d.size() >= 26) return TGraphicClass::Bitmap;
  // Icon directory: reserved 0, type 1, at least one image.
  if (d.size() >= 6 && U16At(d, 0) == 0 && U16At(d, 2) == 1 && U16At(d, 4) > 0) return TGraphicClass::Icon;
  if (IsMetafile(d)) return TGraphicClass::Metafile;
  return std::nullopt;
}

}  // namespace

bool TKvPicture::LoadFromData(const QByteArray& data) {
  Clear();
  if (data.isEmpty()) return false;
  const TGraphicClass cls = ClassBySignature(data).value_or(TGraphicClass::WICImage);
  if (cls == TGraphicClass::Metafile) return Assign(GraphicClassName(cls), data);
  QImage image = Decode(data, ReaderFormat(cls));
  if (image.isNull()) return false;
  Assign(GraphicClassName(cls), data);
  decoded_ = std::move(image);
  return true;
}

void TKvPicture::AssignImage(const QImage& image) {
  Clear();
  if (image.isNull()) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return;
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return;
  buffer.close();
  Assign(GraphicClassName(TGraphicClass::PngImage), bytes);
}

bool TKvPicture::IsDrawable() const {
  const auto cls = GraphicClass();
  return !IsEmpty() && cls && *cls != TGraphicClass::Metafile;
}

QImage TKvPicture::Image() const {
  if (!decoded_) decoded_ = IsDrawable() ? Decode(data_, ReaderFormat(*GraphicClass())) : QImage();
  return *decoded_;
}

QString GetGraphicClassName(const TKvPicture& picture) {
  return picture.IsEmpty() ? QStringLiteral("None") : picture.ClassName().mid(1);
}

}  // namespace ovaro

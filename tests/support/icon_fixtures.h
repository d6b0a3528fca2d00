#pragma once
// Icon files made in memory for tests: images stored as PNG, or as bitmaps written by
// Qt's own icon writer, assembled into one file with its entry table.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <vector>

namespace ovaro::test {

// A square image of one colour with a differently coloured top-left pixel, so a test
// can tell the images of a file apart and see that a picture kept its orientation.
inline QImage SolidImage(int size, QRgb color, QRgb corner = 0xFF000000) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(color);
  image.setPixel(0, 0, corner);
  return image;
}

struct TIconImage {
  QImage image;
  bool png = true;
};

inline QByteArray IconEntryImageBytes(const TIconImage& entry, QByteArray* entryHead) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (entry.png) {
    entry.image.save(&buffer, "PNG");
    QByteArray head(12, '\0');
    head[0] = static_cast<char>(entry.image.width() >= 256 ? 0 : entry.image.width());
    head[1] = static_cast<char>(entry.image.height() >= 256 ? 0 : entry.image.height());
    qToLittleEndian<uint16_t>(1, head.data() + 4);   // planes
    qToLittleEndian<uint16_t>(32, head.data() + 6);  // bit count
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(bytes.size()), head.data() + 8);
    *entryHead = head;
    return bytes;
  }
  // Qt writes a one-image icon file: take its entry and its bitmap.
  entry.image.save(&buffer, "ICO");
  *entryHead = bytes.mid(6, 12);
  const uint32_t offset = qFromLittleEndian<uint32_t>(bytes.constData() + 6 + 12);
  const uint32_t size = qFromLittleEndian<uint32_t>(bytes.constData() + 6 + 8);
  return bytes.mid(offset, size);
}

inline QByteArray MakeIconFile(const std::vector<TIconImage>& images) {
  QByteArray header(6, '\0');
  qToLittleEndian<uint16_t>(1, header.data() + 2);
  qToLittleEndian<uint16_t>(static_cast<uint16_t>(images.size()), header.data() + 4);
  QByteArray table;
  QByteArray data;
  const qsizetype dataStart = 6 + 16 * qsizetype(images.size());
  for (const TIconImage& entry : images) {
    QByteArray head;
    const QByteArray bytes = IconEntryImageBytes(entry, &head);
    QByteArray offset(4, '\0');
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(dataStart + data.size()), offset.data());
    table += head + offset;
    data += bytes;
  }
  return header + table + data;
}

}  // namespace ovaro::test

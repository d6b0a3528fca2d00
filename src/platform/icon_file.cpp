/*
 * Reads the directory of an icon file held in memory and decodes its images. IsValidIconFile
 * checks that the entry table and every image range lie inside the bytes. IconEntries and
 * IconImages read entries only after that check passes, which keeps the unchecked reads in EntryAt
 * and DecodeEntry in range. IconImages drops entries that fail to decode and sorts the rest, and
 * LargestIconImage takes the first of them.
 */
#include "platform/icon_file.h"

#include <QtEndian>
#include <algorithm>

namespace ovaro {

namespace {

constexpr qsizetype kHeaderBytes = 6;
constexpr qsizetype kEntryBytes = 16;

uint16_t U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }
uint32_t U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }

TIconEntry EntryAt(const QByteArray& b, int index) {
  const qsizetype at = kHeaderBytes + kEntryBytes * index;
  TIconEntry e;
  // One byte holds at most 255, so a stored 0 stands for 256.
  e.width = static_cast<uchar>(b[at]) == 0 ? 256 : static_cast<uchar>(b[at]);
  e.height = static_cast<uchar>(b[at + 1]) == 0 ? 256 : static_cast<uchar>(b[at + 1]);
  e.bitCount = U16(b, at + 6);
  e.size = U32(b, at + 8);
  e.offset = U32(b, at + 12);
  return e;
}

// One image of the file on its own: a PNG as it is, a bitmap as a one-image icon file
// (which carries what the bitmap lacks: its size and mask layout come from the header).
QImage DecodeEntry(const QByteArray& file, int index) {
  const TIconEntry e = EntryAt(file, index);
  const QByteArray image = file.mid(e.offset, e.size);
  static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (image.startsWith(kPngSignature)) return QImage::fromData(image, "PNG");
  // Rebuilds a one-image file that Qt's ICO reader can decode: the 6-byte header with its count
  // set to 1, then this entry with its offset rewritten to 22 (6 + 16), then the image.
  QByteArray single = file.left(kHeaderBytes);
  qToLittleEndian<uint16_t>(1, single.data() + 4);
  QByteArray entry = file.mid(kHeaderBytes + kEntryBytes * index, kEntryBytes);
  qToLittleEndian<uint32_t>(static_cast<uint32_t>(kHeaderBytes + kEntryBytes), entry.data() + 12);
  single += entry;
  single += image;
  return QImage::fromData(single, "ICO");
}

}  // namespace

bool IsValidIconFile(const QByteArray& bytes) {
  const qsizetype size = bytes.size();
  if (size < kHeaderBytes || bytes.startsWith("MZ")) return false;
  const int count = U16(bytes, 4);
  // Multiplied in qsizetype, so even 65535 entries (1048560 bytes of table) cannot overflow.
  if (kHeaderBytes + kEntryBytes * qsizetype(count) > size) return false;
  for (int i = 0; i < count; ++i) {
    const TIconEntry e = EntryAt(bytes, i);
    // With a 120-byte file, an offset of 100 and a size of 50 fail because 50 > 20.
    if (e.offset > size || e.size > size - e.offset) return false;
  }
  return true;
}

std::vector<TIconEntry> IconEntries(const QByteArray& bytes) {
  std::vector<TIconEntry> entries;
  if (!IsValidIconFile(bytes)) return entries;
  const int count = U16(bytes, 4);
  for (int i = 0; i < count; ++i) entries.push_back(EntryAt(bytes, i));
  return entries;
}

std::vector<QImage> IconImages(const QByteArray& bytes) {
  struct TDecoded {
    QImage image;
    int bitCount;
  };
  std::vector<TDecoded> decoded;
  const std::vector<TIconEntry> entries = IconEntries(bytes);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    QImage image = DecodeEntry(bytes, i);
    if (!image.isNull()) decoded.push_back({std::move(image), entries[i].bitCount});
  }
  // Larger pixel area comes first, then deeper colour, and stable_sort keeps file order among
  // ties. For example, a 48x48 image precedes a 32x32 one at 32 bits, which in turn precedes a
  // 32x32 one at 8 bits.
  std::stable_sort(decoded.begin(), decoded.end(), [](const TDecoded& a, const TDecoded& b) {
    const qint64 areaA = qint64(a.image.width()) * a.image.height();
    const qint64 areaB = qint64(b.image.width()) * b.image.height();
    if (areaA != areaB) return areaA > areaB;
    return a.bitCount > b.bitCount;
  });
  std::vector<QImage> images;
  images.reserve(decoded.size());
  for (TDecoded& d : decoded) images.push_back(std::move(d.image));
  return images;
}

QImage LargestIconImage(const QByteArray& bytes) {
  std::vector<QImage> images = IconImages(bytes);
  return images.empty() ? QImage() : images.front();
}

}  // namespace ovaro

#pragma once
// The icon file format a project keeps its application icon in: a 6-byte header
// (reserved, type, image count), 16-byte entries (width, height, colour count, reserved,
// planes, bit count, image size, image offset), then the images, each either a PNG or
// a bitmap without its file header.
//
// Widget-free: images decode to QImage, so the runtime and the builder share it.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

namespace ovaro {

// The largest icon file the builder accepts.
inline constexpr qint64 kMaxIconFileBytes = 1048576;

struct TIconEntry {
  int width = 0;   // 0 in the file means 256
  int height = 0;
  int bitCount = 0;
  int64_t offset = 0;
  int64_t size = 0;
};

// At least a header, not an executable ("MZ"), the whole entry table inside the file,
// and every image (offset, size) inside the file. Sizes and offsets are unsigned 32-bit
// values added in 64 bits, so a huge pair cannot wrap around into the file.
bool IsValidIconFile(const QByteArray& bytes);

// The entries of a valid icon file (empty for an invalid one).
std::vector<TIconEntry> IconEntries(const QByteArray& bytes);

// The largest image of the file (by pixel area, then by colour depth) that decodes;
// a null image when the file is invalid or no image decodes.
QImage LargestIconImage(const QByteArray& bytes);

// Every image of the file that decodes, largest first.
std::vector<QImage> IconImages(const QByteArray& bytes);

}  // namespace ovaro

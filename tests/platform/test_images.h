#pragma once
// Encoded images for picture tests: a four-colour pattern saved in every format a
// stored picture may hold, built with Qt's own writers (and a small GIF writer, as Qt
// reads GIF but cannot write it).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <vector>

namespace ovaro::test {

// Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
QImage MakePattern(int width, int height);
// Checks the quadrant centres of a decoded pattern (gtest expectations), each channel
// within tolerance.
void ExpectPattern(const QImage& image, int width, int height, int tolerance);

// The image in a Qt-writable format ("bmp", "jpeg", "png", "ico", "tiff").
QByteArray EncodeImage(const QImage& image, const char* format);
// A GIF of the pattern; with secondFrame an all-white second frame follows.
QByteArray EncodePatternGif(int width, int height, bool secondFrame);

// A minimal placeable WMF and a minimal EMF header (kept, never drawn).
QByteArray MinimalWmf();
QByteArray MinimalEmf();

struct TEncodedPicture {
  const char* className;  // stored class name
  QByteArray bytes;
  int tolerance;          // per channel, for lossy formats
};
// One pattern image per class Qt can decode (TWICImage as TIFF).
std::vector<TEncodedPicture> DecodablePictures(int width, int height);

}  // namespace ovaro::test

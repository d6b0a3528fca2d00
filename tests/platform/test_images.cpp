/*
 * Builds test images in memory: a four-colour quadrant pattern, its encodings through Qt's image
 * writers, a hand-written GIF, and minimal WMF and EMF headers. Quadrant decides which colour a
 * pixel gets and is shared by MakePattern and the GIF writer, while ExpectPattern relies on
 * kQuadrants keeping the same quadrant order, so any encoded pattern can be decoded and checked by
 * sampling the quadrant centres. DecodablePictures pairs each stored class name with its bytes and
 * the per-channel tolerance its format needs.
 */
#include "platform/test_images.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace ovaro::test {

namespace {

const QColor kQuadrants[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 255)};

// Returns 0 to 3 in kQuadrants order. The halves use integer division, so with width 5 columns 0-1
// are left and 2-4 right: an odd middle column or row goes to the right or bottom half.
int Quadrant(int x, int y, int width, int height) { return (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1); }

// Writes the low 16 bits little-endian, as GIF and WMF store them: 300 becomes 0x2C then 0x01.
void PutU16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}

// One GIF image with 2-bit LZW codes. A clear code after every two pixels keeps the
// code width at 3 bits, so no compression logic is needed.
// Pixels are colour-table indexes: the quadrant, or solidIndex for the whole frame.
void AppendGifFrame(QByteArray& gif, int width, int height, int solidIndex) {
  // An image descriptor at left 0 and top 0 covering the whole logical screen, with a zero flags
  // byte so the frame uses the global colour table.
  gif.append(char(0x2C));
  PutU16(gif, 0);
  PutU16(gif, 0);
  PutU16(gif, width);
  PutU16(gif, height);
  gif.append(char(0));
  gif.append(char(2));  // minimum code size
  std::vector<int> codes;
  // Starting at 2 makes the first pixel emit a clear code. With minimum code size 2, code 4 is
  // clear and 5 is end of information, leaving 0 to 3 as literal pixel indexes; a 2x2 image gives
  // the codes 4,0,1,4,2,3,5.
  int sinceClear = 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (sinceClear == 2) {
        codes.push_back(4);
        sinceClear = 0;
      }
      codes.push_back(solidIndex >= 0 ? solidIndex : Quadrant(x, y, width, height));
      ++sinceClear;
    }
  codes.push_back(5);
  QByteArray packed;
  uint32_t acc = 0;
  int bits = 0;
  // Codes are packed least significant bit first, three bits each; the seven codes of the 2x2
  // example fill 21 bits, two whole bytes here plus five leftover bits flushed below into a third.
  for (int c : codes) {
    acc |= uint32_t(c) << bits;
    bits += 3;
    while (bits >= 8) {
      packed.append(char(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) packed.append(char(acc & 0xFF));
  // The data goes out in sub-blocks of at most 255 bytes, each preceded by its length, and a
  // zero-length block ends the image.
  for (qsizetype i = 0; i < packed.size(); i += 255) {
    const QByteArray chunk = packed.mid(i, 255);
    gif.append(char(chunk.size()));
    gif.append(chunk);
  }
  gif.append(char(0));
}

}  // namespace

QImage MakePattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, kQuadrants[Quadrant(x, y, width, height)]);
  return image;
}

// Samples one pixel at the centre of each quadrant, so lossy smearing near the borders does not
// matter; for 8x6 the points are (2,1), (6,1), (2,4) and (6,4). The ASSERTs end only this
// function, not the calling test.
void ExpectPattern(const QImage& image, int width, int height, int tolerance) {
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.size(), QSize(width, height));
  const QPoint centres[4] = {{width / 4, height / 4},
                             {3 * width / 4, height / 4},
                             {width / 4, 3 * height / 4},
                             {3 * width / 4, 3 * height / 4}};
  for (int q = 0; q < 4; ++q) {
    const QColor got = image.pixelColor(centres[q]);
    const QColor want = kQuadrants[q];
    EXPECT_NEAR(got.red(), want.red(), tolerance) << "quadrant " << q;
    EXPECT_NEAR(got.green(), want.green(), tolerance) << "quadrant " << q;
    EXPECT_NEAR(got.blue(), want.blue(), tolerance) << "quadrant " << q;
  }
}

// Writes through a QBuffer straight into the returned array. JPEG gets quality 95 to keep its
// error within the tolerance given in DecodablePictures; a failed write records a test failure and
// still returns whatever bytes were written.
QByteArray EncodeImage(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (qstrcmp(format, "jpeg") == 0) writer.setQuality(95);
  EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
  return bytes;
}

QByteArray EncodePatternGif(int width, int height, bool secondFrame) {
  QByteArray gif("GIF89a");
  PutU16(gif, width);
  PutU16(gif, height);
  gif.append(char(0x91));  // global colour table of 4 entries
  gif.append(char(0));
  gif.append(char(0));
  // The table holds the quadrant colours in quadrant order.
  for (const QColor& c : kQuadrants) {
    gif.append(char(c.red()));
    gif.append(char(c.green()));
    gif.append(char(c.blue()));
  }
  // -1 makes the first frame use quadrant indexes; 3 fills the optional second frame with the
  // white entry of the table.
  AppendGifFrame(gif, width, height, -1);
  if (secondFrame) AppendGifFrame(gif, width, height, 3);
  // Closes the GIF stream after the last frame.
  gif.append(char(0x3B));
  return gif;
}

QByteArray MinimalWmf() {
  QByteArray b("\xD7\xCD\xC6\x9A", 4);  // placeable key
  b.append(QByteArray(18, '\0'));           // handle, bounds, units, reserved, checksum
  // Standard header: disk metafile, 9-word header, version 3, then the end record.
  const int words[] = {2, 9, 0x0300, 12, 0, 0, 0, 3, 0, 0, 3, 0, 0};
  // The header words follow the 22-byte placeable header, each stored little-endian.
  for (int w : words) PutU16(b, w);
  return b;
}

QByteArray MinimalEmf() {
  // The bytes not set below stay zero, so the type and size fields read as little-endian 32-bit
  // values 1 and 88, the size matching the whole buffer.
  QByteArray b(88, '\0');
  b[0] = 1;    // EMR_HEADER
  b[4] = 88;   // record size
  b[40] = ' ';
  b[41] = 'E';
  b[42] = 'M';
  b[43] = 'F';
  return b;
}

std::vector<TEncodedPicture> DecodablePictures(int width, int height) {
  const QImage pattern = MakePattern(width, height);
  // Only the JPEG entry is lossy and gets a tolerance; every other entry must decode exactly.
  return {
      {"TBitmap", EncodeImage(pattern, "bmp"), 0},
      {"TJPEGImage", EncodeImage(pattern, "jpeg"), 12},
      {"TPngImage", EncodeImage(pattern, "png"), 0},
      {"TGIFImage", EncodePatternGif(width, height, false), 0},
      {"TIcon", EncodeImage(pattern, "ico"), 0},
      {"TWICImage", EncodeImage(pattern, "tiff"), 0},
  };
}

}  // namespace ovaro::test

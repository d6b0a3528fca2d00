// Icon files: the entry-table checks the builder relies on, and the image chosen as the
// application's picture.
#include "platform/icon_file.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <functional>

#include "support/icon_fixtures.h"

namespace ovaro {
namespace {

using test::MakeIconFile;
using test::SolidImage;

// Overwrites four bytes at the given offset with a little-endian value, the byte order in which
// the test also reads the entry fields back.
void SetU32(QByteArray& b, qsizetype at, uint32_t v) { qToLittleEndian<uint32_t>(v, b.data() + at); }

TEST(IconFile, EntryTableAndImagesMustLieInsideTheFile) {
  // Two entries of 16 and 32 pixels; the second passes false, which the next test shows making a
  // bitmap entry instead of a PNG one.
  const QByteArray valid = MakeIconFile({{SolidImage(16, 0xFF102030)}, {SolidImage(32, 0xFF405060), false}});
  ASSERT_TRUE(IsValidIconFile(valid));
  ASSERT_EQ(IconEntries(valid).size(), 2u);
  EXPECT_EQ(IconEntries(valid)[1].width, 32);

  // Each case copies the valid file, damages it one way and says whether IsValidIconFile must
  // still accept it. The offsets follow the icon layout: a 6-byte header with the entry count at
  // byte 4, then 16-byte entries holding the image size at entry byte 8 and the image offset at
  // entry byte 12, so 6 + 16 + 8 is the second entry's size.
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
    bool valid;
  };
  const Case cases[] = {
      {"header only, no images", [](QByteArray& b) { b = QByteArray("\0\0\1\0\0\0", 6); }, true},
      {"shorter than a header", [](QByteArray& b) { b.truncate(5); }, false},
      {"an executable", [](QByteArray& b) { b[0] = 'M', b[1] = 'Z'; }, false},
      {"more entries than the file holds", [](QByteArray& b) { qToLittleEndian<uint16_t>(200, b.data() + 4); }, false},
      {"entry table cut", [](QByteArray& b) { b.truncate(6 + 16 + 8); }, false},
      {"image past the end", [](QByteArray& b) { SetU32(b, 6 + 16 + 8, uint32_t(b.size())); }, false},
      {"image offset past the end", [](QByteArray& b) { SetU32(b, 6 + 12, uint32_t(b.size()) + 1); }, false},
      {"offset and size wrapping around", [](QByteArray& b) {
         // With size 0x20 and offset 0xFFFFFFF0, the end 0xFFFFFFF0 + 0x20 = 0x100000010 would
         // wrap to 0x10 in 32 bits and seem to lie inside the file; the case expects rejection, so
         // the end must not be taken modulo 2^32.
         SetU32(b, 6 + 8, 0x20);
         SetU32(b, 6 + 12, 0xFFFFFFF0);
       }, false},
      {"last image ends at the end", [](QByteArray& b) {
         // Sets the second entry's size to exactly the bytes left after its offset, so an image
         // ending on the file's last byte is the boundary that must still be accepted.
         const uint32_t offset = qFromLittleEndian<uint32_t>(b.constData() + 6 + 16 + 12);
         SetU32(b, 6 + 16 + 8, uint32_t(b.size()) - offset);
       }, true},
  };
  for (const Case& c : cases) {
    QByteArray bytes = valid;
    c.damage(bytes);
    EXPECT_EQ(IsValidIconFile(bytes), c.valid) << c.what;
    // A rejected file must give neither entries nor a largest image, so these readers apply the
    // same validity rules.
    if (!c.valid) {
      EXPECT_TRUE(IconEntries(bytes).empty()) << c.what;
      EXPECT_TRUE(LargestIconImage(bytes).isNull()) << c.what;
    }
  }
}

TEST(IconFile, LargestImageOfPngAndBitmapEntriesIsChosen) {
  // Bitmap and PNG entries mixed, the largest in the middle.
  const QByteArray file = MakeIconFile({{SolidImage(16, 0xFFFF0000), false},
                                        {SolidImage(48, 0xFF00FF00, 0xFF0000FF)},
                                        {SolidImage(32, 0xFF0000FF), false}});
  // The 48-pixel PNG entry sits between smaller bitmap entries, so taking the first or the last
  // entry would fail.
  const QImage largest = LargestIconImage(file);
  ASSERT_FALSE(largest.isNull());
  EXPECT_EQ(largest.size(), QSize(48, 48));
  EXPECT_EQ(largest.pixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(largest.pixel(0, 0), 0xFF0000FFu);

  // IconImages keeps file order while LargestIconImage picks by size, so all[1] is the 32-pixel
  // bitmap and all[2] the 16-pixel one.
  const std::vector<QImage> all = IconImages(file);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].size(), QSize(32, 32));
  // A bitmap entry decodes with its colour and orientation (bitmaps are stored bottom-up).
  EXPECT_EQ(all[1].pixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(all[2].size(), QSize(16, 16));
  EXPECT_EQ(all[2].pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(all[2].pixel(0, 0), 0xFF000000u);

  // An entry whose bytes are not an image is passed over.
  QByteArray broken = MakeIconFile({{SolidImage(64, 0xFF123456)}, {SolidImage(24, 0xFF654321)}});
  // The first entry's image offset is stored at byte 6 + 12; spoiling that image's first byte
  // leaves the entry table valid but the 64-pixel image undecodable, so the 24-pixel entry wins.
  const uint32_t firstOffset = qFromLittleEndian<uint32_t>(broken.constData() + 6 + 12);
  broken[firstOffset] = 'X';
  EXPECT_EQ(LargestIconImage(broken).size(), QSize(24, 24));
}

}  // namespace
}  // namespace ovaro

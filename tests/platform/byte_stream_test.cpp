/*
 * Tests TMemoryStream: the little-endian layout of fixed-size values, the exception and error code
 * on a short read, the check of a read count against the bytes left, and the range allowed for
 * Seek.
 */
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include "platform/error_report.h"

namespace ovaro {
namespace {

TEST(ByteStream, IntegersAreLittleEndian) {
  TMemoryStream s;
  s.WriteI32(0x01020304);
  s.WriteU16(0xA1B2);
  s.WriteBool(true);
  s.WriteDouble(1.5);
  // Tracing the bytes: 0x01020304 becomes 04030201, 0xA1B2 becomes b2a1, true becomes 01, and 1.5
  // is the IEEE double 0x3FF8000000000000 reversed, 15 bytes in all.
  EXPECT_EQ(s.Data().toHex(), QByteArray("04030201b2a101000000000000f83f"));
  s.Seek(0);
  EXPECT_EQ(s.ReadI32(), 0x01020304);
  EXPECT_EQ(s.ReadU16(), 0xA1B2);
  EXPECT_TRUE(s.ReadBool());
  EXPECT_EQ(s.ReadDouble(), 1.5);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(ByteStream, ShortReadThrowsAndSetsLastError) {
  TMemoryStream s(QByteArray("\x01\x02\x03", 3));
  // The error is cleared first, so a code left over from an earlier test cannot make the check
  // pass.
  SetLastSystemError(0);
  EXPECT_THROW(s.ReadI32(), EStreamError);
  EXPECT_EQ(LastSystemError(), kErrTruncated);
}

TEST(ByteStream, CountsAreCheckedAgainstWhatRemains) {
  struct Case {
    int32_t count;
    int extraBytes;
    int64_t elementSize;
    bool ok;
  };
  // ReadCount fails when count times element size exceeds the bytes after the count: 3×2=6 fits in
  // 6 bytes, 4×2=8 does not, and 0x7FFFFFFF×2 is far beyond 16; a negative count always fails.
  const Case cases[] = {
      {0, 0, 2, true},          {3, 6, 2, true},  {4, 6, 2, false},
      {-1, 100, 1, false},      {0x7FFFFFFF, 16, 2, false},
      {0x7FFFFFFF, 16, 0, true},  // element size 0 means "no size check"
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    s.WriteI32(c.count);
    s.WriteBytes(QByteArray(c.extraBytes, '\0'));
    s.Seek(0);
    if (c.ok)
      EXPECT_EQ(s.ReadCount(c.elementSize), c.count);
    else
      EXPECT_THROW(s.ReadCount(c.elementSize), EStreamError) << c.count;
  }
}

TEST(ByteStream, SeekOutsideTheDataFails) {
  TMemoryStream s(QByteArray(8, 'x'));
  // Seeking to exactly the size is allowed as the end position; one past it, or a negative
  // position, throws.
  EXPECT_NO_THROW(s.Seek(8));
  EXPECT_THROW(s.Seek(9), EStreamError);
  EXPECT_THROW(s.Seek(-1), EStreamError);
}

}  // namespace
}  // namespace ovaro

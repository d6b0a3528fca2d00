#include "platform/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovaro {
namespace {

using Bytes = std::array<uint8_t, 10>;

const Bytes kTenAndAHalf = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA8, 0x02, 0x40};
const Bytes kOneTenth = {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F};

TEST(Extended, GoldenBytes) {
  EXPECT_EQ(TExtended80::FromDouble(10.5).Bytes(), kTenAndAHalf);
  EXPECT_EQ(TExtended80(kTenAndAHalf).ToDouble(), 10.5);
  // The stored tenth carries more precision than a double; it reads as the nearest double.
  EXPECT_EQ(TExtended80(kOneTenth).ToDouble(), 0.1);
  EXPECT_NE(TExtended80::FromDouble(0.1).Bytes(), kOneTenth);
}

TEST(Extended, StreamKeepsTheBytesUnchanged) {
  TMemoryStream in(QByteArray(reinterpret_cast<const char*>(kOneTenth.data()), 10) +
                   QByteArray(reinterpret_cast<const char*>(kTenAndAHalf.data()), 10));
  const TExtended80 a = ReadExtended(in);
  const TExtended80 b = ReadExtended(in);
  EXPECT_EQ(a.Bytes(), kOneTenth);
  EXPECT_EQ(b.ToDouble(), 10.5);
  TMemoryStream out;
  WriteExtended(out, a);
  WriteExtended(out, b);
  EXPECT_EQ(out.Data(), in.Data());
  // Nine bytes are not a value.
  TMemoryStream shortStream(QByteArray(9, '\x01'));
  EXPECT_THROW(ReadExtended(shortStream), EStreamError);
}

TEST(Extended, DoublesRoundTrip) {
  const double values[] = {0.0,
                           -2.25,
                           1e10,
                           297.0,
                           210.0,
                           1.0,
                           -1e-300,
                           0.1,
                           1.0 / 3.0,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -3 * std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) EXPECT_EQ(TExtended80::FromDouble(v).ToDouble(), v) << v;

  const TExtended80 negZero = TExtended80::FromDouble(-0.0);
  EXPECT_EQ(negZero.Bytes(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_TRUE(std::signbit(negZero.ToDouble()));
  EXPECT_EQ(TExtended80::FromDouble(0.0).Bytes(), Bytes{});
  EXPECT_TRUE(std::isnan(TExtended80::FromDouble(std::nan("")).ToDouble()));
  // Infinity: all-ones exponent, integer bit only.
  EXPECT_EQ(TExtended80::FromDouble(-std::numeric_limits<double>::infinity()).Bytes(),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}));
}

TEST(Extended, ValuesOutsideTheDoubleRange) {
  // 2^16000 overflows a double; 2^-16000 underflows; an extended denormal is tiny.
  const Bytes huge = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x7E};
  const Bytes tiny = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x01};
  const Bytes denormal = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(TExtended80(huge).ToDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TExtended80(tiny).ToDouble(), 0.0);
  EXPECT_EQ(TExtended80(denormal).ToDouble(), 0.0);
  // A fraction under the all-ones exponent is a NaN.
  EXPECT_TRUE(std::isnan(TExtended80(Bytes{1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}).ToDouble()));
}

TEST(Extended, RoundsToNearestEven) {
  // 1 + 2^-53 is halfway between 1 and the next double: ties go to the even 1.
  // 1 + 3 * 2^-53 is halfway between two doubles with the even one above.
  const Bytes halfway = {0x00, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  const Bytes halfwayUp = {0x00, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  const Bytes aboveHalf = {0x01, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(TExtended80(halfway).ToDouble(), 1.0);
  EXPECT_EQ(TExtended80(halfwayUp).ToDouble(), 1.0 + std::ldexp(1.0, -51));
  EXPECT_EQ(TExtended80(aboveHalf).ToDouble(), std::nextafter(1.0, 2.0));
  // The largest mantissa rounds up into the next power of two.
  const Bytes allOnes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F};
  EXPECT_EQ(TExtended80(allOnes).ToDouble(), 2.0);
  // Halfway below the smallest subnormal rounds to zero, just above it to the subnormal.
  const double dmin = std::numeric_limits<double>::denorm_min();
  const Bytes halfMin = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B};  // 2^-1075
  const Bytes overHalfMin = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B};
  EXPECT_EQ(TExtended80(halfMin).ToDouble(), 0.0);
  EXPECT_EQ(TExtended80(overHalfMin).ToDouble(), dmin);
}

}  // namespace
}  // namespace ovaro

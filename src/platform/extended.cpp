#include "extended.h"

#include <algorithm>
#include <bit>

#include "byte_stream.h"

namespace ovaro {

namespace {

constexpr int kExtBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr uint64_t kIntegerBit = uint64_t(1) << 63;
constexpr uint64_t kDoubleFraction = (uint64_t(1) << 52) - 1;

uint64_t DoubleBits(double v) { return std::bit_cast<uint64_t>(v); }
double BitsDouble(uint64_t b) { return std::bit_cast<double>(b); }

// Shifts right by n (n >= 1), rounding to nearest, ties to even.
uint64_t ShiftRound(uint64_t m, int n) {
  if (n > 64) return 0;  // below half of the last place
  const uint64_t q = n == 64 ? 0 : m >> n;
  const uint64_t rem = n == 64 ? m : m & ((uint64_t(1) << n) - 1);
  const uint64_t half = uint64_t(1) << (n - 1);
  return (rem > half || (rem == half && (q & 1))) ? q + 1 : q;
}

}  // namespace

TExtended80 TExtended80::FromDouble(double value) {
  const uint64_t bits = DoubleBits(value);
  const bool negative = bits >> 63;
  const int exp = int((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & kDoubleFraction;

  uint64_t mantissa = 0;
  int ext = 0;
  if (exp == 0x7FF) {
    ext = 0x7FFF;
    // Infinity keeps only the integer bit; a NaN stays quiet and keeps its payload.
    mantissa = kIntegerBit | (fraction ? (uint64_t(1) << 62) | (fraction << 11) : 0);
  } else if (exp != 0) {
    ext = exp - kDoubleBias + kExtBias;
    mantissa = kIntegerBit | (fraction << 11);
  } else if (fraction != 0) {
    // Double subnormals are ordinary normal numbers in the wider exponent range.
    const int top = 63 - std::countl_zero(fraction);  // highest set bit, 0..51
    ext = top - 1074 + kExtBias;
    mantissa = fraction << (63 - top);
  }

  std::array<uint8_t, 10> b{};
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(mantissa >> (8 * i));
  const uint16_t se = uint16_t(ext | (negative ? 0x8000 : 0));
  b[8] = uint8_t(se & 0xFF);
  b[9] = uint8_t(se >> 8);
  return TExtended80(b);
}

double TExtended80::ToDouble() const {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= uint64_t(bytes_[i]) << (8 * i);
  const uint16_t se = uint16_t(bytes_[8] | (bytes_[9] << 8));
  const uint64_t sign = uint64_t(se >> 15) << 63;
  const int exp = se & 0x7FFF;

  if (exp == 0x7FFF) {
    // Fraction bits (below the integer bit) make a NaN; none is infinity.
    if ((mantissa << 1) == 0) return BitsDouble(sign | (uint64_t(0x7FF) << 52));
    return BitsDouble(sign | (uint64_t(0x7FF) << 52) | (uint64_t(1) << 51) | ((mantissa << 1) >> 12));
  }
  if (mantissa == 0) return BitsDouble(sign);

  // value = mantissa * 2^e; extended denormals share the smallest normal exponent.
  int64_t e = int64_t(exp == 0 ? 1 : exp) - kExtBias - 63;
  // Unnormal and denormal encodings: bring the leading one to the top.
  const int lz = std::countl_zero(mantissa);
  mantissa <<= lz;
  e -= lz;
  int64_t unbiased = e + 63;  // value = 1.f * 2^unbiased

  if (unbiased > kDoubleBias) return BitsDouble(sign | (uint64_t(0x7FF) << 52));
  if (unbiased >= 1 - kDoubleBias) {
    uint64_t q = ShiftRound(mantissa, 11);  // 53 significant bits
    if (q >> 53) {                          // rounding carried into a new bit
      q >>= 1;
      ++unbiased;
      if (unbiased > kDoubleBias) return BitsDouble(sign | (uint64_t(0x7FF) << 52));
    }
    return BitsDouble(sign | (uint64_t(unbiased + kDoubleBias) << 52) | (q & kDoubleFraction));
  }
  // Subnormal result: fewer significant bits; a carry into bit 52 yields the smallest
  // normal, which the plain bit pattern already encodes.
  const int64_t shift = 11 + (1 - kDoubleBias - unbiased);
  const uint64_t q = ShiftRound(mantissa, int(std::min<int64_t>(shift, 65)));
  return BitsDouble(sign | q);
}

TExtended80 ReadExtended(TStream& stream) {
  std::array<uint8_t, 10> b{};
  stream.ReadExact(b.data(), int64_t(b.size()));
  return TExtended80(b);
}

void WriteExtended(TStream& stream, const TExtended80& value) {
  stream.WriteExact(value.Bytes().data(), int64_t(value.Bytes().size()));
}

}  // namespace ovaro

#pragma once
// The 10-byte extended-precision float (x87 layout: 64-bit mantissa with explicit integer
// bit, 15-bit exponent biased by 16383, sign). Reports store page measures in it.
// The bytes are kept as they are, so a value read and written back is unchanged even
// where a double cannot hold it.

#include <array>
#include <cstdint>

#include "byte_stream.h"

namespace ovaro {

class TExtended80 {
 public:
  TExtended80() = default;
  explicit TExtended80(const std::array<uint8_t, 10>& bytes) : bytes_(bytes) {}

  static TExtended80 FromDouble(double value);
  double ToDouble() const;

  const std::array<uint8_t, 10>& Bytes() const { return bytes_; }
  bool operator==(const TExtended80&) const = default;

 private:
  std::array<uint8_t, 10> bytes_{};
};

// The ten bytes at the stream's position, unchanged; throw EStreamError on a short read.
TExtended80 ReadExtended(TStream& stream);
void WriteExtended(TStream& stream, const TExtended80& value);

}  // namespace ovaro

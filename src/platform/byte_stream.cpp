/*
 * Implements exact little-endian reads and writes over a borrowed QIODevice, plus a memory stream
 * that owns both its QByteArray and the QBuffer over it. Reads check Require against Remaining
 * before touching the device, so truncated input throws EStreamError before any partial value is
 * used or any buffer is sized from it. Multi-byte values are assembled byte by byte, so the layout
 * does not depend on the host's byte order.
 */
#include "byte_stream.h"

#include <cerrno>
#include <cstring>

#include "error_report.h"

namespace ovaro {

TStream::TStream(QIODevice* device) : device_(device) {}
TStream::~TStream() = default;

void TStream::Fail(int code, const char* what) {
  SetLastSystemError(code);
  throw EStreamError(code, what);
}

int64_t TStream::Position() const { return device_ ? device_->pos() : 0; }
int64_t TStream::Size() const { return device_ ? device_->size() : 0; }
int64_t TStream::Remaining() const {
  // Clamped at zero so that a position past the end never gives Require a negative limit to
  // compare against.
  const int64_t r = Size() - Position();
  return r > 0 ? r : 0;
}

void TStream::Seek(int64_t pos) {
  if (!device_) Fail(kErrNoDevice, "no stream");
  // A position equal to Size() is accepted as the end of the data; the device's own seek result is
  // checked as well.
  if (pos < 0 || pos > Size() || !device_->seek(pos)) Fail(ESPIPE, "seek out of range");
}

void TStream::Require(int64_t n) const {
  if (n < 0 || n > Remaining()) Fail(kErrTruncated, "data ends too soon");
}

void TStream::ReadExact(void* buffer, int64_t n) {
  if (!device_) Fail(kErrNoDevice, "no stream");
  // A zero-length request returns before any device read is issued.
  if (n == 0) return;
  Require(n);
  const int64_t got = device_->read(static_cast<char*>(buffer), n);
  // A negative return is a device error and is reported as EIO; a smaller positive count is
  // treated as truncated data.
  if (got != n) Fail(got < 0 ? EIO : kErrTruncated, "short read");
}

QByteArray TStream::ReadBytes(int64_t n) {
  // Checked before the array is allocated, so an oversized count taken from stream data throws
  // instead of allocating.
  Require(n);
  QByteArray bytes(static_cast<qsizetype>(n), Qt::Uninitialized);
  ReadExact(bytes.data(), n);
  return bytes;
}

void TStream::WriteExact(const void* buffer, int64_t n) {
  if (!device_) Fail(kErrNoDevice, "no stream");
  if (n == 0) return;
  // Cleared so that a stale errno from an earlier call is not reported; when the device sets
  // nothing, EIO is used.
  errno = 0;
  const int64_t put = device_->write(static_cast<const char*>(buffer), n);
  if (put != n) Fail(errno != 0 ? errno : EIO, "short write");
}

uint8_t TStream::ReadU8() {
  uint8_t v;
  ReadExact(&v, 1);
  return v;
}

uint16_t TStream::ReadU16() {
  uint8_t b[2];
  ReadExact(b, 2);
  // The low byte comes first: bytes {0x34, 0x12} give 0x1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TStream::ReadU32() {
  uint8_t b[4];
  ReadExact(b, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

double TStream::ReadDouble() {
  uint8_t b[8];
  ReadExact(b, 8);
  uint64_t bits = 0;
  // Walks from b[7] down, so the last byte ends up in the top bits; memcpy then reinterprets the
  // 64 bits as the double.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void TStream::WriteU16(uint16_t v) {
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  WriteExact(b, 2);
}

void TStream::WriteU32(uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  WriteExact(b, 4);
}

void TStream::WriteDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
  WriteExact(b, 8);
}

int32_t TStream::ReadCount(int64_t minElementBytes) {
  const int32_t count = ReadI32();
  if (count < 0) Fail(kErrBadCount, "negative count");
  // Division avoids overflow in count * size: with 100 bytes left and 8-byte elements, at most 12
  // are allowed and 13 fails. A non-positive minElementBytes skips this check.
  if (minElementBytes > 0 && int64_t(count) > Remaining() / minElementBytes)
    Fail(kErrBadCount, "count larger than the data");
  return count;
}

// The base starts with no device because buffer_ does not exist yet; data_ is declared before
// buffer_, so it is built before the QBuffer that points at it.
TMemoryStream::TMemoryStream() : TStream(nullptr), buffer_(std::make_unique<QBuffer>(&data_)) {
  buffer_->open(QIODevice::ReadWrite);
  SetDevice(buffer_.get());
}

TMemoryStream::TMemoryStream(const QByteArray& initial)
    : TStream(nullptr), data_(initial), buffer_(std::make_unique<QBuffer>(&data_)) {
  buffer_->open(QIODevice::ReadWrite);
  SetDevice(buffer_.get());
}

TMemoryStream::~TMemoryStream() = default;

// Reattaching and reopening the buffer leaves the position back at 0 over the now empty data.
void TMemoryStream::Clear() {
  buffer_->close();
  data_.clear();
  buffer_->setBuffer(&data_);
  buffer_->open(QIODevice::ReadWrite);
}

}  // namespace ovaro

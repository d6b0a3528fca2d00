#pragma once
// TStream: the random-access byte stream every stored structure is read from and
// written to. Little-endian fixed-width values, no tags.
//
// Reads are exact: a short read throws EStreamError (and sets the last system error),
// so no reader ever works on half a value. Counts read from a stream are checked
// against the bytes that remain before anything is allocated from them.

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace ovaro {

class EStreamError : public std::runtime_error {
 public:
  EStreamError(int code, const char* what) : std::runtime_error(what), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

class TStream {
 public:
  // Works on a random-access device that is already open; does not own it.
  explicit TStream(QIODevice* device);
  virtual ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  QIODevice* Device() const { return device_; }

  int64_t Position() const;
  int64_t Size() const;
  int64_t Remaining() const;  // Size() - Position(), never negative
  void Seek(int64_t pos);     // throws when out of range or the device refuses

  // Raw bytes; throw EStreamError on any shortfall.
  void ReadExact(void* buffer, int64_t n);
  QByteArray ReadBytes(int64_t n);  // n checked against Remaining() first
  void WriteExact(const void* buffer, int64_t n);
  void WriteBytes(const QByteArray& bytes) { WriteExact(bytes.constData(), bytes.size()); }

  uint8_t ReadU8();
  int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
  bool ReadBool() { return ReadU8() != 0; }
  uint16_t ReadU16();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  uint32_t ReadU32();
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  double ReadDouble();

  void WriteU8(uint8_t v) { WriteExact(&v, 1); }
  void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
  void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
  void WriteU16(uint16_t v);
  void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
  void WriteU32(uint32_t v);
  void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
  void WriteDouble(double v);

  // Reads an int32 count of elements, each at least minElementBytes long, and checks
  // that it is >= 0 and that that many elements can fit in the bytes left.
  int32_t ReadCount(int64_t minElementBytes);
  // Throws unless n bytes remain.
  void Require(int64_t n) const;

  // Throws EStreamError with the code and makes it the thread's last system error.
  [[noreturn]] static void Fail(int code, const char* what);

 protected:
  void SetDevice(QIODevice* device) { device_ = device; }

 private:
  QIODevice* device_;
};

// A stream over its own growable memory buffer.
class TMemoryStream : public TStream {
 public:
  TMemoryStream();
  explicit TMemoryStream(const QByteArray& initial);  // positioned at 0
  ~TMemoryStream() override;

  const QByteArray& Data() const { return data_; }
  void Clear();  // empties the buffer and rewinds

 private:
  QByteArray data_;
  std::unique_ptr<QBuffer> buffer_;
};

// Nesting guard for recursive readers (action lists, object trees, menus): files that
// nest deeper than this are refused instead of exhausting the stack.
inline constexpr int kMaxNestingDepth = 64;

}  // namespace ovaro

#pragma once
// The payload protocol every component kind follows: a leading version 0, the kind's
// fields in stored order, one report with the kind's own code on failure. Widget-free,
// so the web controls read the same payloads through the same settings structs.

#include <QSize>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <functional>

#include "model/enums.h"
#include "platform/byte_stream.h"

namespace ovaro {

// A kind's pair of location codes (save is odd, load even; a few kinds use 0 for
// both).
struct TPayloadCodes {
  int Save = 0;
  int Load = 0;
};

// Writes version 0, then the fields. A nil stream returns false and writes nothing.
// fields returns false when a primitive failed (it has reported already); a thrown
// failure is reported here with saveCode.
bool WritePayload(TStream* stream, int saveCode, const std::function<bool(TStream&)>& fields);
// Reads and checks the version (a non-zero version shows the data version error before
// any field is read), then the fields, with the same reporting rules.
bool ReadPayload(TStream* stream, int loadCode, const std::function<bool(TStream&)>& fields);

// An enumeration's stored ordinal. One past the last member can only come from a
// damaged file: it is refused (and reported by the kind's payload trap) instead of
// reaching a setter.
template <class E>
E ReadStoredEnum(TStream& s, int memberCount) {
  const uint8_t v = s.ReadU8();
  if (v >= memberCount) TStream::Fail(EINVAL, "enumeration value out of range");
  return static_cast<E>(v);
}

// A string list stored as one string: every line followed by CR LF (an empty list is "").
QString JoinTextList(const QStringList& lines);
// Reads both forms, with and without a line break after the last line; CR LF, lone CR
// and lone LF all end a line.
QStringList SplitTextList(const QString& text);

// The size a new component of the kind starts with; a negative width or height means
// "the platform's own" (the widget's size hint).
QSize DefaultComponentSize(int type);

}  // namespace ovaro

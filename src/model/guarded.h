#pragma once
// The trap every record reader and writer runs its body in: a failure inside the body
// is reported once with the record's location code and becomes false. A body that
// returns false itself (an inner record already reported) is passed along silently.

#include <cerrno>
#include <exception>
#include <new>

#include "platform/byte_stream.h"
#include "platform/error_report.h"

namespace ovaro {

template <typename F>
bool GuardedRecord(int locationCode, F&& body) {
  try {
    return body();
  } catch (const EStreamError&) {
    ReportSystemError(locationCode);
  } catch (const std::bad_alloc&) {
    SetLastSystemError(ENOMEM);
    ReportSystemError(locationCode);
  } catch (const std::exception&) {
    SetLastSystemError(EIO);
    ReportSystemError(locationCode);
  }
  return false;
}

// The stream a public reader or writer was given; a nil one fails inside the trap.
inline TStream& NeedStream(TStream* stream) {
  if (!stream) TStream::Fail(kErrNoDevice, "no stream");
  return *stream;
}

// Refuses to go deeper than kMaxNestingDepth; the enclosing trap reports it.
inline void CheckNesting(int depth) {
  if (depth > kMaxNestingDepth) TStream::Fail(kErrNesting, "nested too deeply");
}

}  // namespace ovaro

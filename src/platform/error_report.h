#pragma once
// Error reporting shared by every reader and writer of stored data.
//
// Readers and writers trap their own failures, report them once with their own
// location code and return false; enclosing readers just pass the false along.
// The "system error" is a per-thread last-error value (errno on Linux), set by the
// byte streams and file code at the point of failure.

#include <QString>

namespace ovaro {

// Location codes of the stream primitives.
enum : int {
  kCodePictureWrite = 5205,
  kCodePictureRead = 5206,
  kCodeFontWrite = 5207,
  kCodeFontRead = 5208,
  kCodeStringWrite = 5209,
  kCodeStringRead = 5210,
};

// Our own error numbers for failures that have no errno of their own. They lie far
// above any errno value so the two never meet.
enum : int {
  kErrTruncated = 10001,     // the data ended before the value did
  kErrBadCount = 10002,      // a count or length cannot be right for the bytes left
  kErrUnknownClass = 10003,  // a stored class name we do not know
  kErrNesting = 10004,       // nested deeper than any real file is
  kErrTooLarge = 10005,      // an offset or size past what the format can hold
  kErrNoDevice = 10006,      // a nil stream or target
};

// Per-thread last error, like the platform's "last error" value.
void SetLastSystemError(int code);
int LastSystemError();
// The message for an error number: strerror for errno values, our own texts above.
QString SystemErrorMessage(int code);

// True when load and save paths may show boxes: in the designer, or when the project
// is not a web application.
bool LoadErrorBoxesAllowed();

// "<system message> (Error Code: <err>/<code>)."
QString SystemErrorText(int locationCode);
void ReportSystemError(int locationCode);
// "\"<file>\", <system message> (Error Code: <err>/<code>)."
void ReportFileError(int locationCode, const QString& fileName);
// Title "Error", error icon; shown only when LoadErrorBoxesAllowed().
void ShowErrorBox(const QString& text);
// "Invalid data, maybe software version problem." titled "Data Error", information icon.
void ShowDataVersionError();

inline constexpr const char* kDataVersionErrorText = "Invalid data, maybe software version problem.";
inline constexpr const char* kDataVersionErrorTitle = "Data Error";

}  // namespace ovaro

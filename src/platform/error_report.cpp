/*
 * Holds a per-thread error number and turns it into the text of error boxes. Failing code sets the
 * number with SetLastSystemError, and the report functions on the same thread read it back through
 * SystemErrorText and append their own location code. Both box functions stay silent unless
 * LoadErrorBoxesAllowed agrees, so a web project shows no error boxes outside the designer.
 */
#include "error_report.h"

#include <cstring>

#include "process_state.h"
#include "ui_services.h"

namespace ovaro {

namespace {
// thread_local, so a failure on one thread cannot replace the number that another thread is about
// to report.
thread_local int t_lastError = 0;
}

void SetLastSystemError(int code) { t_lastError = code; }
int LastSystemError() { return t_lastError; }

QString SystemErrorMessage(int code) {
  switch (code) {
    // Zero means no error number was set, so a generic text is given.
    case 0: return QStringLiteral("The operation failed.");
    case kErrTruncated: return QStringLiteral("The data ends before the value does.");
    case kErrBadCount: return QStringLiteral("A stored count does not fit the data.");
    case kErrUnknownClass: return QStringLiteral("Unknown graphic class.");
    case kErrNesting: return QStringLiteral("The data is nested too deeply.");
    case kErrTooLarge: return QStringLiteral("The file is too large for its format.");
    case kErrNoDevice: return QStringLiteral("No stream to read or write.");
    default: break;
  }
  char buf[256];
  // GNU strerror_r returns the message pointer, which may or may not be buf.
  const char* msg = strerror_r(code, buf, sizeof buf);
  return QString::fromLocal8Bit(msg);
}

bool LoadErrorBoxesAllowed() {
  const TProcessState& st = ProcessState();
  return st.designerMode.load() || !st.webProject.load();
}

QString SystemErrorText(int locationCode) {
  const int err = LastSystemError();
  return SystemErrorMessage(err) + QStringLiteral(" (Error Code: ") + QString::number(err) + QLatin1Char('/') +
         QString::number(locationCode) + QStringLiteral(").");
}

void ReportSystemError(int locationCode) { ShowErrorBox(SystemErrorText(locationCode)); }

void ReportFileError(int locationCode, const QString& fileName) {
  ShowErrorBox(QLatin1Char('"') + fileName + QStringLiteral("\", ") + SystemErrorText(locationCode));
}

void ShowErrorBox(const QString& text) {
  if (!LoadErrorBoxesAllowed()) return;
  ShowMessage(text, QStringLiteral("Error"), TMsgIcon::Error, mbOk);
}

void ShowDataVersionError() {
  if (!LoadErrorBoxesAllowed()) return;
  ShowMessage(QString::fromLatin1(kDataVersionErrorText), QString::fromLatin1(kDataVersionErrorTitle),
              TMsgIcon::Information, mbOk);
}

}  // namespace ovaro

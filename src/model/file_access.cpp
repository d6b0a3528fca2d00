#include "file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cerrno>

#include "platform/error_report.h"

namespace ovaro {

namespace {

std::atomic<int> g_retryDelayMs{kDefaultRetryDelayMs};
std::atomic<int64_t> g_retryWaits{0};

// One attempt: open with flags, then take the lock without waiting. Returns the
// descriptor or -1 with errno set.
int TryOpenLocked(const QByteArray& path, int flags, int lockOp) {
  const int fd = ::open(path.constData(), flags | O_CLOEXEC);
  if (fd < 0) return -1;
  if (lockOp != 0 && ::flock(fd, lockOp | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

std::unique_ptr<QFile> OpenWithRetries(const QString& path, int flags, int lockOp, QIODevice::OpenMode mode,
                                       int retries) {
  const QByteArray native = QFile::encodeName(path);
  for (int attempt = 0;; ++attempt) {
    const int fd = TryOpenLocked(native, flags, lockOp);
    if (fd >= 0) {
      auto file = std::make_unique<TReadFile>();
      if (file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        // QFile::fileName() stays empty for a descriptor; callers name the file themselves.
        file->TakeSize();
        return file;
      }
      ::close(fd);
      SetLastSystemError(EIO);
      return nullptr;
    }
    const int err = errno;
    SetLastSystemError(err);
    if (!IsTransientFileError(err) || attempt >= retries) return nullptr;
    g_retryWaits.fetch_add(1);
    QThread::msleep(static_cast<unsigned long>(FileRetryDelay()));
  }
}

}  // namespace

int SetFileRetryDelay(int milliseconds) { return g_retryDelayMs.exchange(milliseconds < 0 ? 0 : milliseconds); }
int FileRetryDelay() { return g_retryDelayMs.load(); }
int64_t FileRetryWaits() { return g_retryWaits.load(); }

bool IsTransientFileError(int err) {
  return err == EWOULDBLOCK || err == EAGAIN || err == ETXTBSY || err == EBUSY || err == EINTR;
}

QString SourceReadPath(const QString& path) {
  static const QString kSelf = QStringLiteral("/proc/self/exe");
  if (path.isEmpty()) return path;
  // The link names the file we were started from; once a build renames a new file over
  // it the kernel appends " (deleted)", and the old image is still what we must read.
  char link[4096];
  const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link - 1);
  if (n <= 0) return path;
  QString running = QFile::decodeName(QByteArray(link, static_cast<qsizetype>(n)));
  static const QString kDeleted = QStringLiteral(" (deleted)");
  if (running.endsWith(kDeleted)) running.chop(kDeleted.size());
  const QFileInfo info(path);
  const QString absolute = QDir::cleanPath(info.absoluteFilePath());
  const QString canonical = info.canonicalFilePath();
  if (absolute == running || (!canonical.isEmpty() && canonical == running)) return kSelf;
  return path;
}

std::unique_ptr<QFile> OpenRead(const QString& path) {
  return OpenWithRetries(path, O_RDONLY, 0, QIODevice::ReadOnly, 0);
}

std::unique_ptr<QFile> OpenSharedRead(const QString& path, int retries) {
  return OpenWithRetries(path, O_RDONLY, LOCK_SH, QIODevice::ReadOnly, retries);
}

std::unique_ptr<QFile> OpenExclusiveWrite(const QString& path, int retries) {
  return OpenWithRetries(path, O_RDWR, LOCK_EX, QIODevice::ReadWrite, retries);
}

}  // namespace ovaro

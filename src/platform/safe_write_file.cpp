/*
 * Writes a file through a temporary file and a rename. Open creates a hidden file beside the
 * target, gives it the target's permission bits and wraps the descriptor in a QFile. Commit
 * flushes, fsyncs and closes it, renames it over the target, then syncs the folder. The descriptor
 * fd_ is owned here rather than by the QFile, and tempPath_ is cleared only after a successful
 * rename, so Cancel, which the destructor also runs, removes any file not yet committed. Each
 * failure path records an errno with SetLastSystemError before returning false.
 */
#include "platform/safe_write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "platform/error_report.h"

namespace ovaro {

namespace {

// The umask without changing it (umask(2) can only read it by setting it, which would
// race with other threads creating files).
mode_t CurrentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Umask:")) {
        bool ok = false;
        // The value is octal; for example "Umask:\t0022" parses to 022.
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return static_cast<mode_t>(mask & 0777);
      }
    }
  }
  // 022 is used when /proc cannot be read or has no parsable Umask line.
  return 022;
}

// Makes the rename itself durable: the new directory entry reaches the disk too.
void SyncFolder(const QByteArray& folder) {
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

TSafeWriteFile::TSafeWriteFile(const QString& target) {
  const QFileInfo info(target);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty when the target does not exist yet; the absolute path is used then.
  target_ = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

TSafeWriteFile::~TSafeWriteFile() { Cancel(); }

bool TSafeWriteFile::Open() {
  // A second Open discards the temporary file of the first.
  Cancel();
  const QFileInfo info(target_);
  // The temporary file is a dot file in the target's folder, so the rename stays within one file
  // system.
  QByteArray pattern = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') +
                                         info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    SetLastSystemError(errno);
    return false;
  }
  struct stat st {};
  const QByteArray nativeTarget = QFile::encodeName(target_);
  // The mask 07777 keeps the setuid, setgid and sticky bits of an existing target as well.
  const mode_t mode = ::stat(nativeTarget.constData(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd, mode) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(pattern.constData());
    SetLastSystemError(err);
    return false;
  }
  tempPath_ = QFile::decodeName(pattern);
  fd_ = fd;
  file_ = std::make_unique<QFile>();
  // DontCloseHandle leaves fd_ to this class, so Commit can still fsync it after the QFile is
  // closed.
  if (!file_->open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
    SetLastSystemError(EIO);
    Cancel();
    return false;
  }
  return true;
}

bool TSafeWriteFile::Commit() {
  if (!file_ || fd_ < 0) {
    SetLastSystemError(EBADF);
    return false;
  }
  // Cleared so that a flush failure which sets no errno is reported as EIO rather than as a stale
  // value.
  errno = 0;
  if (!file_->flush()) {
    SetLastSystemError(errno != 0 ? errno : EIO);
    Cancel();
    return false;
  }
  file_->close();
  if (::fsync(fd_) != 0) {
    SetLastSystemError(errno);
    Cancel();
    return false;
  }
  const int closed = ::close(fd_);
  // Reset before the result is checked, so Cancel never closes this descriptor a second time.
  fd_ = -1;
  if (closed != 0) {
    SetLastSystemError(errno);
    Cancel();
    return false;
  }
  const QByteArray from = QFile::encodeName(tempPath_);
  const QByteArray to = QFile::encodeName(target_);
  if (::rename(from.constData(), to.constData()) != 0) {
    SetLastSystemError(errno);
    Cancel();
    return false;
  }
  // The temporary name now is the target, so it is cleared before Cancel or the destructor could
  // unlink it.
  tempPath_.clear();
  file_.reset();
  // A folder that cannot be synced does not undo the commit; true is still returned.
  SyncFolder(QFile::encodeName(QFileInfo(target_).absolutePath()));
  return true;
}

void TSafeWriteFile::Cancel() {
  if (file_) {
    file_->close();
    file_.reset();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.isEmpty()) {
    ::unlink(QFile::encodeName(tempPath_).constData());
    tempPath_.clear();
  }
}

}  // namespace ovaro

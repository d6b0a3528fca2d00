#pragma once
// Opening the files a project lives in when another process may be holding them.
//
// "Held by another process" on Linux means a held flock (another writer or build) or
// ETXTBSY (the file runs as a program). Only such transient errors are retried, after
// the retry delay; a missing or unreadable file fails at once. Every failure leaves the
// errno of the last attempt as the thread's last system error.

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

namespace ovaro {

// A file opened only to be read. Its size is taken once at opening: every stored value
// read checks the bytes left, and asking the kernel each time would cost a system call
// per value. Our own writers never change a file in place (they rename a new one over
// it), so an open file keeps its size.
class TReadFile : public QFile {
 public:
  qint64 size() const override { return size_; }
  void TakeSize() { size_ = QFile::size(); }

 private:
  qint64 size_ = 0;
};

// How often a held file is tried again after the first attempt.
inline constexpr int kReadRetries = 27;
inline constexpr int kWriteRetries = 20;
inline constexpr int kDefaultRetryDelayMs = 1000;

// The wait between attempts, process-wide. Tests shorten it; returns the previous value.
int SetFileRetryDelay(int milliseconds);
int FileRetryDelay();
// How many waits between attempts the process has made so far (tests count retries).
int64_t FileRetryWaits();

// True for the errors that mean "someone else has it right now".
bool IsTransientFileError(int err);

// The path to read a project source through. The running program is read through
// /proc/self/exe, which stays the image we started from even when a build has renamed
// a new file over our path; any other path is returned as it is.
QString SourceReadPath(const QString& path);

// The opened files below are TReadFiles: read them only.

// Opens path for reading, once, without looking at locks.
std::unique_ptr<QFile> OpenRead(const QString& path);

// Opens path for reading, others may read and write it too. Waits while another process
// holds an exclusive flock on it. nullptr on failure.
std::unique_ptr<QFile> OpenSharedRead(const QString& path, int retries);

// Opens an existing file for writing (which tells whether it runs as a program) and
// holds an exclusive flock on it until the returned file is closed, so no other build
// or save works on it meanwhile. The file itself is only read, then replaced by rename.
// Retries while it is locked or running (ETXTBSY). nullptr on failure.
std::unique_ptr<QFile> OpenExclusiveWrite(const QString& path, int retries);

}  // namespace ovaro

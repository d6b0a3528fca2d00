#pragma once
// Writing a file so that a failure never loses the old one: the bytes go to a temporary
// file in the target's folder, which is flushed to disk and only then renamed over the
// target. Until Commit succeeds the target is untouched; a file that is never committed
// is removed.

#include <QFile>
#include <QString>
#include <memory>

namespace ovaro {

class TSafeWriteFile {
 public:
  explicit TSafeWriteFile(const QString& target);
  ~TSafeWriteFile();  // cancels when not committed
  TSafeWriteFile(const TSafeWriteFile&) = delete;
  TSafeWriteFile& operator=(const TSafeWriteFile&) = delete;

  // Creates the temporary file. A target that already exists lends its permission bits
  // (a built executable stays executable); a new one gets 0666 less the umask. On
  // failure the last system error holds the errno.
  bool Open();
  // Read-write, positioned at 0; valid between Open and Commit/Cancel.
  QFile* Device() const { return file_.get(); }
  // Flushes, syncs and renames over the target. On failure the temporary file is
  // removed, the target left as it was, and the last system error set.
  bool Commit();
  void Cancel();

  // The file that is replaced: the target with symbolic links resolved, so a link to a
  // project keeps pointing at it.
  const QString& TargetPath() const { return target_; }
  const QString& TempPath() const { return tempPath_; }

 private:
  QString target_;
  QString tempPath_;
  std::unique_ptr<QFile> file_;
  int fd_ = -1;
};

}  // namespace ovaro

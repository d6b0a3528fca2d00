#include "build/build_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "build/bundle_runtime.h"
#include "platform/safe_write_file.h"
#include "platform/error_report.h"

namespace ovaro {

namespace {

constexpr int kUniqueNameAttempts = 100;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString UniqueSibling(const QString& target, const QString& tag) {
  const QFileInfo info(target);
  const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + tag + u'-' + random;
}


// The file's (or folder's) bytes to the disk; false with the last system error.
bool SyncPath(const QString& path) {
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    SetLastSystemError(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

// Every file under folder, and the folder itself, to the disk.
bool SyncTree(const QString& folder) {
  QStringList paths{folder};
  for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
       it.hasNext();)
    paths << it.next();
  for (const QString& path : paths)
    if (!SyncPath(path)) return false;
  return true;
}

// True when path is a folder an earlier bundle build made: it holds qt.conf and an
// executable named after the folder. Any other folder is the person's and is never
// replaced.
bool IsEarlierBundle(const QString& path) {
  const QDir dir(path);
  const QFileInfo executable(dir.filePath(QFileInfo(path).fileName()));
  return QFileInfo(dir.filePath(QString::fromLatin1(kQtConfFileName))).isFile() && executable.isFile() &&
         executable.isExecutable();
}

bool RemovePath(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

}  // namespace

namespace {

// Writes everything, going on after a short write; false with the last system error.
bool WriteAllTo(int fd, const char* p, qint64 left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastSystemError(n < 0 ? errno : EIO);
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

int OpenForWriting(const QString& path, int mode) {
  const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) SetLastSystemError(errno);
  return fd;
}

bool CloseWritten(int fd, bool ok) {
  if (::close(fd) != 0 && ok) {
    SetLastSystemError(errno);
    return false;
  }
  return ok;
}

}  // namespace

bool WriteFileContents(const QString& path, const QByteArray& bytes, int mode) {
  const int fd = OpenForWriting(path, mode);
  if (fd < 0) return false;
  return CloseWritten(fd, WriteAllTo(fd, bytes.constData(), bytes.size()));
}

bool CopyFileContents(const QString& from, const QString& to, int mode) {
  const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastSystemError(errno);
    return false;
  }
  const int out = OpenForWriting(to, mode);
  if (out < 0) {
    ::close(in);
    return false;
  }
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, chunk.data(), static_cast<size_t>(chunk.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastSystemError(errno);
      ok = false;
    }
    if (n <= 0 || !(ok = WriteAllTo(out, chunk.constData(), n))) break;
  }
  ::close(in);
  return CloseWritten(out, ok);
}

QString CreateUniqueFile(const QString& target, const QString& tag, int mode) {
  for (int i = 0; i < kUniqueNameAttempts; ++i) {
    const QString path = UniqueSibling(target, tag);
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      SetLastSystemError(errno);
      return QString();
    }
  }
  SetLastSystemError(EEXIST);
  return QString();
}

QString CreateUniqueFolder(const QString& target, const QString& tag) {
  for (int i = 0; i < kUniqueNameAttempts; ++i) {
    const QString path = UniqueSibling(target, tag);
    if (::mkdir(Native(path).constData(), 0777) == 0) return path;
    if (errno != EEXIST) {
      SetLastSystemError(errno);
      return QString();
    }
  }
  SetLastSystemError(EEXIST);
  return QString();
}

TBuildFiles::TBuildFiles(const QString& outputPath, bool bundle) : bundle_(bundle) {
  const QFileInfo info(outputPath);
  // A link to an earlier build keeps pointing at the new one.
  const QString canonical = info.canonicalFilePath();
  output_ = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
  name_ = QFileInfo(output_).fileName();
}

TBuildFiles::~TBuildFiles() { Discard(); }

QString TBuildFiles::FinalExecutable() const { return bundle_ ? output_ + u'/' + name_ : output_; }

QString TBuildFiles::FinalCompanion(const QString& suffix) const { return FinalExecutable() + suffix; }

QString TBuildFiles::FinalArchive() const { return bundle_ ? output_ + QStringLiteral(".tar.gz") : QString(); }

bool TBuildFiles::Begin() {
  Discard();
  if (bundle_) return BeginBundle();
  struct stat st {};
  const bool exists = ::stat(Native(output_).constData(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    SetLastSystemError(EISDIR);
    return false;
  }
  workExecutable_ = CreateUniqueFile(output_, QStringLiteral("build"), 0777);
  if (workExecutable_.isEmpty()) return false;
  // The file it replaces lends its mode exactly (the umask only shapes new files).
  if (exists && ::chmod(Native(workExecutable_).constData(), st.st_mode & 07777) != 0) {
    SetLastSystemError(errno);
    Discard();
    return false;
  }
  return true;
}

bool TBuildFiles::BeginBundle() {
  const QFileInfo existing(output_);
  if (existing.exists() && existing.isDir() && !IsEarlierBundle(output_)) {
    SetLastSystemError(EEXIST);
    return false;
  }
  workFolder_ = CreateUniqueFolder(output_, QStringLiteral("bundle"));
  if (workFolder_.isEmpty()) return false;
  workExecutable_ = workFolder_ + u'/' + name_;
  const int fd = ::open(Native(workExecutable_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0777);
  if (fd < 0) {
    SetLastSystemError(errno);
    Discard();
    return false;
  }
  ::close(fd);
  return true;
}

bool TBuildFiles::Stage(const QString& suffix, const QByteArray& bytes) {
  if (bundle_) return WriteFileContents(workExecutable_ + suffix, bytes, 0666);
  auto file = std::make_unique<TSafeWriteFile>(FinalCompanion(suffix));
  if (!file->Open()) return false;
  if (file->Device()->write(bytes) != bytes.size()) {
    SetLastSystemError(EIO);
    return false;
  }
  companions_.push_back(std::move(file));
  return true;
}

bool TBuildFiles::Commit(QString* error) {
  const bool ok = bundle_ ? CommitBundle(error) : CommitPlain();
  if (!ok) {
    Discard();
    return false;
  }
  workExecutable_.clear();
  workFolder_.clear();
  workArchive_.clear();
  companions_.clear();
  return true;
}

bool TBuildFiles::CommitPlain() {
  // Only once the executable's bytes are on the disk may its name point at them.
  if (!SyncPath(workExecutable_)) return false;
  for (auto& companion : companions_)
    if (!companion->Commit()) return false;
  if (::rename(Native(workExecutable_).constData(), Native(output_).constData()) != 0) {
    SetLastSystemError(errno);
    return false;
  }
  SyncPath(QFileInfo(output_).absolutePath());  // the new name itself
  return true;
}

bool TBuildFiles::CommitBundle(QString* error) {
  workArchive_ = CreateUniqueFile(FinalArchive(), QStringLiteral("build"), 0666);
  if (workArchive_.isEmpty()) return false;
  if (!PackFolder(workFolder_, name_, workArchive_, error)) return false;
  // Everything the folder and the archive hold reaches the disk before either is named.
  if (!SyncPath(workArchive_) || !SyncTree(workFolder_)) return false;
  if (::rename(Native(workArchive_).constData(), Native(FinalArchive()).constData()) != 0) {
    SetLastSystemError(errno);
    return false;
  }
  workArchive_.clear();
  // An earlier bundle (or build) at the target trades places with the new folder in one
  // step, so the target is never missing; it is removed from its new place afterwards.
  const QByteArray work = Native(workFolder_);
  const QByteArray target = Native(output_);
  if (QFileInfo::exists(output_)) {
    if (::renameat2(AT_FDCWD, work.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0) {
      SetLastSystemError(errno);
      return false;
    }
    RemovePath(workFolder_);
  } else if (::rename(work.constData(), target.constData()) != 0) {
    SetLastSystemError(errno);
    return false;
  }
  workFolder_.clear();
  SyncPath(QFileInfo(output_).absolutePath());  // the new name itself
  return true;
}

void TBuildFiles::Discard() {
  companions_.clear();  // each cancels itself
  if (!workArchive_.isEmpty()) QFile::remove(workArchive_);
  if (!workFolder_.isEmpty()) {
    QDir(workFolder_).removeRecursively();
  } else if (!workExecutable_.isEmpty()) {
    QFile::remove(workExecutable_);
  }
  // What AppendProjectToExecutable or patchelf may have left beside the working copy is
  // removed by them; the working copy itself is all that is ours here.
  workArchive_.clear();
  workFolder_.clear();
  workExecutable_.clear();
}

}  // namespace ovaro

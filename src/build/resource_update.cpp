/*
 * Rewrites the version block kept in an ELF section of a built executable, and turns the project
 * icon into a PNG. TVersionSection opens and locks the file and reads the block into memory;
 * callers edit the block there, and Write puts it back at the same offset and size. Attempt runs
 * each step and turns its exception into a failure text. It retries only file errors that
 * IsTransientFileError accepts, sleeping the shared delay between tries. UpdateBuiltResources runs
 * blanking, the icon and the version strings in that order, and each file step holds the lock only
 * for its own TVersionSection.
 */
#include "build/resource_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <new>

#include "model/file_access.h"
#include "platform/elf_section.h"
#include "platform/error_report.h"
#include "platform/icon_file.h"

namespace ovaro {

namespace {

// Read by every retry; SetResourceRetryDelay swaps it atomically.
std::atomic<int> g_retryDelayMs{kDefaultResourceRetryDelayMs};

// A block's lengths are 16-bit values: nothing past this belongs to it.
constexpr qint64 kMaxVersionBlockBytes = 0xFFFF;

// A file operation that failed with an errno; held files are tried again.
class EFileError : public EResourceUpdateError {
 public:
  // The message reads "<system text> (<errno>)".
  explicit EFileError(int code)
      : EResourceUpdateError(QStringLiteral("%1 (%2)").arg(SystemErrorMessage(code)).arg(code)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The executable opened for writing with an exclusive flock (so no other build or save
// works on it meanwhile), and its version block read from the section.
class TVersionSection {
 public:
  explicit TVersionSection(const QString& executable) {
    const QByteArray native = QFile::encodeName(executable);
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs started later.
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throw EFileError(errno);
    // LOCK_NB makes a held lock fail at once instead of waiting; Attempt then decides whether to
    // try again.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) Fail(errno);
    char magic[4] = {};
    // A file shorter than 4 bytes fails this check as well.
    if (::pread(fd_, magic, 4, 0) != 4 || QByteArray(magic, 4) != QByteArray("\x7f" "ELF", 4)) {
      Close();
      throw EResourceUpdateError(QStringLiteral("File isn't an ELF file (1)"));
    }
    QFile file;
    // DontCloseHandle lets the QFile borrow the descriptor, so file.close() keeps the descriptor
    // and its lock.
    if (!file.open(fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) Fail(EIO);
    const auto section = FindElfSection(file, kVersionSectionName);
    file.close();
    if (!section) {
      Close();
      throw EResourceUpdateError(QStringLiteral("Can't find resource (1)"));
    }
    // Capped at 0xFFFF: a 70000-byte section yields a 65535-byte block. An empty section is
    // rejected below.
    const qint64 n = std::min(section->size, kMaxVersionBlockBytes);
    offset_ = section->offset;
    block_.resize(n);
    // The constructor's throws skip the destructor, so each one closes the descriptor first.
    if (n == 0 || !ReadAll(block_.data(), n, offset_)) {
      Close();
      throw EResourceUpdateError(QStringLiteral("Invalid resource (2)"));
    }
  }
  ~TVersionSection() { Close(); }
  TVersionSection(const TVersionSection&) = delete;
  TVersionSection& operator=(const TVersionSection&) = delete;

  QByteArray& Block() { return block_; }

  // The block over its old place; same size, so the file's layout stays.
  void Write() {
    const char* p = block_.constData();
    qint64 left = block_.size();
    qint64 at = offset_;
    while (left > 0) {
      const ssize_t n = ::pwrite(fd_, p, static_cast<size_t>(left), at);
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as EIO, so the loop cannot spin without progress.
      if (n <= 0) Fail(n < 0 ? errno : EIO);
      p += n;
      at += n;
      left -= n;
    }
    // The data reaches the disk before Close releases the lock.
    if (::fdatasync(fd_) != 0) Fail(errno);
  }

 private:
  bool ReadAll(char* p, qint64 left, qint64 at) {
    while (left > 0) {
      const ssize_t n = ::pread(fd_, p, static_cast<size_t>(left), at);
      if (n < 0 && errno == EINTR) continue;
      // End of file returns false, so a section that runs past the file's end is invalid.
      if (n <= 0) return false;
      p += n;
      at += n;
      left -= n;
    }
    return true;
  }

  // Closes before throwing, for the same reason as the constructor's explicit Close calls.
  [[noreturn]] void Fail(int err) {
    Close();
    throw EFileError(err);
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);  // also lets go of the lock
    fd_ = -1;
  }

  int fd_ = -1;
  qint64 offset_ = 0;
  QByteArray block_;
};

// One step with its attempts. Only a held file is worth another attempt.
template <typename F>
bool Attempt(int attempts, F&& step, QStringList& failures) {
  // With attempts of 1 there is no retry. The sleep happens only between attempts, never after the
  // last one.
  for (int attempt = 1;; ++attempt) {
    QString failure;
    bool again = false;
    try {
      step();
      return true;
    } catch (const EFileError& e) {
      failure = QString::fromStdString(e.what());
      again = IsTransientFileError(e.Code());
    } catch (const EResourceUpdateError& e) {
      failure = QString::fromStdString(e.what());
    } catch (const std::bad_alloc&) {
      failure = QStringLiteral("Resource update error: out of memory");
    } catch (const std::exception& e) {
      failure = QStringLiteral("Resource update error: ") + QString::fromStdString(e.what());
    }
    // Only the failure of the last attempt is recorded.
    if (!again || attempt >= attempts) {
      failures << failure;
      return false;
    }
    QThread::msleep(static_cast<unsigned long>(g_retryDelayMs.load()));
  }
}

// The text padded with spaces to the room of its value (or cut to it).
void WritePadded(QByteArray& block, const QString& key, const QString& text) {
  const QStringList path = StringTablePath(key);
  // The existing value's length is its room: with a 10-character value, "Acme" is written as
  // "Acme" plus six spaces.
  const auto current = ReadVersionString(block, path);
  if (!current) throw EResourceUpdateError(QStringLiteral("Unexpected version resource format (1)"));
  WriteVersionString(block, path, text.leftJustified(current->size(), u' '));
}

}  // namespace

// Negative delays become 0; the previous delay is returned.
int SetResourceRetryDelay(int milliseconds) { return g_retryDelayMs.exchange(std::max(0, milliseconds)); }

void BlankOriginalFilename(const QString& executable, const QString& text) {
  TVersionSection section(executable);
  // Written as given, without padding.
  WriteVersionString(section.Block(), StringTablePath(QStringLiteral("OriginalFilename")), text);
  section.Write();
}

QByteArray ReplaceMainIconGroup(const QByteArray& iconFile) {
  // The size limit is checked before the file is parsed.
  if (iconFile.size() > kMaxIconFileBytes) throw EResourceUpdateError(QStringLiteral("Icon file is too large"));
  if (!IsValidIconFile(iconFile)) throw EResourceUpdateError(QStringLiteral("Icon file is invalid"));
  const QImage image = LargestIconImage(iconFile);
  if (image.isNull()) throw EResourceUpdateError(QStringLiteral("Icon file is invalid"));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw EResourceUpdateError(QStringLiteral("Icon file is invalid"));
  return png;
}

void PatchVersionStrings(const QString& executable, const TVersionTexts& t) {
  TVersionSection section(executable);
  QByteArray& block = section.Block();
  WritePadded(block, QStringLiteral("CompanyName"), t.companyName);
  WritePadded(block, QStringLiteral("FileDescription"), t.fileDescription);
  WritePadded(block, QStringLiteral("FileVersion"), VersionText(t.major, t.minor, t.release, t.build));
  WritePadded(block, QStringLiteral("LegalCopyright"), t.legalCopyright);
  // The fixed version numbers are set in the same block, which is written back once.
  WriteFixedFileVersion(block, t.major, t.minor, t.release, t.build);
  section.Write();
}

TResourceUpdateResult UpdateBuiltResources(const TBuiltResources& r) {
  TResourceUpdateResult result;
  result.originalFilenameBlanked = Attempt(
      kBlankOriginalFilenameAttempts, [&] { BlankOriginalFilename(r.executable, r.originalFilename); },
      result.failures);
  // No icon counts as replaced and leaves iconPng empty.
  if (r.iconFile.isEmpty())
    result.iconReplaced = true;
  else
    result.iconReplaced =
        Attempt(kReplaceIconAttempts, [&] { result.iconPng = ReplaceMainIconGroup(r.iconFile); }, result.failures);
  result.versionPatched =
      Attempt(kPatchVersionAttempts, [&] { PatchVersionStrings(r.executable, r.texts); }, result.failures);
  return result;
}

}  // namespace ovaro

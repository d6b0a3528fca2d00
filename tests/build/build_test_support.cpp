/*
 * Helpers for the builder's tests: ProgramVersionTemplate supplies the block that
 * WriteSmallProgram embeds in a synthetic ELF file, and VersionText and PayloadStart read back
 * what a build wrote into an executable. TSmallDisk mounts a size-limited tmpfs for full-disk and
 * read-only cases, and DesktopFileComplaints runs desktop-file-validate on a written entry.
 */
#include "build/build_test_support.h"

#include <sys/mount.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

#include "platform/executable_identity.h"
#include "support/synthetic_elf.h"
#include "support/test_files.h"

namespace ovaro::test {

TVersionBlockSettings ProgramVersionTemplate() {
  TVersionBlockSettings s;
  s.major = 0;
  s.minor = 1;
  s.companyName = QStringLiteral("Tessaly");
  s.fileDescription = QStringLiteral("Ovaro");
  s.legalCopyright = QStringLiteral("Copyright (C) Tessaly");
  return s;
}

// Example: a 300-byte ELF with minSize 4096 gets 3796 filler bytes; the owner's execute bit is
// added and the file's other permission bits are kept.
QString WriteSmallProgram(const QString& path, qsizetype minSize) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray bytes = MakeElf64(BuildVersionBlock(ProgramVersionTemplate())).bytes;
  if (bytes.size() < minSize) bytes.append(minSize - bytes.size(), '\x90');
  WriteFile(path, bytes);
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
  return path;
}

// "<no block>" and "<missing>" tell a missing block apart from a missing key.
QString VersionText(const QString& executable, const char* key) {
  const auto block = ReadOwnVersionBlock(executable);
  if (!block) return QStringLiteral("<no block>");
  return ReadVersionString(*block, StringTablePath(QString::fromLatin1(key))).value_or(QStringLiteral("<missing>"));
}

qint64 PayloadStart(const QString& executable) {
  const QByteArray bytes = FileBytes(executable);
  if (bytes.size() < 4) return -1;
  // The last 4 bytes are read as a signed little-endian 32-bit value; a file shorter than 4 bytes
  // gives -1.
  return qFromLittleEndian<int32_t>(bytes.constData() + bytes.size() - 4);
}

QStringList FolderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TSmallDisk::TSmallDisk(const QString& folder, qint64 bytes) : folder_(folder) {
  // The folder is made even when mounting then fails, as it does without the right to mount;
  // mounted_ stays false.
  if (!QDir().mkpath(folder)) return;
  const QByteArray options = "size=" + QByteArray::number(bytes);
  mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.constData()) == 0;
}

TSmallDisk::~TSmallDisk() {
  // MNT_DETACH unmounts lazily, so files still open there do not make the unmount fail.
  if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool TSmallDisk::MakeReadOnly() {
  // The remount repeats the nosuid and nodev flags; it returns false when the disk was never
  // mounted.
  return mounted_ && ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                             MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

QString DesktopFileComplaints(const QString& path) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (tool.isEmpty()) return QStringLiteral("desktop-file-validate is not installed");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(tool, {path});
  if (!p.waitForFinished(30000)) return QStringLiteral("desktop-file-validate did not finish");
  const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
  // A nonzero exit with no output becomes "rejected", so a rejection never looks like acceptance;
  // on a zero exit, any warnings the tool printed are returned.
  if (p.exitCode() != 0) return said.isEmpty() ? QStringLiteral("rejected") : said;
  return said;
}

}  // namespace ovaro::test

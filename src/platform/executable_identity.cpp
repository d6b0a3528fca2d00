/*
 * Reads the version block kept in an ELF section of an executable and answers questions from it.
 * ReadOwnVersionBlock locates the section and reads its bytes. IsDesignerExecutable and
 * ExecutableVersionString each parse that block with ReadVersionString under a string-table path,
 * and any failure comes out as false or an empty string.
 */
#include "platform/executable_identity.h"

#include <QFile>
#include <QFileInfo>

#include "platform/elf_section.h"
#include "platform/version_block.h"

namespace ovaro {

namespace {
// A block's total length is a 16-bit value, so nothing past this belongs to it.
constexpr qint64 kMaxVersionBlockBytes = 0xFFFF;
}  // namespace

std::optional<QByteArray> ReadOwnVersionBlock(const QString& filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto section = FindElfSection(file, kVersionSectionName);
  if (!section || section->size == 0 || !file.seek(section->offset)) return std::nullopt;
  // A larger section is cut to this length, so a damaged size field never makes this read take
  // more than 65535 bytes.
  const qint64 n = std::min(section->size, kMaxVersionBlockBytes);
  QByteArray bytes = file.read(n);
  if (bytes.size() != n) return std::nullopt;
  return bytes;
}

bool IsDesignerExecutable(const QString& filePath) {
  const QString designer = QString::fromLatin1(kDesignerFileName);
  // The name check comes first, so the version block is read only from files named like the
  // designer.
  if (QFileInfo(filePath).fileName().compare(designer, Qt::CaseInsensitive) != 0) return false;
  const auto block = ReadOwnVersionBlock(filePath);
  if (!block) return false;
  const auto original = ReadVersionString(*block, StringTablePath(QStringLiteral("OriginalFilename")));
  return original && original->compare(designer, Qt::CaseInsensitive) == 0;
}

QString ExecutableVersionString(const QString& filePath, const QString& key) {
  const auto block = ReadOwnVersionBlock(filePath);
  if (!block) return {};
  const auto text = ReadVersionString(*block, StringTablePath(key));
  return text ? text->trimmed() : QString();
}

}  // namespace ovaro

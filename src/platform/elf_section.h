#pragma once
// Finds a named section of an ELF file (32- or 64-bit, in this machine's byte order)
// through its section headers. Every offset and size read from the file is checked
// against the file's size, so a truncated, foreign or hostile file gives "not found",
// never a read outside it or a huge allocation.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

namespace ovaro {

// The section that carries the version block in our executables.
inline constexpr const char* kVersionSectionName = ".ovaro_version";

struct TElfSection {
  qint64 offset = 0;  // in the file
  qint64 size = 0;
};

// The device must be open for reading and random access; its position is moved.
std::optional<TElfSection> FindElfSection(QIODevice& device, const QByteArray& name);
std::optional<TElfSection> FindElfSection(const QString& filePath, const QByteArray& name);

}  // namespace ovaro

/*
 * Finds where a named ELF section's bytes lie by reading only headers, each through a
 * bounds-checked seek and read. The public overload checks the identity bytes (magic, native byte
 * order, 32- or 64-bit class) and passes on to FindIn, built for that class's structures. FindIn
 * reads the file header, settles the section count and string-table index, then walks the section
 * headers comparing names in place. Any failed read or out-of-range value ends in std::nullopt,
 * and the device's position is left wherever the last read put it.
 */
#include "platform/elf_section.h"

#include <QFile>
#include <bit>
#include <cstring>
#include <elf.h>

namespace ovaro {
namespace {

bool ReadAt(QIODevice& device, quint64 offset, void* buffer, quint64 n, quint64 fileSize) {
  // Checked as a subtraction so that offset + n never overflows: with fileSize 100, offset 90 and
  // n 20, the test 20 > 10 refuses the read.
  if (offset > fileSize || n > fileSize - offset) return false;
  if (!device.seek(static_cast<qint64>(offset))) return false;
  return device.read(static_cast<char*>(buffer), static_cast<qint64>(n)) == static_cast<qint64>(n);
}

template <typename Ehdr, typename Shdr>
std::optional<TElfSection> FindIn(QIODevice& device, quint64 fileSize, const QByteArray& name) {
  Ehdr eh;
  if (!ReadAt(device, 0, &eh, sizeof eh, fileSize)) return std::nullopt;
  const quint64 shoff = eh.e_shoff;
  const quint64 shentsize = eh.e_shentsize;
  // A zero offset means there is no section table, and an entry size below the structure's size
  // would make each header read overrun into the next one.
  if (shoff == 0 || shentsize < sizeof(Shdr)) return std::nullopt;

  auto readHeader = [&](quint64 index, Shdr& sh) {
    // index < count is checked by the callers, and count * shentsize fits the file.
    return ReadAt(device, shoff + index * shentsize, &sh, sizeof sh, fileSize);
  };

  // Files with very many sections keep the real count and string-table index in the
  // first section header.
  quint64 count = eh.e_shnum;
  quint64 strIndex = eh.e_shstrndx;
  if (count == 0 || strIndex == SHN_XINDEX) {
    Shdr first;
    if (!ReadAt(device, shoff, &first, sizeof first, fileSize)) return std::nullopt;
    if (count == 0) count = first.sh_size;
    if (strIndex == SHN_XINDEX) strIndex = first.sh_link;
  }
  // Bounds the count so that every index below it names a header inside the file: a fileSize of
  // 4096, shoff of 4000 and entry size of 64 allow only one header.
  if (shoff > fileSize || count > (fileSize - shoff) / shentsize) return std::nullopt;
  if (strIndex >= count) return std::nullopt;

  Shdr strtab;
  if (!readHeader(strIndex, strtab) || strtab.sh_type == SHT_NOBITS) return std::nullopt;
  const quint64 strOffset = strtab.sh_offset;
  const quint64 strSize = strtab.sh_size;
  if (strOffset > fileSize || strSize > fileSize - strOffset) return std::nullopt;

  // The wanted name with its terminator, compared in place so that no table is read
  // whole.
  const QByteArray wanted = name + '\0';
  QByteArray candidate(wanted.size(), '\0');
  for (quint64 i = 0; i < count; ++i) {
    Shdr sh;
    if (!readHeader(i, sh)) return std::nullopt;
    const quint64 nameOffset = sh.sh_name;
    // A name that starts outside the string table, or too near its end to hold the wanted name and
    // its terminator, skips this header instead of failing the whole search.
    if (nameOffset >= strSize || quint64(wanted.size()) > strSize - nameOffset) continue;
    if (!ReadAt(device, strOffset + nameOffset, candidate.data(), wanted.size(), fileSize))
      return std::nullopt;
    // The terminator is part of the comparison, so ".text" does not match ".text.startup".
    if (candidate != wanted) continue;
    const quint64 offset = sh.sh_offset;
    const quint64 size = sh.sh_size;
    if (sh.sh_type == SHT_NOBITS || offset > fileSize || size > fileSize - offset)
      return std::nullopt;
    return TElfSection{static_cast<qint64>(offset), static_cast<qint64>(size)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<TElfSection> FindElfSection(QIODevice& device, const QByteArray& name) {
  if (!device.isReadable() || device.isSequential() || name.isEmpty()) return std::nullopt;
  const qint64 size = device.size();
  if (size <= 0) return std::nullopt;
  const quint64 fileSize = static_cast<quint64>(size);
  unsigned char ident[EI_NIDENT];
  if (!ReadAt(device, 0, ident, sizeof ident, fileSize)) return std::nullopt;
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  // The headers are read as this machine's structures.
  const unsigned char native = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  // Any other byte order is refused because the header fields are used as read, without swapping.
  if (ident[EI_DATA] != native) return std::nullopt;
  switch (ident[EI_CLASS]) {
    case ELFCLASS64: return FindIn<Elf64_Ehdr, Elf64_Shdr>(device, fileSize, name);
    case ELFCLASS32: return FindIn<Elf32_Ehdr, Elf32_Shdr>(device, fileSize, name);
    default: return std::nullopt;
  }
}

std::optional<TElfSection> FindElfSection(const QString& filePath, const QByteArray& name) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return FindElfSection(file, name);
}

}  // namespace ovaro

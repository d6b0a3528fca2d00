#pragma once
// A minimal ELF file built in memory, for tests of the section lookup and of the
// builder's in-place patching: the file header, the section names, 8 bytes of ".data",
// the payload as ".ovaro_version", then the section headers (null, .shstrtab, .data,
// .ovaro_version).

#include <QByteArray>
#include <cstring>
#include <elf.h>

namespace ovaro::test {

struct TSyntheticElf {
  QByteArray bytes;
  qsizetype shoff = 0;
  qsizetype payloadOffset = 0;
};

template <typename Ehdr, typename Shdr>
TSyntheticElf MakeElf(unsigned char elfClass, const QByteArray& payload) {
  const QByteArray names("\0.shstrtab\0.data\0.ovaro_version\0", 32);
  TSyntheticElf elf;
  Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = elfClass;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_EXEC;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof(Ehdr);
  eh.e_shentsize = sizeof(Shdr);
  eh.e_shnum = 4;
  eh.e_shstrndx = 1;
  const qsizetype namesOffset = sizeof(Ehdr);
  const qsizetype dataOffset = namesOffset + names.size();
  elf.payloadOffset = dataOffset + 8;
  elf.shoff = (elf.payloadOffset + payload.size() + 7) / 8 * 8;
  eh.e_shoff = elf.shoff;
  elf.bytes = QByteArray(reinterpret_cast<const char*>(&eh), sizeof eh) + names + QByteArray(8, 'd') + payload;
  elf.bytes.append(elf.shoff - elf.bytes.size(), '\0');
  auto section = [&](uint32_t name, uint32_t type, qsizetype offset, qsizetype size) {
    Shdr sh{};
    sh.sh_name = name;
    sh.sh_type = type;
    sh.sh_offset = offset;
    sh.sh_size = size;
    elf.bytes.append(reinterpret_cast<const char*>(&sh), sizeof sh);
  };
  section(0, SHT_NULL, 0, 0);
  section(1, SHT_STRTAB, namesOffset, names.size());
  section(11, SHT_PROGBITS, dataOffset, 8);
  section(17, SHT_PROGBITS, elf.payloadOffset, payload.size());
  return elf;
}

// The 64-bit form this machine's executables have.
inline TSyntheticElf MakeElf64(const QByteArray& payload) { return MakeElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, payload); }

}  // namespace ovaro::test

/*
 * Tests FindElfSection, which finds a named section in an ELF image and returns its offset and
 * size. It runs on synthetic 32- and 64-bit images from MakeElf, on copies of them with one field
 * damaged, on the running test binary, and on cut, foreign, missing and directory paths. The
 * version section found this way also feeds ReadOwnVersionBlock and ReadVersionString, checked
 * against the block linked into this binary.
 */
#include "platform/elf_section.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <elf.h>
#include <functional>

#include "platform/executable_identity.h"
#include "platform/version_block.h"
#include "support/synthetic_elf.h"

// The version block linked into this test from the generated source, as in the program.
extern const unsigned char ovaro_version_block[];
// The size is in bytes and is given separately, because the block is raw data that may contain
// zero bytes.
extern const unsigned int ovaro_version_block_size;

namespace ovaro {
namespace {

using test::MakeElf;
using test::TSyntheticElf;

// QBuffer needs a non-const array, so the bytes are copied; this exercises the QIODevice overload
// of FindElfSection.
std::optional<TElfSection> FindIn(const QByteArray& bytes, const QByteArray& name) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
  return FindElfSection(buffer, name);
}

// Ehdr and Shdr select the 32- or 64-bit header layouts, so the same checks run for both ELF
// classes.
template <typename Ehdr, typename Shdr>
void CheckSyntheticElf(unsigned char elfClass) {
  const QByteArray payload = BuildVersionBlock({});
  const TSyntheticElf elf = MakeElf<Ehdr, Shdr>(elfClass, payload);
  const auto found = FindIn(elf.bytes, kVersionSectionName);
  ASSERT_TRUE(found);
  // The section must point exactly at the place where MakeElf wrote the payload, and .data has its
  // 8 bytes.
  EXPECT_EQ(found->offset, elf.payloadOffset);
  EXPECT_EQ(elf.bytes.mid(found->offset, found->size), payload);
  const auto data = FindIn(elf.bytes, ".data");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size, 8);
  EXPECT_FALSE(FindIn(elf.bytes, ".ovaro"));  // a prefix of a name is not the name
  EXPECT_FALSE(FindIn(elf.bytes, ".text"));

  // sectionField reads header index from e_shoff, changes one member through a member pointer and
  // writes it back; memcpy works whatever the alignment of the bytes.
  auto sectionField = [&](QByteArray& b, int index, auto Shdr::*field, auto value) {
    Shdr sh;
    const qsizetype at = elf.shoff + index * qsizetype(sizeof(Shdr));
    std::memcpy(&sh, b.constData() + at, sizeof sh);
    sh.*field = value;
    std::memcpy(b.data() + at, &sh, sizeof sh);
  };
  // headerField does the same for the file header at offset 0.
  auto headerField = [&](QByteArray& b, auto Ehdr::*field, auto value) {
    Ehdr eh;
    std::memcpy(&eh, b.constData(), sizeof eh);
    eh.*field = value;
    std::memcpy(b.data(), &eh, sizeof eh);
  };
  using Off = decltype(Ehdr::e_shoff);
  using Size = decltype(Shdr::sh_size);
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  // Each case breaks one thing and the search must then fail. Header 1 is the name table and
  // header 3 the version section. The offsets and sizes near the type's maximum check that sums
  // which would wrap are refused. Name table index 4 is one past the four headers, and a name
  // table cut to 25 bytes loses the end of a name.
  const Case cases[] = {
      {"not ELF", [](QByteArray& b) { b[1] = 'X'; }},
      {"other byte order", [](QByteArray& b) { b[EI_DATA] = ELFDATA2MSB; }},
      {"unknown class", [](QByteArray& b) { b[EI_CLASS] = 7; }},
      {"header cut", [](QByteArray& b) { b.truncate(EI_NIDENT + 4); }},
      {"section headers cut", [&](QByteArray& b) { b.chop(1); }},
      {"no section headers", [&](QByteArray& b) { headerField(b, &Ehdr::e_shoff, Off(0)); }},
      {"headers past the end", [&](QByteArray& b) { headerField(b, &Ehdr::e_shoff, Off(~Off(0) - 8)); }},
      {"many headers", [&](QByteArray& b) { headerField(b, &Ehdr::e_shnum, uint16_t(0xFF00)); }},
      {"entries too small", [&](QByteArray& b) { headerField(b, &Ehdr::e_shentsize, uint16_t(8)); }},
      {"name table index", [&](QByteArray& b) { headerField(b, &Ehdr::e_shstrndx, uint16_t(4)); }},
      {"name table past the end", [&](QByteArray& b) { sectionField(b, 1, &Shdr::sh_offset, Off(~Off(0) - 2)); }},
      {"name table without bits", [&](QByteArray& b) { sectionField(b, 1, &Shdr::sh_type, uint32_t(SHT_NOBITS)); }},
      {"name cut by its table", [&](QByteArray& b) { sectionField(b, 1, &Shdr::sh_size, Size(25)); }},
      {"name index past the table", [&](QByteArray& b) { sectionField(b, 3, &Shdr::sh_name, uint32_t(0xFFFFFFF0)); }},
      {"section past the end", [&](QByteArray& b) { sectionField(b, 3, &Shdr::sh_size, Size(~Size(0) - 4)); }},
      {"section without bits", [&](QByteArray& b) { sectionField(b, 3, &Shdr::sh_type, uint32_t(SHT_NOBITS)); }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so the breaks never add up.
    QByteArray bytes = elf.bytes;
    c.damage(bytes);
    EXPECT_FALSE(FindIn(bytes, kVersionSectionName)) << c.what << " class " << int(elfClass);
  }
  // The section count and name table index kept in the first header when the file
  // header has no room for them.
  QByteArray extended = elf.bytes;
  headerField(extended, &Ehdr::e_shnum, uint16_t(0));
  headerField(extended, &Ehdr::e_shstrndx, uint16_t(SHN_XINDEX));
  sectionField(extended, 0, &Shdr::sh_size, Size(4));
  sectionField(extended, 0, &Shdr::sh_link, uint32_t(1));
  const auto viaFirst = FindIn(extended, kVersionSectionName);
  ASSERT_TRUE(viaFirst);
  EXPECT_EQ(viaFirst->offset, elf.payloadOffset);
}

TEST(ElfSection, FindsSectionsOfSyntheticFilesAndRefusesDamagedOnes) {
  CheckSyntheticElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64);
  CheckSyntheticElf<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32);
}

TEST(ElfSection, ThisExecutableCarriesTheGeneratedBlock) {
  // /proc/self/exe is this running test binary, which links the same generated block as the
  // program.
  const auto section = FindElfSection(QStringLiteral("/proc/self/exe"), kVersionSectionName);
  ASSERT_TRUE(section);
  // The section may be larger than the linked block, so the size check uses >= and the contents
  // are compared as a prefix.
  EXPECT_GE(section->size, qint64(ovaro_version_block_size));
  const auto block = ReadOwnVersionBlock(QStringLiteral("/proc/self/exe"));
  ASSERT_TRUE(block);
  const QByteArray linked(reinterpret_cast<const char*>(ovaro_version_block), ovaro_version_block_size);
  EXPECT_EQ(block->left(linked.size()), linked);
  EXPECT_EQ(ReadVersionString(*block, StringTablePath("OriginalFilename")), QString("ovaro"));
  EXPECT_EQ(ReadVersionString(*block, StringTablePath("CompanyName"))->trimmed(), QString("Tessaly"));
  // The FileVersion string is exactly kFileVersionUnits characters long.
  EXPECT_EQ(ReadVersionString(*block, StringTablePath("FileVersion"))->size(), kFileVersionUnits);
  EXPECT_TRUE(FindElfSection(QStringLiteral("/proc/self/exe"), ".text"));
}

TEST(ElfSection, CutOrForeignFilesHaveNoSection) {
  QFile self(QStringLiteral("/proc/self/exe"));
  ASSERT_TRUE(self.open(QIODevice::ReadOnly));
  const QByteArray whole = self.readAll();
  ASSERT_TRUE(FindIn(whole, kVersionSectionName));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Section headers sit at the end of the file, so any cut loses them.
  for (qsizetype n : {qsizetype(0), qsizetype(10), qsizetype(64), whole.size() / 2, whole.size() - 1}) {
    const QString path = dir.filePath(QString("cut%1").arg(n));
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(n));
    cut.close();
    EXPECT_FALSE(FindElfSection(path, kVersionSectionName)) << n;
    EXPECT_FALSE(ReadOwnVersionBlock(path)) << n;
  }
  const QString text = dir.filePath("text");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A shell script lacks the ELF magic bytes, so no section is found.
  file.write("#!/bin/sh\necho not an executable\n");
  file.close();
  EXPECT_FALSE(FindElfSection(text, kVersionSectionName));
  // A missing path and a directory both simply yield no section.
  EXPECT_FALSE(FindElfSection(dir.filePath("missing"), kVersionSectionName));
  EXPECT_FALSE(FindElfSection(dir.path(), kVersionSectionName));
}

}  // namespace
}  // namespace ovaro

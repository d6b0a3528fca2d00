#include "platform/executable_identity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/elf_section.h"
#include "platform/version_block.h"

namespace ovaro {
namespace {

// This test program links the same generated block as the program, so copies of it
// stand in for copies of the designer.
QString DesignerBinary() { return QStringLiteral("/proc/self/exe"); }

// Blanks OriginalFilename inside the file, at the section's place, as the builder does
// to every copy it makes.
void BlankOriginalFilenameInFile(const QString& path) {
  const auto section = FindElfSection(path, kVersionSectionName);
  ASSERT_TRUE(section);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek(section->offset));
  QByteArray block = file.read(section->size);
  const qint64 sizeBefore = file.size();
  WriteVersionString(block, StringTablePath(QStringLiteral("OriginalFilename")), QString(5, u' '));
  ASSERT_TRUE(file.seek(section->offset));
  ASSERT_EQ(file.write(block), block.size());
  file.close();
  EXPECT_EQ(QFile(path).size(), sizeBefore);
}

TEST(ExecutableIdentity, DesignerOnlyUnderItsNameAndWithItsOriginalFilename) {
  const QString binary = DesignerBinary();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* folder;
    const char* name;
    bool blanked;
    bool designer;
  };
  const Case cases[] = {
      {"a", "ovaro", false, true},   {"b", "OVARO", false, true},  {"c", "myapp", false, false},
      {"d", "ovaro.bin", false, false}, {"e", "ovaro", true, false}, {"f", "OvArO", true, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(c.folder));
    const QString path = dir.filePath(QString("%1/%2").arg(c.folder, c.name));
    ASSERT_TRUE(QFile::copy(binary, path));
    if (c.blanked) BlankOriginalFilenameInFile(path);
    EXPECT_EQ(IsDesignerExecutable(path), c.designer) << c.folder << "/" << c.name;
    const auto block = ReadOwnVersionBlock(path);
    ASSERT_TRUE(block);
    EXPECT_EQ(ReadVersionString(*block, StringTablePath("OriginalFilename")),
              c.blanked ? QString(5, u' ') : QString("ovaro"));
    // Nothing else in the block moved.
    EXPECT_EQ(ReadVersionString(*block, StringTablePath("FileDescription"))->trimmed(), QString("Ovaro"));
  }
}

TEST(ExecutableIdentity, FilesWithoutABlockAreNotTheDesigner) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = dir.filePath("ovaro");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  EXPECT_FALSE(IsDesignerExecutable(script));
  EXPECT_FALSE(ReadOwnVersionBlock(script));
  EXPECT_FALSE(IsDesignerExecutable(dir.filePath("missing/ovaro")));
  // This test program carries the block but is not called "ovaro".
  EXPECT_TRUE(ReadOwnVersionBlock(QStringLiteral("/proc/self/exe")));
  EXPECT_FALSE(IsDesignerExecutable(QStringLiteral("/proc/self/exe")));
}

}  // namespace
}  // namespace ovaro

// The in-place updates of a copy's version block, the icon checks, held files and
// malformed blocks, on ELF files made in memory (the program's own template block in a
// .ovaro_version section) and written to disk.
#include "build/resource_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <functional>
#include <thread>

#include "build/build_test_support.h"
#include "platform/elf_section.h"
#include "platform/executable_identity.h"
#include "platform/icon_file.h"
#include "support/icon_fixtures.h"
#include "support/synthetic_elf.h"
#include "support/test_files.h"

namespace ovaro {
namespace {

using test::FileBytes;

TVersionBlockSettings ProgramTemplate() { return test::ProgramVersionTemplate(); }

class ResourceUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Shortens the wait between retries to 100 so the held-file test's 250 ms release lands among
    // the attempts. SetResourceRetryDelay hands back the old delay, and TearDown puts it back so
    // later tests keep their own timing.
    previousDelay_ = SetResourceRetryDelay(100);
  }
  void TearDown() override { SetResourceRetryDelay(previousDelay_); }

  // An executable whose section holds block; returns its path.
  QString Executable(const QByteArray& block, const QString& name = "app") {
    // Each call writes a fresh ELF file into the temporary directory. A second call with the same
    // name overwrites the first.
    const QString path = dir_.filePath(name);
    test::WriteFile(path, test::MakeElf64(block).bytes);
    return path;
  }

  // A block that cannot be read comes back empty. Text and FixedWord then fail to find their
  // nodes, so an expectation fails instead of the test stopping.
  static QByteArray Block(const QString& path) { return ReadOwnVersionBlock(path).value_or(QByteArray()); }
  // "<missing>" keeps an absent entry apart from an empty or all-blank text when an expectation
  // fails.
  static QString Text(const QByteArray& block, const char* key) {
    return ReadVersionString(block, StringTablePath(QString::fromLatin1(key))).value_or("<missing>");
  }
  // The offset counts bytes into the value of the VS_VERSION_INFO root, which is the fixed
  // information. The word is read little-endian, and the result is 0 when the root cannot be
  // found.
  static uint32_t FixedWord(const QByteArray& block, int offset) {
    const auto root = FindVersionValue(block, {"VS_VERSION_INFO"});
    return root ? qFromLittleEndian<uint32_t>(block.constData() + root->offset + offset) : 0;
  }

  // The sixteen blanks and the texts below are what the expectations check against. Only
  // companyName changes from case to case.
  static TBuiltResources Resources(const QString& exe) {
    TBuiltResources r;
    r.executable = exe;
    r.originalFilename = QString(16, u' ');
    r.texts.companyName = "Acme";
    r.texts.fileDescription = "Shop desk";
    r.texts.legalCopyright = "(c) Acme";
    r.texts.major = 1;
    r.texts.minor = 2;
    r.texts.release = 34;
    r.texts.build = 567;
    return r;
  }

  QTemporaryDir dir_;
  int previousDelay_ = 0;
};

TEST_F(ResourceUpdateTest, TextsTakeTheTemplatesRoomAndTheRestOfTheFileStays) {
  // These are the bytes every case's executable starts from. Comparing against them outside the
  // section shows the patch moved nothing else.
  const QByteArray before = test::MakeElf64(BuildVersionBlock(ProgramTemplate())).bytes;
  struct Case {
    const char* what;
    QString company;
    QString expectedCompany;  // as read back, trailing blanks removed
  };
  // The company room holds 100 units, so 120 'C's read back as 100. Ten characters read back
  // padded with blanks. 'Ω' has no code page 1252 form and becomes '?', while '€' is kept.
  const Case cases[] = {
      {"120 characters are cut to 100", QString(120, u'C'), QString(100, u'C')},
      {"10 characters are followed by blanks", QStringLiteral("Ten chars!"), QStringLiteral("Ten chars!")},
      {"characters outside code page 1252", QStringLiteral("Ωmega € Ltd"), QStringLiteral("?mega € Ltd")},
  };
  for (const Case& c : cases) {
    // Each case patches a new executable, so one case's text cannot leak into the next.
    const QString exe = Executable(BuildVersionBlock(ProgramTemplate()));
    TBuiltResources r = Resources(exe);
    r.texts.companyName = c.company;
    const TResourceUpdateResult result = UpdateBuiltResources(r);
    ASSERT_TRUE(result.Ok()) << c.what << ": " << result.failures.join(" / ").toStdString();
    // No icon file is given, so no picture comes back.
    EXPECT_TRUE(result.iconPng.isEmpty());

    const QByteArray after = FileBytes(exe);
    // The file keeps its size because the update writes in place.
    ASSERT_EQ(after.size(), before.size()) << c.what;
    const auto section = FindElfSection(exe, kVersionSectionName);
    ASSERT_TRUE(section);
    // Nothing outside the section moved.
    EXPECT_EQ(after.left(section->offset), before.left(section->offset)) << c.what;
    EXPECT_EQ(after.mid(section->offset + section->size), before.mid(section->offset + section->size)) << c.what;

    const QByteArray block = Block(exe);
    const QString company = Text(block, "CompanyName");
    // A text always reads back at the full room length, padded with blanks.
    EXPECT_EQ(company.size(), kVersionTextUnits) << c.what;
    // Only trailing blanks are stripped, so a blank in the middle of a name still counts.
    EXPECT_EQ(QString(company).remove(QRegularExpression(" +$")), c.expectedCompany) << c.what;
    EXPECT_EQ(Text(block, "FileDescription"), QStringLiteral("Shop desk").leftJustified(kVersionTextUnits, u' '));
    EXPECT_EQ(Text(block, "LegalCopyright"), QStringLiteral("(c) Acme").leftJustified(kVersionTextUnits, u' '));
    // The four numbers 1, 2, 34 and 567 are joined with dots and padded to the file version room.
    EXPECT_EQ(Text(block, "FileVersion"), QStringLiteral("1.2.34.567").leftJustified(kFileVersionUnits, u' '));
    // Sixteen blanks in the room of "ovaro".
    EXPECT_EQ(Text(block, "OriginalFilename"), QString(5, u' '));
    // The major version is the high half and the minor the low half: (1 << 16) | 2 = 65538.
    // Release 34 and build 567 pack the same way into the next word: 34 × 65536 + 567 = 2228791.
    EXPECT_EQ(FixedWord(block, 8), (1u << 16) | 2u);
    EXPECT_EQ(FixedWord(block, 12), (34u << 16) | 567u);
    // The product version and the other texts stay the designer's.
    EXPECT_EQ(FixedWord(block, 16), 1u);
    EXPECT_EQ(FixedWord(block, 20), 0u);
    EXPECT_EQ(Text(block, "ProductVersion"), "0.1.0.0");
    EXPECT_EQ(Text(block, "InternalName"), "");
  }
}

TEST_F(ResourceUpdateTest, AFileVersionRoomOfNineTakesTheFirstNineCharacters) {
  TVersionBlockSettings s = ProgramTemplate();
  s.fileVersionUnits = 9;
  for (auto [numbers, expected] : {std::pair{std::array<uint16_t, 4>{1, 0, 0, 0}, "1.0.0.0  "},
                                   std::pair{std::array<uint16_t, 4>{1, 2, 34, 567}, "1.2.34.56"}}) {
    const QString exe = Executable(BuildVersionBlock(s));
    TVersionTexts t;
    t.major = numbers[0], t.minor = numbers[1], t.release = numbers[2], t.build = numbers[3];
    // Only the version strings are patched here, without the full update and its result.
    PatchVersionStrings(exe, t);
    EXPECT_EQ(Text(Block(exe), "FileVersion"), QString::fromLatin1(expected));
  }
}

TEST_F(ResourceUpdateTest, AHeldExecutableIsPatchedOnceItIsLetGo) {
  const QString exe = Executable(BuildVersionBlock(ProgramTemplate()));
  // A second descriptor takes an exclusive flock on the file, so the update's own attempts find
  // the file held.
  const int holder = ::open(QFile::encodeName(exe).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  // Let go within the attempts of the first step (5 attempts, 100 ms apart here).
  std::thread release([holder] {
    // With attempts 100 ms apart, a release at 250 ms comes before the last of the five.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ::close(holder);
  });
  const TResourceUpdateResult result = UpdateBuiltResources(Resources(exe));
  // The thread is joined only after the update returns, because the update blocks on the held file
  // until the thread lets go.
  release.join();
  EXPECT_TRUE(result.Ok()) << result.failures.join(" / ").toStdString();
  EXPECT_EQ(Text(Block(exe), "OriginalFilename"), QString(5, u' '));

  // Held for longer than every attempt: each step fails and the file stays as it was.
  const QByteArray before = FileBytes(exe);
  const int keeper = ::open(QFile::encodeName(exe).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(keeper, LOCK_EX), 0);
  TBuiltResources again = Resources(exe);
  // The company text changes, so any write would change the bytes compared at the end.
  again.texts.companyName = "Other";
  const TResourceUpdateResult held = UpdateBuiltResources(again);
  ::close(keeper);
  EXPECT_FALSE(held.originalFilenameBlanked);
  EXPECT_FALSE(held.versionPatched);
  // No icon is given, and the icon flag still reads true. Only the two steps that write the file
  // report failures.
  EXPECT_TRUE(held.iconReplaced);
  ASSERT_EQ(held.failures.size(), 2);
  EXPECT_TRUE(held.failures[0].startsWith("Resource update error: ")) << held.failures[0].toStdString();
  EXPECT_EQ(FileBytes(exe), before);
}

TEST_F(ResourceUpdateTest, MalformedOrMissingBlocksFailWithoutTouchingTheFile) {
  const QByteArray good = BuildVersionBlock(ProgramTemplate());
  // Writes a little-endian 16-bit value. The cases below use it to rewrite node length fields.
  auto setU16 = [](QByteArray& b, qsizetype at, uint16_t v) { qToLittleEndian<uint16_t>(v, b.data() + at); };
  // The StringFileInfo node follows the root's header, key and fixed information.
  const qsizetype stringFileInfo = 40 + kFixedFileInfoBytes;
  struct Case {
    const char* what;
    std::function<QByteArray()> block;
    const char* failure;  // what the first step reports
  };
  const Case cases[] = {
      {"empty section", [] { return QByteArray(); }, "Invalid resource (2)"},
      {"root longer than the section", [&] { QByteArray b = good; setU16(b, 0, uint16_t(b.size() + 40)); return b; },
       "Unexpected version resource format (1)"},
      {"child of length zero", [&] { QByteArray b = good; setU16(b, stringFileInfo, 0); return b; },
       "Unexpected version resource format (1)"},
      {"child shorter than its header", [&] { QByteArray b = good; setU16(b, stringFileInfo, 4); return b; },
       "Unexpected version resource format (1)"},
      {"key without its terminator", [&] {
         // Cutting 20 bytes into the child's key leaves the key without its terminator. The root
         // length and the child length of 26 are then made to match the cut block, so the missing
         // terminator is the only fault.
         QByteArray b = good.left(stringFileInfo + 6 + 20);
         setU16(b, 0, uint16_t(b.size()));
         setU16(b, stringFileInfo, 26);
         return b;
       }, "Unexpected version resource format (1)"},
      {"fixed information of a foreign kind", [&] { QByteArray b = good; b[40] = 0; return b; }, nullptr},
      {"random bytes", [] { QByteArray b(300, '\0'); for (int i = 0; i < b.size(); ++i) b[i] = char(i * 37 + 11); return b; },
       "Unexpected version resource format (1)"},
  };
  for (const Case& c : cases) {
    const QString exe = Executable(c.block());
    const QByteArray before = FileBytes(exe);
    const TResourceUpdateResult result = UpdateBuiltResources(Resources(exe));
    EXPECT_FALSE(result.versionPatched) << c.what;
    // A null failure marks the one case where the first step succeeds.
    if (c.failure) {
      EXPECT_FALSE(result.originalFilenameBlanked) << c.what;
      ASSERT_FALSE(result.failures.isEmpty()) << c.what;
      EXPECT_EQ(result.failures[0], QStringLiteral("Resource update error: ") + c.failure) << c.what;
      EXPECT_EQ(FileBytes(exe), before) << c.what;
    } else {
      // The texts could be found, the fixed information could not: the version step
      // writes nothing at all.
      EXPECT_TRUE(result.originalFilenameBlanked) << c.what;
      EXPECT_EQ(result.failures, QStringList{"Resource update error: Unexpected version resource format (3)"});
      EXPECT_EQ(Text(Block(exe), "CompanyName").trimmed(), "Tessaly");
    }
  }

  // Files that are not executables, or have no block.
  const QString text = dir_.filePath("script");
  // A shell script is not an ELF file. The second path is never created.
  test::WriteFile(text, "#!/bin/sh\n");
  const QString missing = dir_.filePath("missing");
  for (const auto& [path, failure] : {std::pair{text, QString("File isn't an ELF file (1)")},
                                      std::pair{missing, QString()}}) {
    const TResourceUpdateResult result = UpdateBuiltResources(Resources(path));
    EXPECT_FALSE(result.originalFilenameBlanked);
    // Both steps fail on each path. The missing file's message is not checked.
    ASSERT_EQ(result.failures.size(), 2);
    if (!failure.isEmpty()) {
      EXPECT_EQ(result.failures[0], "Resource update error: " + failure);
    }
  }
  // A failed update does not create the file it was given.
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ResourceUpdateTest, IconChecksAndTheLargestImageAsPicture) {
  const QByteArray icon =
      test::MakeIconFile({{test::SolidImage(16, 0xFF0000FF), false}, {test::SolidImage(64, 0xFF00AA00, 0xFFFF0000)}});
  const QImage picture = QImage::fromData(ReplaceMainIconGroup(icon), "PNG");
  ASSERT_EQ(picture.size(), QSize(64, 64));
  EXPECT_EQ(picture.pixel(20, 20), 0xFF00AA00u);
  EXPECT_EQ(picture.pixel(0, 0), 0xFFFF0000u);

  auto failureOf = [](const QByteArray& bytes) -> QString {
    try {
      ReplaceMainIconGroup(bytes);
      return QString();
    } catch (const EResourceUpdateError& e) {
      return e.Text();
    }
  };
  // Exactly 1 MiB is accepted, one byte more is refused (trailing bytes past the images
  // are allowed in an icon file).
  QByteArray limit = icon;
  // The icon is padded with zero bytes up to exactly kMaxIconFileBytes.
  limit.append(kMaxIconFileBytes - limit.size(), '\0');
  EXPECT_EQ(failureOf(limit), QString());
  EXPECT_EQ(failureOf(limit + '\0'), "Icon file is too large");
  QByteArray moreImages = icon;
  // The image count sits at offset 4 of the icon header. Setting it to 9 when only two entries
  // exist makes the directory run past the data.
  qToLittleEndian<uint16_t>(9, moreImages.data() + 4);
  EXPECT_EQ(failureOf(moreImages), "Icon file is invalid");
  EXPECT_EQ(failureOf("MZ not an icon"), "Icon file is invalid");
  // A header with type 1 and an image count of zero.
  EXPECT_EQ(failureOf(QByteArray("\0\0\1\0\0\0", 6)), "Icon file is invalid");  // no image at all

  // A refused icon does not keep the version texts from being written.
  const QString exe = Executable(BuildVersionBlock(ProgramTemplate()));
  TBuiltResources r = Resources(exe);
  r.iconFile = moreImages;
  // Only the icon step fails. The file name and version steps still write, and the picture stays
  // empty.
  const TResourceUpdateResult result = UpdateBuiltResources(r);
  EXPECT_TRUE(result.originalFilenameBlanked);
  EXPECT_FALSE(result.iconReplaced);
  EXPECT_TRUE(result.versionPatched);
  EXPECT_TRUE(result.iconPng.isEmpty());
  EXPECT_EQ(result.failures, QStringList{"Resource update error: Icon file is invalid"});
}

}  // namespace
}  // namespace ovaro

// The files of one build kept out of sight until complete: plain builds beside their
// target, bundles in a private folder that trades places with an earlier bundle.
#include "build/build_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "build/build_test_support.h"
#include "build/bundle_runtime.h"
#include "platform/error_report.h"
#include "support/test_files.h"

namespace ovaro {
namespace {

using test::FileBytes;
using test::FolderEntries;

QStringList ArchiveEntries(const QString& archive) {
  QProcess tar;
  tar.start(QStringLiteral("tar"), {QStringLiteral("--quoting-style=literal"), QStringLiteral("-tzf"), archive});
  EXPECT_TRUE(tar.waitForFinished(60000));
  QStringList entries = QString::fromLocal8Bit(tar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  entries.sort();
  return entries;
}

// A bundle of the given content made through TBuildFiles.
bool MakeBundle(const QString& target, const QByteArray& content) {
  TBuildFiles files(target, true);
  if (!files.Begin()) return false;
  EXPECT_TRUE(QFileInfo(files.WorkFolder()).fileName().startsWith("." + QFileInfo(target).fileName() + ".bundle-"));
  EXPECT_TRUE(WriteFileContents(files.WorkExecutable(), content, 0777));
  EXPECT_TRUE(WriteFileContents(files.WorkFolder() + "/" + kQtConfFileName, "[Paths]\n", 0666));
  EXPECT_TRUE(files.Stage(".desktop", "[Desktop Entry]\n"));
  QString error;
  const bool ok = files.Commit(&error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return ok;
}

TEST(BuildFiles, ABundleTakesThePlaceOfAnEarlierOneOrOfAPlainBuild) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The name needs escaping in the archive's rename rule.
  const QString target = dir.filePath("Shop, A&B\\C");
  const QString name = QFileInfo(target).fileName();

  ASSERT_TRUE(MakeBundle(target, "first"));
  EXPECT_EQ(FolderEntries(dir.path()), (QStringList{name, name + ".tar.gz"}));
  EXPECT_EQ(FolderEntries(target), (QStringList{name, name + ".desktop", "qt.conf"}));
  EXPECT_TRUE(QFileInfo(target + "/" + name).isExecutable());
  EXPECT_EQ(ArchiveEntries(target + ".tar.gz"),
            (QStringList{name + "/", name + "/" + name, name + "/" + name + ".desktop", name + "/qt.conf"}));

  // An earlier bundle is replaced whole (what was added to it goes too).
  test::WriteFile(target + "/sample.db", "data");
  ASSERT_TRUE(MakeBundle(target, "second"));
  EXPECT_EQ(FileBytes(target + "/" + name), "second");
  EXPECT_EQ(FolderEntries(dir.path()), (QStringList{name, name + ".tar.gz"}));
  EXPECT_FALSE(QFileInfo::exists(target + "/sample.db"));

  // So is an earlier plain build of the same name.
  const QString plain = dir.filePath("Plain");
  test::WriteFile(plain, "an executable");
  ASSERT_TRUE(MakeBundle(plain, "bundled"));
  EXPECT_EQ(FileBytes(plain + "/Plain"), "bundled");
}

TEST(BuildFiles, AFolderThatIsNoBundleIsNeverReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath("Documents");
  ASSERT_TRUE(QDir().mkpath(target));
  test::WriteFile(target + "/letter.txt", "keep me");
  TBuildFiles files(target, true);
  EXPECT_FALSE(files.Begin());
  EXPECT_EQ(LastSystemError(), EEXIST);
  EXPECT_EQ(FolderEntries(dir.path()), QStringList{"Documents"});
  EXPECT_EQ(FileBytes(target + "/letter.txt"), "keep me");
  // Nor is a folder at a plain build's output.
  TBuildFiles plain(target, false);
  EXPECT_FALSE(plain.Begin());
  EXPECT_EQ(LastSystemError(), EISDIR);
}

TEST(BuildFiles, WhatIsNotCommittedIsGone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (bool bundle : {false, true}) {
    const QString target = dir.filePath(bundle ? "b" : "p");
    {
      TBuildFiles files(target, bundle);
      ASSERT_TRUE(files.Begin());
      ASSERT_TRUE(WriteFileContents(files.WorkExecutable(), "half", 0777));
      ASSERT_TRUE(files.Stage(".png", "picture"));
      EXPECT_FALSE(FolderEntries(dir.path()).isEmpty());
    }
    EXPECT_EQ(FolderEntries(dir.path()), QStringList()) << bundle;
  }
}

}  // namespace
}  // namespace ovaro

/*
 * Checks how GetSpecialFolderPath maps folder identifiers to Linux paths, with HOME and the XDG
 * base variables pointed into a throwaway directory so the expected paths are predictable.
 * ScopedHome records and overrides the environment for one test and puts it back when it goes out
 * of scope, so each test creates one before asking for any path.
 */
#include "platform/special_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ovaro {
namespace {

// Points HOME and the XDG folders into a temporary tree for the life of a test.
class ScopedHome {
 public:
  // Each variable's old value and whether it was set are saved before any is overwritten, so the
  // destructor can tell an unset variable from an empty one.
  ScopedHome() {
    for (const char* name : kNames) saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv("HOME", dir_.path().toLocal8Bit());
    // Trailing separators are allowed in the variables; the paths never end in one.
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/cfg/").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (dir_.path() + "/cache/").toLocal8Bit());
    // XDG_DATA_HOME is given without a trailing slash, so both spellings are covered; the fonts
    // folder is expected beneath it.
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toLocal8Bit());
  }
  ~ScopedHome() {
    for (const auto& s : saved_) {
      // A variable that was unset before the test is removed again rather than left set to an
      // empty value.
      if (s.set)
        qputenv(s.name, s.value);
      else
        qunsetenv(s.name);
    }
  }
  QString path() const { return dir_.path(); }

 private:
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
  struct Saved {
    const char* name;
    QByteArray value;
    bool set;
  };
  // Declared before saved_, so it is created first; the temporary tree is removed when the object
  // is destroyed, after the destructor body has restored the variables.
  QTemporaryDir dir_;
  std::vector<Saved> saved_;
};

TEST(SpecialFolders, LinuxFormsOfTheFolders) {
  ScopedHome home;
  const QString h = home.path();
  struct Case {
    TSpecialFolder folder;
    QString path;
  };
  // Folders with no Linux counterpart, and an identifier outside the named ones, are expected to
  // give an empty string.
  const Case cases[] = {
      {sfLocalAppData, h + "/cfg"},
      {sfAppData, h + "/cfg"},
      {sfInternetCache, h + "/cache"},
      {sfProfile, h},
      {sfFonts, h + "/data/fonts"},
      // Without a user-dirs file the XDG defaults apply.
      {sfPersonal, h + "/Documents"},
      {sfDesktop, h + "/Desktop"},
      {sfDesktopDirectory, h + "/Desktop"},
      {sfMyMusic, h + "/Music"},
      {sfMyVideo, h + "/Videos"},
      {sfMyPictures, h + "/Pictures"},
      {sfTemplates, h + "/Templates"},
      // No Linux counterpart.
      {sfWindows, QString()},
      {sfSystem, QString()},
      {sfProgramFiles, QString()},
      {sfRecent, QString()},
      {TSpecialFolder(56), QString()},
  };
  // Each result is also checked for a trailing '/', since two of the XDG variables set above end
  // in one.
  for (const auto& c : cases) {
    const QString got = GetSpecialFolderPath(c.folder);
    EXPECT_EQ(got, c.path) << int(c.folder);
    EXPECT_FALSE(got.endsWith('/')) << int(c.folder);
  }
}

TEST(SpecialFolders, UserDirsFileMovesTheDocumentsFolder) {
  ScopedHome home;
  ASSERT_TRUE(QDir().mkpath(home.path() + "/cfg"));
  // The user-dirs file is placed under XDG_CONFIG_HOME, here the cfg folder; the test expects
  // $HOME to be expanded and the trailing slash after Papers to be dropped.
  QFile dirs(home.path() + "/cfg/user-dirs.dirs");
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers/\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  dirs.close();
  EXPECT_EQ(GetSpecialFolderPath(sfPersonal), home.path() + "/Papers");
  EXPECT_EQ(GetSpecialFolderPath(sfDesktop), home.path() + "/Schreibtisch");
}

}  // namespace
}  // namespace ovaro

// The desktop entry beside a built application: paths and titles with the characters
// the entry format reserves, checked by desktop-file-validate.
#include "build/desktop_entry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "build/build_test_support.h"
#include "support/test_files.h"

namespace ovaro {
namespace {

// Each path becomes the Exec value and is compared with the text as it stands in the file. A plain
// path stays bare. A space or an apostrophe only wraps it in double quotes. A percent sign is
// doubled. A double quote, dollar or backtick gets a backslash inside the quotes, and the string
// escaping doubles that backslash, so the file shows two. A lone backslash ends up as four.
TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscapedAsTheFormatAsks) {
  struct Case {
    const char* path;
    const char* written;  // as it stands in the file
  };
  const Case cases[] = {
      {"/opt/shop/desk", "/opt/shop/desk"},
      {"/opt/My Apps/desk", "\"/opt/My Apps/desk\""},
      {"/opt/50%/desk", "/opt/50%%/desk"},
      {"/opt/a\"b$c`d/desk", "\"/opt/a\\\\\"b\\\\$c\\\\`d/desk\""},
      {"/opt/back\\slash/desk", "\"/opt/back\\\\\\\\slash/desk\""},
      {"/opt/it's/desk", "\"/opt/it's/desk\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.path)).toStdString(), c.written) << c.path;
}

// Each case writes a whole entry to its own file, and the validator must find nothing to complain
// about. The Exec line must equal the quoted argument, and an Icon line must be present exactly
// when an icon was given.
TEST(DesktopEntry, EntriesWithAwkwardNamesAreValid) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    const char* comment;
    const char* executable;
    const char* icon;
  };
  const Case cases[] = {
      {"Shop Desk", "Orders and customers", "/opt/shop/desk", "/opt/shop/desk.png"},
      {" Leading blank", "", "/opt/My Apps/50% off", ""},
      {"Line\nbreak", "Tab\there", "/opt/a\"b$c`d\\e/desk", "/opt/icons/x.png"},
      {"Ünïcödé ☕", "Çà", "/opt/ünï/desk", ""},
      {"", "", "/opt/untitled/desk", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    TDesktopEntry entry;
    entry.name = QString::fromUtf8(c.name);
    entry.comment = QString::fromUtf8(c.comment);
    entry.executable = QString::fromUtf8(c.executable);
    entry.icon = QString::fromUtf8(c.icon);
    const QString file = dir.filePath(QStringLiteral("entry%1.desktop").arg(n++));
    test::WriteFile(file, DesktopEntryText(entry));
    EXPECT_EQ(test::DesktopFileComplaints(file).toStdString(), "") << c.executable;
    const QStringList lines = QString::fromUtf8(test::FileBytes(file)).split(u'\n');
    EXPECT_TRUE(lines.contains("Exec=" + DesktopExecArgument(entry.executable))) << c.executable;
    EXPECT_EQ(lines.contains("Icon=" + DesktopStringValue(entry.icon)), !entry.icon.isEmpty()) << c.executable;
  }
  // An empty title falls back to the executable's name.
  TDesktopEntry untitled;
  untitled.executable = QStringLiteral("/opt/untitled/desk");
  EXPECT_TRUE(QString::fromUtf8(DesktopEntryText(untitled)).contains(QStringLiteral("\nName=desk\n")));
  EXPECT_EQ(DesktopStringValue(QStringLiteral(" a\\b\nc")), QStringLiteral("\\sa\\\\b\\nc"));
}

}  // namespace
}  // namespace ovaro

#include "platform/ui_services.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/error_report.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

TEST(UiServices, ScriptedAnswersInOrderThenDefaults) {
  test::ScopedScriptedUi ui;
  ui.ui().QueueAnswer(mbNo);
  EXPECT_EQ(ShowMessage("q1", "t", TMsgIcon::Question, mbYes | mbNo), mbNo);
  EXPECT_EQ(ShowMessage("q2", "t", TMsgIcon::Question, mbYes | mbNo), mbYes);
  ASSERT_EQ(ui.requests().size(), 2u);
  EXPECT_EQ(ui.requests()[0].text, "q1");
}

TEST(UiServices, ScriptFileAndLog) {
  QTemporaryDir dir;
  const QString script = dir.filePath("answers.txt");
  const QString log = dir.filePath("log.txt");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# answers\ncancel\n\nretry\n");
  }
  qputenv("OVARO_UI_SCRIPT", script.toLocal8Bit());
  qputenv("OVARO_UI_LOG", log.toLocal8Bit());
  ASSERT_TRUE(InstallScriptedUiFromEnvironment());
  qunsetenv("OVARO_UI_SCRIPT");
  qunsetenv("OVARO_UI_LOG");
  EXPECT_EQ(ShowMessage("a\tb\nc", "T", TMsgIcon::Error, mbOk | mbCancel), mbCancel);
  EXPECT_EQ(ShowMessage("x", "T", TMsgIcon::Warning, mbAbort | mbRetry | mbIgnore), mbRetry);
  SetUiServices(nullptr);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("error\tT\ta\\tb\\nc\t3\tcancel\nwarning\tT\tx\t112\tretry\n"));
}

TEST(ErrorReport, TextsCarryTheErrorNumberAndLocation) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  SetLastSystemError(ENOENT);
  ReportFileError(105, "/tmp/x.ovprj");
  ShowDataVersionError();
  const auto r = ui.requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].title, "Error");
  EXPECT_EQ(r[0].icon, TMsgIcon::Error);
  EXPECT_EQ(r[0].text, "\"/tmp/x.ovprj\", No such file or directory (Error Code: 2/105).");
  EXPECT_EQ(r[1].text, "Invalid data, maybe software version problem.");
  EXPECT_EQ(r[1].title, "Data Error");
  EXPECT_EQ(r[1].icon, TMsgIcon::Information);
}

TEST(ErrorReport, WebApplicationsShowNoLoadBoxesButTheDesignerDoes) {
  test::ScopedScriptedUi ui;
  {
    test::ScopedMode mode(test::ScopedMode::Web);
    ReportSystemError(5206);
    ShowDataVersionError();
    EXPECT_TRUE(ui.requests().empty());
  }
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    ProcessState().webProject = true;  // a web project open in the designer still reports
    ReportSystemError(5206);
    EXPECT_EQ(ui.requests().size(), 1u);
  }
}

}  // namespace
}  // namespace ovaro

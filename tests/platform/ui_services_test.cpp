#include "platform/ui_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/desktop_ui_services.h"
#include "platform/error_report.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// A script of answers in the folder; returns its path.
QString WriteScript(const QTemporaryDir& dir, const QByteArray& lines) {
  const QString path = dir.filePath("answers.txt");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(lines);
  return path;
}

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
  const QString script = WriteScript(dir, "# answers\ncancel\n\nretry\n");
  const QString log = dir.filePath("log.txt");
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

TEST(UiServices, SilentColorDialogKeepsTheColour) {
  SilentUiServices silent;
  QColor c(Qt::red);
  EXPECT_FALSE(silent.SelectColor(&c, "Color"));
  EXPECT_EQ(c, QColor(Qt::red));
}

TEST(UiServices, ScriptedColoursAnswerInOrderThenCancel) {
  test::ScopedScriptedUi ui;
  ui.ui().QueueColor(QColor(0x12, 0x34, 0x56));
  ui.ui().QueueColor(QColor());
  ui.ui().QueueAnswer(mbNo);  // boxes keep their own queue
  struct Case {
    QColor start;
    bool chosen;
    QColor after;
  };
  const Case cases[] = {
      {QColor(Qt::red), true, QColor(0x12, 0x34, 0x56)},
      {QColor(Qt::green), false, QColor(Qt::green)},
      {QColor(Qt::blue), false, QColor(Qt::blue)},  // the queue ran dry
  };
  for (const Case& c : cases) {
    QColor color = c.start;
    EXPECT_EQ(SelectColor(&color, "Pick"), c.chosen);
    EXPECT_EQ(color, c.after);
  }
  const auto asked = ui.ui().ColorRequests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].initial, QColor(Qt::red));
  EXPECT_EQ(asked[1].initial, QColor(Qt::green));
  EXPECT_EQ(asked[2].title, "Pick");
  EXPECT_TRUE(ui.requests().empty());
  EXPECT_EQ(ShowMessage("q", "t", TMsgIcon::Question, mbYes | mbNo), mbNo);
  ui.ui().Clear();
  EXPECT_TRUE(ui.ui().ColorRequests().empty());
}

TEST(UiServices, ScriptFileColoursAndTheirLog) {
  QTemporaryDir dir;
  const QString script = WriteScript(dir, "color #A0B0C0\nyes\ncolor cancel\ncolor #nonsense\nCOLOR #010203\n");
  const QString log = dir.filePath("log.txt");
  auto owned = std::make_unique<ScriptedUiServices>();
  ScriptedUiServices& ui = *owned;
  ASSERT_TRUE(ui.LoadScript(script, log));
  auto previous = SetUiServices(std::move(owned));
  QColor c(Qt::white);
  EXPECT_TRUE(SelectColor(&c, "Back\tcolour"));
  EXPECT_EQ(c, QColor(0xA0, 0xB0, 0xC0));
  EXPECT_EQ(ShowMessage("x", "T", TMsgIcon::Question, mbYes | mbNo), mbYes);
  EXPECT_FALSE(SelectColor(&c, "Second"));
  EXPECT_EQ(c, QColor(0xA0, 0xB0, 0xC0));
  EXPECT_TRUE(SelectColor(&c, "Third")) << "a line Qt cannot read is skipped";
  EXPECT_EQ(c, QColor(1, 2, 3));
  SetUiServices(std::move(previous));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("color\tBack\\tcolour\t#ffffff\t0\t#a0b0c0\n"
                                    "question\tT\tx\t12\tyes\n"
                                    "color\tSecond\t#a0b0c0\t0\tcancel\n"
                                    "color\tThird\t#a0b0c0\t0\t#010203\n"));
}

// The desktop dialog offscreen: picked and accepted, then rejected.
TEST(UiServices, DesktopColorDialogAnswersWhatThePersonDid) {
  struct Case {
    bool accept;
    QColor expected;
  };
  const Case cases[] = {{true, QColor(0x40, 0x80, 0xC0)}, {false, QColor(Qt::yellow)}};
  DesktopUiServices desktop;
  for (const Case& c : cases) {
    QColor seen;
    QTimer::singleShot(0, [&] {
      QColorDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible()) dialog = d;
      if (!dialog) return;
      seen = dialog->currentColor();
      dialog->setCurrentColor(QColor(0x40, 0x80, 0xC0));
      if (c.accept)
        dialog->accept();
      else
        dialog->reject();
    });
    QColor color(Qt::yellow);
    EXPECT_EQ(desktop.SelectColor(&color, "Color"), c.accept);
    EXPECT_EQ(seen, QColor(Qt::yellow)) << "the dialog opens on the given colour";
    EXPECT_EQ(color, c.expected);
  }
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

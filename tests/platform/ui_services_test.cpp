/*
 * Tests the user-interface services layer and the error reports built on it. A process-wide
 * service object answers message boxes, colour, file, font and print dialogs, shell requests and
 * the program's own dialogs; tests install a scripted one through test::ScopedScriptedUi or with
 * SetUiServices, which returns the previous object so it can be put back. Scripted services answer
 * from per-kind queues or a script file and append one tab-separated log line per request, silent
 * services cancel everything, and desktop services show real Qt dialogs that the tests drive with
 * a zero-delay timer firing inside the modal loop. QtFileFilters and PlanShellExecute are checked
 * as pure functions.
 */
#include "platform/ui_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QStandardPaths>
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
  // The file is always named answers.txt, so a second call in the same folder replaces it; it is
  // closed when f goes out of scope, before any script is loaded.
  const QString path = dir.filePath("answers.txt");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(lines);
  return path;
}

TEST(UiServices, ScriptedAnswersInOrderThenDefaults) {
  test::ScopedScriptedUi ui;
  // Only the first box takes the queued answer; the second finds the queue empty and gets mbYes
  // for a Yes/No box.
  ui.ui().QueueAnswer(mbNo);
  EXPECT_EQ(ShowMessage("q1", "t", TMsgIcon::Question, mbYes | mbNo), mbNo);
  EXPECT_EQ(ShowMessage("q2", "t", TMsgIcon::Question, mbYes | mbNo), mbYes);
  // Both boxes are recorded, whether answered from the queue or by default.
  ASSERT_EQ(ui.requests().size(), 2u);
  EXPECT_EQ(ui.requests()[0].text, "q1");
}

TEST(UiServices, ScriptFileAndLog) {
  QTemporaryDir dir;
  // The comment line and the empty line yield no answers, leaving cancel and retry in that order.
  const QString script = WriteScript(dir, "# answers\ncancel\n\nretry\n");
  const QString log = dir.filePath("log.txt");
  qputenv("OVARO_UI_SCRIPT", script.toLocal8Bit());
  qputenv("OVARO_UI_LOG", log.toLocal8Bit());
  ASSERT_TRUE(InstallScriptedUiFromEnvironment());
  // The variables are needed only while installing, so clearing them here keeps them from later
  // tests without changing the answers below.
  qunsetenv("OVARO_UI_SCRIPT");
  qunsetenv("OVARO_UI_LOG");
  EXPECT_EQ(ShowMessage("a\tb\nc", "T", TMsgIcon::Error, mbOk | mbCancel), mbCancel);
  EXPECT_EQ(ShowMessage("x", "T", TMsgIcon::Warning, mbAbort | mbRetry | mbIgnore), mbRetry);
  // Removes the scripted services before their log is opened and read.
  SetUiServices(nullptr);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Each line holds the kind, title, text with tabs and newlines escaped as \t and \n, the button
  // set as a decimal number and the answer; 3 and 112 are the two masks passed above.
  EXPECT_EQ(f.readAll(), QByteArray("error\tT\ta\\tb\\nc\t3\tcancel\nwarning\tT\tx\t112\tretry\n"));
}

TEST(UiServices, SilentColorDialogKeepsTheColour) {
  SilentUiServices silent;
  QColor c(Qt::red);
  // Silent services report a cancel and leave the colour untouched.
  EXPECT_FALSE(silent.SelectColor(&c, "Color"));
  EXPECT_EQ(c, QColor(Qt::red));
}

TEST(UiServices, ScriptedColoursAnswerInOrderThenCancel) {
  test::ScopedScriptedUi ui;
  ui.ui().QueueColor(QColor(0x12, 0x34, 0x56));
  // An invalid colour in the queue stands for a cancelled dialog.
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
  // All three calls are recorded, including the one that found the queue empty, and none of them
  // appear among the message-box requests.
  const auto asked = ui.ui().ColorRequests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].initial, QColor(Qt::red));
  EXPECT_EQ(asked[1].initial, QColor(Qt::green));
  EXPECT_EQ(asked[2].title, "Pick");
  EXPECT_TRUE(ui.requests().empty());
  // The message answer queued before the colours is still waiting and is used here.
  EXPECT_EQ(ShowMessage("q", "t", TMsgIcon::Question, mbYes | mbNo), mbNo);
  ui.ui().Clear();
  EXPECT_TRUE(ui.ui().ColorRequests().empty());
}

TEST(UiServices, ScriptFileColoursAndTheirLog) {
  QTemporaryDir dir;
  // Keywords are matched without regard to case, the unreadable colour line is skipped, and the
  // yes line goes to the box queue rather than the colour queue.
  const QString script = WriteScript(dir, "color #A0B0C0\nyes\ncolor cancel\ncolor #nonsense\nCOLOR #010203\n");
  const QString log = dir.filePath("log.txt");
  // The reference is used only while the object is installed; SetUiServices takes ownership and
  // returns the previous services, restored before the log is read.
  auto owned = std::make_unique<ScriptedUiServices>();
  ScriptedUiServices& ui = *owned;
  ASSERT_TRUE(ui.LoadScript(script, log));
  auto previous = SetUiServices(std::move(owned));
  QColor c(Qt::white);
  EXPECT_TRUE(SelectColor(&c, "Back\tcolour"));
  EXPECT_EQ(c, QColor(0xA0, 0xB0, 0xC0));
  EXPECT_EQ(ShowMessage("x", "T", TMsgIcon::Question, mbYes | mbNo), mbYes);
  // The cancel line leaves the colour as the first answer set it.
  EXPECT_FALSE(SelectColor(&c, "Second"));
  EXPECT_EQ(c, QColor(0xA0, 0xB0, 0xC0));
  EXPECT_TRUE(SelectColor(&c, "Third")) << "a line Qt cannot read is skipped";
  EXPECT_EQ(c, QColor(1, 2, 3));
  SetUiServices(std::move(previous));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Colour lines log the title with tabs escaped, the starting colour in lowercase hex and the
  // answer, so the second and third lines show the colour the first answer chose.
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
  // Accepting yields the colour set inside the dialog; rejecting keeps the starting yellow.
  const Case cases[] = {{true, QColor(0x40, 0x80, 0xC0)}, {false, QColor(Qt::yellow)}};
  DesktopUiServices desktop;
  for (const Case& c : cases) {
    QColor seen;
    // Queued before SelectColor and run once its dialog's event loop starts; it takes the visible
    // colour dialog among the top-level widgets and does nothing if there is none. The references
    // to c and seen are used only while this iteration's SelectColor is running.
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

// --- file, font, print and shell requests ---

TEST(UiServices, FilterPairsBecomeQtNameFilters) {
  struct Case {
    const char* pairs;
    QStringList filters;
  };
  // Names and patterns alternate, separated by '|'; semicolons between patterns become spaces and
  // blanks around them are dropped. A name already ending in its pattern is kept as is, a name
  // with no or blank patterns gets (*), and an empty name leaves just the parenthesised patterns.
  const Case cases[] = {
      {"", {}},
      {"Text Files|*.txt", {"Text Files (*.txt)"}},
      {"Plain and Rich Text Files|*.txt;*.rtf|Text Files|*.txt|Rich Text Files|*.rtf",
       {"Plain and Rich Text Files (*.txt *.rtf)", "Text Files (*.txt)", "Rich Text Files (*.rtf)"}},
      {"PDF Files (*.pdf)|*.pdf", {"PDF Files (*.pdf)"}},           // already shows its pattern
      {"JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg", {"JPEG (*.jpg, *.jpeg) (*.jpg *.jpeg)"}},  // Qt cannot read commas
      {"Everything", {"Everything (*)"}},                            // a name without patterns
      {"Any| ; |Docs|*.doc ; *.odt", {"Any (*)", "Docs (*.doc *.odt)"}},
      {"|*.csv", {"(*.csv)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilters(QString::fromUtf8(c.pairs)), c.filters) << c.pairs;
}

TEST(UiServices, ShellRequestsPlanWithoutAShell) {
  QTemporaryDir dir;
  const QString doc = dir.filePath("notes.txt");
  const QString tool = dir.filePath("tool.sh");
  // Both files get the same content and only tool.sh is made executable, so the different plans
  // expected for them cannot come from their content.
  for (const QString& path : {doc, tool}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
  }
  QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
  // The bare name sh is expected to resolve through the PATH to this same path, so the test needs
  // sh installed.
  const QString sh = QStandardPaths::findExecutable("sh");
  ASSERT_FALSE(sh.isEmpty());
  struct Case {
    QString verb, file, parameters;
    TShellPlan::TKind kind;
    QString target;  // the URL or the program
    QStringList arguments;
  };
  // A name with a URL scheme opens as that URL; an existing document opens as a file URL with its
  // parameters ignored; an executable starts with parameters split on blanks, double quotes
  // grouping words and single quotes kept as text. An empty verb acts as open and verbs ignore
  // case; explore opens a file's folder, print sends a file to lp, and a missing file, a folder to
  // print, an unknown verb or a blank name plan nothing.
  const Case cases[] = {
      {"open", "https://example.org/a?b=1", "", TShellPlan::OpenUrl, "https://example.org/a?b=1", {}},
      {"", "mailto:someone@example.org", "", TShellPlan::OpenUrl, "mailto:someone@example.org", {}},
      {"open", doc, "ignored", TShellPlan::OpenUrl, QUrl::fromLocalFile(doc).toString(), {}},
      {"OPEN", tool, "-x \"two words\" 'q;rm -rf /'", TShellPlan::StartProgram, tool,
       {"-x", "two words", "'q;rm", "-rf", "/'"}},
      {"open", "sh", "-c true", TShellPlan::StartProgram, sh, {"-c", "true"}},
      {"open", dir.filePath("missing.txt"), "", TShellPlan::None, "", {}},
      {"explore", doc, "", TShellPlan::OpenUrl, QUrl::fromLocalFile(dir.path()).toString(), {}},
      {"explore", dir.path(), "", TShellPlan::OpenUrl, QUrl::fromLocalFile(dir.path()).toString(), {}},
      {"print", doc, "", TShellPlan::StartProgram, "lp", {doc}},
      {"print", dir.path(), "", TShellPlan::None, "", {}},
      {"edit", doc, "", TShellPlan::None, "", {}},
      {"open", "  ", "", TShellPlan::None, "", {}},
  };
  for (const Case& c : cases) {
    // The last field is the show command, which scripted services record as showCommand.
    const TShellPlan plan = PlanShellExecute(TShellRequest{c.verb, c.file, c.parameters, 1});
    SCOPED_TRACE((c.verb + " " + c.file).toStdString());
    EXPECT_EQ(plan.kind, c.kind);
    // Only the field that matters for the expected kind is compared; a None plan is checked by
    // kind alone.
    if (c.kind == TShellPlan::OpenUrl) {
      EXPECT_EQ(plan.url.toString(), c.target);
    } else if (c.kind == TShellPlan::StartProgram) {
      EXPECT_EQ(plan.program, c.target);
      EXPECT_EQ(plan.arguments, c.arguments);
    }
  }
}

TEST(UiServices, SilentDialogsCancelAndStartNothing) {
  SilentUiServices silent;
  // Fields in order: save flag, title, filter string, filter index, initial folder, file name and
  // default extension.
  TFileDialogRequest file{false, "Open", "Any|*", 1, "/tmp", "x.txt", ""};
  EXPECT_FALSE(silent.FileDialog(&file));
  EXPECT_EQ(file.fileName, "x.txt");
  QFont font("DejaVu Sans", 11);
  EXPECT_FALSE(silent.SelectFont(&font, "Font"));
  EXPECT_EQ(font.pointSize(), 11);
  TPrintRequest print;
  EXPECT_FALSE(silent.PrintDialog(&print, true));
  // Silent services neither show dialogs nor start anything, and the requests come back unchanged.
  EXPECT_FALSE(silent.ShellExecute(TShellRequest{"open", "/tmp", "", 1}));
}

TEST(UiServices, ScriptedFileFontPrintAndShellAnswersAndTheirLog) {
  QTemporaryDir dir;
  const QFont serif("DejaVu Serif", 13, QFont::Bold);
  // The font answer is written with QFont::toString so the family, size and weight read back as in
  // serif. The yes line in the middle goes to the box queue, so the last file answer still reaches
  // the file queue.
  const QString script = WriteScript(
      dir, "file /data/out\nfile cancel\nfont " + serif.toString().toUtf8() + "\nfont cancel\n"
           "print /tmp/report.pdf\nprint cancel\nyes\nFILE /data/kept.rtf\n");
  const QString log = dir.filePath("log.txt");
  auto owned = std::make_unique<ScriptedUiServices>();
  ScriptedUiServices& ui = *owned;
  ASSERT_TRUE(ui.LoadScript(script, log));
  auto previous = SetUiServices(std::move(owned));

  struct FileCase {
    const char* defaultExt;
    bool accepted;
    const char* after;
  };
  // A name without a suffix gets the default extension, one that has a suffix keeps it, a cancel
  // leaves the given name, and the fourth call finds the file queue empty.
  const FileCase files[] = {{"txt", true, "/data/out.txt"}, {"", false, "a b.txt"}, {"txt", true, "/data/kept.rtf"},
                            {"", false, "a b.txt"}};  // the queue ran dry
  for (const FileCase& c : files) {
    // The log shows the initial folder joined with the file name, and filter index 1 from this
    // request.
    TFileDialogRequest r{true, "Save\tAs", "Text|*.txt", 1, "/home/u", "a b.txt", c.defaultExt};
    EXPECT_EQ(Ui().FileDialog(&r), c.accepted);
    EXPECT_EQ(r.fileName, c.after);
  }
  QFont font("DejaVu Sans", 9);
  EXPECT_TRUE(Ui().SelectFont(&font, "Font"));
  EXPECT_EQ(font.family(), "DejaVu Serif");
  EXPECT_EQ(font.pointSize(), 13);
  EXPECT_TRUE(font.bold());
  // The cancel leaves the font as the first answer set it, and so does the call with an empty
  // queue.
  EXPECT_FALSE(Ui().SelectFont(&font, "Font"));
  EXPECT_FALSE(Ui().SelectFont(&font, "Font")) << "the queue ran dry";
  EXPECT_EQ(font.family(), "DejaVu Serif");

  TPrintRequest print;
  print.title = "Print";
  print.printerName = "Office";
  EXPECT_TRUE(Ui().PrintDialog(&print, true));
  EXPECT_EQ(print.outputFileName, "/tmp/report.pdf");
  TPrintRequest setup;
  // The setup form, with print false, is cancelled and logs an empty title and printer with 0
  // where the print dialog logged 1.
  EXPECT_FALSE(Ui().PrintDialog(&setup, false));
  EXPECT_TRUE(setup.outputFileName.isEmpty());

  EXPECT_EQ(ShowMessage("q", "t", TMsgIcon::Question, mbYes | mbNo), mbYes) << "boxes keep their own queue";
  // The script has no shell line, yet the scripted services return true and log the request with
  // its tab escaped.
  EXPECT_TRUE(Ui().ShellExecute(TShellRequest{"open", "/tmp/a b.txt", "-v\t1", 3}));

  // Each kind keeps its own list, and calls that found an empty queue are listed too: four files,
  // three fonts, two print requests.
  ASSERT_EQ(ui.FileRequests().size(), 4u);
  EXPECT_EQ(ui.FileRequests()[0].initialDir, "/home/u");
  EXPECT_TRUE(ui.FileRequests()[0].save);
  ASSERT_EQ(ui.FontRequests().size(), 3u);
  EXPECT_EQ(ui.FontRequests()[0].initial.pointSize(), 9);
  ASSERT_EQ(ui.PrintRequests().size(), 2u);
  EXPECT_TRUE(ui.PrintRequests()[0].print);
  EXPECT_EQ(ui.PrintRequests()[0].request.printerName, "Office");
  EXPECT_FALSE(ui.PrintRequests()[1].print);
  ASSERT_EQ(ui.ShellRequests().size(), 1u);
  EXPECT_EQ(ui.ShellRequests()[0].parameters, "-v\t1");
  EXPECT_EQ(ui.ShellRequests()[0].showCommand, 3);
  SetUiServices(std::move(previous));

  QFile f(log);
  // Empty parts are skipped so the newline after the last record adds no line.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  // The first font line records the starting font; the later ones show the serif font the first
  // answer set.
  const QString nine = QFont("DejaVu Sans", 9).toString();
  const QStringList expected = {
      "file\tSave\\tAs\t/home/u/a b.txt\t1\t/data/out.txt",
      "file\tSave\\tAs\t/home/u/a b.txt\t1\tcancel",
      "file\tSave\\tAs\t/home/u/a b.txt\t1\t/data/kept.rtf",
      "file\tSave\\tAs\t/home/u/a b.txt\t1\tcancel",
      "font\tFont\t" + nine + "\t0\t" + serif.toString(),
      "font\tFont\t" + serif.toString() + "\t0\tcancel",
      "font\tFont\t" + serif.toString() + "\t0\tcancel",
      "print\tPrint\tOffice\t1\t/tmp/report.pdf",
      "print\t\t\t0\tcancel",
      "question\tt\tq\t12\tyes",
      "shell\topen\t/tmp/a b.txt\t3\t-v\\t1",
  };
  EXPECT_EQ(lines, expected);
}

// The desktop file dialog offscreen: the filter pairs shown, the preselected name, the
// default suffix added to a typed name, the chosen filter's index; then a cancel.
TEST(UiServices, DesktopFileDialogAnswersWhatThePersonDid) {
  QTemporaryDir dir;
  DesktopUiServices desktop;
  struct Case {
    bool accept;
    bool expectedResult;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    QStringList shownFilters;
    QString preselected;
    QTimer::singleShot(0, [&] {
      QFileDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
      if (!dialog) return;
      shownFilters = dialog->nameFilters();
      preselected = dialog->selectedNameFilter();
      // Picks the second filter and types a name with no suffix, so on accept the desktop services
      // are expected to add the rtf suffix and report filter index 2, counted from 1.
      dialog->selectNameFilter(shownFilters.value(1));
      dialog->selectFile(dir.filePath("typed"));
      if (c.accept)
        static_cast<QDialog*>(dialog)->accept();
      else
        dialog->reject();
    });
    // Filter index 1 means the first pair is preselected when the dialog opens.
    TFileDialogRequest r{true, "Save", "Plain|*.txt|Rich|*.rtf", 1, dir.path(), "start.txt", "rtf"};
    EXPECT_EQ(desktop.FileDialog(&r), c.expectedResult);
    EXPECT_EQ(shownFilters, QStringList({"Plain (*.txt)", "Rich (*.rtf)"}));
    EXPECT_EQ(preselected, "Plain (*.txt)");
    if (c.accept) {
      EXPECT_EQ(r.fileName, dir.filePath("typed.rtf"));
      EXPECT_EQ(r.filterIndex, 2);
    } else {
      // On reject the request keeps its file name and filter index.
      EXPECT_EQ(r.fileName, "start.txt");
      EXPECT_EQ(r.filterIndex, 1);
    }
  }
}

TEST(UiServices, OwnDialogsAnswerFromTheScriptOrAHandlerAndAreLogged) {
  QTemporaryDir dir;
  const QString log = dir.filePath("log.txt");
  ScriptedUiServices ui;
  // Three script lines answer the first three calls, the second as a rejection and the third
  // through the upper-case keyword; the fourth call finds the queue empty.
  ASSERT_TRUE(ui.LoadScript(WriteScript(dir, "dialog ok\ndialog cancel\nDIALOG OK\n"), log));
  QDialog dialog;
  dialog.setObjectName("RecentForm");
  dialog.setWindowTitle("Ovaro");
  EXPECT_EQ(ui.ExecDialog(&dialog), kDialogAccepted);
  EXPECT_EQ(ui.ExecDialog(&dialog), kDialogRejected);
  EXPECT_EQ(ui.ExecDialog(&dialog), kDialogAccepted);
  EXPECT_EQ(ui.ExecDialog(&dialog), kDialogRejected) << "the queue ran dry";
  // A handler sees the real dialog, may fill it in, and may show a box of its own.
  ui.QueueDialog([&ui](QObject* d) {
    d->setProperty("windowTitle", "Filled");
    return ui.MessageBox(TMessageRequest{"inside", "Box", TMsgIcon::None, mbOk}) == mbOk ? kDialogAccepted
                                                                                      : kDialogRejected;
  });
  EXPECT_EQ(ui.ExecDialog(&dialog), kDialogAccepted);
  EXPECT_EQ(dialog.windowTitle(), "Filled");
  // Five dialog calls are recorded; the inner message box is not one of them.
  const auto calls = ui.DialogRequests();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].title, "Ovaro");
  EXPECT_EQ(calls[0].objectName, "RecentForm");
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  // Four dialog lines, the handler's message box, then the handler's dialog, logged after the
  // handler returned.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], "dialog\tOvaro\tRecentForm\t0\tok");
  EXPECT_EQ(lines[1], "dialog\tOvaro\tRecentForm\t0\tcancel");
  EXPECT_EQ(lines[5], "dialog\tOvaro\tRecentForm\t0\tok");  // logged with the title it came with
  // Without a script nothing is shown: rejected.
  EXPECT_EQ(SilentUiServices().ExecDialog(&dialog), kDialogRejected);
  // A null dialog is rejected as well.
  EXPECT_EQ(SilentUiServices().ExecDialog(nullptr), kDialogRejected);
}

TEST(UiServices, DesktopOwnDialogRunsModallyAndAnswersWhatThePersonDid) {
  DesktopUiServices desktop;
  for (bool accept : {true, false}) {
    QDialog dialog;
    bool wasModal = false;
    // The timer has the dialog as its context and fires inside ExecDialog, where the dialog is
    // expected to be already visible and modal.
    QTimer::singleShot(0, &dialog, [&] {
      wasModal = dialog.isVisible() && dialog.isModal();
      accept ? dialog.accept() : dialog.reject();
    });
    EXPECT_EQ(desktop.ExecDialog(&dialog), accept ? kDialogAccepted : kDialogRejected);
    EXPECT_TRUE(wasModal);
  }
  QObject notADialog;
  // An object that is not a dialog is rejected.
  EXPECT_EQ(desktop.ExecDialog(&notADialog), kDialogRejected);
}

TEST(UiServices, DesktopFontDialogAnswersWhatThePersonDid) {
  DesktopUiServices desktop;
  for (const bool accept : {true, false}) {
    QFont seen;
    QTimer::singleShot(0, [&] {
      QFontDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFontDialog*>(w); d && d->isVisible()) dialog = d;
      if (!dialog) return;
      seen = dialog->currentFont();
      QFont f = dialog->currentFont();
      f.setPointSize(17);
      dialog->setCurrentFont(f);
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    // Starts from the application font at size 10, so any change the dialog reports can only be
    // the 17 set in the timer.
    QFont font = QApplication::font();
    font.setPointSize(10);
    EXPECT_EQ(desktop.SelectFont(&font, "Font"), accept);
    EXPECT_EQ(seen.pointSize(), 10) << "the dialog opens on the given font";
    EXPECT_EQ(font.pointSize(), accept ? 17 : 10);
  }
}

TEST(ErrorReport, TextsCarryTheErrorNumberAndLocation) {
  test::ScopedScriptedUi ui;
  // Desktop mode, where load errors are shown as boxes.
  test::ScopedMode mode(test::ScopedMode::Desktop);
  // The expected text pairs the system error number, 2 for ENOENT here, and its description with
  // the code passed to ReportFileError.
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
    // In web mode both reports stay silent.
    test::ScopedMode mode(test::ScopedMode::Web);
    ReportSystemError(5206);
    ShowDataVersionError();
    EXPECT_TRUE(ui.requests().empty());
  }
  {
    // In designer mode the same system error produces one box.
    test::ScopedMode mode(test::ScopedMode::Designer);
    ProcessState().webProject = true;  // a web project open in the designer still reports
    ReportSystemError(5206);
    EXPECT_EQ(ui.requests().size(), 1u);
  }
}

}  // namespace
}  // namespace ovaro

// The designer's main window driven offscreen with scripted answers: project commands,
// the save prompt, the recent projects and the start dialog, settings and Help.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>

#include "designer/designer_kinds.h"
#include "designer/palette_bar.h"
#include "designer/project_tree.h"
#include "designer/recent_form.h"
#include "designer/select_app_type_form.h"
#include "designer_fixture.h"
#include "model/db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/kivo_form.h"
#include "support/test_files.h"

namespace ovaro::test {
namespace {

// A dialog answer that picks an application type in the real dialog, then presses OK.
ScriptedUiServices::TDialogHandler ChooseAppType(TApplicationType type) {
  // Any other dialog is rejected, so an unexpected dialog cancels the command instead of being
  // accepted by mistake.
  return [type](QObject* dialog) {
    auto* d = qobject_cast<TSelectAppTypeForm*>(dialog);
    if (!d) return kDialogRejected;
    d->List()->setCurrentItem(d->Entry(type));
    return kDialogAccepted;
  };
}

// A missing key reads as an empty string.
QString Settings(const QString& path, const QString& key) {
  return QSettings(path, QSettings::IniFormat).value(key).toString();
}

using MainFormTest = DesignerTest;

// Opening a file must leave the designer not fresh, with the absolute path in the status panel and
// the three-form tree. Form1 is marked [Main] and is loaded on the design surface.
TEST_F(MainFormTest, OpensAProjectFileWithItsTreeStatusPathAndFirstFormLoaded) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  EXPECT_EQ(w.windowTitle(), "Ovaro");
  EXPECT_FALSE(w.FreshProject);
  EXPECT_EQ(w.CurrentProjectFile, QFileInfo(file).absoluteFilePath());
  EXPECT_EQ(w.StatusPanel()->text(), w.CurrentProjectFile);
  QTreeWidgetItem* root = w.TreeView1()->Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), "Fixture [Project]");
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(0)->text(0), "Form1 [Main]");
  EXPECT_EQ(root->child(1)->text(0), "Form2");
  EXPECT_EQ(w.TreeView1()->currentItem(), root->child(0));
  EXPECT_EQ(w.DesignForm()->TreeNode, root->child(0));
  EXPECT_EQ(w.DesignForm()->Caption(), "Caption 1");
  // The name trees give every form's objects, loaded or not.
  EXPECT_EQ(ObjectNode(1, {0, 1, 0})->text(0), "Memo1");
  // Form1's path {0, 0} is Panel1 and then its child Button1; the tree node carries the object
  // itself.
  EXPECT_EQ(TProjectTree::ObjectOf(ObjectNode(0, {0, 0}))->ObjectName, "Button1");
  EXPECT_FALSE(w.ProjectEditChanged());
  EXPECT_TRUE(ui_.requests().empty());
}

// Each row gives an action's object name, its text and whether a fresh designer enables it.
TEST_F(MainFormTest, MenusHoldEveryItemWithLaterCommandsSwitchedOff) {
  TMainForm& w = StartDesigner();
  struct TItem {
    const char* name;
    const char* text;
    bool enabled;
  };
  const TItem items[] = {
      {"NewProject2", "New Project", true}, {"Open1", "Open...", true},          {"Save1", "Save", true},
      {"SaveAs1", "Save As...", true},      {"Compile1", "Build", true},         {"BuildBundle1", "Build Bundle", true},
      {"Run1", "Run...", false},            {"Exit1", "Exit", true},              {"Database1", "Database...", false}, {"Cut1", "Cut", false},
      {"Copy1", "Copy", false},             {"Paste1", "Paste", false},          {"Delete1", "Delete", false},
      {"BringtoFront1", "Bring to Front", false}, {"SendtoBack1", "Send to Back", false},
      {"AddForm1", "Add Form", false},      {"DuplicateForm1", "Duplicate Form", false},
      {"DeleteForm1", "Delete Form", false}, {"PreviewForm1", "Preview Form...", false},
      {"MoveUp1", "Move Up", false},        {"MoveDown1", "Move Down", false},
      {"DisplayGrid1", "Display Grid", false}, {"SnaptoGrid1", "Snap to Grid", false},
      {"GridSize1", "Grid Size...", false}, {"BackgroundColor1", "Background Color...", false},
      {"HelpDocument1", "Help Document...", true}, {"TechnicalSupport1", "Technical Support...", true},
      {"VisitWebsite1", "Visit Website...", true}, {"About1", "About...", true},
  };
  // ASSERT_NE ends the test at the first missing action, so the checks on it never dereference
  // null.
  for (const TItem& item : items) {
    QAction* a = w.FindAction(QLatin1String(item.name));
    ASSERT_NE(a, nullptr) << item.name;
    EXPECT_EQ(a->text(), QLatin1String(item.text)) << item.name;
    EXPECT_EQ(a->isEnabled(), item.enabled) << item.name;
  }
  EXPECT_EQ(w.FindAction("Open1")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(w.FindAction("Save1")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(w.FindAction("Exit1")->shortcut(), QKeySequence("Ctrl+Alt+E"));
  EXPECT_EQ(w.FindAction("HelpDocument1")->shortcut(), QKeySequence("F1"));
  // The debug item exists but stays hidden until the toolbar gesture tested further down.
  EXPECT_FALSE(w.FindAction("Debug1")->isVisible());
  // Grid settings show as check marks.
  EXPECT_TRUE(w.FindAction("DisplayGrid1")->isChecked());
  EXPECT_TRUE(w.FindAction("SnaptoGrid1")->isChecked());
}

// Adding B, then A, then B again leaves b in slot 0 and a in slot 1 before the designer starts.
TEST_F(MainFormTest, UnchangedSaveWritesNothingButRecordsTheStartFileAndMovesTheProjectToTheTop) {
  const QString a = Path("a.ovprj");
  const QString b = Path("b.ovprj");
  WriteDesignerProject(a);
  WriteDesignerProject(b);
  {
    TRecentProjects recent;
    recent.Add("B", b);
    recent.Add("A old title", a);
    recent.Add("B", b);  // b on top, a second
    recent.Save(SettingsPath());
  }
  const QByteArray before = FileBytes(a);
  const QDateTime modified = QFileInfo(a).lastModified();
  TMainForm& w = StartDesigner(a);
  // The pause lets any rewrite of the file show up as a different modification time.
  QThread::msleep(20);
  w.Save1Click();
  EXPECT_EQ(FileBytes(a), before);
  EXPECT_EQ(QFileInfo(a).lastModified(), modified);
  // Even with nothing written, the save records the start file and moves a to the top. It also
  // replaces the old title "A old title" with the project's own "Fixture".
  EXPECT_EQ(Settings(SettingsPath(), "START/DEFAULTFILE"), QFileInfo(a).absoluteFilePath());
  EXPECT_EQ(w.RecentProjects.Slots[0].ProjectFileName, QFileInfo(a).absoluteFilePath());
  EXPECT_EQ(w.RecentProjects.Slots[0].ProjectName, "Fixture");
  EXPECT_EQ(w.RecentProjects.Slots[1].ProjectFileName, b);
  EXPECT_TRUE(w.RecentProjects.Slots[2].ProjectFileName.isEmpty());
  EXPECT_TRUE(ui_.requests().empty());
}

// On a file system that tells letter case apart, the two names are different files, and the recent
// list keeps them as two entries.
TEST_F(MainFormTest, LetterCaseVariantsOfAPathAreTwoRecentEntries) {
  const QString upper = Path("Proj.ovprj");
  const QString lower = Path("proj.ovprj");
  WriteDesignerProject(upper, {1, atNormal, "Upper"});
  WriteDesignerProject(lower, {1, atNormal, "Lower"});
  TMainForm& w = StartDesigner(upper);
  ui_.ui().QueueFile(lower);
  // The queued file answers the Save As dialog, so the project is written under the lower-case
  // name and that file becomes current.
  ASSERT_TRUE(w.SaveProjectAs());  // a copy under the other name
  // Reopening and saving the upper-case file moves it back to slot 0, pushing the lower-case copy
  // to slot 1.
  w.OpenProject(upper);
  w.Save1Click();
  EXPECT_EQ(w.RecentProjects.Slots[0].ProjectFileName, QFileInfo(upper).absoluteFilePath());
  EXPECT_EQ(w.RecentProjects.Slots[1].ProjectFileName, QFileInfo(lower).absoluteFilePath());
  // File1Click rebuilds the Reopen submenu from the slots; the captions are in slot order.
  w.File1Click();
  QStringList captions;
  for (QAction* a : w.ReopenMenu()->actions()) captions << a->text();
  ASSERT_EQ(captions.size(), 2);
  EXPECT_TRUE(captions[0].endsWith("Proj.ovprj"));
  EXPECT_TRUE(captions[1].endsWith("proj.ovprj"));
}

TEST_F(MainFormTest, RecentListAddMovesTheSameFileUpAndDropsTheTenthForANewOne) {
  TRecentProjects recent;
  // Each Add puts its file on top, so after the loop p9 is in slot 0 and p0 in slot 9.
  for (int i = 0; i < kRecentProjectCount; ++i) recent.Add(QString("P%1").arg(i), Path(QString("p%1.ovprj").arg(i)));
  // p9 on top ... p0 at the bottom.
  const struct {
    const char* what;
    QString title, file;
    QStringList expectedTop3;
    QString expectedLast;
  } cases[] = {
      {"the same file moves up and takes the new title", "Renamed", Path("p5.ovprj"),
       {"p5.ovprj", "p9.ovprj", "p8.ovprj"}, "p0.ovprj"},
      {"a path with . and .. is the same file", "Dots", dir_.path() + "/./sub/../p2.ovprj",
       {"p2.ovprj", "p9.ovprj", "p8.ovprj"}, "p0.ovprj"},
      {"a new file drops the last slot", "New", Path("new.ovprj"), {"new.ovprj", "p9.ovprj", "p8.ovprj"}, "p1.ovprj"},
  };
  for (const auto& c : cases) {
    // Every case starts from its own copy of the full list.
    TRecentProjects r = recent;
    // A known file moves to the top and the others shift down, so p0 stays last. A new file pushes
    // everything down and drops p0, leaving p1 last.
    r.Add(c.title, c.file);
    QStringList top;
    for (int i = 0; i < 3; ++i) top << QFileInfo(r.Slots[i].ProjectFileName).fileName();
    EXPECT_EQ(top, c.expectedTop3) << c.what;
    EXPECT_EQ(r.Slots[0].ProjectName, c.title) << c.what;
    EXPECT_EQ(QFileInfo(r.Slots[9].ProjectFileName).fileName(), c.expectedLast) << c.what;
    int count = 0;
    for (const auto& s : r.Slots) count += s.ProjectFileName.isEmpty() ? 0 : 1;
    // The list stays full in every case: a move neither loses nor duplicates an entry.
    EXPECT_EQ(count, kRecentProjectCount) << c.what;
  }
}

// gone is added last, so it holds slot 0 and kept slot 1.
TEST_F(MainFormTest, ADeletedRecentFileIsListedNowhereButStaysInTheSettings) {
  const QString kept = Path("kept.ovprj");
  const QString gone = Path("gone.ovprj");
  WriteDesignerProject(kept, {1, atNormal, "Kept"});
  WriteDesignerProject(gone, {1, atNormal, "Gone"});
  {
    TRecentProjects recent;
    recent.Add("Kept", kept);
    recent.Add("Gone", gone);
    recent.Save(SettingsPath());
  }
  ASSERT_TRUE(QFile::remove(gone));
  TMainForm& w = StartDesigner();
  w.File1Click();
  ASSERT_EQ(w.ReopenMenu()->actions().size(), 1);
  // The caption keeps the slot number 1 even though slot 0 is hidden, because gone's file no
  // longer exists.
  EXPECT_EQ(w.ReopenMenu()->actions()[0]->text(), "1 [Kept] " + kept);
  const auto entries = RecentDialogEntries(w.RecentProjects, w.DemosFolder());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].FileName, kept);
  EXPECT_EQ(entries[0].Caption, "Kept");
  EXPECT_EQ(entries[0].Icon, 0);
  // Ending the designer writes the list back unchanged; the missing file is still in slot 0 of the
  // settings.
  EndDesigner();
  EXPECT_EQ(Settings(SettingsPath(), "RECENT/FILENAME0"), gone);
  EXPECT_EQ(Settings(SettingsPath(), "RECENT/NAME0"), "Gone");
  EXPECT_EQ(Settings(SettingsPath(), "RECENT/FILENAME1"), kept);
}

TEST_F(MainFormTest, ReopenMenuSaysEmptyWithoutRecentFilesAndReopensAChosenSlot) {
  const QString file = Path("r.ovprj");
  WriteDesignerProject(file, {2, atNormal, "R & D"});
  TMainForm& w = StartDesigner();
  w.File1Click();
  ASSERT_EQ(w.ReopenMenu()->actions().size(), 1);
  // With no recent files the submenu holds one disabled placeholder.
  EXPECT_EQ(w.ReopenMenu()->actions()[0]->text(), "(Empty)");
  EXPECT_FALSE(w.ReopenMenu()->actions()[0]->isEnabled());

  w.RecentProjects.Add("R & D", file);
  w.File1Click();
  ASSERT_EQ(w.ReopenMenu()->actions().size(), 1);
  // The ampersand in the title is doubled in the caption, so the menu shows it instead of taking
  // it as a shortcut marker.
  EXPECT_EQ(w.ReopenMenu()->actions()[0]->text(), "0 [R && D] " + file);  // the & shown, not a mnemonic
  w.ReopenMenu()->actions()[0]->trigger();
  EXPECT_EQ(w.CurrentProjectFile, file);
  EXPECT_EQ(w.TreeView1()->FormNodeCount(), 2);
  // Tags outside the slots and empty slots do nothing.
  w.ReopenClick(-1);
  w.ReopenClick(10);
  w.ReopenClick(5);
  EXPECT_EQ(w.CurrentProjectFile, file);
}

TEST_F(MainFormTest, StartDialogOffersRecentProjectsAndDemosOnlyWhenThereAreAny) {
  // Nothing recent and no Demos folder: no dialog.
  TMainForm& w = StartDesigner();
  // StartDesigner stopped the start timer, so the test fires it by hand. With nothing to offer, no
  // dialog is requested.
  w.Timer1Timer();
  EXPECT_TRUE(ui_.ui().DialogRequests().empty());
  EndDesigner();

  // A Demos folder with a project of a 101-character title, one of 100, a web project,
  // a file in capitals, a folder and a file that is not a project.
  const QString demos = DocumentsFolder() + "/Ovaro Projects/Demos";
  // A folder whose name ends in .ovprj must not be listed as a project.
  ASSERT_TRUE(QDir().mkpath(demos + "/nested.ovprj"));
  WriteDesignerProject(demos + "/long.ovprj", {1, atNormal, QString(101, 'x')});
  WriteDesignerProject(demos + "/exact.ovprj", {1, atNormal, QString(100, 'y')});
  WriteDesignerProject(demos + "/WEB.OVPRJ", {1, atWebStandAlone, "Web Demo"});
  WriteFile(demos + "/notes.txt", "not a project");
  WriteFile(demos + "/broken.ovprj", "no project here");

  // The handler runs when the dialog is requested and fills this map from the dialog's entries. An
  // icon is stored as -1 when it is null and 1 otherwise.
  std::map<QString, std::pair<QString, int>> listed;  // file name -> caption, icon
  ui_.ui().QueueDialog([&listed](QObject* dialog) {
    auto* d = qobject_cast<TRecentForm*>(dialog);
    if (!d) return kDialogRejected;
    for (QTreeWidgetItem* item : d->EntryItems())
      listed[QFileInfo(TRecentForm::EntryFileName(item)).fileName()] = {item->text(0), item->icon(0).isNull() ? -1 : 1};
    EXPECT_EQ(d->windowTitle(), QApplication::applicationDisplayName());
    EXPECT_EQ(d->List()->topLevelItem(0)->text(0), "Demos (Projects in the folder \"Demos\")");
    EXPECT_EQ(d->List()->currentItem(), d->EntryItems().front());
    EXPECT_TRUE(d->OkButton()->isEnabled());
    // Choose the web demo.
    for (QTreeWidgetItem* item : d->EntryItems())
      if (TRecentForm::EntryFileName(item).endsWith("WEB.OVPRJ")) d->List()->setCurrentItem(item);
    return kDialogAccepted;
  });
  // Keeping the start timer lets the dialog come from the event loop as at a real start; WaitUntil
  // pumps it until the request appears.
  TMainForm& again = StartDesigner(QString(), true);
  WaitUntil([&] { return !ui_.ui().DialogRequests().empty(); });
  ASSERT_EQ(ui_.ui().DialogRequests().size(), 1u);
  // Four entries are listed: long, exact, WEB and broken. notes.txt and the nested folder are left
  // out, and the upper-case extension still counts.
  EXPECT_EQ(listed.size(), 4u);
  // 101 characters is one past the limit and is shown as "[Too Long]"; exactly 100 is shown whole.
  EXPECT_EQ(listed["long.ovprj"].first, "[Too Long]");
  EXPECT_EQ(listed["exact.ovprj"].first, QString(100, 'y'));
  EXPECT_EQ(listed["WEB.OVPRJ"].first, "Web Demo");
  // A file that cannot be read as a project is still listed, but with an empty caption and no
  // icon.
  EXPECT_EQ(listed["broken.ovprj"].first, "");
  EXPECT_EQ(listed["broken.ovprj"].second, -1);
  EXPECT_EQ(listed.count("notes.txt"), 0u);
  // The chosen demo was opened: a web project.
  EXPECT_EQ(again.CurrentProjectFile, demos + "/WEB.OVPRJ");
  EXPECT_EQ(again.TreeView1()->Root()->text(0), "Web Demo [Project (Web)]");
}

TEST_F(MainFormTest, NewProjectThenCloseAsksNothing) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  ui_.ui().QueueDialog(ChooseAppType(atNormal));
  // Although the new project counts as changed, closing asks nothing, because a fresh project has
  // no user work to lose.
  w.NewProject2Click();
  EXPECT_TRUE(w.FreshProject);
  EXPECT_TRUE(w.CurrentProjectFile.isEmpty());
  EXPECT_TRUE(w.StatusPanel()->text().isEmpty());
  EXPECT_TRUE(w.ProjectEditChanged());
  EXPECT_EQ(w.TreeView1()->Root()->text(0), "Application [Project]");
  ASSERT_EQ(w.TreeView1()->FormNodeCount(), 1);
  EXPECT_EQ(FormNode(0)->text(0), "Form1 [Main]");
  EXPECT_EQ(w.DesignForm()->TreeNode, FormNode(0));
  ASSERT_EQ(ui_.ui().DialogRequests().size(), 1u);
  EXPECT_EQ(ui_.ui().DialogRequests()[0].title, "New Project");
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(MainFormTest, NewWebProjectShowsTheWebPaletteAndCancelChangesNothing) {
  TMainForm& w = StartDesigner();
  // Rejecting the type dialog leaves the project and the full desktop palette as they were.
  ui_.ui().QueueDialogResult(kDialogRejected);
  w.NewProject2Click();
  EXPECT_EQ(KivoProject().ApplicationType, atNormal);
  for (const TPaletteEntry& e : PaletteEntries()) EXPECT_TRUE(w.Palette()->KindAction(e.Kind)->isVisible());

  // The timer tool is pressed so the test can check what happens when the web palette hides its
  // button.
  w.Palette()->KindAction(otTimer)->trigger();
  ui_.ui().QueueDialog(ChooseAppType(atWebStandAlone));
  w.NewProject2Click();
  EXPECT_EQ(KivoProject().ApplicationType, atWebStandAlone);
  EXPECT_EQ(KivoProject().AppTitle, "Web Application");
  EXPECT_EQ(w.TreeView1()->Root()->text(0), "Web Application [Project (Web)]");
  EXPECT_EQ(TProjectTree::ImageIndex(w.TreeView1()->Root()), tiWebProjectChanged);
  int shown = 0;
  for (const TPaletteEntry& e : PaletteEntries()) {
    EXPECT_EQ(w.Palette()->KindAction(e.Kind)->isVisible(), e.OnWebPalette) << e.Hint;
    shown += e.OnWebPalette ? 1 : 0;
  }
  // Only entries marked OnWebPalette stay visible, 24 of them. The tab sheet never has a palette
  // action at all.
  EXPECT_EQ(shown, 24);
  EXPECT_EQ(w.Palette()->KindAction(otTabSheet), nullptr);
  // The timer's button went away, so the selection tool is pressed again.
  EXPECT_EQ(w.Palette()->PressedKind(), -1);
  EXPECT_EQ(w.Palette()->ScrollOffset(), 0);
}

// Each case opens a with an edit pending, answers the save prompt, then picks b in the Open
// dialog.
TEST_F(MainFormTest, SavePromptOfOpenNewReopenAndClose) {
  const QString a = Path("a.ovprj");
  const QString b = Path("b.ovprj");
  WriteDesignerProject(a);
  WriteDesignerProject(b, {1, atNormal, "B"});
  const struct {
    const char* what;
    int answer;
    bool opened;
    bool savedA;
  } cases[] = {
      {"cancel stops the command", mbCancel, false, false},
      {"no opens without saving", mbNo, true, false},
      {"yes saves, then opens", mbYes, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewriting a each time gives every case the same starting bytes to compare against.
    WriteDesignerProject(a);
    const QByteArray before = FileBytes(a);
    TMainForm& w = StartDesigner(a);
    EditLoadedForm("Edited");
    // Clear drops the requests recorded during start-up, so only the prompt and the Open dialog
    // are counted.
    ui_.ui().Clear();
    ui_.ui().QueueAnswer(c.answer);
    ui_.ui().QueueFile(b);
    w.Open1Click();
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to project?");
    EXPECT_EQ(boxes[0].title, "Confirm");
    EXPECT_EQ(boxes[0].icon, TMsgIcon::Question);
    EXPECT_EQ(boxes[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(w.CurrentProjectFile == QFileInfo(b).absoluteFilePath(), c.opened);
    EXPECT_EQ(FileBytes(a) != before, c.savedA);
    // Cancel stops before the Open dialog, so no file request is made.
    EXPECT_EQ(ui_.ui().FileRequests().size(), c.answer == mbCancel ? 0u : 1u);
    // The window is freed before the next WriteDesignerProject, which resets the project record
    // and must not run under a live designer.
    window_.reset();
  }
  // Closing with changes: Cancel keeps the window, No closes.
  TMainForm& w = StartDesigner(a);
  EditLoadedForm("Edited again");
  ui_.ui().Clear();
  ui_.ui().QueueAnswer(mbCancel);
  // close() returns false on Cancel and the window stays shown. The second close, answered No,
  // shuts it without saving, so both prompts are recorded.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  ui_.ui().QueueAnswer(mbNo);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(ui_.requests().size(), 2u);
}

TEST_F(MainFormTest, OpenDialogStartsInTheProjectsFolderAndReportsMissingAndDamagedFiles) {
  TMainForm& w = StartDesigner();
  const QString projects = DocumentsFolder() + "/Ovaro Projects";
  ASSERT_TRUE(QDir().mkpath(projects));
  // The queued path does not exist, so Open shows its not-found box after the dialog.
  ui_.ui().QueueFile(Path("missing.ovprj"));
  w.Open1Click();
  ASSERT_EQ(ui_.ui().FileRequests().size(), 1u);
  const TFileDialogRequest open = ui_.ui().FileRequests()[0];
  EXPECT_FALSE(open.save);
  // With no project open, the dialog starts in Documents/Ovaro Projects, offers no file name and
  // filters on the project extension.
  EXPECT_EQ(open.initialDir, projects);
  EXPECT_TRUE(open.fileName.isEmpty());
  EXPECT_EQ(open.filter, "Ovaro Projects (*.ovprj)|*.ovprj");
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "File can not be found.");
  EXPECT_EQ(ui_.requests()[0].title, "Open");
  EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Information);

  // A damaged file: the loader's message, then a fresh default project.
  const QString damaged = Path("damaged.ovprj");
  // Sixty-four bytes that do not form a project file.
  WriteFile(damaged, QByteArray(64, '\x7f'));
  ui_.ui().Clear();
  ui_.ui().QueueFile(damaged);
  w.Open1Click();
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "Invalid file format.");
  // After the loader's message the designer falls back to a fresh default project with one form,
  // loaded on the surface.
  EXPECT_TRUE(w.CurrentProjectFile.isEmpty());
  EXPECT_TRUE(w.FreshProject);
  EXPECT_EQ(w.TreeView1()->FormNodeCount(), 1);
  EXPECT_EQ(w.DesignForm()->TreeNode, FormNode(0));
}

TEST_F(MainFormTest, OpenedProjectsFindTheirDatabaseBesideThemselves) {
  // A project whose connection names its SQLite file relative to the project and was
  // saved open, in a folder of its own.
  const QString folder = Path("withdb");
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    // The table is made through a connection of its own name. The block ends its use before
    // removeDatabase, so no open handle stays behind.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make-data");
    db.setDatabaseName(folder + "/data.db");
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec("create table t (id integer)");
    db.close();
  }
  QSqlDatabase::removeDatabase("make-data");
  // The source path is set before the connection opens, so its relative file name resolves against
  // the project's folder.
  ProcessState().sourceFilePath = folder + "/p.ovprj";
  ResetProject(false, atNormal);
  auto connection = NewDBConnection();
  connection->Settings.DBConnectionName = "Data";
  connection->Settings.DBConnectionType = dctAccess;
  connection->Settings.DBConnectionString = ".\\data.db";
  // The connection is opened before saving, so the project stores it as connected.
  ASSERT_TRUE(connection->Open(true));
  DBConnections().push_back(std::move(connection));
  ASSERT_TRUE(SaveProjectFile(folder + "/p.ovprj", QString()));
  ResetProject(false, atNormal);
  ProcessState().sourceFilePath.clear();

  // Opened from a designer that started with a fresh project (no folder of its own yet).
  TMainForm& w = StartDesigner();
  ui_.ui().QueueFile(folder + "/p.ovprj");
  w.Open1Click();
  // The failure message shows the first box's text; front() is read only when the list is not
  // empty.
  EXPECT_TRUE(ui_.requests().empty()) << ui_.requests().front().text.toStdString();
  ASSERT_EQ(DBConnections().size(), 1u);
  // The relative name resolves beside the opened project, even though the designer started without
  // a folder of its own.
  EXPECT_TRUE(DBConnections()[0]->IsConnected());
}

TEST_F(MainFormTest, SaveAsOntoTheOpenFileKeepsEveryUntouchedFormByteIdentical) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  // FormStreamsOf runs before any designer starts and again after EndDesigner, since it replaces
  // the project record.
  const std::vector<QByteArray> before = FormStreamsOf(file);
  ASSERT_EQ(before.size(), 3u);
  TMainForm& w = StartDesigner(file);
  ASSERT_TRUE(w.SelectNode(FormNode(1)));
  EditLoadedForm("Second, edited");
  ui_.ui().QueueFile(file);
  EXPECT_TRUE(w.SaveProjectAs());
  const TFileDialogRequest request = ui_.ui().FileRequests().at(0);
  EXPECT_TRUE(request.save);
  // Save As offers the current file's name and folder, with the project extension as default.
  EXPECT_EQ(request.fileName, "a.ovprj");
  EXPECT_EQ(request.initialDir, dir_.path());
  EXPECT_EQ(request.defaultExt, "ovprj");
  EXPECT_FALSE(w.ProjectEditChanged());
  // The save clears the changed flags, and the edited form's node goes back to the plain form
  // icon.
  EXPECT_EQ(TProjectTree::ImageIndex(FormNode(1)), tiForm);
  EXPECT_TRUE(ui_.requests().empty());
  EndDesigner();
  const std::vector<QByteArray> after = FormStreamsOf(file);
  ASSERT_EQ(after.size(), 3u);
  // Only the edited Form2 stream differs; the untouched forms are written back byte for byte.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_NE(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
  // Only the project file is left in the folder: no temporary file stayed behind.
  EXPECT_EQ(QDir(dir_.path()).entryList({"*.ovprj", ".*", "*._"}, QDir::Files | QDir::Hidden),
            QStringList{"a.ovprj"});
}

TEST_F(MainFormTest, SaveAsCancelledOrFailingKeepsTheOldFile) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  EditLoadedForm("Edited");
  // A cancelled dialog makes SaveProjectAs return false without any box.
  ui_.ui().QueueFile(std::nullopt);
  EXPECT_FALSE(w.SaveProjectAs());
  // A folder cannot be replaced by a file: the save fails and nothing changes.
  const QString folder = Path("taken.ovprj");
  // The folder is given content, so it cannot be replaced by the project file.
  ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
  ui_.ui().QueueFile(folder);
  EXPECT_FALSE(w.SaveProjectAs());
  EXPECT_EQ(w.CurrentProjectFile, QFileInfo(file).absoluteFilePath());
  EXPECT_EQ(w.StatusPanel()->text(), w.CurrentProjectFile);
  EXPECT_TRUE(w.ProjectEditChanged());
  // The only box is the writer's error; the old path, status text and changed flag all stay.
  EXPECT_EQ(ui_.requests().size(), 1u);  // the writer's error
}

TEST_F(MainFormTest, FreshProjectEndsOnlyWhenAChangedFlagBecomesTrue) {
  TMainForm& w = StartDesigner();
  ASSERT_TRUE(w.FreshProject);
  // Setting either flag to false leaves the project fresh.
  w.SetEditChanged(false);
  w.SetProjectChanged(false);
  EXPECT_TRUE(w.FreshProject);
  w.SetProjectChanged(true);
  EXPECT_FALSE(w.FreshProject);
  EXPECT_EQ(TProjectTree::ImageIndex(w.TreeView1()->Root()), tiProjectChanged);

  // FreshProject is set back by hand to check that the edit flag clears it too, just as the
  // project flag did.
  w.FreshProject = true;
  w.SetEditChanged(true);
  EXPECT_FALSE(w.FreshProject);
  EXPECT_EQ(TProjectTree::ImageIndex(FormNode(0)), tiFormChanged);
  // Now the close asks.
  ui_.ui().QueueAnswer(mbCancel);
  // The cleared fresh state makes close ask; Cancel keeps the window open.
  EXPECT_FALSE(w.close());
  EXPECT_EQ(ui_.requests().size(), 1u);
}

TEST_F(MainFormTest, SettingsAreReadClampedAndWrittenBack) {
  const struct {
    const char* what;
    QString x, y, color;
    int expectedX, expectedY;
    TColor expectedColor;
  } cases[] = {
      {"in range", "12", "16", "255", 12, 16, 255},
      {"below and above the grid range", "1", "1000", "-16777192", kMinGridSize, kMaxGridSize, clInfoBk},
      {"negative grid, unsigned system colour", "-5", "2", "4278190095", kMinGridSize, 2, clBtnFace},
      {"not numbers", "eight", "", "blue", 8, 8, clInfoBk},
      {"a colour past 32 bits", "8", "8", "4294967296", 8, 8, clInfoBk},
      {"a colour below 32 bits", "8", "8", "-2147483649", 8, 8, clInfoBk},
  };
  for (const auto& c : cases) {
    // Each case writes a new file, so no key is left over from the case before.
    QFile::remove(SettingsPath());
    {
      QSettings ini(SettingsPath(), QSettings::IniFormat);
      ini.setValue("SETTINGS/GRIDSIZEX", c.x);
      ini.setValue("SETTINGS/GRIDSIZEY", c.y);
      ini.setValue("SETTINGS/BACKGROUNDCOLOR", c.color);
      // DISPLAYGRID is written as false, while SNAPTOGRID is never written and must keep its
      // default of true.
      ini.setValue("SETTINGS/DISPLAYGRID", false);
    }
    TDesignerSettings s;
    LoadDesignerSettings(SettingsPath(), s);
    // Grid sizes are clamped to kMinGridSize..kMaxGridSize, for example 1 becomes the minimum and
    // 1000 the maximum. Text that is not a number falls back to 8, and a colour outside 32 bits
    // falls back to clInfoBk.
    EXPECT_EQ(s.GridSizeX, c.expectedX) << c.what;
    EXPECT_EQ(s.GridSizeY, c.expectedY) << c.what;
    EXPECT_EQ(s.BackgroundColor, c.expectedColor) << c.what;
    EXPECT_FALSE(s.DisplayGrid) << c.what;
    EXPECT_TRUE(s.SnapToGrid) << c.what;
  }
  TDesignerSettings s;
  s.GridSizeX = 5;
  s.BackgroundColor = 0x00336699;
  s.SnapToGrid = false;
  // Only the fields set here differ from the defaults; reading them back must return the same
  // values.
  SaveDesignerSettings(SettingsPath(), s);
  TDesignerSettings back;
  LoadDesignerSettings(SettingsPath(), back);
  EXPECT_EQ(back.GridSizeX, 5);
  EXPECT_EQ(back.BackgroundColor, 0x00336699);
  EXPECT_FALSE(back.SnapToGrid);
  // A settings file that cannot be read keeps the defaults.
  TDesignerSettings missing;
  // A file in a folder that does not exist reads as nothing, so the defaults stay: grid 8 and
  // clInfoBk.
  LoadDesignerSettings(Path("no/such/folder/Ovaro.ini"), missing);
  EXPECT_EQ(missing.GridSizeX, 8);
  EXPECT_EQ(missing.BackgroundColor, clInfoBk);
}

TEST_F(MainFormTest, HelpAddressesFromTheSettingsAreOnlyMailAndWebAddresses) {
  const struct {
    const char* support;
    const char* website;
    bool supportTaken, websiteTaken;
  } cases[] = {
      {"mailto:help@example.org", "https://example.org/ovaro", true, true},
      {"MAILTO:help@example.org", "http://example.org", true, true},
      {"/usr/bin/xterm", "file:///etc/passwd", false, false},
      {"https://example.org", "mailto:help@example.org", false, false},
      {"", "https://", false, false},
      {"xterm -e sh", "javascript:alert(1)", false, false},
  };
  for (const auto& c : cases) {
    QFile::remove(SettingsPath());
    {
      QSettings ini(SettingsPath(), QSettings::IniFormat);
      ini.setValue("HELP/SUPPORT", c.support);
      ini.setValue("HELP/WEBSITE", c.website);
    }
    TDesignerSettings s;
    LoadDesignerSettings(SettingsPath(), s);
    // Support takes only a mailto address, in any letter case, and the website only an http or
    // https address with more than the scheme. Anything else falls back to the built-in address.
    EXPECT_EQ(s.SupportAddress, c.supportTaken ? QString(c.support) : QString(kDefaultSupportAddress)) << c.support;
    EXPECT_EQ(s.WebsiteAddress, c.websiteTaken ? QString(c.website) : QString(kDefaultWebsiteAddress)) << c.website;
  }
}

TEST_F(MainFormTest, TheWindowUsesTheSettingsOfTheFile) {
  {
    QSettings ini(SettingsPath(), QSettings::IniFormat);
    ini.setValue("SETTINGS/BACKGROUNDCOLOR", 0x00203040);
    ini.setValue("SETTINGS/SNAPTOGRID", false);
    ini.setValue("SETTINGS/GRIDSIZEX", 10);
    ini.setValue("HELP/WEBSITE", "https://example.org/ovaro");
  }
  TMainForm& w = StartDesigner();
  // The stored colour keeps red in the low byte, so 0x00203040 shows as red 0x40, green 0x30, blue
  // 0x20.
  EXPECT_EQ(w.RightArea()->viewport()->palette().color(QPalette::Window), QColor(0x40, 0x30, 0x20));
  EXPECT_FALSE(w.FindAction("SnaptoGrid1")->isChecked());
  // The settings reach the shared designer grid, not only the menu's check mark.
  EXPECT_FALSE(DesignerGrid().snap);
  EXPECT_EQ(DesignerGrid().x, 10);
  // The website read from the settings is what the shell is asked to open.
  w.VisitWebsite1Click();
  ASSERT_EQ(ui_.ui().ShellRequests().size(), 1u);
  EXPECT_EQ(ui_.ui().ShellRequests()[0].file, "https://example.org/ovaro");
}

TEST_F(MainFormTest, HelpItemsOpenTheGuideTheMailAndTheWebsite) {
  TMainForm& w = StartDesigner();
  // No guide beside the program: said so.
  w.HelpDocument1Click();
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].title, "Help");
  EXPECT_TRUE(ui_.ui().ShellRequests().empty());
  ASSERT_TRUE(QDir().mkpath(ProgramFolder() + "/help"));
  WriteFile(ProgramFolder() + "/help/index.html", "<html></html>");
  // The menu action runs the same handler as the direct call.
  w.FindAction("HelpDocument1")->trigger();
  w.TechnicalSupport1Click();
  w.VisitWebsite1Click();
  const auto shell = ui_.ui().ShellRequests();
  ASSERT_EQ(shell.size(), 3u);
  EXPECT_EQ(shell[0].verb, "open");
  EXPECT_EQ(shell[0].file, ProgramFolder() + "/help/index.html");
  // With no HELP keys in the settings, the default support and website addresses are used.
  EXPECT_TRUE(shell[1].file.startsWith("mailto:"));
  EXPECT_TRUE(shell[2].file.startsWith("https://"));

  w.About1Click();
  ASSERT_EQ(ui_.ui().DialogRequests().size(), 1u);
  EXPECT_EQ(ui_.ui().DialogRequests()[0].title, "About Ovaro");
}

TEST_F(MainFormTest, TheHiddenDebugItemAppearsOnlyWithAServerToStart) {
  TMainForm& w = StartDesigner();
  QAction* debug = w.FindAction("Debug1");
  ASSERT_NE(debug, nullptr);
  // Sends a press to the main toolbar with the given held buttons and modifiers, as the hidden
  // gesture needs.
  auto press = [&w](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, buttons,
                  modifiers);
    QApplication::sendEvent(w.MainToolBar(), &e);
  };
  const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
  // Nothing to start yet: the gesture does nothing.
  press(Qt::LeftButton | Qt::RightButton, all);
  EXPECT_FALSE(debug->isVisible());

  // The starter is handed the open project's file; a refusal is said in a box and the
  // item stays enabled for another try, a started server disables it.
  QStringList files;
  bool refuse = true;
  // The starter is static on TMainForm, so it is reset to nullptr at the end of the test. It
  // returns null with an error to refuse, and an object to report a started server.
  TMainForm::SetWebServerStarter([&files, &refuse](const QString& projectFile, QString* error) -> QObject* {
    files << projectFile;
    if (refuse) {
      *error = QStringLiteral("The project has changes that are not saved.");
      return nullptr;
    }
    return new QObject;
  });
  w.CurrentProjectFile = QStringLiteral("/tmp/shop.ovprj");
  // The left button alone, or both buttons without Alt, is not the gesture; only both buttons with
  // Shift, Alt and Control show the item.
  press(Qt::LeftButton, all);
  press(Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_FALSE(debug->isVisible());
  press(Qt::LeftButton | Qt::RightButton, all);
  EXPECT_TRUE(debug->isVisible());
  debug->trigger();
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "The project has changes that are not saved.");
  // A refusal shows the starter's message and keeps the item enabled for another try.
  EXPECT_TRUE(debug->isEnabled());
  refuse = false;
  debug->trigger();
  EXPECT_EQ(files, (QStringList{"/tmp/shop.ovprj", "/tmp/shop.ovprj"}));
  EXPECT_EQ(ui_.requests().size(), 1u);
  // Success shows no box and disables the item. Both tries passed the open project's file to the
  // starter.
  EXPECT_FALSE(debug->isEnabled());
  // Repeating the gesture hides the item again.
  press(Qt::LeftButton | Qt::RightButton, all);
  EXPECT_FALSE(debug->isVisible());
  TMainForm::SetWebServerStarter(nullptr);
}

TEST_F(MainFormTest, TheShippedGuideCoversTheWindowsBuildingAndTheWebMode) {
  QFile guide(QStringLiteral(OVARO_SOURCE_DIR "/assets/help/index.html"));
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(guide.readAll());
  // Each heading must appear in the guide text shipped in the assets.
  for (const char* part : {"The designer's windows", "Building and running an application", "Web applications"})
    EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
  // The build copies it beside the program.
  EXPECT_TRUE(QFileInfo(QStringLiteral(OVARO_BINARY_DIR "/app/help/index.html")).isFile());
}

TEST_F(MainFormTest, PaletteScrollsOneButtonPerClickAndKeepsOneToolPressed) {
  TMainForm& w = StartDesigner();
  // The narrow window makes the palette too wide to show whole, so the scroll buttons are needed.
  w.resize(700, 500);
  QApplication::processEvents();
  TPaletteBar* p = w.Palette();
  EXPECT_EQ(p->PressedKind(), -1);
  EXPECT_TRUE(p->SelectAction()->isChecked());
  EXPECT_FALSE(p->ScrollLeftButton()->isEnabled());
  ASSERT_TRUE(p->ScrollRightButton()->isEnabled());
  // Each click moves the palette by one button width; at offset 0 the left button is disabled.
  p->ScrollRightButton()->click();
  EXPECT_EQ(p->ScrollOffset(), kToolButtonWidth);
  p->ScrollRightButton()->click();
  EXPECT_EQ(p->ScrollOffset(), 2 * kToolButtonWidth);
  p->ScrollLeftButton()->click();
  EXPECT_EQ(p->ScrollOffset(), kToolButtonWidth);
  p->KindAction(otDBGrid)->trigger();
  // Pressing a kind's tool releases the selection tool, so one tool is pressed at a time.
  EXPECT_EQ(p->PressedKind(), otDBGrid);
  EXPECT_FALSE(p->SelectAction()->isChecked());
  EXPECT_EQ(p->KindAction(otDBGrid)->toolTip(), "Add DBGrid (Database Data)");
  // otRepExpr's tooltip names it RepSUM.
  EXPECT_EQ(p->KindAction(otRepExpr)->toolTip(), "Add RepSUM (Report)");
  // DoPalette rebuilds the palette and scrolls it back to the start.
  w.DoPalette();
  EXPECT_EQ(p->ScrollOffset(), 0);
}

}  // namespace
}  // namespace ovaro::test

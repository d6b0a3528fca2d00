// The action interpreter on runtime forms loaded offscreen from designed forms with the
// real component kinds, over a real SQLite file: loops, message branches, windows opened
// modally and modelessly, exit requests, data-set commands, failures that end a whole
// list, custom actions, focus and the report commands.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "components/reports/report_commands.h"
#include "components/containers/scroll_bar.h"
#include "components/display/simple_text.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "platform/byte_stream.h"
#include "platform/process_state.h"
#include "runtime/action_hooks.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/general_form.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeAction;
using TBuild = std::function<void(TKivoForm& form, TKvObject& root)>;

// SetUp stores this as the project title, and the key-violation test expects it as the error box
// title.
constexpr const char* kAppTitle = "Shop Desk";

// --- actions --------------------------------------------------------------------------

// label.[VariableInteger] := label.[VariableInteger] + n
std::unique_ptr<TKvAction> Inc(const QString& label, int n = 1) {
  // The arguments go object, source, property, source property. For example, Inc("Runs", 7) adds 7
  // to Runs's integer.
  return MakeAction(ctSetPropertyValue, label, "[Constant Integer + ]", "[VariableInteger]", QString::number(n));
}

// label.[VariableInteger] := the source (object, property)
std::unique_ptr<TKvAction> SetInt(const QString& label, const QString& source, const QString& sourceProperty) {
  return MakeAction(ctSetPropertyValue, label, source, "[VariableInteger]", sourceProperty);
}

TKvActions List(std::vector<std::unique_ptr<TKvAction>> actions) {
  TKvActions list;
  for (auto& a : actions) list.Actions.push_back(std::move(a));
  return list;
}

// The fold pushes the actions in argument order, so the list runs in the order written.
template <typename... A>
TKvActions Of(A&&... actions) {
  std::vector<std::unique_ptr<TKvAction>> v;
  (v.push_back(std::forward<A>(actions)), ...);
  return List(std::move(v));
}

// An if-then-else whose comparison always holds (Runs.[VariableInteger] = itself).
std::unique_ptr<TKvAction> AlwaysThen(TKvActions then) {
  // Runs is compared with itself, so the then-list runs whatever Runs holds.
  auto a = MakeAction(ctIfThenElse, "Runs", "Runs", "[VariableInteger]", "[VariableInteger]", false, 0);
  a->Actions1 = std::move(then);
  return a;
}

// Runs the event loop, deferred deletions included, until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    // processEvents alone does not run deleteLater deletions here. Sending DeferredDelete events
    // frees closed windows, so QPointer guards turn null.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The condition never holds, so this always runs the full ms.
void Pump(int ms) { PumpUntil([] { return false; }, ms); }

// The one visible runtime window other than form, or nullptr.
TKivoForm* OtherOpenWindow(const TKivoForm& form) {
  // If several other windows are visible, the last one found is returned.
  TKivoForm* other = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = qobject_cast<TKivoForm*>(w); k && k != &form && k->isVisible()) other = k;
  return other;
}

int OpenKivoWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TKivoForm*>(w) && w->isVisible()) ++n;
  return n;
}

// A report object's component for the report commands: records what it was asked.
class TRecordingReport : public TKvWidgetComponent, public TReportCommands {
 public:
  // The component is built with the report kind, so the report commands accept an object that
  // holds it.
  TRecordingReport() : TKvWidgetComponent(otReport) {}
  bool SaveToStream(TStream*) override { return false; }
  bool LoadFromStream(TStream*) override { return false; }
  void PreviewReport(QWidget*) override { Calls.append("preview"); }
  bool PrintReport(QWidget*) override {
    Calls.append("print");
    return true;
  }
  bool ExportReport(TReportOutput output, const QString& fileName) override {
    Calls.append(QStringLiteral("export %1 %2").arg(int(output)).arg(QFileInfo(fileName).fileName()));
    return true;
  }
  void PrinterSetup(QWidget*) override { Calls.append("setup"); }
  QStringList Calls;
};

// Answers file dialogs with a name and records the requests; boxes as the scripted UI.
class TFileDialogUi : public ScriptedUiServices {
 public:
  bool FileDialog(TFileDialogRequest* request) override {
    // A copy of the request is recorded before it is answered. An empty Answer acts as a cancelled
    // dialog and returns false.
    Dialogs.push_back(*request);
    if (Answer.isEmpty()) return false;
    request->fileName = Answer;
    return true;
  }
  QString Answer;
  std::vector<TFileDialogRequest> Dialogs;
};

class ActionInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    // The exit flag is cleared because a leftover request from an earlier test would stop lists.
    ProcessState().exitRequested.store(false);
    KivoProject().AppTitle = kAppTitle;
    InstallDataBindingHooks();
    InstallActionInterpreter();
    file_ = dir_.filePath("shop.db");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // The unique name column is what makes posting a second "Bob" fail. The log's autoincrement
      // id keeps its rows in insert order for LogSteps.
      ASSERT_TRUE(q.exec("create table people (id integer primary key, name varchar(20) not null unique)"));
      ASSERT_TRUE(q.exec("create table log (id integer primary key autoincrement, step varchar(20))"));
      ASSERT_TRUE(q.exec("insert into people values (1, 'Ann'), (2, 'Bob'), (3, 'Cy')"));
    }
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Db";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    ASSERT_TRUE(connection_->DoOpen(1));
  }

  void TearDown() override {
    // opened_ holds QPointers, so windows that already freed themselves read as null and are
    // skipped.
    for (TKivoForm* f : opened_)
      if (f) delete f;
    form_.reset();
    // The main form is unset and the hooks cleared only after every window is gone.
    SetMainKivoForm(nullptr);
    SetDoActionHook(nullptr);
    SetRunProjectActionHook(nullptr);
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    ProcessState().exitRequested.store(false);
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  static TKvObject* Add(TKivoForm& form, TKvObject& parent, TObjectType kind, const char* name) {
    // Every object goes at the same place, 8 by 8. Only the names tell them apart.
    TKvObject* o = AddKvObject(parent, kind, 8, &form, 8);
    EXPECT_NE(o, nullptr) << name;
    if (o) o->ObjectName = QString::fromLatin1(name);
    return o;
  }

  // Labels Counter, Runs, Marker and Custom (custom actions add 7 to Runs), a button, an
  // edit, a scroll bar, the People table (stored open) and the AddLog query.
  static void StandardObjects(TKivoForm& form, TKvObject& root) {
    for (const char* label : {"Counter", "Runs", "Marker", "Custom"}) Add(form, root, otSimpleText, label);
    // The last label added is Custom. Its mouse-up list adds 7 to Runs, and the custom-action
    // commands run this list.
    root.Objects.back()->OnMouseUpActions = Of(Inc("Runs", 7));
    Add(form, root, otStandardButton, "Button1");
    Add(form, root, otEdit, "Edit1");
    Add(form, root, otScrollBar, "ScrollBar1");
    auto* people = dynamic_cast<TKvDBTable*>(Add(form, root, otDBTable, "People")->ObjectControl.get());
    auto* log = dynamic_cast<TKvDBQuery*>(Add(form, root, otDBQuery, "AddLog")->ObjectControl.get());
    ASSERT_TRUE(people && log);
    people->Settings.DatabaseName = "Db";
    people->Settings.TableName = "people";
    people->Settings.IndexFieldNames = "id";
    people->ApplySettings();
    // The table is opened in the design, so it is stored open and loaded forms see it active.
    EXPECT_TRUE(people->DoActive(true, 1));
    log->Settings.DatabaseName = "Db";
    log->Settings.SQL = "insert into log (step) values ('query')";
    log->ApplySettings();
  }

  static QByteArray Design(const TBuild& extra) {
    TKivoForm design;
    design.InitForm("Designed");
    StandardObjects(design, *design.PanelObject);
    if (extra) extra(design, *design.PanelObject);
    TMemoryStream out;
    EXPECT_TRUE(design.SaveToStream(&out));
    return out.Data();
  }

  static std::unique_ptr<TKivoForm> LoadForm(const TBuild& extra = {}) {
    auto form = std::make_unique<TKivoForm>();
    form->FadeStepDelayMs = 0;
    // Each call designs anew, so every form starts from the same standard objects plus extra.
    TMemoryStream in(Design(extra));
    EXPECT_TRUE(form->LoadFromStream(&in, false));
    return form;
  }

  // Adds a form record named name to the project.
  static void AddProjectForm(const QString& name, const TBuild& extra = {}) {
    TKivoForm design;
    design.InitForm(name);
    StandardObjects(design, *design.PanelObject);
    if (extra) extra(design, *design.PanelObject);
    auto record = std::make_unique<TFormData>();
    record->FormName = name;
    // The design is stored as a project form record. The show-form commands look it up by its
    // exact FormName.
    EXPECT_TRUE(SaveToFormData(design, *record));
    KivoProject().Forms.push_back(std::move(record));
  }

  // The main window, loaded from the standard design, shown.
  TKivoForm& ShowMain(const TBuild& extra = {}) {
    // Assigning form_ frees the previous main window, so each case in a loop gets a fresh form
    // with zeroed labels.
    form_ = LoadForm(extra);
    // Registering the main form lets "[MainForm]" paths resolve to it.
    SetMainKivoForm(form_.get());
    form_->show();
    return *form_;
  }

  static int IntegerOf(TKivoForm& form, const char* label) {
    TKvObject* o = form.GetKvObjectFromName(label);
    auto* text = o ? dynamic_cast<TKvSimpleText*>(o->ObjectControl.get()) : nullptr;
    // INT32_MIN marks a missing object or one that is not a simple text.
    return text ? text->IntegerValue : INT32_MIN;
  }

  static void SetIntegerOf(TKivoForm& form, const char* label, int value) {
    // The reference dynamic_cast throws std::bad_cast if the object is not a simple text.
    dynamic_cast<TKvSimpleText&>(*form.GetKvObjectFromName(label)->ObjectControl).IntegerValue = value;
  }

  // Sets the list as Button1's click actions and clicks it.
  static void Click(TKivoForm& form, TKvActions list) {
    TKvObject* button = form.GetKvObjectFromName("Button1");
    ASSERT_NE(button, nullptr);
    // The list replaces any earlier click actions, so each Click runs only the list given.
    button->OnClickActions = std::move(list);
    form.ObjectClick(dynamic_cast<TKvWidgetComponent*>(button->ObjectControl.get()));
  }

  QStringList LogSteps() {
    QStringList steps;
    QSqlQuery q(QSqlDatabase::database(checker_));
    // The steps are read through the checker connection in id order, which is the order the query
    // ran.
    EXPECT_TRUE(q.exec("select step from log order by id"));
    while (q.next()) steps << q.value(0).toString();
    return steps;
  }

  test::ScopedMode mode_{test::ScopedMode::Desktop};
  // The scripted UI records every message box the interpreter shows. The tests check it to see
  // that nothing failed, or that exactly one error was reported.
  test::ScopedScriptedUi ui_;
  QTemporaryDir dir_;
  QString file_;
  const QString checker_ = "interpreter-checker";
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  std::vector<QPointer<TKivoForm>> opened_;
};

TEST_F(ActionInterpreterTest, LoopRunsWhileTheCounterIsAboveZeroAndCountsItDown) {
  struct TCase {
    int counter, runs, counterAfter;
  };
  // Each case gives the counter, the expected number of body runs and the counter afterwards. A
  // start of 3 runs three times and ends at 0. A start of 0 or -2 never runs and leaves the
  // counter as it was.
  for (const TCase c : {TCase{3, 3, 0}, TCase{1, 1, 0}, TCase{0, 0, 0}, TCase{-2, 0, -2}}) {
    SCOPED_TRACE(c.counter);
    TKivoForm& form = ShowMain();
    SetIntegerOf(form, "Counter", c.counter);
    auto loop = MakeAction(ctLoop, "Counter");
    // The body sees the counter before the decrement: Marker sums what it saw.
    loop->Actions1 = Of(Inc("Runs"), MakeAction(ctSetPropertyValue, "Marker", "[Constant Integer + ]",
                                                 "[VariableInteger]", "0"));
    Click(form, Of(std::move(loop)));
    EXPECT_EQ(IntegerOf(form, "Runs"), c.runs);
    EXPECT_EQ(IntegerOf(form, "Counter"), c.counterAfter);
    EXPECT_TRUE(ui_.requests().empty());
  }
}

TEST_F(ActionInterpreterTest, ABodyThatSetsTheCounterToZeroEndsTheLoop) {
  TKivoForm& form = ShowMain();
  SetIntegerOf(form, "Counter", 5);
  auto loop = MakeAction(ctLoop, "Counter");
  loop->Actions1 = Of(Inc("Runs"), SetInt("Counter", "[Constant Integer]", "0"));
  Click(form, Of(std::move(loop)));
  EXPECT_EQ(IntegerOf(form, "Runs"), 1);
  EXPECT_EQ(IntegerOf(form, "Counter"), -1);  // the decrement follows the body
}

// The loop needs a body and a label as its object. A body-less loop, a loop on a button and a loop
// on a missing name must all leave Counter and Runs alone.
TEST_F(ActionInterpreterTest, LoopWithoutBodyOrOnAnotherKindDoesNothing) {
  TKivoForm& form = ShowMain();
  SetIntegerOf(form, "Counter", 2);
  auto noBody = MakeAction(ctLoop, "Counter");
  auto onButton = MakeAction(ctLoop, "Button1");
  onButton->Actions1 = Of(Inc("Runs"));
  auto missing = MakeAction(ctLoop, "Nothing");
  missing->Actions1 = Of(Inc("Runs"));
  Click(form, Of(std::move(noBody), std::move(onButton), std::move(missing)));
  EXPECT_EQ(IntegerOf(form, "Counter"), 2);
  EXPECT_EQ(IntegerOf(form, "Runs"), 0);
}

TEST_F(ActionInterpreterTest, MessageBranchesRunByTheAnswerAndCancelRunsNeither) {
  struct TCase {
    int options;
    int answer;
    int runs;
  };
  // Yes runs the first list (+1), No runs the second (+10), and Cancel runs neither. Cancel is
  // tried only with options 4.
  for (const TCase c : {TCase{4, mbCancel, 0}, TCase{4, mbYes, 1}, TCase{4, mbNo, 10}, TCase{3, mbYes, 1},
                        TCase{3, mbNo, 10}}) {
    SCOPED_TRACE(testing::Message() << c.options << " " << c.answer);
    TKivoForm& form = ShowMain();
    // The queue is cleared before each answer, so every case sees exactly one box.
    ui_.ui().Clear();
    ui_.ui().QueueAnswer(c.answer);
    auto message = MakeAction(ctMessage, "[Constant String]", {}, "Save the order?", {}, false, c.options);
    message->Actions1 = Of(Inc("Runs", 1));
    message->Actions2 = Of(Inc("Runs", 10));
    Click(form, Of(std::move(message), Inc("Marker")));
    ASSERT_EQ(ui_.requests().size(), 1u);
    EXPECT_EQ(ui_.requests()[0].text, "Save the order?");
    EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Question);
    EXPECT_EQ(IntegerOf(form, "Runs"), c.runs);
    EXPECT_EQ(IntegerOf(form, "Marker"), 1);  // the list goes on after the box
  }
}

TEST_F(ActionInterpreterTest, ShowFormOpensAModelessWindowOwnedByTheExecutingOne) {
  // Orders adds 3 to its own Runs when shown. The test checks that on the opened window.
  AddProjectForm("Orders", [](TKivoForm& f, TKvObject&) { f.Settings.OnShowActions = Of(Inc("Runs", 3)); });
  TKivoForm& form = ShowMain();
  const int before = OpenKivoWindows();
  Click(form, Of(MakeAction(ctShowForm, "Orders", {}, {}, {}, true), Inc("Marker")));
  EXPECT_EQ(IntegerOf(form, "Marker"), 1);  // modeless: the list went on at once
  ASSERT_EQ(OpenKivoWindows(), before + 1);
  TKivoForm* opened = OtherOpenWindow(form);
  ASSERT_NE(opened, nullptr);
  // The guard turns null once the window is freed after it closes.
  QPointer<TKivoForm> guard(opened);
  EXPECT_EQ(opened->ParentForm.data(), &form);
  EXPECT_TRUE(opened->CloseFree);
  EXPECT_FALSE(opened->IsModal);
  EXPECT_TRUE(opened->AnyKeyClose);
  EXPECT_EQ(opened->FormIndex, 0);
  EXPECT_EQ(IntegerOf(*opened, "Runs"), 3);
  opened->close();
  EXPECT_TRUE(PumpUntil([&] { return guard.isNull(); })) << "a modeless window is freed once closed";
}

TEST_F(ActionInterpreterTest, ShowFormOfAMissingFormOrInTheDesignerDoesNothing) {
  AddProjectForm("Orders");
  TKivoForm& form = ShowMain();
  const int before = OpenKivoWindows();
  auto missing = MakeAction(ctShowForm, "orders");  // names compare exactly
  EXPECT_FALSE(InterpretAction(&form, *missing));
  auto missingModal = MakeAction(ctShowFormModal, "Nothing");
  EXPECT_FALSE(InterpretAction(&form, *missingModal));
  {
    test::ScopedMode designer(test::ScopedMode::Designer);
    auto present = MakeAction(ctShowForm, "Orders");
    EXPECT_FALSE(InterpretAction(&form, *present));
  }
  // Pumping lets any deferred show take place before the windows are counted.
  Pump(50);
  EXPECT_EQ(OpenKivoWindows(), before);
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ActionInterpreterTest, ModalWindowRunsItsLoopAndTheListGoesOnAfterItCloses) {
  AddProjectForm("Dialog", [](TKivoForm& f, TKvObject&) {
    // Written on the window that opened it, then closed by its own list.
    f.Settings.OnShowActions = Of(MakeAction(ctSetPropertyValue, "[ParentForm]", "[Constant Integer]",
                                             "Marker.[VariableInteger]", "40"),
                                  MakeAction(ctCloseForm));
  });
  TKivoForm& form = ShowMain();
  const int before = OpenKivoWindows();
  // The action after the modal window sees what the window wrote: it ran after it closed.
  Click(form, Of(MakeAction(ctShowFormModal, "Dialog"), Inc("Marker", 2)));
  EXPECT_EQ(IntegerOf(form, "Marker"), 42);
  EXPECT_EQ(OpenKivoWindows(), before);
  EXPECT_FALSE(form.Closed);
}

TEST_F(ActionInterpreterTest, ExitFromAModalWindowCarriesToTheWindowsThatOpenedIt) {
  // Main -> Outer (modal) -> Inner (modal, requests exit): all three close.
  AddProjectForm("Inner", [](TKivoForm& f, TKvObject&) {
    f.Settings.OnShowActions = Of(MakeAction(ctExit));
    // Each close adds to the main window's Runs, Inner 1 and Outer 10. A total of 11 therefore
    // shows that both closed.
    f.Settings.OnCloseActions = Of(MakeAction(ctSetPropertyValue, "[MainForm]", "[Constant Integer + ]",
                                              "Runs.[VariableInteger]", "1"));
  });
  AddProjectForm("Outer", [](TKivoForm& f, TKvObject&) {
    f.Settings.OnShowActions = Of(MakeAction(ctShowFormModal, "Inner"));
    f.Settings.OnCloseActions = Of(MakeAction(ctSetPropertyValue, "[MainForm]", "[Constant Integer + ]",
                                              "Runs.[VariableInteger]", "10"));
  });
  TKivoForm& form = ShowMain();
  QPointer<TKivoForm> main(&form);
  Click(form, Of(MakeAction(ctShowFormModal, "Outer"), Inc("Marker")));
  EXPECT_TRUE(ProcessState().exitRequested.load());
  EXPECT_EQ(IntegerOf(form, "Runs"), 11);   // both modal windows closed
  EXPECT_EQ(IntegerOf(form, "Marker"), 1);  // the main list still ran to its end
  ASSERT_TRUE(PumpUntil([&] { return main->Closed; })) << "the main window closes after its list";
  EXPECT_EQ(OpenKivoWindows(), 0);
}

TEST_F(ActionInterpreterTest, ExitFromAModelessWindowClosesTheMainWindow) {
  AddProjectForm("Side");
  TKivoForm& form = ShowMain();
  // A modeless show returns at once, so the side window is open when Click returns.
  Click(form, Of(MakeAction(ctShowForm, "Side")));
  TKivoForm* side = OtherOpenWindow(form);
  ASSERT_NE(side, nullptr);
  // The side window is not closed by the exit, so TearDown must free it.
  opened_.push_back(side);
  Click(*side, Of(MakeAction(ctExit)));
  EXPECT_TRUE(PumpUntil([&] { return form.Closed; }));
  EXPECT_FALSE(side->Closed);  // a modeless window does not close itself
}

TEST_F(ActionInterpreterTest, AKeyViolationOnPostEndsTheListWithTheDatabaseMessage) {
  TKivoForm& form = ShowMain();
  TDataSet* people = DataSetOfObject(form.GetKvObjectFromName("People"));
  ASSERT_TRUE(people && people->Active());
  // Setting the name to the existing "Bob" and then running operation 10 makes the post break the
  // unique constraint.
  Click(form, Of(MakeAction(ctDataSet, "People", {}, {}, {}, false, 7),
                 MakeAction(ctSetPropertyValue, "People", "[Constant String]", "name", "Bob"),
                 MakeAction(ctDataSet, "People", {}, {}, {}, false, 10), Inc("Marker")));
  EXPECT_EQ(IntegerOf(form, "Marker"), 0);
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Error);
  EXPECT_EQ(ui_.requests()[0].title, kAppTitle);
  EXPECT_TRUE(ui_.requests()[0].text.contains("UNIQUE", Qt::CaseInsensitive)) << ui_.requests()[0].text.toStdString();
  EXPECT_EQ(form.RunningActionDepth(), 0);
  // Cancel drops the failed insert, so the table still holds its three rows.
  people->Cancel();
  EXPECT_EQ(people->RecordCount(), 3);
}

TEST_F(ActionInterpreterTest, AFailingActionEndsTheWholeListNestedListsIncluded) {
  struct TCase {
    const char* name;
    const char* source;
    const char* sourceProperty;
    const char* text;
  };
  // Each case pairs a source that fails with the error text the box must show.
  for (const TCase c : {TCase{"division by zero", "[Constant Integer / ]", "0", "Division by zero"},
                        TCase{"not an integer", "[Constant Integer]", "abc", "'abc' is not a valid integer value"}}) {
    SCOPED_TRACE(c.name);
    ui_.ui().Clear();
    TKivoForm& form = ShowMain();
    auto failing = SetInt("Counter", c.source, c.sourceProperty);
    // The failure sits two lists deep; nothing after it runs, at any depth.
    Click(form, Of(Inc("Runs"), AlwaysThen(Of(AlwaysThen(Of(std::move(failing), Inc("Marker", 1))),
                                              Inc("Marker", 10))),
                   Inc("Marker", 100)));
    EXPECT_EQ(IntegerOf(form, "Runs"), 1);
    EXPECT_EQ(IntegerOf(form, "Marker"), 0);
    ASSERT_EQ(ui_.requests().size(), 1u);
    EXPECT_EQ(ui_.requests()[0].text, c.text);
    EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Error);
    EXPECT_EQ(form.RunningActionDepth(), 0);
  }
}

TEST_F(ActionInterpreterTest, EveryEventEntryPointEndsItsListOnAFailureAndReportsOnce) {
  struct TCase {
    const char* name;
    std::function<void(TKivoForm& form, TKvActions list)> run;
  };
  // "x" is not an integer, so the first action fails, and Marker shows whether the second ran.
  auto failingList = [] { return Of(SetInt("Counter", "[Constant Integer]", "x"), Inc("Marker")); };
  const TCase cases[] = {
      {"click", [](TKivoForm& f, TKvActions l) { Click(f, std::move(l)); }},
      {"double click",
       [](TKivoForm& f, TKvActions l) {
         TKvObject* b = f.GetKvObjectFromName("Button1");
         b->OnDblClickActions = std::move(l);
         f.ObjectDblClick(dynamic_cast<TKvWidgetComponent*>(b->ObjectControl.get()));
       }},
      {"change",
       [](TKivoForm& f, TKvActions l) {
         TKvObject* e = f.GetKvObjectFromName("Edit1");
         e->OnMouseUpActions = std::move(l);
         f.ObjectChange(dynamic_cast<TKvWidgetComponent*>(e->ObjectControl.get()));
       }},
      {"a list started from outside any list", [](TKivoForm& f, TKvActions l) { f.RunActions(l); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.ui().Clear();
    TKivoForm& form = ShowMain();
    c.run(form, failingList());
    EXPECT_EQ(IntegerOf(form, "Marker"), 0);
    EXPECT_EQ(ui_.requests().size(), 1u);
    // A depth of 0 shows the interpreter unwound fully after the failure.
    EXPECT_EQ(form.RunningActionDepth(), 0);
  }
}

TEST_F(ActionInterpreterTest, ACloseAskedForBeforeAFailureStillHappens) {
  TKivoForm& form = ShowMain();
  // The close is asked for before the failing action. The window must still close after the list
  // ends.
  Click(form, Of(MakeAction(ctCloseForm), SetInt("Counter", "[Constant Integer / ]", "0"), Inc("Marker")));
  EXPECT_EQ(IntegerOf(form, "Marker"), 0);
  EXPECT_TRUE(PumpUntil([&] { return form.Closed; }));
}

TEST_F(ActionInterpreterTest, OnShowAndOnCloseListsEndAtAFailureAndTheWindowStillCloses) {
  form_ = LoadForm([](TKivoForm& f, TKvObject&) {
    // The show list fails on "1.5" and the close list on division by zero. Each reports once, and
    // Marker stays 0.
    f.Settings.OnShowActions = Of(SetInt("Counter", "[Constant Integer]", "1.5"), Inc("Marker"));
    f.Settings.OnCloseActions = Of(SetInt("Counter", "[Constant Integer / ]", "0"), Inc("Marker"));
  });
  TKivoForm& form = *form_;
  form.show();
  EXPECT_EQ(IntegerOf(form, "Marker"), 0);
  EXPECT_EQ(ui_.requests().size(), 1u);
  form.close();
  // The close can end with either flag set.
  EXPECT_TRUE(form.Closed || form.CloseEvented);
  EXPECT_EQ(ui_.requests().size(), 2u);
  EXPECT_EQ(form.PanelObject, nullptr);  // freed as usual
}

TEST_F(ActionInterpreterTest, DataSetCommandsMoveEditOpenAndClose) {
  TKivoForm& form = ShowMain();
  TDataSet* people = DataSetOfObject(form.GetKvObjectFromName("People"));
  ASSERT_TRUE(people && people->Active());
  auto op = [&](int operation) {
    auto a = MakeAction(ctDataSet, "People", {}, {}, {}, false, operation);
    EXPECT_FALSE(InterpretAction(&form, *a));
  };
  auto name = [&] { return people->FieldByName("name")->AsString(); };
  struct TStep {
    int operation;
    const char* name;
  };
  // Each operation's expected name follows from the row before it: 3 gives the last (Cy), then 4
  // the one before (Bob), then 2 the first (Ann), then 5 the next (Bob).
  for (const TStep s : {TStep{3, "Cy"}, TStep{4, "Bob"}, TStep{2, "Ann"}, TStep{5, "Bob"}}) {
    op(s.operation);
    EXPECT_EQ(name(), s.name) << s.operation;
  }
  op(6);  // edit
  EXPECT_EQ(people->State(), dsEdit);
  op(11);  // cancel
  EXPECT_EQ(people->State(), dsBrowse);
  op(8);  // insert
  people->FieldByName("name")->SetAsString("Dee");
  op(10);  // post
  op(12);  // refresh
  // The posted "Dee" shows after refresh as a fourth row.
  EXPECT_EQ(people->RecordCount(), 4);
  op(9);  // delete the current row
  EXPECT_EQ(people->RecordCount(), 3);
  op(1);
  EXPECT_FALSE(people->Active());
  op(0);
  EXPECT_TRUE(people->Active());
  // Another kind or name, or an operation past the table: nothing.
  for (const char* other : {"Runs", "Nobody"}) {
    auto a = MakeAction(ctDataSet, other, {}, {}, {}, false, 1);
    InterpretAction(&form, *a);
  }
  // Operation 13 has no meaning for the table, so the table stays open.
  op(13);
  EXPECT_TRUE(people->Active());
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ActionInterpreterTest, ExecuteSQLRunsAQueryAndIgnoresATable) {
  TKivoForm& form = ShowMain();
  // Only the query runs SQL, twice. The table is skipped, and the grid paging commands on a query
  // do nothing and show no error.
  Click(form, Of(MakeAction(ctExecuteSQL, "AddLog"), MakeAction(ctExecuteSQL, "People"),
                 MakeAction(ctExecuteSQL, "AddLog"), MakeAction(ctDBGridNextPage, "AddLog"),
                 MakeAction(ctDBGridPriorPage, "AddLog")));
  EXPECT_EQ(LogSteps(), (QStringList{"query", "query"}));
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ActionInterpreterTest, DatabaseCommandClosesAndOpensTheConnectionByExactName) {
  TKivoForm& form = ShowMain();
  // Option 1 closes the connection and 0 opens it. "db" does not match "Db", so the names compare
  // case-sensitively.
  auto close = MakeAction(ctDatabase, "Db", {}, {}, {}, false, 1);
  EXPECT_TRUE(InterpretAction(&form, *close));
  EXPECT_FALSE(connection_->IsConnected());
  auto wrongCase = MakeAction(ctDatabase, "db", {}, {}, {}, false, 0);
  EXPECT_FALSE(InterpretAction(&form, *wrongCase));
  EXPECT_FALSE(connection_->IsConnected());
  auto open = MakeAction(ctDatabase, "Db", {}, {}, {}, false, 0);
  EXPECT_TRUE(RunProjectAction(*open, nullptr));  // the project lists have no window
  EXPECT_TRUE(connection_->IsConnected());
}

TEST_F(ActionInterpreterTest, ProjectActionsIgnoreEveryOtherCommand) {
  // Each of these commands makes RunProjectAction return false, and none has an effect: no box and
  // no log row.
  for (TCommandType c : {ctDataSet, ctExecuteSQL, ctMessage, ctCloseForm, ctSetPropertyValue, ctLoop}) {
    auto a = MakeAction(c, "Runs", "[Constant Integer]", "[VariableInteger]", "5");
    EXPECT_FALSE(RunProjectAction(*a, nullptr)) << int(c);
  }
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_EQ(LogSteps(), QStringList());
}

TEST_F(ActionInterpreterTest, StartListStopsAsSoonAsExitIsRequested) {
  AddProjectForm("Dialog", [](TKivoForm& f, TKvObject&) {
    f.Settings.OnShowActions = Of(MakeAction(ctExecuteSQL, "AddLog"), MakeAction(ctCloseForm));
  });
  // The first dialog logs "query" and closes itself. The exit then ends the list before the second
  // dialog, so one log row remains.
  TKvActions start = Of(MakeAction(ctShowFormModal, "Dialog"), MakeAction(ctExit), MakeAction(ctShowFormModal, "Dialog"));
  RunStartActions(start);
  EXPECT_TRUE(ProcessState().exitRequested.load());
  EXPECT_EQ(LogSteps(), QStringList{"query"});
  EXPECT_EQ(OpenKivoWindows(), 0);
}

TEST_F(ActionInterpreterTest, CustomActionsResolveNamesOnTheExecutingWindow) {
  AddProjectForm("Side");
  TKivoForm& form = ShowMain();
  Click(form, Of(MakeAction(ctShowForm, "Side")));
  TKivoForm* side = OtherOpenWindow(form);
  ASSERT_NE(side, nullptr);
  opened_.push_back(side);
  // The main window's label list runs on the side window: Runs there goes up by 7.
  Click(*side, Of(MakeAction(ctDoCustomActions, "[MainForm]", {}, " Custom ")));
  EXPECT_EQ(IntegerOf(*side, "Runs"), 7);
  EXPECT_EQ(IntegerOf(form, "Runs"), 0);
  Click(*side, Of(MakeAction(ctDoCustomActions, "[ParentForm]", {}, "Custom")));
  EXPECT_EQ(IntegerOf(*side, "Runs"), 14);
  Click(*side, Of(MakeAction(ctDoCustomActions, "Custom")));
  EXPECT_EQ(IntegerOf(*side, "Runs"), 21);
  // Not a label, no path, nothing found: nothing.
  Click(*side, Of(MakeAction(ctDoCustomActions, "Button1"), MakeAction(ctDoCustomActions, "[MainForm]"),
                  MakeAction(ctDoCustomActions, "Nothing")));
  EXPECT_EQ(IntegerOf(*side, "Runs"), 21);
  EXPECT_EQ(IntegerOf(form, "Runs"), 0);
}

TEST_F(ActionInterpreterTest, SetFocusGoesToTheControlOfTheListedKinds) {
  TKivoForm& form = ShowMain();
  // The window is activated so that setting focus changes focusWidget.
  form.activateWindow();
  auto focusOn = [&](const char* name) {
    auto a = MakeAction(ctSetFocus, name);
    InterpretAction(&form, *a);
    return form.focusWidget();
  };
  auto widgetOf = [&](const char* name) {
    return dynamic_cast<TKvWidgetComponent&>(*form.GetKvObjectFromName(name)->ObjectControl).Widget();
  };
  QWidget* edit = focusOn("Edit1");
  ASSERT_NE(edit, nullptr);
  // Focus may land on the control's widget or on a child inside it.
  EXPECT_TRUE(edit == widgetOf("Edit1") || widgetOf("Edit1")->isAncestorOf(edit));
  EXPECT_NE(qobject_cast<QLineEdit*>(edit), nullptr);
  QWidget* button = focusOn("Button1");
  EXPECT_TRUE(button == widgetOf("Button1") || widgetOf("Button1")->isAncestorOf(button));
  auto& scroll = dynamic_cast<TKvScrollBar&>(*form.GetKvObjectFromName("ScrollBar1")->ObjectControl);
  // A scroll bar focuses its inner bar when that can take the focus.
  scroll.ScrollBar()->setFocusPolicy(Qt::StrongFocus);
  QWidget* bar = focusOn("ScrollBar1");
  EXPECT_EQ(bar, scroll.ScrollBar()) << (bar ? bar->metaObject()->className() : "none");
  // A label is not a focus kind; a hidden control cannot take it.
  EXPECT_EQ(focusOn("Runs"), bar);
  widgetOf("Edit1")->hide();
  EXPECT_EQ(focusOn("Edit1"), bar);
}

TEST_F(ActionInterpreterTest, ReportCommandsGoToTheReportOrSayTheObjectIsNone) {
  // The file-dialog UI replaces the current services and is put back at the end. The raw pointer
  // reads what it recorded.
  auto ui = std::make_unique<TFileDialogUi>();
  TFileDialogUi* dialogs = ui.get();
  auto previous = SetUiServices(std::move(ui));
  TGeneralForm general;
  TKivoForm& form = ShowMain();
  // The recording report is placed in the live form's object tree, so "Report1" resolves to it.
  auto object = test::MakeObject(otReport, "Report1");
  auto report = std::make_unique<TRecordingReport>();
  TRecordingReport* recording = report.get();
  object->ObjectControl = std::move(report);
  form.PanelObject->Objects.push_back(std::move(object));

  dialogs->Answer = dir_.filePath("sales");
  Click(form, Of(MakeAction(ctPreviewPreport, "Report1"), MakeAction(ctPrinterSetup, "Report1"),
                 MakeAction(ctPrintReport, "Report1", {}, {}, {}, false, 1),
                 MakeAction(ctPrintReport, "Report1", {}, {}, {}, false, 0),
                 MakeAction(ctPrintReport, "Report1", {}, {}, {}, false, 6),
                 MakeAction(ctPrintReport, "Report1", {}, {}, {}, false, 9)));
  // Option 1 prints, 0 exports PDF and 6 exports CSV, each adding the extension to "sales". Option
  // 9 records nothing.
  EXPECT_EQ(recording->Calls, (QStringList{"preview", "setup", "print", "export 0 sales.pdf", "export 6 sales.csv"}));
  ASSERT_EQ(dialogs->Dialogs.size(), 2u);
  EXPECT_TRUE(dialogs->Dialogs[0].save);
  EXPECT_EQ(dialogs->Dialogs[0].filter, "PDF Files (*.pdf)|*.pdf");
  EXPECT_EQ(dialogs->Dialogs[0].defaultExt, "pdf");
  // The export dialogs open with no file name filled in.
  EXPECT_TRUE(dialogs->Dialogs[0].fileName.isEmpty());
  EXPECT_EQ(dialogs->Dialogs[1].filter, "CSV Files (*.csv)|*.csv");

  // A name that has an extension keeps it; a cancelled dialog exports nothing.
  recording->Calls.clear();
  dialogs->Answer = dir_.filePath("sales.data");
  Click(form, Of(MakeAction(ctPrintReport, "Report1", {}, {}, {}, false, 2)));
  dialogs->Answer.clear();
  Click(form, Of(MakeAction(ctPrintReport, "Report1", {}, {}, {}, false, 3)));
  // The name "sales.data" keeps its extension. Option 3 with a cancelled dialog exports nothing.
  EXPECT_EQ(recording->Calls, QStringList{"export 2 sales.data"});

  // An object that is no report and a missing object: nothing runs and nothing shows,
  // and the list goes on.
  recording->Calls.clear();
  const size_t fileDialogs = dialogs->Dialogs.size();
  Click(form, Of(MakeAction(ctPreviewPreport, "Runs"), MakeAction(ctPrinterSetup, "Runs"),
                 MakeAction(ctPrintReport, "Runs", {}, {}, {}, false, 0), MakeAction(ctPrintReport, "Nothing"),
                 MakeAction(ctPreviewPreport, "Report1")));
  // No message box is shown for the label or the missing name, and no file dialog opens.
  EXPECT_TRUE(dialogs->Requests().empty());
  EXPECT_EQ(dialogs->Dialogs.size(), fileDialogs);
  EXPECT_EQ(recording->Calls, QStringList{"preview"});
  // The shared form frees the connections it holds; the window's data sets go first.
  form_.reset();
  SetUiServices(std::move(previous));
}

TEST_F(ActionInterpreterTest, ExportFiltersByOutput) {
  struct TCase {
    int output;
    const char* filter;
    const char* extension;
  };
  // Outputs 0 and 2 to 6 each map to a filter and an extension. Outputs 1, 7 and -1 have none.
  for (const TCase c : {TCase{0, "PDF Files (*.pdf)|*.pdf", "pdf"}, TCase{2, "RichText Files (*.rtf)|*.rtf", "rtf"},
                        TCase{3, "Excel Files (*.xls)|*.xls", "xls"}, TCase{4, "Text Files (*.txt)|*.txt", "txt"},
                        TCase{5, "WMF Files (*.wmf)|*.wmf", "wmf"}, TCase{6, "CSV Files (*.csv)|*.csv", "csv"}}) {
    QString filter, extension;
    ASSERT_TRUE(ReportExportFilter(c.output, &filter, &extension)) << c.output;
    EXPECT_EQ(filter, c.filter);
    EXPECT_EQ(extension, c.extension);
  }
  QString filter, extension;
  for (int output : {1, 7, -1}) EXPECT_FALSE(ReportExportFilter(output, &filter, &extension)) << output;
}

}  // namespace
}  // namespace ovaro

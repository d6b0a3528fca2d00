// Built applications: a project appended to a copy of the real program, started as its
// own process under the offscreen platform with the scripted UI from the environment.
// Every step of the application writes a row into an SQLite log through a query of its
// window, so the rows and their order prove which lists ran and when.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "components/data_sets/db_query.h"
#include "components/kind_registry.h"
#include "components/inputs/timer.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeAction;

template <typename... A>
TKvActions Of(A&&... actions) {
  TKvActions list;
  (list.Actions.push_back(std::forward<A>(actions)), ...);
  return list;
}

struct TRunResult {
  bool finished = false;
  int exitCode = -1;
  QProcess::ExitStatus exitStatus = QProcess::CrashExit;
  QString output;
  QStringList steps;   // the log table's rows in order
  QStringList boxes;   // the scripted UI's log lines
};

class BuiltApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    RegisterComponentKinds();
    ResetProject(false, atNormal);
    database_ = dir_.filePath("steps.db");
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
    db.setDatabaseName(database_);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("create table log (id integer primary key autoincrement, step varchar(20))"))
        << q.lastError().text().toStdString();
  }

  void TearDown() override {
    ResetProject(false, atNormal);
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
  }

  // A query named name on form whose statement logs step.
  static void AddLogQuery(TKivoForm& form, const QString& name, const QString& step) {
    TKvObject* o = AddKvObject(*form.PanelObject, otDBQuery, 8, &form, 8);
    ASSERT_NE(o, nullptr);
    o->ObjectName = name;
    auto* query = dynamic_cast<TKvDBQuery*>(o->ObjectControl.get());
    ASSERT_NE(query, nullptr);
    query->Settings.DatabaseName = "Db";
    query->Settings.SQL = QStringLiteral("insert into log (step) values ('%1')").arg(step);
    query->ApplySettings();
  }

  // A running timer "Timer1" on form that runs onTick every intervalMs.
  static void AddTimer(TKivoForm& form, int intervalMs, TKvActions onTick) {
    TKvObject* o = AddKvObject(*form.PanelObject, otTimer, 8, &form, 8);
    ASSERT_NE(o, nullptr);
    o->ObjectName = "Timer1";
    auto* timer = dynamic_cast<TKvTimer*>(o->ObjectControl.get());
    ASSERT_NE(timer, nullptr);
    timer->SetInterval(intervalMs);
    timer->SetEnabled(true);
    o->OnMouseUpActions = std::move(onTick);
  }

  static void AddForm(const QString& name, const std::function<void(TKivoForm&)>& build) {
    TKivoForm design;
    design.InitForm(name);
    build(design);
    auto record = std::make_unique<TFormData>();
    record->FormName = name;
    EXPECT_TRUE(SaveToFormData(design, *record));
    KivoProject().Forms.push_back(std::move(record));
  }

  // "Finale": logs "modal" when shown and closes itself at once.
  static void AddFinaleForm() {
    AddForm("Finale", [](TKivoForm& f) {
      AddLogQuery(f, "LogModal", "modal");
      f.Settings.OnShowActions = Of(MakeAction(ctExecuteSQL, "LogModal"), MakeAction(ctCloseForm));
    });
  }

  void AddConnection(bool connected) {
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Db";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = database_;
    connection->Settings.DBConnected = connected;
    // The writer stores the live state: a connection stored open is open here.
    if (connected) EXPECT_TRUE(connection->DoOpen(1));
    DBConnections().push_back(std::move(connection));
  }

  // Appends the project built so far to a copy of the program under a name of its own
  // (so it starts as a runtime), runs it and collects what it did.
  QString BuildApp() {
    const QString app = dir_.filePath("shopdesk");
    EXPECT_TRUE(QFile::copy(QStringLiteral(OVARO_PROGRAM), app));
    QFile::setPermissions(app, QFile::permissions(app) | QFileDevice::ExeOwner);
    {
      test::ScopedScriptedUi ui;
      EXPECT_TRUE(AppendProjectToExecutable(app, QString()));
      EXPECT_TRUE(ui.requests().empty());
    }
    ResetProject(false, atNormal);
    return app;
  }

  QStringList Steps() {
    QStringList steps;
    QSqlQuery q(QSqlDatabase::database(checker_));
    EXPECT_TRUE(q.exec("select step from log order by id"));
    while (q.next()) steps << q.value(0).toString();
    return steps;
  }

  TRunResult Run() {
    TRunResult result;
    const QString app = BuildApp();

    const QString script = dir_.filePath("answers.txt");
    const QString log = dir_.filePath("boxes.log");
    QFile answers(script);
    EXPECT_TRUE(answers.open(QIODevice::WriteOnly));
    answers.write("ok\nok\n");
    answers.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OVARO_UI_SCRIPT", script);
    env.insert("OVARO_UI_LOG", log);
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    // Leak reports of Qt's plugins at exit are not what these tests judge.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(app, {});
    EXPECT_TRUE(p.waitForStarted(10000));
    // A hung application fails the test instead of hanging it.
    result.finished = p.waitForFinished(60000);
    if (!result.finished) {
      p.kill();
      p.waitForFinished(10000);
    }
    result.exitCode = p.exitCode();
    result.exitStatus = p.exitStatus();
    result.output = QString::fromLocal8Bit(p.readAll());

    result.steps = Steps();
    QFile boxes(log);
    if (boxes.open(QIODevice::ReadOnly))
      for (const QByteArray& line : boxes.readAll().split('\n'))
        if (!line.isEmpty()) result.boxes << QString::fromUtf8(line);
    return result;
  }

  QTemporaryDir dir_;
  QString database_;
  const QString checker_ = "built-application-checker";
};

TEST_F(BuiltApplicationTest, RunsFromItsStartListThroughItsWindowsToItsExitList) {
  KivoProject().AppTitle = "Shop Desk";
  AddConnection(false);
  AddForm("Main", [](TKivoForm& f) {
    AddLogQuery(f, "LogShow", "show");
    AddLogQuery(f, "LogTimer", "timer");
    AddLogQuery(f, "LogClose", "close");
    AddTimer(f, 300, Of(MakeAction(ctExecuteSQL, "LogTimer"), MakeAction(ctCloseForm)));
    f.Settings.OnShowActions = Of(MakeAction(ctExecuteSQL, "LogShow"));
    f.Settings.OnCloseActions = Of(MakeAction(ctExecuteSQL, "LogClose"));
  });
  AddFinaleForm();
  // The start list opens the database; a query and a message there have no window to
  // act in and do nothing.
  KivoProject().OnStartActions =
      Of(MakeAction(ctDatabase, "Db", {}, {}, {}, false, 0), MakeAction(ctExecuteSQL, "LogShow"),
         MakeAction(ctMessage, "[Constant String]", {}, "hello", {}, false, 1));
  KivoProject().OnExitActions = Of(MakeAction(ctShowFormModal, "Finale"));

  const TRunResult r = Run();
  ASSERT_TRUE(r.finished) << r.output.toStdString();
  EXPECT_EQ(r.exitStatus, QProcess::NormalExit) << r.output.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
  EXPECT_EQ(r.steps, (QStringList{"show", "timer", "close", "modal"})) << r.output.toStdString();
  EXPECT_EQ(r.boxes, QStringList()) << r.output.toStdString();
}

// A question from a timer waits in the main loop with a real box nobody can answer (no
// scripted boxes): SIGTERM closes it, leaves every loop and ends the application with
// status 0.
TEST_F(BuiltApplicationTest, SigtermEndsTheApplicationWhileAQuestionWaits) {
  AddConnection(true);
  AddForm("Main", [](TKivoForm& f) {
    AddLogQuery(f, "LogTimer", "timer");
    // Yes/No: a box that has no plain way to be closed.
    AddTimer(f, 1000,
             Of(MakeAction(ctExecuteSQL, "LogTimer"), MakeAction(ctMessage, "[Constant String]", {}, "Go on?", {}, false, 3)));
  });
  const QString app = BuildApp();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("OVARO_UI_SCRIPT");
  env.remove("OVARO_UI_LOG");
  env.insert("HOME", dir_.path());
  env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(app, {});
  ASSERT_TRUE(p.waitForStarted(10000));
  for (int i = 0; i < 600 && Steps().isEmpty() && p.state() == QProcess::Running; ++i) QThread::msleep(100);
  ASSERT_EQ(Steps(), QStringList{"timer"}) << p.readAll().toStdString();
  ::kill(p.processId(), SIGTERM);
  const bool ended = p.waitForFinished(30000);
  if (!ended) {
    p.kill();
    p.waitForFinished(10000);
  }
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAll().toStdString();
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  EXPECT_EQ(Steps(), QStringList{"timer"}) << "no second tick ran a second box";
}

TEST_F(BuiltApplicationTest, ExitAsTheSecondStartActionEndsBeforeAnyWindow) {
  AddConnection(true);  // opened by the project reader
  AddForm("Main", [](TKivoForm& f) {
    AddLogQuery(f, "LogShow", "show");
    f.Settings.OnShowActions = Of(MakeAction(ctExecuteSQL, "LogShow"));
  });
  AddFinaleForm();
  KivoProject().OnStartActions = Of(MakeAction(ctShowFormModal, "Finale"), MakeAction(ctExit),
                                    MakeAction(ctShowFormModal, "Finale"));
  KivoProject().OnExitActions = Of(MakeAction(ctShowFormModal, "Finale"));

  const TRunResult r = Run();
  ASSERT_TRUE(r.finished) << r.output.toStdString();
  EXPECT_EQ(r.exitStatus, QProcess::NormalExit) << r.output.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
  // The first action ran once; the third did not; no main window showed, so neither its
  // OnShow nor the exit list (which belongs to the main window's closing) ran.
  EXPECT_EQ(r.steps, QStringList{"modal"}) << r.output.toStdString();
  EXPECT_EQ(r.boxes, QStringList()) << r.output.toStdString();
}

}  // namespace
}  // namespace ovaro

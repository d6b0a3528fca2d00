// Live connections: building the stored string, opening at each reporting level with the
// exact boxes, real SQLite files and the real test PostgreSQL server, data sets closed
// first, one thread per connection.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>

#include "data/connection_test_support.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "platform/byte_stream.h"
#include "support/fixture_builder.h"
#include "support/pg_test_server.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeSQLiteFile;
using test::ScopedMode;
using test::ScopedScriptedUi;

// Sets where the project file or the program lives for one test.
class ScopedPaths {
 public:
  // Reads the current project file path and program folder into the members before overwriting
  // them, so the destructor can put back exactly what was in force. Tests pass an empty QString
  // for a path that is meant to be unset, as in a project that was never saved.
  ScopedPaths(const QString& sourceFile, const QString& programFolder)
      : source_(ProcessState().sourceFilePath), program_(ProcessState().programFolder) {
    ProcessState().sourceFilePath = sourceFile;
    ProcessState().programFolder = programFolder;
  }
  // Restores both paths unconditionally, so the next test in the same process starts from the
  // earlier state even when a failed ASSERT returned from the test early.
  ~ScopedPaths() {
    ProcessState().sourceFilePath = source_;
    ProcessState().programFolder = program_;
  }

 private:
  QString source_, program_;
};

// A data set stand-in: notes when it is told to close and whether the database was
// still open at that moment.
class TRecordingClient : public TConnectionClient {
 public:
  // Counts each notification and records whether the database was still open at that moment. When
  // unregisterOnClose is set, the client removes itself from inside the notification, which lets a
  // test watch the connection's list change while it is closing.
  void ConnectionClosing() override {
    ++closings;
    openWhenTold = Connection() && Connection()->Database().isOpen();
    if (unregisterOnClose) Connection()->UnregisterDataSet(this);
  }
  // Incremented once per ConnectionClosing call; ClosingTellsDataSetsFirst expects 1 after DoClose
  // and 2 after the connection is also destroyed.
  int closings = 0;
  bool openWhenTold = false;
  bool unregisterOnClose = false;
};

// Returns -1 when the query fails or yields no row, so a bad file or missing table fails the
// comparison instead of reading an empty value. The tests expect the count passed to
// MakeSQLiteFile for that file.
int CountRows(const QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) || !q.next()) return -1;
  return q.value(0).toInt();
}

// Joins each request's title and text with '|', so a failed assertion prints every box that was
// asked for.
QStringList Texts(const std::vector<TMessageRequest>& requests) {
  QStringList out;
  for (const auto& r : requests) out << r.title + QLatin1Char('|') + r.text;
  return out;
}

// ASSERT_EQ inside a void helper returns only from this helper: on a wrong count the field checks
// are skipped, but the calling test carries on. Every box checked here must offer only the OK
// button.
void ExpectOneBox(const ScopedScriptedUi& ui, const QString& text, const QString& title, TMsgIcon icon) {
  const auto requests = ui.requests();
  ASSERT_EQ(requests.size(), 1u) << Texts(requests).join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(requests[0].text, text);
  EXPECT_EQ(requests[0].title, title);
  EXPECT_EQ(requests[0].icon, icon);
  EXPECT_EQ(requests[0].buttons, mbOk);
}

class ConnectionOpenTest : public ::testing::Test {
 protected:
  // Builds project folder P holding db/a.db with 3 rows and a.db with 2 rows. The different counts
  // let a test tell which file a relative name actually opened.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    project_ = dir_.filePath(QStringLiteral("P"));
    ASSERT_TRUE(QDir().mkpath(project_ + QStringLiteral("/db")));
    ASSERT_TRUE(MakeSQLiteFile(project_ + QStringLiteral("/db/a.db"), 3));
    ASSERT_TRUE(MakeSQLiteFile(project_ + QStringLiteral("/a.db"), 2));
  }

  // Returns an unopened connection with only its name, type and stored text set. The default name
  // "Shop" is the one the failure boxes quote.
  std::unique_ptr<TKvDBConnection> Make(TDBConnectionType type, const QString& text,
                                        const QString& name = QStringLiteral("Shop")) {
    auto c = std::make_unique<TKvDBConnection>();
    c->Settings.DBConnectionName = name;
    c->Settings.DBConnectionType = type;
    c->Settings.DBConnectionString = text;
    return c;
  }

  QTemporaryDir dir_;
  QString project_;
};

// In the designer, relative names resolve against the folder of the saved project file; no program
// folder is set here.
TEST_F(ConnectionOpenTest, RelativeFileNamesStartAtTheSavedProjectsFolder) {
  ScopedScriptedUi ui;
  ScopedMode designer(ScopedMode::Designer);
  ScopedPaths paths(project_ + QStringLiteral("/shop.kvp"), QString());
  struct Case {
    const char* stored;
    const char* file;
    int rows;
  };
  // Both separators are accepted, and a leading backslash or ".\" both mean the project folder.
  // ".." is collapsed: ".\db\..\a.db" becomes project_ + "/a.db", which opens the 2-row file.
  const Case cases[] = {
      {"\\db\\a.db", "/db/a.db", 3},
      {".\\a.db", "/a.db", 2},
      {"\\db/a.db", "/db/a.db", 3},
      {".\\db\\..\\a.db", "/a.db", 2},
  };
  for (const Case& c : cases) {
    auto conn = Make(dctAccess, QString::fromLatin1(c.stored));
    ASSERT_TRUE(conn->DoOpen(1)) << c.stored << " " << conn->LastError().toStdString();
    // The built string is a fixed provider prefix plus "Data Source=" and the absolute path with
    // forward slashes; for "\db\a.db" that is project_ + "/db/a.db".
    EXPECT_EQ(conn->ConnectionString,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + project_ + QLatin1String(c.file));
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(CountRows(conn->Database()), c.rows) << c.stored;
    // Whatever provider the stored string names, the file is opened through Qt's SQLite driver.
    EXPECT_EQ(conn->Resolved().DriverName, QStringLiteral("QSQLITE"));
  }
  EXPECT_TRUE(ui.requests().empty()) << Texts(ui.requests()).join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConnectionOpenTest, RelativeFileNamesStartAtTheProgramsFolderAtRunTime) {
  ScopedScriptedUi ui;
  ScopedMode desktop(ScopedMode::Desktop);
  // The source file path points to an unrelated place, so only the program folder can explain a
  // successful open.
  ScopedPaths paths(QStringLiteral("/nowhere/app"), project_);
  auto conn = Make(dctAccess, QStringLiteral("\\db\\a.db"));
  ASSERT_TRUE(conn->DoOpen(1));
  EXPECT_EQ(CountRows(conn->Database()), 3);
  // A leading slash is an absolute name, read as it stands.
  auto absolute = Make(dctAccess, project_ + QStringLiteral("/a.db"));
  ASSERT_TRUE(absolute->DoOpen(1));
  EXPECT_EQ(CountRows(absolute->Database()), 2);
  EXPECT_TRUE(ui.requests().empty());
}

// With no saved project, the designer refuses relative names. At levels 1, 2 and -1 it shows one
// information box and returns false rather than raising, unlike the connection failures in
// FailuresAtEachLevel.
TEST_F(ConnectionOpenTest, NeverSavedProjectRefusesRelativeNamesInTheDesigner) {
  ScopedMode designer(ScopedMode::Designer);
  ScopedPaths paths(QString(), project_);
  for (int level : {1, 2, -1}) {
    ScopedScriptedUi ui;
    auto conn = Make(dctAccess, QStringLiteral("\\db\\a.db"));
    EXPECT_FALSE(conn->DoOpen(level)) << level;
    EXPECT_FALSE(conn->IsConnected());
    ExpectOneBox(ui, QStringLiteral("The project has never be saved. Relative directory \"\\db\\a.db\" can not work."),
                 QStringLiteral("Database Connection"), TMsgIcon::Information);
  }
  // Level 0 refuses the same way but shows nothing.
  ScopedScriptedUi quiet;
  EXPECT_FALSE(Make(dctAccess, QStringLiteral(".\\a.db"))->DoOpen(0));
  EXPECT_TRUE(quiet.requests().empty());
}

TEST_F(ConnectionOpenTest, MissingFilesAndMissingSettingsAreReportedExactly) {
  ScopedMode designer(ScopedMode::Designer);
  ScopedPaths paths(project_ + QStringLiteral("/shop.kvp"), QString());
  {
    ScopedScriptedUi ui;
    // The box quotes the resolved absolute path, not the stored relative text.
    auto conn = Make(dctAccess, QStringLiteral("\\db\\gone.mdb"));
    EXPECT_FALSE(conn->DoOpen(1));
    ExpectOneBox(ui, QStringLiteral("Database connection file \"%1/db/gone.mdb\" can not be found.").arg(project_),
                 QStringLiteral("Database Connection"), TMsgIcon::Information);
  }
  {
    ScopedScriptedUi ui;
    auto conn = Make(dctFile, project_ + QStringLiteral("/none.udl"));
    EXPECT_FALSE(conn->DoOpen(2));  // a missing file is a missing setting: no exception
    ExpectOneBox(ui, QStringLiteral("Database connection file \"%1/none.udl\" can not be found.").arg(project_),
                 QStringLiteral("Database Connection"), TMsgIcon::Information);
  }
  for (int level : {1, 2}) {
    ScopedScriptedUi ui;
    // An empty stored string is a missing setting: the box is titled "Information" and quotes the
    // connection's name, not its text.
    auto conn = Make(dctString, QString(), QStringLiteral("Orders"));
    EXPECT_FALSE(conn->DoOpen(level));
    ExpectOneBox(ui, QStringLiteral("Database connection property is missing \"Orders\"."), QStringLiteral("Information"),
                 TMsgIcon::Information);
  }
  {
    // Level 0 shows nothing; the empty string then simply fails to resolve.
    ScopedScriptedUi ui;
    EXPECT_FALSE(Make(dctString, QString())->DoOpen(0));
    // A missing file at level 0 also fails silently.
    EXPECT_FALSE(Make(dctAccess, QStringLiteral("\\db\\gone.mdb"))->DoOpen(0));
    EXPECT_TRUE(ui.requests().empty());
  }
}

TEST_F(ConnectionOpenTest, FailuresAtEachLevel) {
  ScopedMode desktop(ScopedMode::Desktop);
  // The provider is one the resolver does not support. The embedded password lets the test check
  // that it never reaches a message.
  const QString unsupported = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Password=Tr0ub4dor&3");
  {
    ScopedScriptedUi ui;
    auto conn = Make(dctString, unsupported);
    // Level 1 shows only a generic error box naming the connection. LastError keeps the detailed
    // reason, with the password value replaced by "***".
    EXPECT_FALSE(conn->DoOpen(1));
    ExpectOneBox(ui, QStringLiteral("Failed to connect database \"Shop\"."), QStringLiteral("Information"),
                 TMsgIcon::Error);
    EXPECT_EQ(conn->LastError(),
              QStringLiteral("Unsupported connection string: Provider=SQLOLEDB;Data Source=srv;Password=***"));
  }
  // Every level other than 0 and 1 raises EDatabaseError instead of showing a box. Even -1 raises
  // here, while -1 only returned false for the missing-setting cases.
  for (int level : {2, 3, -1, -200}) {
    ScopedScriptedUi ui;
    auto conn = Make(dctString, unsupported);
    try {
      conn->DoOpen(level);
      // ADD_FAILURE records the failure but lets the loop go on to the box and connection checks.
      ADD_FAILURE() << "level " << level << " did not raise";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Unsupported connection string: Provider=SQLOLEDB;Data Source=srv;Password=***"));
      // what() is checked as well as Message(), so the password stays out of both forms of the
      // error.
      EXPECT_FALSE(QString::fromStdString(e.what()).contains(QStringLiteral("Tr0ub4dor")));
    }
    EXPECT_TRUE(ui.requests().empty()) << level;
    EXPECT_FALSE(conn->IsConnected());
  }
  {
    ScopedScriptedUi ui;
    EXPECT_FALSE(Make(dctString, unsupported)->DoOpen(0));
    EXPECT_TRUE(ui.requests().empty());
  }
}

// Web mode suppresses every box. Level 1 still just returns false, and level 2 still raises.
TEST_F(ConnectionOpenTest, WebApplicationsShowNoBoxesButStillRaise) {
  ScopedMode web(ScopedMode::Web);
  // There is no saved project, but the program folder is set, as it would be for a server at run
  // time.
  ScopedPaths paths(QString(), project_);
  ScopedScriptedUi ui;
  EXPECT_FALSE(Make(dctString, QStringLiteral("Provider=Nope"))->DoOpen(1));
  EXPECT_FALSE(Make(dctString, QString())->DoOpen(1));
  EXPECT_FALSE(Make(dctAccess, QStringLiteral("\\db\\gone.mdb"))->DoOpen(1));
  EXPECT_THROW(Make(dctString, QStringLiteral("Provider=Nope"))->DoOpen(2), EDatabaseError);
  EXPECT_TRUE(ui.requests().empty()) << Texts(ui.requests()).join(QLatin1Char('\n')).toStdString();
  // At run time in a web application the program's folder still serves relative names.
  auto conn = Make(dctAccess, QStringLiteral(".\\a.db"));
  EXPECT_TRUE(conn->DoOpen(1));
}

TEST_F(ConnectionOpenTest, OpeningTwiceReturnsFalseAndReopenOpensAgain) {
  ScopedScriptedUi ui;
  ScopedMode desktop(ScopedMode::Desktop);
  auto conn = Make(dctAccess, project_ + QStringLiteral("/a.db"));
  ASSERT_TRUE(conn->DoOpen(1));
  // The Qt connection name is taken now so its registration can still be checked after close and
  // destruction.
  const QString name = conn->QtConnectionName();
  EXPECT_TRUE(QSqlDatabase::contains(name));
  // Opening an already open connection returns false and leaves it connected; Open(true) behaves
  // the same way.
  EXPECT_FALSE(conn->DoOpen(1));
  EXPECT_FALSE(conn->Open(true));
  EXPECT_TRUE(conn->IsConnected());
  // DoReopen closes and opens again; the row count afterwards shows the same file is back.
  conn->DoReopen(1);
  EXPECT_TRUE(conn->IsConnected());
  EXPECT_EQ(CountRows(conn->Database()), 2);
  conn->DoClose();
  EXPECT_FALSE(conn->IsConnected());
  // DoClose removes the named registration from QSqlDatabase, and Database() then returns an
  // invalid handle.
  EXPECT_FALSE(QSqlDatabase::contains(name));
  EXPECT_FALSE(conn->Database().isValid());
  conn->DoClose();  // closing a closed connection does nothing
  // Open(false) opens a closed connection and returns true. Destroying it while open then removes
  // the registration as well.
  EXPECT_TRUE(conn->Open(false));
  conn.reset();
  EXPECT_FALSE(QSqlDatabase::contains(name));
  EXPECT_TRUE(ui.requests().empty());
}

TEST_F(ConnectionOpenTest, DataLinkFileKindOpensTheDatabaseItNames) {
  ScopedScriptedUi ui;
  ScopedMode designer(ScopedMode::Designer);
  ScopedPaths paths(project_ + QStringLiteral("/shop.kvp"), QString());
  QString error;
  // Written as the original platform writes them: UTF-16LE with BOM, header, comment, init line.
  ASSERT_TRUE(WriteDataLinkFile(project_ + QStringLiteral("/shop.udl"),
                                QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db\\a.db;Persist Security "
                                               "Info=False")
                                    .replace(QLatin1Char('\\'), QLatin1Char('/')),
                                &error));
  // The dctFile kind reads the data link file. Its relative Data Source "db/a.db" resolves to the
  // project's 3-row file, which sits in the same folder as the file.
  auto conn = Make(dctFile, QStringLiteral("\\shop.udl"));
  ASSERT_TRUE(conn->DoOpen(1)) << conn->LastError().toStdString();
  // For this kind, the stored ConnectionString is "FILE NAME=" plus the absolute path of the data
  // link file, not the database it names.
  EXPECT_EQ(conn->ConnectionString, QStringLiteral("FILE NAME=") + project_ + QStringLiteral("/shop.udl"));
  EXPECT_EQ(CountRows(conn->Database()), 3);
  EXPECT_TRUE(ui.requests().empty());
}

TEST_F(ConnectionOpenTest, ClosingTellsDataSetsFirst) {
  ScopedMode desktop(ScopedMode::Desktop);
  auto conn = Make(dctAccess, project_ + QStringLiteral("/a.db"));
  ASSERT_TRUE(conn->DoOpen(0));
  TRecordingClient a, b;
  auto gone = std::make_unique<TRecordingClient>();
  conn->RegisterDataSet(&a);
  conn->RegisterDataSet(&b);
  conn->RegisterDataSet(&b);  // registering twice keeps one entry
  conn->RegisterDataSet(gone.get());
  // b will leave the list while it is being told. The counts below show that a and b are still
  // each notified exactly once.
  b.unregisterOnClose = true;
  EXPECT_EQ(conn->DataSetCount(), 3u);
  gone.reset();  // a data set that goes unregisters itself
  EXPECT_EQ(conn->DataSetCount(), 2u);
  conn->DoClose();
  EXPECT_EQ(a.closings, 1);
  EXPECT_EQ(b.closings, 1);
  // Both clients saw the database still open, so they are told before the database itself closes.
  EXPECT_TRUE(a.openWhenTold);
  EXPECT_TRUE(b.openWhenTold);
  // After closing, a stays registered and keeps its connection pointer, while b has removed
  // itself.
  EXPECT_EQ(conn->DataSetCount(), 1u);
  EXPECT_EQ(a.Connection(), conn.get());
  // A connection that goes first leaves its data sets unattached, not dangling.
  ASSERT_TRUE(conn->DoOpen(0));
  conn.reset();
  // Destruction notifies a again and clears its connection pointer, so a is left unattached.
  EXPECT_EQ(a.closings, 2);
  EXPECT_EQ(a.Connection(), nullptr);
}

TEST_F(ConnectionOpenTest, AConnectionIsUsedOnlyOnTheThreadThatOpenedIt) {
  ScopedMode desktop(ScopedMode::Desktop);
  auto conn = Make(dctAccess, project_ + QStringLiteral("/a.db"));
  ASSERT_TRUE(conn->DoOpen(0));
  QString databaseError, closeError;
  bool connectedThere = false;
  // The other thread may read IsConnected, but calling Database() or DoClose there raises
  // EDatabaseError with the connection's name.
  std::thread other([&] {
    try {
      conn->Database();
    } catch (const EDatabaseError& e) {
      databaseError = e.Message();
    }
    connectedThere = conn->IsConnected();
    try {
      conn->DoClose();
    } catch (const EDatabaseError& e) {
      closeError = e.Message();
    }
  });
  // Joining before the checks makes the strings and flag written by the thread visible to this
  // one.
  other.join();
  EXPECT_EQ(databaseError,
            QStringLiteral("Database connection \"Shop\" belongs to another thread and can not be used here."));
  EXPECT_EQ(closeError,
            QStringLiteral("Database connection \"Shop\" belongs to another thread and can not be closed here."));
  EXPECT_TRUE(connectedThere);
  // The refused close on the other thread leaves the connection open and usable on its own thread.
  EXPECT_TRUE(conn->IsConnected());
  EXPECT_EQ(CountRows(conn->Database()), 2);
}

// Each instance gets a distinct Qt connection name with a fixed prefix, and LoginPrompt starts out
// false.
TEST_F(ConnectionOpenTest, EachConnectionHasItsOwnQtName) {
  TKvDBConnection a, b;
  EXPECT_NE(a.QtConnectionName(), b.QtConnectionName());
  EXPECT_TRUE(a.QtConnectionName().startsWith(QStringLiteral("ovaro-conn-")));
  EXPECT_FALSE(a.Settings.LoginPrompt);
  // RegisterDataLayer makes NewDBConnection produce TKvDBConnection. Resetting the factory to
  // nullptr afterwards keeps later tests from inheriting it.
  RegisterDataLayer();
  std::unique_ptr<TKvDBConnectionBase> made = NewDBConnection();
  EXPECT_NE(dynamic_cast<TKvDBConnection*>(made.get()), nullptr);
  SetDBConnectionFactory(nullptr);
}

TEST_F(ConnectionOpenTest, AProjectStoredConnectedOpensItsConnectionsWhenRead) {
  ScopedScriptedUi ui;
  ScopedMode desktop(ScopedMode::Desktop);
  RegisterDataLayer();
  // One empty form and two connections keep the saved body small. The forms are present only
  // because the fixture writes them.
  test::TFixtureOptions options;
  options.forms = 1;
  options.objectsPerForm = 0;
  options.connections = 2;
  test::BuildFixtureProject(options);
  // The first is open when saved, the second is not; the flag written is the live state.
  for (size_t i = 0; i < 2; ++i) {
    auto live = Make(dctAccess, project_ + QStringLiteral("/a.db"), QStringLiteral("Live%1").arg(i));
    if (i == 0) {
      ASSERT_TRUE(live->DoOpen(1));
    }
    // The fixture's connections are replaced by live ones named Live0 and Live1; only Live0 has
    // been opened.
    DBConnections()[i] = std::move(live);
  }
  const QByteArray bytes = test::WriteFixtureBody();
  // ResetProject drops the connections, as the next assertion checks. Reading must therefore
  // create them anew.
  ResetProject(false, atNormal);
  ASSERT_TRUE(DBConnections().empty());

  TMemoryStream s(bytes);
  // Reading the body reopens the connection that was saved open. A count of 2 shows it reached the
  // same a.db.
  ASSERT_TRUE(ReadProjectBody(&s));
  ASSERT_EQ(DBConnections().size(), 2u);
  auto* first = dynamic_cast<TKvDBConnection*>(DBConnections()[0].get());
  auto* second = dynamic_cast<TKvDBConnection*>(DBConnections()[1].get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->IsConnected());
  EXPECT_EQ(CountRows(first->Database()), 2);
  EXPECT_FALSE(second->IsConnected());
  // (The fixture's forms hold kinds this test does not register; only their box may show.)
  for (const QString& t : Texts(ui.requests())) EXPECT_FALSE(t.contains(QStringLiteral("atabase"))) << t.toStdString();
  const QString name = first->QtConnectionName();
  // Resetting the project closes the reopened connection and removes its Qt registration.
  ResetProject(false, atNormal);
  EXPECT_FALSE(QSqlDatabase::contains(name));
  SetDBConnectionFactory(nullptr);
}

TEST_F(ConnectionOpenTest, TheLoginLogNeverHoldsThePassword) {
  const QString log = dir_.filePath(QStringLiteral("ui.log"));
  ScriptedUiServices scripted;
  // No script file is loaded; the second argument names the log that every login request is
  // written to.
  ASSERT_TRUE(scripted.LoadScript(QString(), log));
  scripted.QueueLogin({true, QStringLiteral("clerk"), QStringLiteral("Pa55-Secret")});
  QString user = QStringLiteral("offered"), password;
  ASSERT_TRUE(scripted.Login(&user, &password, QStringLiteral("Database Login")));
  EXPECT_EQ(user, QStringLiteral("clerk"));
  EXPECT_EQ(password, QStringLiteral("Pa55-Secret"));
  EXPECT_FALSE(scripted.Login(&user, &password, QStringLiteral("Again")));  // the queue ran dry
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // Each line records the dialog title and the user offered at call time: "offered" first, then
  // "clerk", which the first login wrote back. Each line ends in accepted or refused, and no line
  // holds the password.
  EXPECT_EQ(text, QStringLiteral("login\tDatabase Login\toffered\t0\taccepted\nlogin\tAgain\tclerk\t0\trefused\n"));
  EXPECT_FALSE(text.contains(QStringLiteral("Pa55")));
}

// ---- PostgreSQL ------------------------------------------------------------------

class PgConnectionTest : public ConnectionOpenTest {
 protected:
  // Reuses the SQLite setup from the base fixture, then gets a database from CreatePgTestDatabase
  // and the test server's host, port and user.
  void SetUp() override {
    ConnectionOpenTest::SetUp();
    database_ = test::CreatePgTestDatabase(QStringLiteral("conn"));
    const auto& server = test::PgTestServer();
    host_ = server.Host;
    port_ = server.Port;
    user_ = server.User;
  }
  QString database_, host_, user_;
  int port_ = 0;
};

TEST_F(PgConnectionTest, LiteralStringsOpenTheServer) {
  ScopedScriptedUi ui;
  ScopedMode designer(ScopedMode::Designer);
  // Five spellings of the same target: provider-style keys, a second provider-style form with
  // Host, Database and UID, the helper's string, keyword=value pairs with quoted values, and a
  // URI.
  const QStringList strings = {
      QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4")
          .arg(host_)
          .arg(port_)
          .arg(database_, user_),
      QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;UID=%4").arg(host_).arg(port_).arg(database_, user_),
      test::PgTestConnectionString(database_),
      QStringLiteral("host='%1' port=%2 dbname='%3' user=%4 application_name='ovaro test'")
          .arg(host_)
          .arg(port_)
          .arg(database_, user_),
      QStringLiteral("postgresql://%4@%1:%2/%3").arg(host_).arg(port_).arg(database_, user_),
  };
  for (const QString& s : strings) {
    auto conn = Make(dctString, s);
    // The timeout setting must appear in the resolved driver options as connect_timeout=7 for
    // every spelling.
    conn->Settings.ConnectionTimeout = 7;
    // Level 2 is used so that a failed resolution raises with its reason instead of showing a box.
    ASSERT_TRUE(conn->DoOpen(2)) << s.toStdString();
    EXPECT_EQ(conn->Resolved().DriverName, QStringLiteral("QPSQL"));
    EXPECT_TRUE(conn->Resolved().ConnectOptions.contains(QStringLiteral("connect_timeout=7")));
    QSqlQuery q(conn->Database());
    // current_database() confirms that each spelling reached the database created for this test.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_database()")) && q.next());
    EXPECT_EQ(q.value(0).toString(), database_);
  }
  EXPECT_TRUE(ui.requests().empty());
}

TEST_F(PgConnectionTest, RefusedLoginFailsWithTheExactMessageAndNoPassword) {
  ScopedMode designer(ScopedMode::Designer);
  const QString secret = QStringLiteral("S3cret-Pa55word");
  // The server does not accept this user, so the open fails after a real connection attempt.
  const QString text = QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=nobody_here;Password=%4")
                           .arg(host_)
                           .arg(port_)
                           .arg(database_, secret);
  {
    ScopedScriptedUi ui;
    auto conn = Make(dctString, text, QStringLiteral("Remote"));
    EXPECT_FALSE(conn->DoOpen(1));
    ExpectOneBox(ui, QStringLiteral("Failed to connect database \"Remote\"."), QStringLiteral("Information"),
                 TMsgIcon::Error);
    EXPECT_FALSE(conn->LastError().isEmpty());
    // Neither LastError nor the resolved description may contain the password, even though the
    // server's failure text is passed on.
    EXPECT_FALSE(conn->LastError().contains(secret));
    EXPECT_FALSE(conn->Resolved().Describe().contains(secret));
    // A failed open leaves no named registration behind in QSqlDatabase.
    EXPECT_FALSE(QSqlDatabase::contains(conn->QtConnectionName()));
  }
  {
    ScopedScriptedUi ui;
    auto conn = Make(dctString, text, QStringLiteral("Remote"));
    try {
      conn->DoOpen(2);
      ADD_FAILURE() << "level 2 did not raise";
    } catch (const EDatabaseError& e) {
      // At level 2, the raised message carries the server's reason, which names the user, but not
      // the password.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("nobody_here"))) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(secret));
    }
    EXPECT_TRUE(ui.requests().empty());
  }
}

TEST_F(PgConnectionTest, LoginPromptAsksForUserAndPassword) {
  ScopedMode designer(ScopedMode::Designer);
  const QString text = QStringLiteral("host=%1 port=%2 dbname=%3 user=nobody_here").arg(host_).arg(port_).arg(database_);
  {
    ScopedScriptedUi ui;
    // The queued answer supplies the server's real user in place of the unknown one stored in the
    // string.
    ui.ui().QueueLogin({true, user_, QStringLiteral("any-password")});
    auto conn = Make(dctString, text);
    conn->Settings.LoginPrompt = true;
    ASSERT_TRUE(conn->DoOpen(1)) << conn->LastError().toStdString();
    const auto logins = ui.ui().LoginRequests();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].title, QStringLiteral("Database Login"));
    // The dialog is offered the user from the stored string. current_user then shows that the
    // answered user replaced it.
    EXPECT_EQ(logins[0].offeredUser, QStringLiteral("nobody_here"));
    QSqlQuery q(conn->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_user")) && q.next());
    EXPECT_EQ(q.value(0).toString(), user_);
    EXPECT_TRUE(ui.requests().empty());
  }
  {
    // A refused login is a failed opening.
    ScopedScriptedUi ui;
    // A refused answer makes the open fail with LastError "Login cancelled." and the usual failure
    // box.
    ui.ui().QueueLogin({false, QString(), QString()});
    auto conn = Make(dctString, text);
    conn->Settings.LoginPrompt = true;
    EXPECT_FALSE(conn->DoOpen(1));
    EXPECT_EQ(conn->LastError(), QStringLiteral("Login cancelled."));
    ExpectOneBox(ui, QStringLiteral("Failed to connect database \"Shop\"."), QStringLiteral("Information"),
                 TMsgIcon::Error);
  }
  {
    // A web application's server asks nobody and uses what is stored.
    ScopedMode web(ScopedMode::Web);
    ScopedScriptedUi ui;
    // In web mode, LoginPrompt is ignored: nobody is asked, and the stored credentials open the
    // connection.
    auto conn = Make(dctString, test::PgTestConnectionString(database_));
    conn->Settings.LoginPrompt = true;
    EXPECT_TRUE(conn->DoOpen(1));
    EXPECT_TRUE(ui.ui().LoginRequests().empty());
  }
}

}  // namespace
}  // namespace ovaro

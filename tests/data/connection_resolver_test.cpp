// The connection resolver: stored strings in every form we read, resolved against real
// files in a temporary folder; passwords never in what is described or reported.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "data/connection_resolver.h"
#include "data/connection_test_support.h"

namespace ovaro {
namespace {

using test::MakeSQLiteFile;
using test::ScopedEnv;

// Fixture giving each test its own temporary folder with one real SQLite database in it; the
// folder and every file the tests write there are removed when dir_ is destroyed at the end of the
// test.
class ConnectionResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a usable temporary folder every path below would point nowhere, so the test stops
    // here rather than fail later with file errors that have nothing to do with the resolver.
    ASSERT_TRUE(dir_.isValid());
    // The .mdb name is on purpose: the resolver must judge a file by its content and not its
    // extension, so a Provider= string naming this file still has to resolve to QSQLITE.
    sqlite_ = dir_.filePath(QStringLiteral("shop.mdb"));  // an SQLite file under an Access name
    // MakeSQLiteFile writes table t with two rows; the resolver tests only need the file to exist
    // and to be recognised as SQLite.
    ASSERT_TRUE(MakeSQLiteFile(sqlite_));
  }
  // Absolute path inside the temporary folder; nothing is created, so a missing file can be named
  // too.
  QString Path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  QString sqlite_;
};

// Each case parses one string and checks a single key. Keys match without regard to case, spaces
// around keys and unquoted values are trimmed, a quoted value may hold semicolons, a doubled quote
// inside quotes becomes one, a repeated key keeps its last value, and empty segments between
// semicolons are skipped.
TEST_F(ConnectionResolverTest, ParsesAdoStylePairs) {
  struct Case {
    const char* text;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"Provider=X;Data Source=a.db", "data source", "a.db"},
      {"  provider = X ;  DATA SOURCE =  a b.db  ;", "Data Source", "a b.db"},
      {"Data Source=\"a;b.db\";Provider=X", "data source", "a;b.db"},
      {"Password='it''s';User ID=u", "PASSWORD", "it's"},
      {"Password=\"say \"\"hi\"\"\"", "password", "say \"hi\""},
      {"Extended Properties=\"x='1'\"", "extended properties", "x='1'"},
      {"A=1;A=2", "a", "2"},
      {"Empty=;B=2", "empty", ""},
      {";;B=2;;", "b", "2"},
  };
  for (const Case& c : cases) {
    TConnectionProperties props;
    QString error;
    // ASSERT leaves the whole test at the first string that fails to parse, because the value
    // checks after it would only add noise.
    ASSERT_TRUE(TConnectionProperties::Parse(QString::fromUtf8(c.text), &props, &error)) << c.text << error.toStdString();
    EXPECT_EQ(props.Value(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.text;
    // Has is checked alongside Value so that "Empty=" is shown to be present, not just missing and
    // read back as an empty default.
    EXPECT_TRUE(props.Has(QString::fromUtf8(c.key))) << c.text;
  }
  // Each of these must fail and give a message: a key without '=', a bare key after a valid pair,
  // an empty key, a quote that is never closed, and text after a closing quote.
  const char* broken[] = {"Data Source", "A=1;B", "=x", "A=\"unclosed", "A=\"q\"tail"};
  for (const char* text : broken) {
    QString error;
    TConnectionProperties props;
    EXPECT_FALSE(TConnectionProperties::Parse(QString::fromUtf8(text), &props, &error)) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
}

// Round trip: a value passed through QuoteConnectionValue and parsed back must come out unchanged,
// whether it has a semicolon, a leading space, double quotes or an apostrophe. The trailing ";Z=1"
// shows that the quoting ends where it should and does not swallow the next pair.
TEST_F(ConnectionResolverTest, QuotesValuesOnlyWhenNeededAndReadsThemBack) {
  const QString values[] = {QStringLiteral("/plain/path.db"), QStringLiteral("/a;b/c.db"), QStringLiteral(" lead"),
                            QStringLiteral("say \"x\""), QStringLiteral("it's")};
  for (const QString& v : values) {
    const QString text = QStringLiteral("K=") + QuoteConnectionValue(v) + QStringLiteral(";Z=1");
    TConnectionProperties props;
    ASSERT_TRUE(TConnectionProperties::Parse(text, &props, nullptr)) << text.toStdString();
    EXPECT_EQ(props.Value(QStringLiteral("k")), v);
  }
  // A value that needs no quoting is written as it is, so ordinary paths stay readable in stored
  // strings.
  EXPECT_EQ(QuoteConnectionValue(QStringLiteral("/plain/path.db")), QStringLiteral("/plain/path.db"));
}

TEST_F(ConnectionResolverTest, ResolvesEachFormToItsDriver) {
  struct Case {
    QString text;
    const char* driver;
    QString database;
    const char* host;
    int port;
    const char* user;
    const char* password;
  };
  // This file does not exist: a Provider=SQLite string may name a database that SQLite will
  // create, so it has to resolve without the existence check that turns gone.mdb into an error in
  // the failure test.
  const QString newDb = Path(QStringLiteral("new.sqlite"));
  const std::vector<Case> cases = {
      {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + sqlite_, "QSQLITE", sqlite_, "", -1, "", ""},
      {QStringLiteral("  provider = microsoft.ace.oledb.12.0 ; data source = \"") + sqlite_ + QStringLiteral("\" "),
       "QSQLITE", sqlite_, "", -1, "", ""},
      {QStringLiteral("Driver=QSQLITE;Database=") + sqlite_, "QSQLITE", sqlite_, "", -1, "", ""},
      {QStringLiteral("Provider=SQLite;Data Source=") + newDb, "QSQLITE", newDb, "", -1, "", ""},
      {QStringLiteral("Data Source=") + sqlite_, "QSQLITE", sqlite_, "", -1, "", ""},
      {QStringLiteral("Provider=PostgreSQL;Host=db.example;Port=5433;Database=shop;User ID=alice;Password=s3cr3t!"),
       "QPSQL", QStringLiteral("shop"), "db.example", 5433, "alice", "s3cr3t!"},
      {QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=h1;Initial Catalog=cat;UID=u1;PWD='it''s'"),
       "QPSQL", QStringLiteral("cat"), "h1", -1, "u1", "it's"},
      {QStringLiteral("Driver=QPSQL;Server=h2;dbname=d2;User=u2"), "QPSQL", QStringLiteral("d2"), "h2", -1, "u2", ""},
      {QStringLiteral("host=h3 port=6543 dbname='my db' user=u3 password='p\\'q'"), "QPSQL", QStringLiteral("my db"),
       "h3", 6543, "u3", "p'q"},
      {QStringLiteral("dbname = solo"), "QPSQL", QStringLiteral("solo"), "", -1, "", ""},
      {QStringLiteral("postgresql://u4:p%40ss@h4:5434/d4?sslmode=disable"), "QPSQL", QStringLiteral("d4"), "h4", 5434,
       "u4", "p@ss"},
      {QStringLiteral("postgres://h5/d5"), "QPSQL", QStringLiteral("d5"), "h5", -1, "", ""},
      {QStringLiteral("DSN=Sales;UID=u;PWD=x"), "QODBC", QStringLiteral("DSN=Sales;UID=u;PWD=x"), "", -1, "", ""},
      {QStringLiteral("Driver={PostgreSQL Unicode};Server=h"), "QODBC", QStringLiteral("Driver={PostgreSQL Unicode};Server=h"),
       "", -1, "", ""},
      {QStringLiteral("Provider=MSDASQL;DSN=Stock"), "QODBC", QStringLiteral("DSN=Stock"), "", -1, "", ""},
  };
  for (const Case& c : cases) {
    const TResolvedConnection r = ResolveConnectionString(c.text);
    // ASSERT ends the whole test at the first case that fails to resolve, so the field checks
    // below only ever run on a successful result.
    ASSERT_TRUE(r.Ok) << c.text.toStdString() << " -> " << r.Error.toStdString();
    EXPECT_EQ(r.DriverName, QString::fromLatin1(c.driver)) << c.text.toStdString();
    EXPECT_EQ(r.DatabaseName, c.database) << c.text.toStdString();
    EXPECT_EQ(r.HostName, QString::fromLatin1(c.host)) << c.text.toStdString();
    EXPECT_EQ(r.Port, c.port) << c.text.toStdString();
    EXPECT_EQ(r.UserName, QString::fromLatin1(c.user)) << c.text.toStdString();
    EXPECT_EQ(r.Password, QString::fromUtf8(c.password)) << c.text.toStdString();
    // Describe must begin with the driver name and must never contain the password; when a
    // password is set it shows as password=*** instead.
    const QString described = r.Describe();
    EXPECT_TRUE(described.startsWith(r.DriverName)) << described.toStdString();
    if (!r.Password.isEmpty()) {
      EXPECT_FALSE(described.contains(r.Password)) << described.toStdString();
      EXPECT_TRUE(described.contains(QStringLiteral("password=***"))) << described.toStdString();
    }
    // For ODBC the whole string, PWD pair included, is passed through as DatabaseName, as the DSN
    // case expects, so Describe must mask the password inside that text too.
    if (r.Driver == rdODBC && c.text.contains(QStringLiteral("PWD=x"))) {
      EXPECT_FALSE(described.contains(QStringLiteral("PWD=x"))) << described.toStdString();
    }
  }
}

// TimeoutSeconds becomes each driver's own option: milliseconds for the SQLite busy timeout (30
// becomes 30000), seconds for libpq's connect_timeout, and both the connection and login timeouts
// for ODBC.
TEST_F(ConnectionResolverTest, MapsTheTimeoutToEachDriversOption) {
  TResolveOptions options;
  options.TimeoutSeconds = 30;
  EXPECT_EQ(ResolveConnectionString(QStringLiteral("Data Source=") + sqlite_, options).ConnectOptions,
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
  EXPECT_EQ(ResolveConnectionString(QStringLiteral("host=h dbname=d"), options).ConnectOptions,
            QStringLiteral("connect_timeout=30"));
  EXPECT_EQ(ResolveConnectionString(QStringLiteral("DSN=x"), options).ConnectOptions,
            QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=30;SQL_ATTR_LOGIN_TIMEOUT=30"));
  // The string's own timeout wins; further libpq words pass through quoted.
  EXPECT_EQ(ResolveConnectionString(QStringLiteral("host=h dbname=d connect_timeout=4 sslmode=require"), options)
                .ConnectOptions,
            QStringLiteral("connect_timeout='4';sslmode='require'"));
  // The string names other libpq words but no timeout, so the words come first, quoted, and the
  // timeout from the options is added after them.
  EXPECT_EQ(ResolveConnectionString(QStringLiteral("Provider=PostgreSQL;Host=h;sslmode=disable"), options).ConnectOptions,
            QStringLiteral("sslmode='disable';connect_timeout=30"));
  // No timeout (0, or nonsense below it) leaves the drivers' defaults.
  for (int t : {0, -5}) {
    // Zero and negative timeouts both count as "not set", so ConnectOptions stays empty for all
    // three drivers.
    options.TimeoutSeconds = t;
    EXPECT_TRUE(ResolveConnectionString(QStringLiteral("Data Source=") + sqlite_, options).ConnectOptions.isEmpty());
    EXPECT_TRUE(ResolveConnectionString(QStringLiteral("host=h"), options).ConnectOptions.isEmpty());
    EXPECT_TRUE(ResolveConnectionString(QStringLiteral("DSN=x"), options).ConnectOptions.isEmpty());
  }
  options.TimeoutSeconds = 5;
  // Mode=Read adds the SQLite read-only open flag after the busy timeout, joined by a semicolon; 5
  // seconds becomes 5000.
  EXPECT_EQ(ResolveConnectionString(QStringLiteral("Data Source=") + sqlite_ + QStringLiteral(";Mode=Read"), options)
                .ConnectOptions,
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
}

// Each bad input must give exactly the expected message, and Describe must not show any of the
// secret values. "unclosed" counts as a secret because it begins a password value whose quote is
// never closed.
TEST_F(ConnectionResolverTest, FailsClearlyWithoutShowingPasswords) {
  // A plain text file, used to show that a file which exists but holds no database is rejected by
  // its content.
  QFile text(Path(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("just some text, not a database at all");
  text.close();
  struct Case {
    QString input;
    QString error;
  };
  // Messages that quote the whole unsupported string mask its password, even when parsing stopped
  // partway with the reason given in brackets after it.
  const std::vector<Case> cases = {
      {QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=topsecret"),
       QStringLiteral("Unsupported connection string: Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=***")},
      {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Path(QStringLiteral("gone.mdb")),
       QStringLiteral("Database file \"%1\" can not be found.").arg(Path(QStringLiteral("gone.mdb")))},
      {QStringLiteral("Data Source=") + Path(QStringLiteral("notes.txt")),
       QStringLiteral("Database file \"%1\" is neither an SQLite nor an Access database.").arg(Path(QStringLiteral("notes.txt")))},
      {QStringLiteral("Data Source=") + dir_.path(),
       QStringLiteral("Database file \"%1\" is a folder.").arg(dir_.path())},
      {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="),
       QStringLiteral("The connection string names no database file.")},
      {QStringLiteral("   "), QStringLiteral("The connection string is empty.")},
      {QStringLiteral("Provider=PostgreSQL;Host=h;Port=54x;Password=hunter22"),
       QStringLiteral("PostgreSQL port \"54x\" is not a port number.")},
      {QStringLiteral("Password=hunter22;Data Source"),
       QStringLiteral("Unsupported connection string: Password=*** (\"Data Source\" has no value)")},
      {QStringLiteral("Provider=Nope;Password=\"unclosed"),
       QStringLiteral("Unsupported connection string: Provider=Nope;Password=*** (the value of \"Password\" has no closing "
                      "quote)")},
      {QStringLiteral("FILE NAME=") + Path(QStringLiteral("none.udl")),
       QStringLiteral("Data link file \"%1\" can not be found.").arg(Path(QStringLiteral("none.udl")))},
  };
  for (const Case& c : cases) {
    const TResolvedConnection r = ResolveConnectionString(c.input);
    EXPECT_FALSE(r.Ok) << c.input.toStdString();
    EXPECT_EQ(r.Error, c.error) << c.input.toStdString();
    // Describe is checked on failed results too, for each secret used by any of the cases.
    for (const char* secret : {"topsecret", "hunter22", "unclosed"})
      EXPECT_FALSE(r.Describe().contains(QLatin1String(secret))) << r.Describe().toStdString();
  }
}

// MaskConnectionPasswords works on raw text without needing a valid parse. ODBC strings are cut
// after the PWD pair (braces and the following UID are dropped), libpq words are written back
// quoted, URL passwords are masked in the user part and in the query, text it cannot read is cut
// right after the password key, and text without a password is left as it is.
TEST_F(ConnectionResolverTest, MasksPasswordsInEveryForm) {
  struct Case {
    const char* text;
    const char* masked;
  };
  const Case cases[] = {
      {"Provider=X;Password=abc;User ID=u", "Provider=X;Password=***;User ID=u"},
      {"DSN=x;PWD={a;b};UID=u", "DSN=x;PWD=***"},
      {"Jet OLEDB:Database Password=abc;Data Source=a.mdb", "Jet OLEDB:Database Password=***;Data Source=a.mdb"},
      {"host=h password='p w' user=u", "host='h' password=*** user='u'"},
      {"postgresql://u:secret@h:5/d", "postgresql://u:***@h:5/d"},
      {"postgresql://u@h/d?password=secret", "postgresql://u@h/d?password=***"},
      {"weird ::: password = abc; and more", "weird ::: password =***"},
      {"nothing secret here", "nothing secret here"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MaskConnectionPasswords(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

// A data-link file is written, its bytes are checked, it is read back, and then it is resolved
// through FILE NAME; later it also names another data-link file and finally itself.
TEST_F(ConnectionResolverTest, ReadsDataLinkFilesAndFollowsThemToTheirDatabase) {
  const QString udl = Path(QStringLiteral("shop.udl"));
  QString error;
  ASSERT_TRUE(WriteDataLinkFile(udl, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=shop.mdb;Persist "
                                                    "Security Info=False"),
                                &error))
      << error.toStdString();
  // The file is what the original platform writes: UTF-16LE, BOM, header, comment, init line.
  QFile f(udl);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_GE(bytes.size(), 20);
  EXPECT_EQ(bytes.left(6), QByteArray("\xFF\xFE[\0o\0", 6));
  f.close();

  QString init;
  // Only the init line comes back; the header and the comment line are skipped.
  ASSERT_TRUE(ReadDataLinkFile(udl, &init, &error));
  EXPECT_EQ(init, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=shop.mdb;Persist Security Info=False"));

  // A relative name inside is read against the data-link file's own folder.
  TResolvedConnection r = ResolveConnectionString(QStringLiteral("FILE NAME=") + udl);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(r.DriverName, QStringLiteral("QSQLITE"));
  EXPECT_EQ(r.DatabaseName, sqlite_);

  // One data-link file naming another, and words beside FILE NAME overriding the file's.
  const QString outer = Path(QStringLiteral("outer.udl"));
  // outer.udl names shop.udl by a relative name, so the resolver follows two files before it
  // reaches the database.
  ASSERT_TRUE(WriteDataLinkFile(outer, QStringLiteral("File Name=shop.udl"), &error));
  r = ResolveConnectionString(QStringLiteral("FILE NAME=") + outer);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(r.DatabaseName, sqlite_);
  // Mode=Read beside File Name is merged with the file's own pairs, and it shows up as the SQLite
  // read-only flag.
  r = ResolveConnectionString(QStringLiteral("File Name=") + udl + QStringLiteral(";Mode=Read"));
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_TRUE(r.ConnectOptions.contains(QStringLiteral("QSQLITE_OPEN_READONLY")));

  // A file naming itself ends at the depth cap instead of looping.
  const QString loop = Path(QStringLiteral("loop.udl"));
  // loop.udl names itself, so resolving it must stop at the nesting limit with an error naming the
  // file, not keep recursing.
  ASSERT_TRUE(WriteDataLinkFile(loop, QStringLiteral("FILE NAME=loop.udl"), &error));
  r = ResolveConnectionString(QStringLiteral("FILE NAME=") + loop);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, QStringLiteral("Data link files nest too deeply at \"%1\".").arg(loop));
}

// ReadDataLinkFile takes UTF-8 with or without a BOM and big-endian UTF-16. It rejects an empty
// file, a file with only a header and comments, and a 70 KiB file, and each rejection message
// names the file.
TEST_F(ConnectionResolverTest, DataLinkFilesInOtherEncodingsAndBrokenOnes) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    const char* init;
  };
  // The UTF-16 bytes are given an explicit length because they hold NUL bytes, which would
  // otherwise end the literal.
  const std::vector<Case> cases = {
      {"utf8.udl", QByteArray("[oledb]\n; comment\nDSN=Sales\n"), true, "DSN=Sales"},
      {"bom8.udl", QByteArray("\xEF\xBB\xBF[oledb]\r\n\r\n;c\r\nDSN=Bom\r\n"), true, "DSN=Bom"},
      {"be.udl", QByteArray("\xFE\xFF\0[\0o\0l\0e\0d\0b\0]\0\n\0D\0S\0N\0=\0B\0E", 30), true, "DSN=BE"},
      {"empty.udl", QByteArray(), false, ""},
      {"comments.udl", QByteArray("[oledb]\n; only a comment\n"), false, ""},
      {"big.udl", QByteArray(70 * 1024, 'x'), false, ""},
  };
  for (const Case& c : cases) {
    // Each case is written fresh into the temporary folder under its own name before it is read.
    QFile f(Path(QString::fromLatin1(c.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    QString init, error;
    EXPECT_EQ(ReadDataLinkFile(f.fileName(), &init, &error), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(init, QString::fromLatin1(c.init)) << c.name;
    } else {
      EXPECT_TRUE(error.contains(f.fileName())) << c.name << error.toStdString();
    }
  }
}

// A .mdb file that is not SQLite can only be opened through ODBC, and only once an MDB driver is
// registered. The ODBC configuration variables are pointed at an empty folder so that the host's
// own driver list cannot change the result.
TEST_F(ConnectionResolverTest, RealAccessFilesNeedTheMdbOdbcDriver) {
  const QString mdb = Path(QStringLiteral("real.mdb"));
  QFile f(mdb);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The length is explicit because the literal holds NUL bytes; these are just header bytes that
  // IsSQLiteFile has to reject.
  f.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20));
  f.close();
  // IsSQLiteFile judges by content: this header is rejected, while the SQLite fixture with its
  // .mdb name is accepted.
  ASSERT_FALSE(IsSQLiteFile(mdb));
  ASSERT_TRUE(IsSQLiteFile(sqlite_));

  const QString odbcDir = Path(QStringLiteral("odbc"));
  ASSERT_TRUE(QDir().mkpath(odbcDir));
  // Each ScopedEnv puts back the earlier value of its variable, or unsets it, when the test ends.
  ScopedEnv sysIni("ODBCSYSINI", odbcDir);
  ScopedEnv home("HOME", odbcDir);
  // A null QString unsets ODBCINSTINI rather than setting it to an empty value.
  ScopedEnv instIni("ODBCINSTINI", QString());
  const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + mdb;

  // No odbcinst.ini exists yet, so resolving fails with a message naming both the file and the
  // missing driver.
  TResolvedConnection r = ResolveConnectionString(text);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error,
            QStringLiteral("Cannot open the Access database \"%1\": the MDB ODBC driver (MDBTools) is not installed.").arg(mdb));

  QFile ini(odbcDir + QStringLiteral("/odbcinst.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Other driver sections come before the MDB one, so RegisteredMdbOdbcDriver has to find the
  // right section rather than take the first.
  ini.write("[ODBC]\nTrace=No\n\n[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n[MDBTools]\nDescription=MDBTools\n"
            "Driver=libmdbodbc.so\n");
  ini.close();
  EXPECT_EQ(RegisteredMdbOdbcDriver(), QStringLiteral("MDBTools"));
  r = ResolveConnectionString(text);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(r.DriverName, QStringLiteral("QODBC"));
  // DatabaseName becomes an ODBC string made of the registered section name in braces and DBQ set
  // to the file path.
  EXPECT_EQ(r.DatabaseName, QStringLiteral("Driver={MDBTools};DBQ=") + mdb);
}

}  // namespace
}  // namespace ovaro

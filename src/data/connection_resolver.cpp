/*
 * Turns a connection string into a TResolvedConnection that names a Qt SQL driver (QSQLITE, QODBC
 * or QPSQL) with its database, host, credentials and connect options, or into a failure carrying a
 * message. Resolve checks the text in order: a PostgreSQL URI, then a libpq keyword string, then
 * an ADO-style string of key=value pairs read by TConnectionProperties. In an ADO-style string, a
 * File Name word leads into a data link file whose own string is resolved recursively, up to a
 * depth limit. The Provider and Driver words choose PostgreSQL, ODBC or a database file, and a
 * file's header decides between SQLite and Access. The same parsers mask passwords for messages.
 */
#include "connection_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <climits>

namespace ovaro {

namespace {

// Data link files larger than this are refused before they are read; reading takes at most one
// byte past the cap.
constexpr qint64 kMaxDataLinkBytes = 64 * 1024;
// The 16 bytes that start every SQLite 3 database file, including the final NUL, which
// IsSQLiteFile compares byte for byte.
const char kSQLiteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Keys of ADO-style strings compare without regard to case, so "data source" matches "Data
// Source".
bool SameKey(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool StartsWithCi(const QString& text, const char* prefix) {
  return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// ---- libpq keyword strings -------------------------------------------------------

// The keywords libpq accepts in a connection string; a space-separated string made of
// these alone is read as a libpq string rather than an ADO one.
constexpr const char* kLibpqKeywords[] = {
    "host",          "hostaddr",         "port",        "dbname",         "user",
    "password",      "passfile",         "channel_binding", "connect_timeout", "client_encoding",
    "options",       "application_name", "fallback_application_name", "keepalives",
    "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout",
    "replication",   "gssencmode",       "sslmode",     "requiressl",     "sslcompression",
    "sslcert",       "sslkey",           "sslpassword", "sslrootcert",    "sslcrl",
    "sslcrldir",     "sslsni",           "requirepeer", "ssl_min_protocol_version",
    "ssl_max_protocol_version", "krbsrvname", "gsslib", "service", "target_session_attrs",
    "load_balance_hosts", "require_auth",
};

// Exact, case-sensitive match, so "Host" is not a keyword; ResolvePostgresProperties lowercases
// keys before asking.
bool IsLibpqKeyword(const QString& key) {
  for (const char* k : kLibpqKeywords)
    if (key == QLatin1String(k)) return true;
  return false;
}

// "key = value key2='quoted \' value'": libpq's own rules (single quotes, backslash
// escapes, blanks around '='). False when a word has no '=' or a quote is not closed.
bool ParseLibpqString(const QString& text, std::vector<TConnectionPair>* out) {
  // Example: "host=db port = 5432 user='a b'" gives (host, db), (port, 5432), (user, a b). A key
  // ends at a blank or '='. An unquoted value ends at a blank, and a backslash takes the next
  // character literally.
  out->clear();
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto skipBlanks = [&] {
    while (i < n && text.at(i).isSpace()) ++i;
  };
  while (true) {
    skipBlanks();
    if (i >= n) break;
    QString key;
    while (i < n && !text.at(i).isSpace() && text.at(i) != QLatin1Char('=')) key += text.at(i++);
    skipBlanks();
    // Fails on a leading '=', on a word with no '=' and on a key at the end of the text.
    if (key.isEmpty() || i >= n || text.at(i) != QLatin1Char('=')) return false;
    ++i;
    skipBlanks();
    QString value;
    if (i < n && text.at(i) == QLatin1Char('\'')) {
      ++i;
      bool closed = false;
      while (i < n) {
        const QChar c = text.at(i++);
        if (c == QLatin1Char('\\') && i < n) {
          value += text.at(i++);
        } else if (c == QLatin1Char('\'')) {
          closed = true;
          break;
        } else {
          value += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < n && !text.at(i).isSpace()) {
        const QChar c = text.at(i++);
        if (c == QLatin1Char('\\') && i < n) value += text.at(i++);
        else value += c;
      }
    }
    out->push_back(TConnectionPair{key, value});
  }
  // Empty or blank text gives no pairs and so counts as not libpq, which leaves the text to the
  // ADO parser.
  return !out->empty();
}

bool IsPostgresUri(const QString& text) {
  return StartsWithCi(text, "postgresql://") || StartsWithCi(text, "postgres://");
}

// True when text is a libpq keyword string: every word a libpq keyword, no ';'.
bool LooksLikeLibpq(const QString& text, std::vector<TConnectionPair>* pairs) {
  // "Data Source=x" fails at parsing, because "Data" is followed by a blank and then a word with
  // no '='. "host=a;port=1" parses as host with the value "a;port=1", whose ';' marks it as
  // ADO-style.
  if (!ParseLibpqString(text, pairs)) return false;
  for (const auto& p : *pairs)
    if (!IsLibpqKeyword(p.Key) || p.Value.contains(QLatin1Char(';'))) return false;
  return true;
}

QString LibpqQuote(const QString& value) {
  QString v = value;
  // Backslashes are doubled first, so the backslashes added before quotes are not doubled again;
  // "O'Neil" becomes 'O\'Neil'.
  v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
  return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// ---- results ---------------------------------------------------------------------

TResolvedConnection Failure(const QString& error) {
  // Ok is left as constructed; the success paths set it to true themselves.
  TResolvedConnection r;
  r.Error = error;
  return r;
}

// The upper bound keeps the seconds-to-milliseconds multiplication in SQLiteFile from overflowing
// an int; a negative value becomes 0, which means that no timeout is passed.
int ClampedTimeout(int seconds) { return std::clamp(seconds, 0, INT_MAX / 1000); }

QString AbsoluteFile(const QString& path, const QString& baseFolder) {
  QString p = path;
  // A relative name joins baseFolder; with no baseFolder it is taken from the working directory.
  // Example: "data/x.db" with base "/srv/app" gives "/srv/app/data/x.db", and cleanPath folds any
  // "..".
  if (QDir::isRelativePath(p) && !baseFolder.isEmpty()) p = baseFolder + QLatin1Char('/') + p;
  return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

bool HasSQLiteExtension(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == QLatin1String("db") || ext == QLatin1String("sqlite") || ext == QLatin1String("sqlite3") ||
         ext == QLatin1String("db3");
}

bool HasAccessExtension(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == QLatin1String("mdb") || ext == QLatin1String("accdb") || ext == QLatin1String("mde") ||
         ext == QLatin1String("accde");
}

bool IsAccessProvider(const QString& provider) {
  return StartsWithCi(provider, "Microsoft.Jet.OLEDB") || StartsWithCi(provider, "Microsoft.ACE.OLEDB");
}

QString OdbcTimeoutOptions(int seconds) {
  const int t = ClampedTimeout(seconds);
  // No timeout means no options at all; otherwise both the connection and the login attribute get
  // the same number of seconds.
  if (t <= 0) return QString();
  return QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=%1;SQL_ATTR_LOGIN_TIMEOUT=%1").arg(t);
}

// An ODBC attribute value: braced when it holds characters the driver manager splits on.
QString OdbcValue(const QString& value) {
  // Values with ';', '{', '}' or outer blanks are braced, and each '}' inside is doubled; "a;b}"
  // becomes "{a;b}}}".
  if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')) &&
      value.trimmed() == value)
    return value;
  QString v = value;
  v.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + v + QLatin1Char('}');
}

TResolvedConnection SQLiteFile(const QString& file, bool readOnly, int timeoutSeconds) {
  TResolvedConnection r;
  r.Ok = true;
  r.Driver = rdSQLite;
  r.DriverName = QStringLiteral("QSQLITE");
  r.DatabaseName = file;
  QStringList options;
  const int t = ClampedTimeout(timeoutSeconds);
  // SQLite takes its busy timeout in milliseconds: 30 seconds gives QSQLITE_BUSY_TIMEOUT=30000.
  if (t > 0) options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(t * 1000);
  if (readOnly) options << QStringLiteral("QSQLITE_OPEN_READONLY");
  r.ConnectOptions = options.join(QLatin1Char(';'));
  return r;
}

TResolvedConnection Odbc(const QString& connectionString, int timeoutSeconds) {
  TResolvedConnection r;
  r.Ok = true;
  r.Driver = rdODBC;
  r.DriverName = QStringLiteral("QODBC");
  // QODBC takes a whole ODBC connection string in place of a database name.
  r.DatabaseName = connectionString;
  r.ConnectOptions = OdbcTimeoutOptions(timeoutSeconds);
  return r;
}

// A database file named by an Access-style string. The header decides, not the name: a
// file made by our designer carries the Access-style string but is an SQLite database.
TResolvedConnection ResolveDatabaseFile(const QString& name, const TConnectionProperties& props,
                                        const TResolveOptions& options) {
  if (name.trimmed().isEmpty()) return Failure(QStringLiteral("The connection string names no database file."));
  const QString file = AbsoluteFile(name, options.BaseFolder);
  const QFileInfo info(file);
  const QString mode = props.Value(QStringLiteral("Mode"));
  // "Read" makes the file read-only and "ReadWrite" does not; a Mode word without "Read", or with
  // no Mode word at all, leaves it writable.
  const bool readOnly = mode.contains(QLatin1String("Read"), Qt::CaseInsensitive) &&
                        !mode.contains(QLatin1String("ReadWrite"), Qt::CaseInsensitive);
  // A folder is rejected before any header is read.
  if (info.isDir()) return Failure(QStringLiteral("Database file %1 is a folder.").arg(Quoted(file)));
  if (info.exists()) {
    // An empty file is what SQLite makes of a new database.
    if (info.size() == 0 || IsSQLiteFile(file)) return SQLiteFile(file, readOnly, options.TimeoutSeconds);
    // A file that is not SQLite is taken for Access by its extension or by an Access provider, and
    // is opened through the MDBTools ODBC driver registered with the driver manager.
    if (HasAccessExtension(file) || IsAccessProvider(props.Value(QStringLiteral("Provider")))) {
      const QString driver = RegisteredMdbOdbcDriver();
      if (driver.isEmpty())
        return Failure(QStringLiteral("Cannot open the Access database %1: the MDB ODBC driver (MDBTools) is not "
                                      "installed.")
                           .arg(Quoted(file)));
      // The driver name sits in braces, and the path is braced by OdbcValue only when it needs to
      // be.
      return Odbc(QStringLiteral("Driver={%1};DBQ=%2").arg(driver, OdbcValue(file)), options.TimeoutSeconds);
    }
    return Failure(QStringLiteral("Database file %1 is neither an SQLite nor an Access database.").arg(Quoted(file)));
  }
  // A missing file with an SQLite name is a new database that opening creates.
  if (HasSQLiteExtension(file) && !readOnly) return SQLiteFile(file, false, options.TimeoutSeconds);
  return Failure(QStringLiteral("Database file %1 can not be found.").arg(Quoted(file)));
}

// Gathers host, port, database and credentials from any of the three PostgreSQL syntaxes before
// Postgres builds the result.
struct TPgFields {
  QString host, port, database, user, password;
  std::vector<TConnectionPair> extra;  // further libpq keywords, passed through
};

TResolvedConnection Postgres(const TPgFields& f, int timeoutSeconds) {
  TResolvedConnection r;
  r.Driver = rdPostgreSQL;
  r.DriverName = QStringLiteral("QPSQL");
  r.HostName = f.host;
  r.DatabaseName = f.database;
  r.UserName = f.user;
  r.Password = f.password;
  // A port given as text must be a whole number from 1 to 65535; an empty port leaves the driver's
  // default.
  if (!f.port.trimmed().isEmpty()) {
    bool ok = false;
    const int port = f.port.trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
      return Failure(QStringLiteral("PostgreSQL port %1 is not a port number.").arg(Quoted(f.port)));
    r.Port = port;
  }
  QStringList options;
  bool ownTimeout = false;
  for (const auto& p : f.extra) {
    // The driver splits its options on ';'; such a value cannot be passed whole.
    if (p.Value.contains(QLatin1Char(';')))
      return Failure(QStringLiteral("PostgreSQL option %1 holds a ';', which the driver cannot pass.").arg(p.Key));
    // A connect_timeout in the string wins over options.TimeoutSeconds, so only one reaches the
    // driver.
    if (p.Key == QLatin1String("connect_timeout")) ownTimeout = true;
    // Example: sslmode=require passes as sslmode='require', quoted for libpq inside the driver's
    // ';'-separated options.
    options << p.Key + QLatin1Char('=') + LibpqQuote(p.Value);
  }
  const int t = ClampedTimeout(timeoutSeconds);
  if (!ownTimeout && t > 0) options << QStringLiteral("connect_timeout=%1").arg(t);
  r.ConnectOptions = options.join(QLatin1Char(';'));
  r.Ok = true;
  return r;
}

TResolvedConnection ResolveLibpq(const std::vector<TConnectionPair>& pairs, int timeoutSeconds) {
  TPgFields f;
  QString hostaddr;
  for (const auto& p : pairs) {
    if (p.Key == QLatin1String("host")) f.host = p.Value;
    else if (p.Key == QLatin1String("hostaddr")) hostaddr = p.Value;
    else if (p.Key == QLatin1String("port")) f.port = p.Value;
    else if (p.Key == QLatin1String("dbname")) f.database = p.Value;
    else if (p.Key == QLatin1String("user")) f.user = p.Value;
    else if (p.Key == QLatin1String("password")) f.password = p.Value;
    else f.extra.push_back(p);
  }
  // hostaddr fills in the host only when no host was given; otherwise it passes through as an
  // extra libpq option.
  if (f.host.isEmpty()) f.host = hostaddr;
  else if (!hostaddr.isEmpty()) f.extra.push_back(TConnectionPair{QStringLiteral("hostaddr"), hostaddr});
  return Postgres(f, timeoutSeconds);
}

TResolvedConnection ResolveUri(const QString& text, int timeoutSeconds) {
  // Strict parsing rejects malformed URIs, and the message masks their password.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return Failure(QStringLiteral("Unsupported connection string: %1").arg(MaskConnectionPasswords(text)));
  TPgFields f;
  f.host = url.host();
  // QUrl gives -1 when no port is written, so only a real port is copied.
  if (url.port() > 0) f.port = QString::number(url.port());
  f.database = url.path(QUrl::FullyDecoded);
  if (f.database.startsWith(QLatin1Char('/'))) f.database.remove(0, 1);
  f.user = url.userName(QUrl::FullyDecoded);
  f.password = url.password(QUrl::FullyDecoded);
  std::vector<TConnectionPair> query;
  for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) query.push_back({item.first, item.second});
  // Every query word must be a libpq keyword; an unknown one fails the whole string.
  for (const auto& p : query) {
    if (!IsLibpqKeyword(p.Key))
      return Failure(QStringLiteral("Unknown PostgreSQL option %1 in %2").arg(Quoted(p.Key), MaskConnectionPasswords(text)));
  }
  TResolvedConnection r = ResolveLibpq(query, timeoutSeconds);
  if (!r.Ok) return r;
  // The URI's own parts win over query words of the same meaning only when given.
  if (!f.host.isEmpty()) r.HostName = f.host;
  if (!f.port.isEmpty()) r.Port = f.port.toInt();
  if (!f.database.isEmpty()) r.DatabaseName = f.database;
  if (!f.user.isEmpty()) r.UserName = f.user;
  if (!f.password.isEmpty()) r.Password = f.password;
  return r;
}

TResolvedConnection ResolvePostgresProperties(const TConnectionProperties& props, int timeoutSeconds) {
  TPgFields f;
  // The first alias present wins, in list order: with "Server=a;Host=b", Host is listed first, so
  // the host is b.
  f.host = props.FirstOf({"Host", "Server", "Data Source", "Address", "Addr"});
  f.port = props.FirstOf({"Port"});
  f.database = props.FirstOf({"Database", "Initial Catalog", "dbname", "Location"});
  f.user = props.FirstOf({"User ID", "UID", "User", "User Name", "Username"});
  f.password = props.FirstOf({"Password", "PWD"});
  // libpq keywords written into an ADO-style string (sslmode, application_name...) pass on.
  for (const auto& p : props.Pairs()) {
    // Lowercasing lets "SSLMode" pass as sslmode; the five core keywords are skipped because their
    // values came from the aliases above.
    const QString key = p.Key.toLower();
    if (IsLibpqKeyword(key) && key != QLatin1String("host") && key != QLatin1String("port") &&
        key != QLatin1String("dbname") && key != QLatin1String("user") && key != QLatin1String("password"))
      f.extra.push_back(TConnectionPair{key, p.Value});
  }
  return Postgres(f, timeoutSeconds);
}

// The ODBC string: as written when it has only ODBC keys, else rebuilt without the
// OLE DB provider word the driver manager would not know.
QString OdbcString(const QString& text, const TConnectionProperties& props) {
  // With no Provider word, the string goes to the driver as written. Otherwise it is rebuilt in
  // the same key order without that word, and each value is quoted again in the ODBC way.
  if (!props.Has(QStringLiteral("Provider"))) return text.trimmed();
  QStringList parts;
  for (const auto& p : props.Pairs())
    if (!SameKey(p.Key, QStringLiteral("Provider"))) parts << p.Key + QLatin1Char('=') + OdbcValue(p.Value);
  return parts.join(QLatin1Char(';'));
}

TResolvedConnection Resolve(const QString& text, const TResolveOptions& options, int depth);

TResolvedConnection ResolveDataLink(const QString& name, const TConnectionProperties& outer,
                                    const TResolveOptions& options, int depth) {
  const QString file = AbsoluteFile(name, options.BaseFolder);
  // The depth grows by one for each file followed, so a link that names itself, directly or
  // through others, ends here.
  if (depth >= kMaxDataLinkDepth)
    return Failure(QStringLiteral("Data link files nest too deeply at %1.").arg(Quoted(file)));
  QString inner, error;
  if (!ReadDataLinkFile(file, &inner, &error)) return Failure(error);
  TResolveOptions innerOptions = options;
  // Relative names inside a data link file are taken from the file's own folder, not from the
  // caller's.
  innerOptions.BaseFolder = QFileInfo(file).absolutePath();
  // Other words beside FILE NAME override the file's own, as they do for ADO.
  TConnectionProperties merged;
  // Merging happens only when the outer string has words besides File Name and the inner string is
  // ADO-style, not a URI or a libpq string. Example: outer "File Name=a.udl;Mode=Read" over inner
  // "Provider=X;Data Source=b.db;Mode=ReadWrite" gives "Provider=X;Data Source=b.db;Mode=Read".
  if (outer.Pairs().size() > 1 && TConnectionProperties::Parse(inner, &merged, nullptr) && !IsPostgresUri(inner)) {
    std::vector<TConnectionPair> libpq;
    if (!LooksLikeLibpq(inner, &libpq)) {
      for (const auto& p : outer.Pairs())
        if (!SameKey(p.Key, QStringLiteral("File Name"))) merged.Set(p.Key, p.Value);
      QStringList parts;
      for (const auto& p : merged.Pairs()) parts << p.Key + QLatin1Char('=') + QuoteConnectionValue(p.Value);
      inner = parts.join(QLatin1Char(';'));
    }
  }
  return Resolve(inner, innerOptions, depth + 1);
}

TResolvedConnection Resolve(const QString& text, const TResolveOptions& options, int depth) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return Failure(QStringLiteral("The connection string is empty."));
  // A URI is checked first, because its "://" and '@' would not read as key=value pairs.
  if (IsPostgresUri(trimmed)) return ResolveUri(trimmed, options.TimeoutSeconds);
  std::vector<TConnectionPair> libpq;
  if (LooksLikeLibpq(trimmed, &libpq)) return ResolveLibpq(libpq, options.TimeoutSeconds);

  TConnectionProperties props;
  QString parseError;
  if (!TConnectionProperties::Parse(trimmed, &props, &parseError))
    return Failure(QStringLiteral("Unsupported connection string: %1 (%2)").arg(MaskConnectionPasswords(trimmed), parseError));

  const QString dataLink = props.Value(QStringLiteral("File Name"));
  if (!dataLink.isEmpty()) return ResolveDataLink(dataLink, props, options, depth);

  const QString provider = props.Value(QStringLiteral("Provider"));
  const QString driver = props.Value(QStringLiteral("Driver"));
  // The provider rules run in this order: PostgreSQL, SQLite, ODBC, then Access or a bare Data
  // Source. So "Driver={...};DBQ=x.mdb" goes to ODBC, because its Driver word is not empty.
  if (SameKey(driver, QStringLiteral("QPSQL")) || StartsWithCi(provider, "PostgreSQL") ||
      SameKey(provider, QStringLiteral("PGNP")) || StartsWithCi(provider, "PgOleDb"))
    return ResolvePostgresProperties(props, options.TimeoutSeconds);
  if (SameKey(driver, QStringLiteral("QSQLITE")) || StartsWithCi(provider, "SQLite"))
    return ResolveDatabaseFile(props.FirstOf({"Data Source", "Database", "DBQ"}), props, options);
  if (props.Has(QStringLiteral("DSN")) || !driver.isEmpty() || StartsWithCi(provider, "MSDASQL"))
    return Odbc(OdbcString(trimmed, props), options.TimeoutSeconds);
  // With no provider, a Data Source alone is taken to be a database file, such as "Data
  // Source=x.db".
  if (IsAccessProvider(provider) || (provider.isEmpty() && props.Has(QStringLiteral("Data Source"))))
    return ResolveDatabaseFile(props.Value(QStringLiteral("Data Source")), props, options);
  return Failure(QStringLiteral("Unsupported connection string: %1").arg(MaskConnectionPasswords(trimmed)));
}

}  // namespace

// Any key containing "password" in any case, such as sslpassword, counts, as does exactly "pwd"
// once trimmed.
bool IsPasswordKey(const QString& key) {
  const QString k = key.trimmed();
  return k.contains(QLatin1String("password"), Qt::CaseInsensitive) || SameKey(k, QStringLiteral("pwd"));
}

// ---- TConnectionProperties -------------------------------------------------------

bool TConnectionProperties::Parse(const QString& text, TConnectionProperties* out, QString* error) {
  // Blanks and ';' between pairs are skipped; error is optional and out is written only on
  // success. Example: Data Source="C:\a;b.db";Mode=Read gives (Data Source, C:\a;b.db) and (Mode,
  // Read). Empty text succeeds with no pairs.
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  std::vector<TConnectionPair> pairs;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && (text.at(i).isSpace() || text.at(i) == QLatin1Char(';'))) ++i;
    if (i >= n) break;
    QString key;
    while (i < n && text.at(i) != QLatin1Char('=') && text.at(i) != QLatin1Char(';')) key += text.at(i++);
    key = key.trimmed();
    // A word with no '=', as in "Foo;", fails and names the word.
    if (i >= n || text.at(i) != QLatin1Char('=')) return fail(QStringLiteral("%1 has no value").arg(Quoted(key)));
    if (key.isEmpty()) return fail(QStringLiteral("a value has no name"));
    ++i;
    while (i < n && text.at(i).isSpace() && text.at(i) != QLatin1Char(';')) ++i;
    QString value;
    if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
      const QChar quote = text.at(i++);
      bool closed = false;
      while (i < n) {
        const QChar c = text.at(i++);
        if (c == quote) {
          // Inside quotes, a doubled quote stands for one quote character; a single quote ends the
          // value.
          if (i < n && text.at(i) == quote) {
            value += quote;
            ++i;
          } else {
            closed = true;
            break;
          }
        } else {
          value += c;
        }
      }
      if (!closed) return fail(QStringLiteral("the value of %1 has no closing quote").arg(Quoted(key)));
      while (i < n && text.at(i).isSpace()) ++i;
      // After a closing quote only blanks may come before the next ';' or the end of the text.
      if (i < n && text.at(i) != QLatin1Char(';'))
        return fail(QStringLiteral("text follows the quoted value of %1").arg(Quoted(key)));
    } else {
      while (i < n && text.at(i) != QLatin1Char(';')) value += text.at(i++);
      // An unquoted value runs to the next ';' and is trimmed; it may be empty.
      value = value.trimmed();
    }
    pairs.push_back(TConnectionPair{key, value});
  }
  if (out) out->pairs_ = std::move(pairs);
  return true;
}

QString TConnectionProperties::Value(const QString& key) const {
  // Searched from the end, so a repeated key yields its last value. An absent key gives an empty
  // string, the same as an empty value; Has tells the two apart.
  for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it)
    if (SameKey(it->Key, key)) return it->Value;
  return QString();
}

// Returns the last value of the first listed key that is present; foundKey, when given, gets that
// key as it is spelled in the list.
QString TConnectionProperties::FirstOf(std::initializer_list<const char*> keys, QString* foundKey) const {
  for (const char* k : keys) {
    const QString key = QLatin1String(k);
    if (Has(key)) {
      if (foundKey) *foundKey = key;
      return Value(key);
    }
  }
  return QString();
}

bool TConnectionProperties::Has(const QString& key) const {
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const TConnectionPair& p) { return SameKey(p.Key, key); });
}

void TConnectionProperties::Set(const QString& key, const QString& value) {
  // Every earlier copy of the key goes, so the key appears once and moves to the end of the pairs.
  Remove(key);
  pairs_.push_back(TConnectionPair{key, value});
}

void TConnectionProperties::Remove(const QString& key) {
  std::erase_if(pairs_, [&](const TConnectionPair& p) { return SameKey(p.Key, key); });
}

QString QuoteConnectionValue(const QString& value) {
  // Quotes only where Parse would otherwise misread the value: "a;b" becomes "\"a;b\"", and inner
  // double quotes are doubled.
  const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                     value.contains(QLatin1Char('\'')) || value.trimmed() != value;
  if (!needs) return value;
  QString v = value;
  v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

QString MaskConnectionPasswords(const QString& text) {
  static const QString kMask = QStringLiteral("***");
  const QString trimmed = text.trimmed();
  // Each syntax the resolver reads is rebuilt with its password values masked, so a password is
  // hidden the same way whichever syntax carried it.
  if (IsPostgresUri(trimmed)) {
    QUrl url(trimmed);
    if (url.isValid()) {
      if (!url.password().isEmpty()) url.setPassword(kMask);
      QUrlQuery query(url);
      // queryItems returns a copy, so the query can be changed inside the loop; each masked item
      // moves to the end.
      for (const auto& item : query.queryItems())
        if (IsPasswordKey(item.first)) {
          query.removeAllQueryItems(item.first);
          query.addQueryItem(item.first, kMask);
        }
      url.setQuery(query);
      return url.toString();
    }
  } else {
    std::vector<TConnectionPair> libpq;
    if (LooksLikeLibpq(trimmed, &libpq)) {
      QStringList words;
      for (const auto& p : libpq)
        words << p.Key + QLatin1Char('=') + (IsPasswordKey(p.Key) ? kMask : LibpqQuote(p.Value));
      return words.join(QLatin1Char(' '));
    }
    TConnectionProperties props;
    if (TConnectionProperties::Parse(trimmed, &props, nullptr)) {
      QStringList parts;
      for (const auto& p : props.Pairs())
        parts << p.Key + QLatin1Char('=') + (IsPasswordKey(p.Key) ? kMask : QuoteConnectionValue(p.Value));
      return parts.join(QLatin1Char(';'));
    }
  }
  // Unreadable text: nothing after the first password word can be trusted to be safe.
  static const QRegularExpression kPasswordWord(QStringLiteral("(password|pwd)\\s*[=:]"),
                                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = kPasswordWord.match(trimmed);
  // Example: "user=a password=x;y 'broken" parses neither as libpq nor as ADO, so it becomes
  // "user=a password=***".
  if (m.hasMatch()) return trimmed.left(m.capturedEnd()) + kMask;
  static const QRegularExpression kUriPassword(QStringLiteral("://[^/@:]*:[^@]*@"));
  const QRegularExpressionMatch u = kUriPassword.match(trimmed);
  // The user name and password between "://" and '@' both become the mask, and the text before
  // "://" is kept.
  if (u.hasMatch()) return trimmed.left(u.capturedStart()) + QStringLiteral("://") + kMask + QLatin1Char('@');
  return trimmed;
}

// ---- files -----------------------------------------------------------------------

bool ReadDataLinkFile(const QString& path, QString* connectionString, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QFile file(path);
  // The path is checked before opening, so a folder or a missing file gets the not-found message.
  if (!QFileInfo(path).isFile())
    return fail(QStringLiteral("Data link file %1 can not be found.").arg(Quoted(path)));
  if (file.size() > kMaxDataLinkBytes)
    return fail(QStringLiteral("Data link file %1 is too large to be a data link file.").arg(Quoted(path)));
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("Data link file %1 can not be read: %2").arg(Quoted(path), file.errorString()));
  const QByteArray bytes = file.read(kMaxDataLinkBytes + 1);
  QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
  // A UTF-16 byte-order mark chooses the decoding; anything else is read as UTF-8.
  if (bytes.startsWith("\xFF\xFE")) encoding = QStringDecoder::Utf16LE;
  else if (bytes.startsWith("\xFE\xFF")) encoding = QStringDecoder::Utf16BE;
  QStringDecoder decode(encoding, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  // The decoded text may still start with the byte-order mark character, which would otherwise
  // stick to the first line.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  for (const QString& raw : text.split(kLineBreak)) {
    const QString line = raw.trimmed();
    // The first line that is not blank, not a ';' comment and not a [section] header is the
    // connection string; for a file made by WriteDataLinkFile, that is the line after the two
    // header lines.
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) continue;
    if (connectionString) *connectionString = line;
    return true;
  }
  return fail(QStringLiteral("Data link file %1 holds no connection string.").arg(Quoted(path)));
}

bool WriteDataLinkFile(const QString& path, const QString& connectionString, QString* error) {
  const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
                       connectionString + QStringLiteral("\r\n");
  // UTF-16LE with its byte-order mark, which ReadDataLinkFile recognises.
  QByteArray bytes("\xFF\xFE", 2);
  for (const QChar c : text) {
    // Each UTF-16 unit is written low byte first; characters outside the BMP are already two units
    // in a QString.
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
  // file is left as it was when writing fails.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = QStringLiteral("Data link file %1 can not be written: %2").arg(Quoted(path), file.errorString());
    return false;
  }
  return true;
}

bool IsSQLiteFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened, or that is shorter than the header, is not taken for SQLite.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(sizeof kSQLiteHeader);
  return head.size() == static_cast<qsizetype>(sizeof kSQLiteHeader) &&
         std::equal(head.begin(), head.end(), kSQLiteHeader);
}

QString RegisteredMdbOdbcDriver() {
  QStringList files;
  // The system file is ODBCINSTINI (an absolute value is used as it stands) in ODBCSYSINI, by
  // default odbcinst.ini in /etc; the user's ~/.odbcinst.ini is searched after it.
  const QString sysDir = qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI")
                                                                 : QStringLiteral("/etc");
  const QString sysName = qEnvironmentVariableIsSet("ODBCINSTINI") ? qEnvironmentVariable("ODBCINSTINI")
                                                                   : QStringLiteral("odbcinst.ini");
  files << (QDir::isAbsolutePath(sysName) ? sysName : sysDir + QLatin1Char('/') + sysName);
  if (qEnvironmentVariableIsSet("HOME")) files << qEnvironmentVariable("HOME") + QStringLiteral("/.odbcinst.ini");
  static const QRegularExpression kSection(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s*$"));
  for (const QString& path : files) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine(4096));
      const QRegularExpressionMatch m = kSection.match(line);
      if (!m.hasMatch()) continue;
      const QString name = m.captured(1).trimmed();
      // The first section whose name contains "mdbtools" in any case is returned as the driver
      // name; an empty string means none was found.
      if (name.contains(QLatin1String("mdbtools"), Qt::CaseInsensitive)) return name;
    }
  }
  return QString();
}

// ---- resolving -------------------------------------------------------------------

QString TResolvedConnection::Describe() const {
  if (!Ok) return QStringLiteral("unresolved: ") + Error;
  QStringList parts;
  parts << DriverName;
  // An ODBC database name is the whole driver string, so it is masked like one.
  parts << QStringLiteral("database=") + Quoted(Driver == rdODBC ? MaskConnectionPasswords(DatabaseName) : DatabaseName);
  if (!HostName.isEmpty()) parts << QStringLiteral("host=") + HostName;
  if (Port > 0) parts << QStringLiteral("port=") + QString::number(Port);
  if (!UserName.isEmpty()) parts << QStringLiteral("user=") + UserName;
  // A password is never written, only noted as present.
  if (!Password.isEmpty()) parts << QStringLiteral("password=***");
  if (!ConnectOptions.isEmpty()) parts << QStringLiteral("options=") + Quoted(MaskConnectionPasswords(ConnectOptions));
  return parts.join(QLatin1Char(' '));
}

TResolvedConnection ResolveConnectionString(const QString& text, const TResolveOptions& options) {
  // Depth starts at 0 and grows only through data link files.
  return Resolve(text, options, 0);
}

}  // namespace ovaro

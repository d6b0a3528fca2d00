#pragma once
// From a stored connection string to a Qt SQL driver and its settings.
//
// Projects store connections the way the original platform wrote them: an ADO-style
// "key=value;" string, often "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>" or
// "FILE NAME=<data-link file>". We have no OLE DB on Linux, so the resolver reads those
// strings and picks what we can really open:
//   - an SQLite file (checked by its header) -> QSQLITE, the embedded default;
//   - PostgreSQL keys, a libpq "host=... dbname=..." string or a postgresql:// URI -> QPSQL;
//   - DSN= or Driver={...} -> QODBC, the string handed to the driver manager;
//   - a real Access file -> QODBC through the MDBTools driver when it is registered;
//   - anything else -> a failure whose message says why (passwords masked).
// The resolver only reads files; it never opens a database.

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ovaro {

// The password keys of every form we read, compared without regard to case.
bool IsPasswordKey(const QString& key);

// One "key=value" pair as written (key trimmed, value unquoted).
struct TConnectionPair {
  QString Key;
  QString Value;
};

// The pairs of an ADO-style string, in order. Keys are trimmed, blanks around unquoted
// values are dropped, values may be quoted with " or ' (the quote doubled inside stands
// for itself), empty segments are skipped. False with *error set when a segment has no
// '=' or a quote is not closed.
class TConnectionProperties {
 public:
  static bool Parse(const QString& text, TConnectionProperties* out, QString* error);

  // The last value of key (compared without regard to case), empty when absent.
  QString Value(const QString& key) const;
  // The first key of keys that is present (its last value); empty when none is.
  QString FirstOf(std::initializer_list<const char*> keys, QString* foundKey = nullptr) const;
  bool Has(const QString& key) const;
  void Set(const QString& key, const QString& value);  // replaces every pair of key
  void Remove(const QString& key);
  const std::vector<TConnectionPair>& Pairs() const { return pairs_; }
  bool Empty() const { return pairs_.empty(); }

 private:
  std::vector<TConnectionPair> pairs_;
};

// Quotes value for an ADO-style string when it needs it (';', quotes, '=' or blanks at
// either end); otherwise returns it unchanged.
QString QuoteConnectionValue(const QString& value);

// The string with every password value replaced by "***": ADO-style pairs, libpq
// "password=" words and the password part of a URI. Text that cannot be parsed is
// masked from the first password key onwards.
QString MaskConnectionPasswords(const QString& text);

// Reads the init line of a data-link file: UTF-16LE with its byte-order mark (UTF-8 and
// plain text are read too), an "[oledb]" header, comment lines starting with ';', and one
// line with the connection string. False with *error set when the file cannot be read,
// is larger than a data-link file can sensibly be, or holds no connection string.
bool ReadDataLinkFile(const QString& path, QString* connectionString, QString* error);
// Writes a data-link file as the original platform does (UTF-16LE, BOM, CR LF).
bool WriteDataLinkFile(const QString& path, const QString& connectionString, QString* error);

// True when the file starts with the 16-byte SQLite header.
bool IsSQLiteFile(const QString& path);

// The section name of a registered ODBC driver whose name contains "MDBTools"
// (compared without regard to case), from the driver manager's odbcinst.ini files
// ($ODBCSYSINI or /etc, $ODBCINSTINI, ~/.odbcinst.ini); empty when none is registered.
QString RegisteredMdbOdbcDriver();

enum TResolvedDriver : uint8_t { rdNone = 0, rdSQLite = 1, rdPostgreSQL = 2, rdODBC = 3 };

struct TResolvedConnection {
  bool Ok = false;
  TResolvedDriver Driver = rdNone;
  QString DriverName;    // "QSQLITE", "QPSQL" or "QODBC"
  QString DatabaseName;  // file path, database name, or the ODBC connection string
  QString HostName;
  int Port = -1;  // -1: the driver's default
  QString UserName;
  QString Password;
  // Driver options in the form QSqlDatabase::setConnectOptions takes.
  QString ConnectOptions;
  // Why resolving failed (when !Ok), worded for a person; never holds a password.
  QString Error;

  // One line for logs and messages: driver, database, host, port, user, options; the
  // password only as "password=***" when one is set.
  QString Describe() const;
};

struct TResolveOptions {
  int TimeoutSeconds = 15;  // 0 or less: the driver's default
  // Relative file names inside the string are read against this folder (the folder of
  // the data-link file that holds the string); empty: the current folder.
  QString BaseFolder;
};

// Resolves a connection string in any of the forms above. Data-link files naming other
// data-link files are followed up to kMaxDataLinkDepth deep.
inline constexpr int kMaxDataLinkDepth = 8;
TResolvedConnection ResolveConnectionString(const QString& text, const TResolveOptions& options = {});

}  // namespace ovaro

#include "kv_db_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <algorithm>
#include <atomic>

#include "platform/process_state.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

std::atomic<unsigned> g_connectionCounter{0};

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Messages belong to the designer and to desktop applications; a web application's
// server has nobody to show them to.
bool MayShowMessages() {
  const TProcessState& st = ProcessState();
  return st.designerMode.load() || !st.webProject.load();
}

void Show(const QString& text, const QString& title, TMsgIcon icon) {
  if (MayShowMessages()) ShowMessage(text, title, icon, mbOk);
}

QString WithoutTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// The folder relative names start from: the project file's folder in the designer (empty
// while the project has never been saved), the program's folder at run time.
QString BaseFolder() {
  const TProcessState& st = ProcessState();
  if (st.designerMode.load())
    return st.sourceFilePath.isEmpty() ? QString() : QFileInfo(st.sourceFilePath).absolutePath();
  if (!st.programFolder.isEmpty()) return WithoutTrailingSlash(st.programFolder);
  return QCoreApplication::applicationDirPath();
}

bool IsRelativeText(const QString& text) {
  return !text.isEmpty() && (text.at(0) == QLatin1Char('\\') || text.at(0) == QLatin1Char('.'));
}

// A stored name in the original platform's form on our file system: a backslash is a
// folder separator, and a relative name continues the base folder (so "\db\a.db" and
// ".\a.db" both name files inside it, and "..\a.db" its parent's file).
QString LocalFileName(const QString& stored, const QString& baseFolder) {
  QString name = stored;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (IsRelativeText(stored)) return QDir::cleanPath(WithoutTrailingSlash(baseFolder) + QLatin1Char('/') + name);
  return name;
}

// Driver texts do not echo passwords, but a message is shown and logged, so make sure.
QString WithoutPassword(QString text, const QString& password) {
  if (password.size() >= 4) text.replace(password, QStringLiteral("***"));
  return text;
}

}  // namespace

TConnectionClient::~TConnectionClient() {
  if (connection_) connection_->UnregisterDataSet(this);
}

TKvDBConnection::TKvDBConnection()
    : qtName_(QStringLiteral("ovaro-conn-%1").arg(g_connectionCounter.fetch_add(1) + 1)) {
  Settings.LoginPrompt = false;
}

TKvDBConnection::~TKvDBConnection() {
  if (connected_ && QThread::currentThread() == ownerThread_) {
    CloseDatabase();
  } else {
    // Nothing may run queries on another thread's connection; the data sets are told
    // and the connection is dropped without touching it.
    DeactivateDataSets();
    if (QSqlDatabase::contains(qtName_)) QSqlDatabase::removeDatabase(qtName_);
  }
  for (TConnectionClient* c : clients_) c->connection_ = nullptr;
}

// The rules: kinds 0 (database file) and 1 (data-link file) take the stored text as a
// file name. Text starting with a backslash or a full stop is relative to the saved
// project's folder (designer) or the program's folder (run time); a project that was
// never saved refuses it in the designer. An existing file gives the fixed prefix of its
// kind followed by the name; a missing one is reported. Kind 2 is a literal string.
bool TKvDBConnection::SetConnection(int errorMessage) {
  const QString stored = Settings.DBConnectionString;
  switch (Settings.DBConnectionType) {
    case dctString:
      ConnectionString = stored;
      return true;
    case dctAccess:
    case dctFile: {
      QString base;
      if (IsRelativeText(stored)) {
        base = BaseFolder();
        if (base.isEmpty()) {
          if (errorMessage != 0)
            Show(QStringLiteral("The project has never be saved. Relative directory %1 can not work.").arg(Quoted(stored)),
                 QStringLiteral("Database Connection"), TMsgIcon::Information);
          return false;
        }
      }
      const QString file = LocalFileName(stored, base);
      if (!QFileInfo(file).isFile()) {
        if (errorMessage != 0)
          Show(QStringLiteral("Database connection file %1 can not be found.").arg(Quoted(file)),
               QStringLiteral("Database Connection"), TMsgIcon::Information);
        return false;
      }
      const char* prefix = Settings.DBConnectionType == dctAccess ? kAccessConnectionPrefix : kDataLinkConnectionPrefix;
      ConnectionString = QString::fromLatin1(prefix) + QuoteConnectionValue(file);
      return true;
    }
  }
  // A kind no version of the program wrote: nothing sensible can be built from it.
  return false;
}

bool TKvDBConnection::DoOpen(int errorMessage) {
  if (IsConnected()) return false;
  if (Settings.DBConnectionString.isEmpty() && errorMessage > 0) {
    Show(QStringLiteral("Database connection property is missing %1.").arg(Quoted(Settings.DBConnectionName)),
         QStringLiteral("Information"), TMsgIcon::Information);
    return false;
  }
  if (!SetConnection(errorMessage)) return false;
  if (static_cast<unsigned>(errorMessage) > 1) {
    OpenDatabase();
    return true;
  }
  try {
    OpenDatabase();
  } catch (const std::exception&) {
    if (errorMessage == 1)
      Show(QStringLiteral("Failed to connect database %1.").arg(Quoted(Settings.DBConnectionName)),
           QStringLiteral("Information"), TMsgIcon::Error);
    return false;
  }
  return true;
}

void TKvDBConnection::DoReopen(int errorMessage) {
  DoClose();
  DoOpen(errorMessage);
}

void TKvDBConnection::DoClose() {
  if (!connected_) return;
  RequireOwnThread("closed");
  CloseDatabase();
}

bool TKvDBConnection::Open(bool errorMessage) { return DoOpen(errorMessage ? 1 : 0); }

void TKvDBConnection::Close() { DoClose(); }

bool TKvDBConnection::IsConnected() const {
  if (!connected_) return false;
  // Another thread may ask whether we are connected, but only the owner may look.
  if (QThread::currentThread() != ownerThread_) return true;
  return QSqlDatabase::database(qtName_, false).isOpen();
}

bool TKvDBConnection::SetQtConnectionName(const QString& name) {
  if (connected_ || name.isEmpty() || QSqlDatabase::contains(name)) return false;
  qtName_ = name;
  return true;
}

void TKvDBConnection::DeactivateDataSets() {
  // A client may unregister (or register another) while it closes.
  const std::vector<TConnectionClient*> clients = clients_;
  for (TConnectionClient* c : clients)
    if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->ConnectionClosing();
}

QSqlDatabase TKvDBConnection::Database() const {
  if (!connected_) return QSqlDatabase();
  RequireOwnThread("used");
  return QSqlDatabase::database(qtName_, false);
}

void TKvDBConnection::RegisterDataSet(TConnectionClient* client) {
  if (!client || client->connection_ == this) return;
  if (client->connection_) client->connection_->UnregisterDataSet(client);
  clients_.push_back(client);
  client->connection_ = this;
}

void TKvDBConnection::UnregisterDataSet(TConnectionClient* client) {
  if (!client) return;
  std::erase(clients_, client);
  if (client->connection_ == this) client->connection_ = nullptr;
}

void TKvDBConnection::RequireOwnThread(const char* what) const {
  if (ownerThread_ && QThread::currentThread() != ownerThread_)
    throw EDatabaseError(QStringLiteral("Database connection %1 belongs to another thread and can not be %2 here.")
                             .arg(Quoted(Settings.DBConnectionName), QLatin1String(what)));
}

void TKvDBConnection::OpenDatabase() {
  lastError_.clear();
  TResolveOptions options;
  options.TimeoutSeconds = Settings.ConnectionTimeout;
  options.BaseFolder = BaseFolder();
  resolved_ = ResolveConnectionString(ConnectionString, options);
  auto fail = [this](const QString& why) {
    lastError_ = why;
    resolved_.Password.clear();
    throw EDatabaseError(why);
  };
  if (!resolved_.Ok) fail(resolved_.Error);
  if (!QSqlDatabase::isDriverAvailable(resolved_.DriverName))
    fail(QStringLiteral("The %1 database driver is not installed.").arg(resolved_.DriverName));

  // A web application's server has nobody to ask; it connects with what is stored.
  if (Settings.LoginPrompt && MayShowMessages()) {
    QString user = resolved_.UserName;
    QString password;
    if (!Ui().Login(&user, &password, QStringLiteral("Database Login"))) fail(QStringLiteral("Login cancelled."));
    resolved_.UserName = user;
    resolved_.Password = password;
  }

  QString error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(resolved_.DriverName, qtName_);
    db.setDatabaseName(resolved_.DatabaseName);
    db.setHostName(resolved_.HostName);
    db.setPort(resolved_.Port);
    db.setUserName(resolved_.UserName);
    db.setPassword(resolved_.Password);
    db.setConnectOptions(resolved_.ConnectOptions);
    if (!db.open()) {
      error = db.lastError().text().trimmed();
      if (error.isEmpty()) error = QStringLiteral("The database could not be opened.");
    }
    // The password stays with the driver only as long as it needs it.
    db.setPassword(QString());
  }
  if (!error.isEmpty()) {
    QSqlDatabase::removeDatabase(qtName_);
    fail(WithoutPassword(error, resolved_.Password));
  }
  resolved_.Password.clear();
  connected_ = true;
  ownerThread_ = QThread::currentThread();
}

void TKvDBConnection::CloseDatabase() {
  DeactivateDataSets();
  {
    QSqlDatabase db = QSqlDatabase::database(qtName_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(qtName_);
  connected_ = false;
  ownerThread_ = nullptr;
}

void RegisterDataLayer() {
  SetDBConnectionFactory([] { return std::make_unique<TKvDBConnection>(); });
}

}  // namespace ovaro

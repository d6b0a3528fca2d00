#pragma once
// The live database connection: the project's stored connection settings turned into a
// Qt SQL connection through the connection resolver.
//
// Each instance owns one QSqlDatabase under a name of its own (QtConnectionName()).
// Qt's connections belong to the thread that opened them, so every use from another
// thread is refused with EDatabaseError. Data sets attach as TConnectionClient and are
// closed before the connection closes.

#include <QString>
#include <QThread>
#include <vector>

#include "data/connection_resolver.h"
#include "data/data_errors.h"
#include "model/db_connection.h"

class QSqlDatabase;

namespace ovaro {

class TKvDBConnection;

// What a data set implements to hear that its connection is closing: it must drop its
// queries and close before the QSqlDatabase goes. The client unregisters itself when it
// is destroyed, and a connection that goes first forgets its clients.
class TConnectionClient {
 public:
  TConnectionClient() = default;
  virtual ~TConnectionClient();
  TConnectionClient(const TConnectionClient&) = delete;
  TConnectionClient& operator=(const TConnectionClient&) = delete;

  virtual void ConnectionClosing() = 0;
  // The connection this client is registered with, or nullptr.
  TKvDBConnection* Connection() const { return connection_; }

 private:
  friend class TKvDBConnection;
  TKvDBConnection* connection_ = nullptr;
};

// The two fixed beginnings of the strings SetConnection builds for database files and
// data-link files; the resolver reads them back.
inline constexpr char kAccessConnectionPrefix[] = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
inline constexpr char kDataLinkConnectionPrefix[] = "FILE NAME=";

class TKvDBConnection : public TKvDBConnectionBase {
 public:
  TKvDBConnection();
  ~TKvDBConnection() override;

  // The string SetConnection built last (what the resolver is given).
  QString ConnectionString;

  // Builds ConnectionString from the stored kind and text; see the .cpp for the rules.
  // errorMessage: 0 silent, anything else shows the messages.
  bool SetConnection(int errorMessage);
  // Opens the connection. errorMessage: 0 silent; 1 shows and traps failures; above 1
  // (negative values count as above 1) lets an opening failure escape as EDatabaseError.
  bool DoOpen(int errorMessage);
  void DoReopen(int errorMessage);
  void DoClose();

  // The project reader's entry: opening with or without messages (levels 1 and 0).
  bool Open(bool errorMessage) override;
  void Close() override;
  bool IsConnected() const override;
  void DeactivateDataSets() override;

  // The Qt connection name, unique per instance; valid on the opening thread only.
  QString QtConnectionName() const { return qtName_; }
  // Names the Qt connection (a web session names its copies "<session>/<name>", so no
  // two threads ever share one). Only while not connected; false, and the name kept,
  // otherwise or when another connection of the process already uses the name.
  bool SetQtConnectionName(const QString& name);
  // The open database; an invalid one when not connected. Throws EDatabaseError when
  // called from a thread other than the one that opened it.
  QSqlDatabase Database() const;
  // What the last open resolved to (for Describe() in logs; never holds the password
  // in any text it gives).
  const TResolvedConnection& Resolved() const { return resolved_; }
  // The message of the last opening failure (no password in it); empty after success.
  QString LastError() const { return lastError_; }

  void RegisterDataSet(TConnectionClient* client);
  void UnregisterDataSet(TConnectionClient* client);
  size_t DataSetCount() const { return clients_.size(); }

 private:
  void OpenDatabase();  // throws EDatabaseError
  void CloseDatabase();
  void RequireOwnThread(const char* what) const;

  QString qtName_;
  bool connected_ = false;
  QThread* ownerThread_ = nullptr;
  TResolvedConnection resolved_;
  QString lastError_;
  std::vector<TConnectionClient*> clients_;
};

// Installs the factory that makes the project's connections live ones. Start-up calls
// it once; calling it again changes nothing.
void RegisterDataLayer();

}  // namespace ovaro

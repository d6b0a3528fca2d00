/*
 * Saves and loads a connection's settings payload, keeps the factory that creates live
 * connections, and picks the connection list for the calling thread. The base connection never
 * connects, so its saved connected flag is false unless a derived class reports otherwise.
 */
#include "db_connection.h"

#include <mutex>

#include "guarded.h"
#include "primitives.h"

namespace ovaro {

namespace {

std::mutex g_factoryMutex;
TDBConnectionFactory& Factory() {
  static TDBConnectionFactory factory;
  return factory;
}

thread_local TDBConnectionList* t_threadList = nullptr;

}  // namespace

TKvDBConnectionBase::~TKvDBConnectionBase() = default;

bool TKvDBConnectionBase::SaveToStream(TStream* stream) {
  return GuardedRecord(kCodeDBConnectionSave, [&] {
    TStream& s = NeedStream(stream);
    s.WriteI32(0);
    PutString(s, Settings.DBConnectionName);
    PutString(s, Settings.DBConnectionString);
    s.WriteU8(Settings.DBConnectionType);
    s.WriteI32(Settings.ConnectionTimeout);
    s.WriteBool(Settings.LoginPrompt);
    // The live state is written, not Settings.DBConnected, so a loaded connected flag is saved
    // back only if the connection actually opened.
    s.WriteBool(IsConnected());
    return true;
  });
}

bool TKvDBConnectionBase::LoadFromStream(TStream* stream) {
  return GuardedRecord(kCodeDBConnectionLoad, [&] {
    TStream& s = NeedStream(stream);
    if (!ReadVersion(s)) return false;
    Settings.DBConnectionName = GetString(s);
    Settings.DBConnectionString = GetString(s);
    Settings.DBConnectionType = static_cast<TDBConnectionType>(s.ReadU8());
    Settings.ConnectionTimeout = s.ReadI32();
    Settings.LoginPrompt = s.ReadBool();
    // Only recorded; nothing is opened here.
    Settings.DBConnected = s.ReadBool();
    return true;
  });
}

bool TKvDBConnectionBase::Open(bool /*errorMessage*/) { return false; }
void TKvDBConnectionBase::Close() {}
bool TKvDBConnectionBase::IsConnected() const { return false; }
void TKvDBConnectionBase::DeactivateDataSets() {}

void SetDBConnectionFactory(TDBConnectionFactory factory) {
  std::lock_guard lock(g_factoryMutex);
  Factory() = std::move(factory);
}

std::unique_ptr<TKvDBConnectionBase> NewDBConnection() {
  TDBConnectionFactory factory;
  {
    std::lock_guard lock(g_factoryMutex);
    // Copied under the lock and called outside it, so a factory that itself calls
    // SetDBConnectionFactory cannot deadlock.
    factory = Factory();
  }
  std::unique_ptr<TKvDBConnectionBase> connection = factory ? factory() : nullptr;
  // A factory that returns nullptr falls back to the base class, so callers always get a
  // connection.
  return connection ? std::move(connection) : std::make_unique<TKvDBConnectionBase>();
}

TDBConnectionList& DBConnections() {
  static TDBConnectionList processList;
  // The thread-local pointer is not owned; the caller keeps that list alive while it is set.
  return t_threadList ? *t_threadList : processList;
}

void SetThreadConnectionList(TDBConnectionList* list) { t_threadList = list; }

TKvDBConnectionBase* FindDBConnection(const QString& name) {
  for (const auto& c : DBConnections())
    if (c && c->Settings.DBConnectionName == name) return c.get();
  return nullptr;
}

void GetDBConnectionNames(QStringList& names) {
  names.clear();
  for (const auto& c : DBConnections())
    if (c) names.append(c->Settings.DBConnectionName);
}

}  // namespace ovaro

/*
 * A driverless connection that counts Open calls and logs each call as "What:ConnectionName", plus
 * a scoped factory that makes every new connection one of these while it lives.
 */
#include "support/test_connection.h"

namespace ovaro::test {

TTestDBConnection::~TTestDBConnection() { Note("Free"); }

void TTestDBConnection::Note(const char* what) {
  if (log_) log_->append(QString::fromLatin1(what) + QLatin1Char(':') + Settings.DBConnectionName);
}

bool TTestDBConnection::Open(bool /*errorMessage*/) {
  ++OpenCalls;
  Note("Open");
  // An already connected connection refuses a second Open but still counts and logs it; otherwise
  // OpenSucceeds alone decides the result.
  if (Connected) return false;
  Connected = OpenSucceeds;
  return Connected;
}

void TTestDBConnection::Close() {
  Note("Close");
  Connected = false;
}

void TTestDBConnection::DeactivateDataSets() { Note("Deactivate"); }

ScopedTestConnections::ScopedTestConnections(QStringList* log) {
  SetDBConnectionFactory([log] { return std::make_unique<TTestDBConnection>(log); });
}

ScopedTestConnections::~ScopedTestConnections() { SetDBConnectionFactory(nullptr); }

TTestDBConnection* TestConnectionAt(size_t index) {
  TDBConnectionList& list = DBConnections();
  // An index past the end, or a connection of another class, gives nullptr.
  return index < list.size() ? dynamic_cast<TTestDBConnection*>(list[index].get()) : nullptr;
}

}  // namespace ovaro::test

#pragma once
// A database connection for tests: no driver, but it can pretend to open (or refuse to)
// and it logs what the project code does to it.

#include <QStringList>
#include <memory>

#include "model/db_connection.h"

namespace ovaro::test {

class TTestDBConnection : public TKvDBConnectionBase {
 public:
  explicit TTestDBConnection(QStringList* log = nullptr) : log_(log) {}
  ~TTestDBConnection() override;

  bool Connected = false;
  bool OpenSucceeds = true;
  int OpenCalls = 0;

  bool Open(bool errorMessage) override;
  void Close() override;
  bool IsConnected() const override { return Connected; }
  void DeactivateDataSets() override;

 private:
  void Note(const char* what);
  QStringList* log_;
};

// Installs a factory making TTestDBConnection (all logging into log, when given) and
// removes it when it goes.
class ScopedTestConnections {
 public:
  explicit ScopedTestConnections(QStringList* log = nullptr);
  ~ScopedTestConnections();
  ScopedTestConnections(const ScopedTestConnections&) = delete;
  ScopedTestConnections& operator=(const ScopedTestConnections&) = delete;
};

// The connection of the current list at index as a test connection, or nullptr.
TTestDBConnection* TestConnectionAt(size_t index);

}  // namespace ovaro::test

#pragma once
// The project's database connections as the model sees them: their stored settings,
// their payload in the project body, and the list they live in. The data layer derives
// the live connection class and installs its factory; the model itself never opens
// anything.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/byte_stream.h"

namespace ovaro {

enum TDBConnectionType : uint8_t { dctAccess = 0, dctFile = 1, dctString = 2 };

enum : int {
  kCodeDBConnectionSave = 4015,
  kCodeDBConnectionLoad = 4016,
};

// version, two empty strings, type, timeout, login prompt, connected
inline constexpr int64_t kMinDBConnectionBytes = 4 + 4 + 4 + 1 + 4 + 1 + 1;

struct TDBConnectionSettings {
  QString DBConnectionName;
  QString DBConnectionString;
  TDBConnectionType DBConnectionType = dctAccess;
  int32_t ConnectionTimeout = 15;  // seconds
  bool LoginPrompt = false;
  bool DBConnected = false;  // the stored state; the body reader opens the connection when set
};

class TKvDBConnectionBase {
 public:
  TKvDBConnectionBase() = default;
  virtual ~TKvDBConnectionBase();
  TKvDBConnectionBase(const TKvDBConnectionBase&) = delete;
  TKvDBConnectionBase& operator=(const TKvDBConnectionBase&) = delete;

  TDBConnectionSettings Settings;

  // The payload: version 0, name, string, type, timeout, login prompt, connected (as
  // IsConnected() says now). Reading fills Settings and never opens. Codes 4015 / 4016.
  virtual bool SaveToStream(TStream* stream);
  virtual bool LoadFromStream(TStream* stream);

  // The model has no driver: not connected, and opening does nothing.
  virtual bool Open(bool errorMessage);
  virtual void Close();
  virtual bool IsConnected() const;
  // Closes every data set that uses this connection.
  virtual void DeactivateDataSets();
};

using TDBConnectionList = std::vector<std::unique_ptr<TKvDBConnectionBase>>;

// Makes the connections the project reader creates. Without a factory the base class
// is used.
using TDBConnectionFactory = std::function<std::unique_ptr<TKvDBConnectionBase>()>;
void SetDBConnectionFactory(TDBConnectionFactory factory);
std::unique_ptr<TKvDBConnectionBase> NewDBConnection();

// The current connection list: the calling thread's own when one is set (each web
// session keeps its own), else the process-wide one.
TDBConnectionList& DBConnections();
// Gives the calling thread its own list; nullptr goes back to the process-wide one.
void SetThreadConnectionList(TDBConnectionList* list);
// The first connection of the current list named exactly so; nullptr when none.
TKvDBConnectionBase* FindDBConnection(const QString& name);
// Empties names, then adds the name of every connection of the current list in list
// order (duplicates and empty names included), for the designer's pick lists.
void GetDBConnectionNames(QStringList& names);

}  // namespace ovaro

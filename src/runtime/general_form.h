#pragma once
// The shared hidden form: never shown, it holds what the whole process shares, above all
// the project's live database connections.

#include <QObject>

#include "model/db_connection.h"

namespace ovaro {

class TGeneralForm : public QObject {
 public:
  TGeneralForm();
  ~TGeneralForm() override;  // closes and frees every connection still held

  // The shared connection list (designer and desktop applications).
  std::vector<std::unique_ptr<TKvDBConnectionBase>>& DBConnections() const;
};

// The one instance while it exists, else nullptr.
TGeneralForm* GeneralForm();

}  // namespace ovaro

#pragma once
// The shared hidden form: never shown, it holds what the whole process shares, above all
// the project's live database connections.

#include <QImage>
#include <QObject>
#include <map>

#include "model/db_connection.h"
#include "model/enums.h"

namespace ovaro {

class TGeneralForm : public QObject {
 public:
  TGeneralForm();
  ~TGeneralForm() override;  // closes and frees every connection still held

  // The shared connection list (designer and desktop applications).
  std::vector<std::unique_ptr<TKvDBConnectionBase>>& DBConnections() const;

  // The pictures the design surface shows for kinds that have no look of their own
  // (timers, queries, tables) and the glyph a new image button starts with; a null
  // image for every other kind. Drawn once, on first use.
  QImage StockPicture(TObjectType kind) const;

 private:
  mutable std::map<int, QImage> stockPictures_;
};

// The one instance while it exists, else nullptr.
TGeneralForm* GeneralForm();

}  // namespace ovaro

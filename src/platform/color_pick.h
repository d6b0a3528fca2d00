#pragma once
// A colour combo box's custom row: picking the row marked customRole asks for a colour
// of the person's own through the UI services seam, starting from the row's colour
// (colorRole, a stored colour value). An accepted colour goes to chosen; a cancelled
// choice shows again the row that was shown before. Any other row picked goes to
// picked. The helper belongs to the combo box and goes with it.

#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/color.h"

class QComboBox;

namespace ovaro {

class TCustomColorPick : public QObject {
 public:
  TCustomColorPick(QComboBox* combo, int colorRole, int customRole, std::function<void(TColor)> chosen,
                   std::function<void()> picked = {});

  // The row a cancelled choice goes back to. Every row shown that is not the custom row
  // becomes it; an owner that shows a colour on the custom row says so here.
  void SetRestoreRow(int row) { restoreRow_ = row; }
  int RestoreRow() const { return restoreRow_; }

 private:
  void Picked(int row);

  QPointer<QComboBox> combo_;
  int colorRole_;
  int customRole_;
  std::function<void(TColor)> chosen_;
  std::function<void()> picked_;
  int restoreRow_ = -1;
};

}  // namespace ovaro

#include "platform/color_pick.h"

#include <QComboBox>

#include "platform/ui_services.h"

namespace ovaro {

TCustomColorPick::TCustomColorPick(QComboBox* combo, int colorRole, int customRole,
                                   std::function<void(TColor)> chosen, std::function<void()> picked)
    : QObject(combo),
      combo_(combo),
      colorRole_(colorRole),
      customRole_(customRole),
      chosen_(std::move(chosen)),
      picked_(std::move(picked)) {
  restoreRow_ = combo->currentIndex();
  // Qt moves the current row before it reports the pick, so the row to go back to is
  // remembered from every row that needs no dialog.
  connect(combo, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (combo_ && !combo_->itemData(row, customRole_).toBool()) restoreRow_ = row;
  });
  // A person's pick only.
  connect(combo, &QComboBox::activated, this, [this](int row) { Picked(row); });
}

void TCustomColorPick::Picked(int row) {
  if (!combo_) return;
  if (!combo_->itemData(row, customRole_).toBool()) {
    if (picked_) picked_();
    return;
  }
  QColor color = ToQColor(combo_->itemData(row, colorRole_).toInt(), combo_->palette());
  if (!SelectColor(&color, QStringLiteral("Color"))) {
    combo_->setCurrentIndex(restoreRow_);
    return;
  }
  if (chosen_) chosen_(FromQColor(color));
}

}  // namespace ovaro

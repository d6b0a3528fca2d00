#pragma once
// The combo box kind: a drop-down list (no typing) with the parallel value list and the
// carried data-source names. Picking an item is the component's change and click.

#include <QComboBox>
#include <QPointer>

#include "components/containers/container_widgets.h"
#include "kinds/inputs/choice_value_settings.h"

namespace ovaro {

class TKvComboBox : public TKvSettingsComponent<TComboBoxSettings> {
 public:
  explicit TKvComboBox(TObjectType type = otComboBox);
  ~TKvComboBox() override;

  QComboBox* Combo() const { return combo_; }
  QString CurrentValue() const;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TKvControl<QComboBox>> combo_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
};

}  // namespace ovaro

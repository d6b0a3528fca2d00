#pragma once
// The list box kind: a QListWidget with the parallel value list and the carried
// data-source names. Only the current item is stored; with multi-select on it comes back
// selected and current.

#include <QListWidget>
#include <QPointer>

#include "components/containers/container_widgets.h"
#include "kinds/inputs/choice_value_settings.h"

namespace ovaro {

class TKvListBox : public TKvSettingsComponent<TListBoxSettings> {
 public:
  explicit TKvListBox(TObjectType type = otListBox);
  ~TKvListBox() override;

  QListWidget* List() const { return list_; }
  // The value line of the current item (empty when there is none or no such line).
  QString CurrentValue() const;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TClickArea<TKvControl<QListWidget>>> list_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
};

}  // namespace ovaro

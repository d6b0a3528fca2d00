#pragma once
// The colour box kind: our own drop-down of named colours, each drawn with a swatch,
// holding the selected colour as a stored colour value (a system colour stays one).

#include <QComboBox>
#include <QPointer>
#include <vector>

#include "components/containers/container_widgets.h"
#include "kinds/inputs/choice_value_settings.h"
#include "platform/color_pick.h"

namespace ovaro {

struct TColorBoxEntry {
  QString Name;
  TColor Color;
};

// The entries a colour box of the style lists, in order: custom, standard, extended,
// system, none, default. Pretty names drop the "cl" prefix.
std::vector<TColorBoxEntry> ColorBoxEntries(uint8_t style);

// The stored name of a listed colour ("clTeal", "clBtnFace"), or empty.
QString ColorBoxName(TColor color);

class TKvColorBox : public TKvSettingsComponent<TColorBoxSettings> {
 public:
  explicit TKvColorBox(TObjectType type = otColorBox);
  ~TKvColorBox() override;

  QComboBox* Combo() const { return combo_; }
  TColor Selected() const;
  // Selects the listed entry of the colour, or else shows it on the custom entry (which
  // is added when the style has none), so any colour value can be held.
  void SetSelected(TColor color);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Fill();
  int CustomRow() const;

  QPointer<TKvControl<QComboBox>> combo_;
  QPointer<TCustomColorPick> pick_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
};

}  // namespace ovaro

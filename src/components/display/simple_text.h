#pragma once
// The simple text: a label that also carries six typed variables for actions.

#include <QLabel>

#include "components/containers/container_widgets.h"
#include "kinds/display/display_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

// A label that wraps words, shows an ampersand as an ampersand, never sizes itself and
// is outlined on the design surface.
class TSimpleTextLabel : public TClickArea<TKvControl<QLabel>> {
 public:
  explicit TSimpleTextLabel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TKvSimpleText : public TKvSettingsComponent<TSimpleTextSettings> {
 public:
  explicit TKvSimpleText(TObjectType type = otSimpleText);
  TSimpleTextLabel* Label() const { return label_; }

  // The typed variables actions read and write by name; stored with the label, never
  // shown by it. DateTimeValue starts as the moment the label was made.
  QString StringValue;
  int32_t IntegerValue = 0;
  double FloatValue = 0;
  TDateTime DateTimeValue = 0;
  bool BooleanValue = false;
  TColor ColorValue = clNone;

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TSimpleTextLabel* label_;
  TLiveFont font_;
  TLiveColor color_{clBtnFace};
};

}  // namespace ovaro

#pragma once
// The standard push button.

#include <QPushButton>

#include "components/containers/container_widgets.h"
#include "kinds/display/display_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

class TStandardButton : public TKvControl<QPushButton> {
 public:
  using TKvControl<QPushButton>::TKvControl;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// Cancel and WordWrap are kept and written back as stored: Qt's push button has no
// Escape binding of its own and draws its caption on one line.
class TKvStandardButton : public TKvSettingsComponent<TStandardButtonSettings> {
 public:
  explicit TKvStandardButton(TObjectType type = otStandardButton);
  TStandardButton* Button() const { return button_; }

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TStandardButton* button_;
  TLiveFont font_;
};

}  // namespace ovaro

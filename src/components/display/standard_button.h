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

// WordWrap is kept and written back as stored: Qt's push button draws its caption on one
// line. Default and Cancel take Enter and Esc for the whole window (ClickDialogButton).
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

// Enter or Esc that reached a window because no control on the way had a use for it (an
// edit passes Enter on, a memo keeps it for a new line): Enter clicks the focused standard
// button, else the window's first visible and enabled Default button; Esc clicks its
// first visible and enabled Cancel button. True when a button was clicked.
bool ClickDialogButton(QWidget* window, int key);

}  // namespace ovaro

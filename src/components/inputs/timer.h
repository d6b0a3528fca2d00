#pragma once
// The timer kind: a 24 x 24 panel with the timer icon, shown only on the design surface,
// and a QTimer whose ticks are the component's changes.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "kinds/inputs/choice_value_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

// The panel refuses to show outside the design surface, whoever asks.
class TTimerPanel : public TKvControl<QFrame> {
 public:
  TTimerPanel();
  QLabel* Image() const { return image_; }
  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QLabel* image_;
};

class TKvTimer : public TKvSettingsComponent<TTimerSettings> {
 public:
  explicit TKvTimer(TObjectType type = otTimer);

  TTimerPanel* Panel() const { return panel_; }
  QTimer* Timer() const { return timer_; }

  int32_t Interval() const { return Settings.Interval; }
  void SetInterval(int32_t ms);
  bool Enabled() const { return Settings.Enabled; }
  void SetEnabled(bool on);

  void SetStockPicture(const QImage& picture) override;

 protected:
  void Apply() override;
  void Refresh() override {}

 private:
  // Runs the QTimer as the settings say. An interval of zero or less never ticks (a
  // QTimer would fire on every pass of the event loop instead) but is kept as stored.
  void Sync();

  QPointer<TTimerPanel> panel_;
  QPointer<QTimer> timer_;
};

}  // namespace ovaro

/*
 * Pairs a fixed-size icon panel, visible only while the design outline is, with a QTimer owned by
 * that panel. Each tick is reported as the component's change, and every interval or enabled
 * change goes through Sync.
 */
#include "timer.h"

#include <QPixmap>
#include <QResizeEvent>

namespace ovaro {

TTimerPanel::TTimerPanel() {
  image_ = new QLabel(this);
  image_->setAlignment(Qt::AlignCenter);
  image_->setAttribute(Qt::WA_TranslucentBackground);
  setFrameStyle(QFrame::NoFrame);
  setFixedSize(24, 24);
}

// Every show request is combined with DesignOutlineVisible, so a caller showing the panel at run
// time still leaves it hidden.
void TTimerPanel::setVisible(bool visible) { QFrame::setVisible(visible && DesignOutlineVisible()); }

void TTimerPanel::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // The label is stretched over the whole panel on each resize so the centred icon stays in the
  // middle.
  image_->setGeometry(rect());
}

TKvTimer::TKvTimer(TObjectType type) : TKvSettingsComponent(type, kNoLocationCodes) {
  auto* panel = new TTimerPanel();
  panel->Component = this;
  panel_ = panel;
  SetWidget(panel);
  panel->setFixedSize(24, 24);
  // The timer lives with the panel: at run time the panel is hidden but still there.
  timer_ = new QTimer(panel);
  QObject::connect(timer_, &QTimer::timeout, panel, [this] { NotifyChange(); });
  Apply();
}

void TKvTimer::SetInterval(int32_t ms) {
  Settings.Interval = ms;
  Sync();
}

void TKvTimer::SetEnabled(bool on) {
  Settings.Enabled = on;
  Sync();
}

void TKvTimer::SetStockPicture(const QImage& picture) {
  if (panel_) panel_->Image()->setPixmap(QPixmap::fromImage(picture));
}

void TKvTimer::Apply() { Sync(); }

void TKvTimer::Sync() {
  if (!timer_) return;
  // Example: Enabled with Interval 500 (re)starts the timer at 500 ms; disabling it, or an
  // Interval of 0, stops it.
  if (Settings.Enabled && Settings.Interval > 0)
    timer_->start(Settings.Interval);
  else
    timer_->stop();
}

}  // namespace ovaro

/*
 * Implements the scroll bar component as a borderless frame that owns a QScrollBar, resized to
 * fill the frame on every resize. Apply pushes Settings into the bar, and Refresh pulls the bar's
 * live state back into Settings, so they keep the two in step in opposite directions. SetParams
 * and SetPageSize check TKvScrollBarSettings::ValidRange before changing anything. Value changes
 * of the inner bar are reported through NotifyChange on the component.
 */
#include "scroll_bar.h"

#include <QResizeEvent>
#include <algorithm>
#include <cstdlib>

namespace ovaro {

namespace {

class TScrollBarFrame : public TKvControl<QFrame> {
 public:
  TScrollBarFrame() {
    bar_ = new QScrollBar(Qt::Horizontal, this);
    setFrameStyle(QFrame::NoFrame);
  }
  QScrollBar* Bar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    // The frame has no border, so the bar takes the frame's whole rect with no inset.
    bar_->setGeometry(rect());
  }

 private:
  QScrollBar* bar_;
};

// Qt keeps the steps as magnitudes; a stored value keeps its sign while the bar still
// shows the same magnitude.
int32_t LiveStep(int shown, int32_t stored) {
  // Example: with stored -5 and the bar showing 5, it returns -5; with the bar showing 7, it
  // returns 7. Widening to int64 keeps llabs defined for the most negative int32.
  return int64_t(shown) == std::llabs(int64_t(stored)) ? stored : shown;
}

}  // namespace

TKvScrollBar::TKvScrollBar(TObjectType type) : TKvSettingsComponent(type, kScrollBarCodes) {
  auto* frame = new TScrollBarFrame();
  frame->Component = this;
  frame_ = frame;
  bar_ = frame->Bar();
  SetWidget(frame);
  // The frame has not been resized yet, so the first geometry is set here rather than waiting for
  // resizeEvent.
  bar_->setGeometry(frame->rect());
  // The frame is the connection's context, so the lambda is disconnected when the frame is
  // destroyed.
  QObject::connect(bar_, &QScrollBar::valueChanged, frame, [this] { NotifyChange(); });
  Apply();
}

bool TKvScrollBar::SetParams(int32_t position, int32_t min, int32_t max) {
  if (!TKvScrollBarSettings::ValidRange(min, max, Settings.PageSize)) return false;
  Settings.Min = min;
  Settings.Max = max;
  // Example: position 150 with range 0..100 becomes 100.
  Settings.Position = std::clamp(position, min, max);
  if (bar_) {
    bar_->setRange(min, max);
    bar_->setValue(Settings.Position);
  }
  return true;
}

bool TKvScrollBar::SetPageSize(int32_t pageSize) {
  // Checks against the bar's live range when the bar exists, since that range may differ from
  // Settings until Refresh runs.
  const int32_t min = bar_ ? bar_->minimum() : Settings.Min;
  const int32_t max = bar_ ? bar_->maximum() : Settings.Max;
  if (!TKvScrollBarSettings::ValidRange(min, max, pageSize)) return false;
  Settings.PageSize = pageSize;
  return true;
}

void TKvScrollBar::Apply() {
  if (!bar_) return;
  bar_->setOrientation(Settings.Kind == sbVertical ? Qt::Vertical : Qt::Horizontal);
  bar_->setPageStep(Settings.LargeChange);
  bar_->setRange(Settings.Min, Settings.Max);
  // The range is set before the value so Qt clamps the position against the new range, not the old
  // one.
  bar_->setValue(Settings.Position);
  bar_->setSingleStep(Settings.SmallChange);
  frame_->setFocusPolicy(Settings.TabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TKvScrollBar::Refresh() {
  if (!bar_) return;
  Settings.Kind = bar_->orientation() == Qt::Vertical ? sbVertical : sbHorizontal;
  Settings.LargeChange = LiveStep(bar_->pageStep(), Settings.LargeChange);
  Settings.Max = bar_->maximum();
  Settings.Min = bar_->minimum();
  Settings.Position = bar_->value();
  Settings.SmallChange = LiveStep(bar_->singleStep(), Settings.SmallChange);
  Settings.TabStop = frame_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

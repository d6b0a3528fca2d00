#include "scroll_bar.h"

#include <QResizeEvent>
#include <QStyleOptionSlider>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ovaro {

namespace {

// A scroll bar whose thumb shows a page of its own: Qt draws the thumb from the page
// step, which here stays the step of a click in the track.
class TPageScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;
  void SetThumbPage(int page) {
    if (page == thumbPage_) return;
    thumbPage_ = page;
    updateGeometry();
    update();
  }

 protected:
  void initStyleOption(QStyleOptionSlider* option) const override {
    QScrollBar::initStyleOption(option);
    // 0: no page, the smallest thumb the style draws.
    option->pageStep = thumbPage_;
  }

 private:
  int thumbPage_ = 0;
};

class TScrollBarFrame : public TKvControl<QFrame> {
 public:
  TScrollBarFrame() {
    bar_ = new TPageScrollBar(Qt::Horizontal, this);
    setFrameStyle(QFrame::NoFrame);
  }
  TPageScrollBar* Bar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    bar_->setGeometry(rect());
  }

 private:
  TPageScrollBar* bar_;
};

// Qt keeps the steps as magnitudes; a stored value keeps its sign while the bar still
// shows the same magnitude.
int32_t LiveStep(int shown, int32_t stored) {
  return int64_t(shown) == std::llabs(int64_t(stored)) ? stored : shown;
}

// How far the last position lies before Max: a page of n positions ends on Max.
int32_t PageTail(int32_t pageSize) { return pageSize > 1 ? pageSize - 1 : 0; }

}  // namespace

TKvScrollBar::TKvScrollBar(TObjectType type) : TKvSettingsComponent(type, kScrollBarCodes) {
  auto* frame = new TScrollBarFrame();
  frame->Component = this;
  frame_ = frame;
  bar_ = frame->Bar();
  SetWidget(frame);
  bar_->setGeometry(frame->rect());
  QObject::connect(bar_, &QScrollBar::valueChanged, frame, [this] { NotifyChange(); });
  Apply();
}

bool TKvScrollBar::SetParams(int32_t position, int32_t min, int32_t max) {
  if (!TKvScrollBarSettings::ValidRange(min, max, Settings.PageSize)) return false;
  Settings.Min = min;
  Settings.Max = max;
  Settings.Position = std::clamp(position, min, max);
  if (bar_) {
    ShowRange(min, max, Settings.PageSize);
    bar_->setValue(Settings.Position);
    shownPosition_ = bar_->value();
  }
  return true;
}

bool TKvScrollBar::SetPageSize(int32_t pageSize) {
  if (!TKvScrollBarSettings::ValidRange(Settings.Min, Settings.Max, pageSize)) return false;
  Settings.PageSize = pageSize;
  if (bar_) {
    ShowRange(Settings.Min, Settings.Max, pageSize);
    shownPosition_ = bar_->value();
  }
  return true;
}

void TKvScrollBar::ShowRange(int32_t min, int32_t max, int32_t pageSize) {
  // A valid range holds the page, so the last position is never below Min.
  bar_->setRange(min, int32_t(std::max<int64_t>(min, int64_t(max) - PageTail(pageSize))));
  static_cast<TPageScrollBar*>(bar_.data())->SetThumbPage(pageSize);
}

void TKvScrollBar::Apply() {
  if (!bar_) return;
  bar_->setOrientation(Settings.Kind == sbVertical ? Qt::Vertical : Qt::Horizontal);
  bar_->setPageStep(Settings.LargeChange);
  ShowRange(Settings.Min, Settings.Max, Settings.PageSize);
  bar_->setValue(Settings.Position);
  shownPosition_ = bar_->value();
  bar_->setSingleStep(Settings.SmallChange);
  frame_->setFocusPolicy(Settings.TabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TKvScrollBar::Refresh() {
  if (!bar_) return;
  Settings.Kind = bar_->orientation() == Qt::Vertical ? sbVertical : sbHorizontal;
  Settings.LargeChange = LiveStep(bar_->pageStep(), Settings.LargeChange);
  Settings.Min = bar_->minimum();
  Settings.Max = int32_t(std::min<int64_t>(INT32_MAX, int64_t(bar_->maximum()) + PageTail(Settings.PageSize)));
  // A stored position past the last one shows at the end and goes back as stored
  // until the bar moves.
  if (bar_->value() != shownPosition_) Settings.Position = bar_->value();
  Settings.SmallChange = LiveStep(bar_->singleStep(), Settings.SmallChange);
  Settings.TabStop = frame_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

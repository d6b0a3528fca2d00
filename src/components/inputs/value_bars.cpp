/*
 * Drives a QSlider and a QProgressBar from stored settings. Apply writes the settings into the
 * widget, then records in TLiveInt fields what the widget ended up showing. Refresh compares the
 * widget with those records and returns the stored number while they match, so a value the widget
 * had to adjust survives a round trip. Tick marks are reconciled the same way, against the tick
 * position the stored settings map to.
 */
#include "value_bars.h"

namespace ovaro {

namespace {

QSlider::TickPosition TickPositionOf(TTickMark marks, TTickStyle style) {
  // With no tick style the ticks are hidden whatever the marks say; otherwise top-left maps above,
  // both to both sides, and any other mark below.
  if (style == tsNone) return QSlider::NoTicks;
  switch (marks) {
    case tmTopLeft:
      return QSlider::TicksAbove;  // same value as TicksLeft
    case tmBoth:
      return QSlider::TicksBothSides;
    default:
      return QSlider::TicksBelow;  // same value as TicksRight
  }
}

}  // namespace

TKvTrackBar::TKvTrackBar(TObjectType type) : TKvSettingsComponent(type, kNoLocationCodes) {
  auto* slider = new TKvControl<QSlider>();
  slider->Component = this;
  slider_ = slider;
  SetWidget(slider);
  // valueChanged also fires when Apply's setRange or setValue moves the value; applying_ keeps
  // those out of the component's changes.
  QObject::connect(slider, &QSlider::valueChanged, slider, [this] {
    if (!applying_) NotifyChange();
  });
  Apply();
}

TKvTrackBar::~TKvTrackBar() {
  OnChange = nullptr;
  if (slider_) QObject::disconnect(slider_, &QSlider::valueChanged, nullptr, nullptr);
}

void TKvTrackBar::Apply() {
  if (!slider_) return;
  applying_ = true;
  // A Max below Min leaves the slider with Min as its only legal value; min_ and max_ record that,
  // so Refresh still returns the stored pair.
  slider_->setRange(Settings.Min, Settings.Max);
  slider_->setOrientation(Settings.Orientation == trVertical ? Qt::Vertical : Qt::Horizontal);
  slider_->setPageStep(Settings.PageSize);
  slider_->setSingleStep(Settings.LineSize);
  slider_->setValue(Settings.Position);
  slider_->setTickInterval(Settings.Frequency);
  slider_->setTickPosition(TickPositionOf(Settings.TickMarks, Settings.TickStyle));
  slider_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  min_.shown = slider_->minimum();
  max_.shown = slider_->maximum();
  position_.shown = slider_->value();
  applying_ = false;
}

void TKvTrackBar::Refresh() {
  if (!slider_) return;
  Settings.Min = min_.Read(slider_->minimum(), Settings.Min);
  Settings.Max = max_.Read(slider_->maximum(), Settings.Max);
  Settings.Position = position_.Read(slider_->value(), Settings.Position);
  Settings.Orientation = slider_->orientation() == Qt::Vertical ? trVertical : trHorizontal;
  Settings.PageSize = slider_->pageStep();
  Settings.LineSize = slider_->singleStep();
  Settings.Frequency = slider_->tickInterval();
  const QSlider::TickPosition ticks = slider_->tickPosition();
  // Tick settings are rewritten only when the widget's tick position no longer matches the stored
  // mapping, so stored marks survive while ticks are hidden. Example: a user setting TicksAbove on
  // a tsNone slider gives tsAuto with tmTopLeft.
  if (ticks != TickPositionOf(Settings.TickMarks, Settings.TickStyle)) {
    if (ticks == QSlider::NoTicks) {
      Settings.TickStyle = tsNone;
    } else {
      if (Settings.TickStyle == tsNone) Settings.TickStyle = tsAuto;
      Settings.TickMarks = ticks == QSlider::TicksBothSides ? tmBoth
                           : ticks == QSlider::TicksAbove   ? tmTopLeft
                                                            : tmBottomRight;
    }
  }
  Settings.TabStop = slider_->focusPolicy() == Qt::StrongFocus || slider_->focusPolicy() == Qt::TabFocus;
}

TKvProgressBar::TKvProgressBar(TObjectType type) : TKvSettingsComponent(type, kNoLocationCodes) {
  auto* bar = new TKvControl<QProgressBar>();
  bar->Component = this;
  bar->setTextVisible(false);
  bar_ = bar;
  SetWidget(bar);
  Apply();
}

void TKvProgressBar::StepIt() {
  if (!bar_) return;
  // Computed in 64 bits so value plus Step cannot overflow an int. Example: range 0 to 100, value
  // 95, Step 10 gives 105, which wraps to 0 + 5 = 5.
  const int64_t next = int64_t(bar_->value()) + Settings.Step;
  // Past the end the bar starts over, as a stepping bar does.
  bar_->setValue(next > bar_->maximum() ? bar_->minimum() + int(next - bar_->maximum()) : int(next));
}

void TKvProgressBar::Apply() {
  if (!bar_) return;
  bar_->setRange(Settings.Min, Settings.Max);
  bar_->setOrientation(Settings.Orientation == pbVertical ? Qt::Vertical : Qt::Horizontal);
  bar_->setValue(Settings.Position);
  // A progress bar without a tab stop takes no focus at all, so Refresh counts any other focus
  // policy as a tab stop.
  bar_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::NoFocus);
  min_.shown = bar_->minimum();
  max_.shown = bar_->maximum();
  position_.shown = bar_->value();
}

void TKvProgressBar::Refresh() {
  if (!bar_) return;
  Settings.Min = min_.Read(bar_->minimum(), Settings.Min);
  Settings.Max = max_.Read(bar_->maximum(), Settings.Max);
  Settings.Position = position_.Read(bar_->value(), Settings.Position);
  Settings.Orientation = bar_->orientation() == Qt::Vertical ? pbVertical : pbHorizontal;
  Settings.TabStop = bar_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

#pragma once
// The track bar and the progress bar: a QSlider and a QProgressBar driven by their
// stored settings. What Qt cannot show (a selection range, a thumb length, a border
// width, a range whose maximum is below its minimum) stays stored and is written back
// unless the user changed the widget since.

#include <QPointer>
#include <QProgressBar>
#include <QSlider>

#include "kinds/inputs/choice_value_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

// A stored integer shown by a widget that may have had to adjust it: the stored value
// comes back while the widget still shows what it showed after the settings went in.
struct TLiveInt {
  int shown = 0;
  int32_t Read(int now, int32_t stored) const { return now == shown ? stored : now; }
};

class TKvTrackBar : public TKvSettingsComponent<TTrackBarSettings> {
 public:
  explicit TKvTrackBar(TObjectType type = otTrackBar);
  ~TKvTrackBar() override;
  QSlider* Slider() const { return slider_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TKvControl<QSlider>> slider_;
  bool applying_ = false;
  TLiveInt min_, max_, position_;
};

class TKvProgressBar : public TKvSettingsComponent<TProgressBarSettings> {
 public:
  explicit TKvProgressBar(TObjectType type = otProgressBar);
  QProgressBar* Bar() const { return bar_; }
  // Moves the position on by Step, as an action's step would.
  void StepIt();

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TKvControl<QProgressBar>> bar_;
  TLiveInt min_, max_, position_;
};

}  // namespace ovaro

#pragma once
// The scroll bar kind: an outer box (the component's widget) with a QScrollBar filling
// it. A change of position is the outer component's change, so the runtime form always
// sees the component it knows as the sender.

#include <QFrame>
#include <QPointer>
#include <QScrollBar>

#include "kinds/containers/container_settings.h"
#include "components/containers/container_widgets.h"

namespace ovaro {

class TKvScrollBar : public TKvSettingsComponent<TKvScrollBarSettings> {
 public:
  explicit TKvScrollBar(TObjectType type = otScrollBar);

  QScrollBar* ScrollBar() const { return bar_; }

  // Position, Min and Max at once, so no order of setting them can refuse a range that
  // holds. False (and nothing changed) when Max is below Min or below what the page
  // size needs; the position is brought inside the range.
  bool SetParams(int32_t position, int32_t min, int32_t max);
  bool SetPageSize(int32_t pageSize);
  int32_t PageSize() const { return Settings.PageSize; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<QFrame> frame_;
  QPointer<QScrollBar> bar_;
};

}  // namespace ovaro

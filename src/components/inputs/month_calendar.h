#pragma once
// The month calendar kind: a QCalendarWidget showing the stored date. A click on a day
// is the component's click, a double click its double click.

#include <QCalendarWidget>
#include <QPointer>

#include "kinds/inputs/choice_value_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

class TKvMonthCalendar : public TKvSettingsComponent<TMonthCalendarSettings> {
 public:
  explicit TKvMonthCalendar(TObjectType type = otMonthCalendar);
  ~TKvMonthCalendar() override;
  QCalendarWidget* Calendar() const { return calendar_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TKvControl<QCalendarWidget>> calendar_;
  QDate shown_;
};

}  // namespace ovaro

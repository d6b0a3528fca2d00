#include "month_calendar.h"

#include <QTime>

namespace ovaro {

TKvMonthCalendar::TKvMonthCalendar(TObjectType type) : TKvSettingsComponent(type, kLateKindCodes) {
  auto* calendar = new TKvControl<QCalendarWidget>();
  calendar->Component = this;
  calendar_ = calendar;
  SetWidget(calendar);
  // Signals of the user's own clicks only; selecting a date from code sends neither.
  QObject::connect(calendar, &QCalendarWidget::clicked, calendar, [this] { NotifyClick(); });
  QObject::connect(calendar, &QCalendarWidget::activated, calendar, [this] { NotifyDblClick(); });
  Apply();
}

TKvMonthCalendar::~TKvMonthCalendar() {
  OnClick = nullptr;
  OnDblClick = nullptr;
  if (calendar_) QObject::disconnect(calendar_, nullptr, calendar_, nullptr);
}

void TKvMonthCalendar::Apply() {
  if (!calendar_) return;
  calendar_->setSelectedDate(DateTimeToQDateTime(Settings.Date).date());
  calendar_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  shown_ = calendar_->selectedDate();
}

void TKvMonthCalendar::Refresh() {
  if (!calendar_) return;
  // The stored moment (with its time of day) stays while the calendar shows its day.
  const QDate now = calendar_->selectedDate();
  if (now != shown_) Settings.Date = QDateTimeToDateTime(QDateTime(now, QTime(0, 0)));
  Settings.TabStop = calendar_->focusPolicy() == Qt::StrongFocus || calendar_->focusPolicy() == Qt::TabFocus;
}

}  // namespace ovaro

#include "month_calendar.h"

#include <QFontMetrics>
#include <QLocale>
#include <QResizeEvent>
#include <QTime>

namespace ovaro {

namespace {

// Short day names ("Mon") where seven of them fit across, single letters where they
// do not, rather than names cut short with an ellipsis.
class TMonthView : public TKvControl<QCalendarWidget> {
 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int day = 1; day <= 7; ++day)
      widest = std::max(widest, metrics.horizontalAdvance(locale().dayName(day, QLocale::ShortFormat)));
    const bool fits = event->size().width() / 7 >= widest + 6;
    setHorizontalHeaderFormat(fits ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames);
    TKvControl<QCalendarWidget>::resizeEvent(event);
  }
};

}  // namespace

TKvMonthCalendar::TKvMonthCalendar(TObjectType type) : TKvSettingsComponent(type, kNoLocationCodes) {
  auto* calendar = new TMonthView();
  calendar->Component = this;
  calendar_ = calendar;
  // The stored control has no week-number column; without it the seven days fit the
  // kind's default width.
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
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

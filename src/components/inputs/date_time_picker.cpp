/*
 * Shows the stored moment in a QDateTimeEdit and reports user edits as changes. Apply sets the
 * widget under the applying_ flag, so the dateTimeChanged it fires is not reported, and it records
 * the shown value in shown_. Value then returns the stored moment untouched until the widget shows
 * something different. DisplayFormat prefers the stored format, and otherwise uses the locale's
 * time or date format.
 */
#include "date_time_picker.h"

#include <QLocale>

#include "kinds/inputs/date_time_format.h"

namespace ovaro {

TKvDateTimePicker::TKvDateTimePicker(TObjectType type) : TKvSettingsComponent(type, kDateTimePickerCodes) {
  auto* edit = new TKvControl<QDateTimeEdit>();
  edit->Component = this;
  // The whole range a stored moment can take (QDateTimeEdit starts at 1752).
  edit->setMinimumDate(QDate(100, 1, 1));
  edit->setMaximumDate(QDate(9999, 12, 31));
  edit_ = edit;
  SetWidget(edit);
  // One line tall, as the font makes it, whatever height the kind starts with.
  edit->resize(edit->width(), edit->sizeHint().height());
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this] {
    // Changes made inside Apply are filtered out by applying_, and every other change is reported.
    if (!applying_) NotifyChange();
  });
  Apply();
}

TKvDateTimePicker::~TKvDateTimePicker() {
  OnChange = nullptr;
  // OnChange is cleared and the signal is cut, so a late dateTimeChanged reaches no action.
  if (edit_) QObject::disconnect(edit_, &QDateTimeEdit::dateTimeChanged, nullptr, nullptr);
}

void TKvDateTimePicker::SetDesignContent(const QString&) {
  // The design view shows the current moment, and the name is ignored.
  Settings.DateTime = NowDateTime();
  Apply();
}

QString TKvDateTimePicker::DisplayFormat() const {
  if (!Settings.Format.isEmpty()) return ToQtDateTimeFormat(Settings.Format);
  const QLocale locale;
  // Only dtkTime takes the long time format; every other kind gets a date format, which is long
  // only for dfLong.
  if (Settings.Kind == dtkTime) return locale.timeFormat(QLocale::LongFormat);
  return locale.dateFormat(Settings.DateFormat == dfLong ? QLocale::LongFormat : QLocale::ShortFormat);
}

TDateTime TKvDateTimePicker::Value() const {
  // An untouched widget returns exactly the loaded moment rather than its conversion back from
  // QDateTime.
  if (!edit_ || edit_->dateTime() == shown_) return Settings.DateTime;
  return QDateTimeToDateTime(edit_->dateTime());
}

QString TKvDateTimePicker::ValueText() const {
  if (!edit_) return {};
  if (Settings.ValueFormat.isEmpty()) return edit_->text();
  // The format is applied to Value(), so an untouched picker formats the stored moment.
  return DateTimeToQDateTime(Value()).toString(ToQtDateTimeFormat(Settings.ValueFormat));
}

void TKvDateTimePicker::Apply() {
  if (!edit_) return;
  applying_ = true;
  color_.Apply(edit_, Settings.Color, {QPalette::Base});
  edit_->setCalendarPopup(Settings.DateMode == dmComboBox);
  font_.Apply(edit_, Settings.Font);
  edit_->setDisplayFormat(DisplayFormat());
  // The moment loaded, or the current one when the picker is to show "now".
  if (Settings.SetNow) Settings.DateTime = NowDateTime();
  edit_->setDateTime(DateTimeToQDateTime(Settings.DateTime));
  // Records what the widget holds after setDateTime rather than the stored value, so the
  // comparison in Value matches an untouched widget.
  shown_ = edit_->dateTime();
  applying_ = false;
}

void TKvDateTimePicker::Refresh() {
  if (!edit_) return;
  Settings.Color = color_.Read(edit_);
  Settings.DateMode = edit_->calendarPopup() ? dmComboBox : dmUpDown;
  Settings.Font = font_.Read(edit_);
  // Only colour, popup mode, font and moment are read back; the other stored fields stay as
  // loaded.
  Settings.DateTime = Value();
}

}  // namespace ovaro

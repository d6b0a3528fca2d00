#pragma once
// The date-time picker kind: a QDateTimeEdit showing the stored moment in the stored
// format (converted to Qt's format syntax; the stored text stays as it came).

#include <QDateTimeEdit>
#include <QPointer>

#include "components/containers/container_widgets.h"
#include "kinds/inputs/choice_value_settings.h"

namespace ovaro {

class TKvDateTimePicker : public TKvSettingsComponent<TDateTimePickerSettings> {
 public:
  explicit TKvDateTimePicker(TObjectType type = otDateTimePicker);
  ~TKvDateTimePicker() override;

  QDateTimeEdit* Edit() const { return edit_; }
  TDateTime Value() const;
  // The value as text for actions, in ValueFormat (the shown text when that is empty).
  QString ValueText() const;
  // The Qt display format the stored format, kind and date format come to.
  QString DisplayFormat() const;

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TKvControl<QDateTimeEdit>> edit_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  QDateTime shown_;
  bool applying_ = false;
};

}  // namespace ovaro

#pragma once
// The single-line edit, with validation texts carried for actions.

#include <QLineEdit>

#include "components/inputs/input_widgets.h"

namespace ovaro {

using TEditWidget = TInputClicks<TKvControl<QLineEdit>>;

class TKvEdit : public TKvSettingsComponent<TKvEditSettings> {
 public:
  explicit TKvEdit(TObjectType type = otEdit);
  TEditWidget* Edit() const { return edit_; }

  // Not stored: how often the text has been refused so far.
  int32_t RetryCount = 0;

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TEditWidget* edit_;
  TLiveEditBox box_;
  bool applying_ = false;
};

}  // namespace ovaro

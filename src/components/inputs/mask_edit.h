#pragma once
// The masked edit. Its mask stays in the stored syntax; the line edit gets the Qt form.

#include <QLineEdit>

#include "components/inputs/edit.h"
#include "kinds/inputs/edit_mask.h"

namespace ovaro {

class TKvMaskEdit : public TKvSettingsComponent<TKvMaskEditSettings> {
 public:
  explicit TKvMaskEdit(TObjectType type = otMaskEdit);
  TEditWidget* Edit() const { return edit_; }
  const TEditMaskParts& Mask() const { return mask_; }

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TEditWidget* edit_;
  TLiveEditBox box_;
  TEditMaskParts mask_;
  QString shownText_;
  bool applying_ = false;
};

}  // namespace ovaro

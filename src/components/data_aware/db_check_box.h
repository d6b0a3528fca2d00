#pragma once
// The data-aware check box: checked when the field holds one of the ValueChecked values
// (a Boolean field: when it is true), unchecked for one of the ValueUnchecked values,
// grey for anything else, NULL included. A click stores the first value of the list.

#include <QCheckBox>

#include "components/data_aware/db_control.h"

namespace ovaro {

class TDBCheckBoxWidget : public TKvControl<QCheckBox> {
 public:
  using TKvControl<QCheckBox>::TKvControl;
  // Asked before a click changes the state; false keeps the state.
  std::function<bool()> BeforeToggle;

 protected:
  void nextCheckState() override;
};

class TKvDBCheckBox : public TKvDBControl<TDBCheckBoxSettings> {
 public:
  explicit TKvDBCheckBox(TObjectType type = otDBCheckBox);
  QCheckBox* Box() const { return box_; }
  void SetDesignContent(const QString& name) override;

  // The state a field value shows.
  Qt::CheckState StateOf(const TField* field) const;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);
  void Store(TField& field) const;

  QPointer<TDBCheckBoxWidget> box_;
  TLiveFont font_;
  TLiveColor color_{clBtnFace};
  bool applying_ = false;
};

}  // namespace ovaro

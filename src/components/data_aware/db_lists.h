#pragma once
// The data-aware choice kinds: a list box and a combo box whose item text is the field's
// value, and a radio group whose buttons stand for the values of its Values list.

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

#include "components/data_aware/db_control.h"

namespace ovaro {

class TKvDBListBox : public TKvDBControl<TDBListBoxSettings> {
 public:
  explicit TKvDBListBox(TObjectType type = otDBListBox);
  QListWidget* List() const { return list_; }
  // Replaces the items (actions' [Items]); the field's value is looked up again.
  void SetItems(const QStringList& items);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);
  void Picked();

  QPointer<TClickArea<TKvControl<QListWidget>>> list_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
};

class TKvDBComboBox : public TKvDBControl<TDBComboBoxSettings> {
 public:
  explicit TKvDBComboBox(TObjectType type = otDBComboBox);
  QComboBox* Combo() const { return combo_; }
  void SetItems(const QStringList& items);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);
  void Picked();

  QPointer<TKvControl<QComboBox>> combo_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
};

class TKvDBRadioGroup : public TKvDBControl<TDBRadioGroupSettings> {
 public:
  explicit TKvDBRadioGroup(TObjectType type = otDBRadioGroup);
  QGroupBox* Group() const { return group_; }
  // The index of the checked button, -1 when none is.
  int ItemIndex() const;
  // The field value a button stands for: its line of Values, else its caption.
  QString ButtonValue(int index) const;
  void SetItems(const QStringList& items);
  void SetValues(const QStringList& values);
  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void BuildButtons();
  void Show(TField* field);
  void Clicked(int index);

  QPointer<TClickArea<TKvControl<QGroupBox>>> group_;
  QButtonGroup* buttons_ = nullptr;  // owned by the group box
  TLiveFont font_;
  TLiveColor color_{clBtnFace};
  QString shownValue_;
  bool applying_ = false;
};

}  // namespace ovaro

/*
 * Binds a tristate check box to a field through the field data link: the link's data changes reach
 * Show, which picks a state with StateOf, and a user click asks the link to edit, flips the state
 * and writes it back through Store. Apply pushes the settings onto the widget and then redisplays
 * the bound field; Refresh reads the widget back before a save. The applying_ flag stops the click
 * handler from acting while code is setting the widget.
 */
#include "db_check_box.h"

#include "components/inputs/check_box.h"
#include "data/field.h"

namespace ovaro {

void TDBCheckBoxWidget::nextCheckState() {
  // BeforeToggle is the link's Edit, so when the data set cannot be edited the state stays as it
  // was.
  if (BeforeToggle && !BeforeToggle()) return;
  // Grey only ever comes from the field: a click goes to checked and then toggles.
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

TKvDBCheckBox::TKvDBCheckBox(TObjectType type) : TKvDBControl(type, kDBCheckBoxCodes) {
  box_ = new TDBCheckBoxWidget();
  box_->Component = this;
  box_->setAutoFillBackground(true);
  // Tristate lets a NULL or unmatched value show grey; nextCheckState keeps clicks from ever
  // choosing it.
  box_->setTristate(true);
  box_->BeforeToggle = [this] { return link_.Edit(); };
  QObject::connect(box_, &QAbstractButton::clicked, box_, [this] {
    if (applying_) return;
    // The state already changed (BeforeToggle allowed it): write it now.
    link_.Modified();
    link_.UpdateRecord();
    NotifyClick();
  });
  link_.OnDataChange = [this](TField* f) { Show(f); };
  link_.OnUpdateData = [this](TField& f) { Store(f); };
  Apply();
  SetWidget(box_);
}

void TKvDBCheckBox::SetDesignContent(const QString& name) {
  if (box_) box_->setText(name);
}

Qt::CheckState TKvDBCheckBox::StateOf(const TField* field) const {
  if (!field || field->IsNull()) return Qt::PartiallyChecked;
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
  const QString text = field->Text();
  // ValueChecked is tried first, so text that matches both lists shows as checked.
  if (MatchesCheckValue(Settings.ValueChecked, text)) return Qt::Checked;
  if (MatchesCheckValue(Settings.ValueUnchecked, text)) return Qt::Unchecked;
  return Qt::PartiallyChecked;
}

void TKvDBCheckBox::Store(TField& field) const {
  // Grey carries no value to store, so the field is left as it is.
  if (!box_ || box_->checkState() == Qt::PartiallyChecked) return;
  const bool checked = box_->checkState() == Qt::Checked;
  if (field.DataType() == ftBoolean) {
    field.SetAsBoolean(checked);
    return;
  }
  const QStringList values = SplitCheckValues(checked ? Settings.ValueChecked : Settings.ValueUnchecked);
  // An empty value list writes an empty string.
  field.SetAsString(values.isEmpty() ? QString() : values.front());
}

void TKvDBCheckBox::Show(TField* field) {
  if (!box_) return;
  TApplying guard(applying_);
  box_->setCheckState(StateOf(field));
}

void TKvDBCheckBox::Apply() {
  if (!box_) return;
  {
    TApplying guard(applying_);
    ApplyCaptionSide(box_, Settings.Alignment);
    box_->setText(Settings.Caption);
    color_.Apply(box_, Settings.Color, {QPalette::Window});
    font_.Apply(box_, Settings.Font);
    box_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
    ApplyLink(Settings.ReadOnly);
  }
  // Show takes its own guard, so it runs after the block, and it picks up the field that ApplyLink
  // may just have changed.
  Show(link_.Field());
}

void TKvDBCheckBox::Refresh() {
  if (!box_) return;
  Settings.Alignment = CaptionSide(box_);
  Settings.Caption = box_->text();
  Settings.Color = color_.Read(box_);
  Settings.Font = font_.Read(box_);
  Settings.ReadOnly = link_.ReadOnly();
  Settings.TabStop = (box_->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace ovaro

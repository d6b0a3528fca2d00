/*
 * Three data-aware controls, a list box, a combo box and a radio group, each show a field's text
 * by selecting the matching item. A user pick writes the picked value straight into the record.
 * Each control raises applying_ through TApplying while its own code changes the widget, so the
 * signals those changes fire are not taken as picks. Apply rebuilds the items from Settings and
 * then calls Show to select the field's value again, and Refresh copies the widget's state back
 * into Settings. The radio group can store a value per button (Settings.Values) that differs from
 * the caption.
 */
#include "db_lists.h"

#include <QRadioButton>
#include <QVBoxLayout>

#include "data/field.h"

namespace ovaro {

namespace {

Qt::FocusPolicy TabPolicy(bool tabStop) { return tabStop ? Qt::StrongFocus : Qt::ClickFocus; }
// This is the inverse of TabPolicy: StrongFocus includes TabFocus and gives true, while ClickFocus
// gives false.
bool HasTabStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; }

// The user picked something: the data set goes into edit mode and takes the value at
// once, or, when it cannot, the control shows the field again.
void WritePick(TFieldDataLink& link) {
  // When edit mode is refused, Reset shows the field again, which undoes the pick on screen.
  if (!link.Edit()) {
    link.Reset();
    return;
  }
  // The pick goes into the record at once rather than waiting for a later post.
  link.Modified();
  link.UpdateRecord();
}

}  // namespace

// ---- List box ------------------------------------------------------------------------

TKvDBListBox::TKvDBListBox(TObjectType type) : TKvDBControl(type, kDBListBoxCodes) {
  list_ = new TClickArea<TKvControl<QListWidget>>();
  list_->Component = this;
  list_->ClickTarget = this;
  // currentRowChanged also fires for rows set in code, which the applying_ check filters out.
  QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this] {
    if (!applying_) Picked();
  });
  link_.OnDataChange = [this](TField* f) { Show(f); };
  link_.OnUpdateData = [this](TField& f) {
    const QListWidgetItem* item = list_ ? list_->currentItem() : nullptr;
    // With no selected item, the field receives an empty string.
    f.SetAsString(item ? item->text() : QString());
  };
  Apply();
  SetWidget(list_);
}

void TKvDBListBox::Picked() {
  WritePick(link_);
  NotifyChange();
}

void TKvDBListBox::Show(TField* field) {
  if (!list_) return;
  TApplying guard(applying_);
  const QString value = field ? field->Text() : QString();
  int row = -1;
  // Matching uses exact text, and the first match wins. With items "A" and "B", a field text of
  // "B" selects row 1, while "C" or no field gives -1.
  for (int i = 0; field && i < list_->count(); ++i) {
    if (list_->item(i)->text() == value) {
      row = i;
      break;
    }
  }
  list_->setCurrentRow(row);
  if (row < 0) list_->clearSelection();
}

void TKvDBListBox::SetItems(const QStringList& items) {
  if (!list_) return;
  {
    TApplying guard(applying_);
    list_->clear();
    list_->addItems(items);
  }
  // Show runs after the guard closes, because it sets its own guard while it selects the field's
  // value among the new items.
  Show(link_.Field());
}

void TKvDBListBox::Apply() {
  if (!list_) return;
  {
    TApplying guard(applying_);
    list_->setFrameShape(Settings.BorderStyle != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
    color_.Apply(list_, Settings.Color, {QPalette::Base});
    font_.Apply(list_, Settings.Font);
    // Every Apply replaces the items with Settings.Items, and the Show at the end restores the
    // selection.
    list_->clear();
    list_->addItems(Settings.Items);
    list_->setFocusPolicy(TabPolicy(Settings.TabStop));
    ApplyLink(Settings.ReadOnly);
  }
  Show(link_.Field());
}

void TKvDBListBox::Refresh() {
  if (!list_) return;
  Settings.BorderStyle = LiveBorderStyle(list_->frameShape() != QFrame::NoFrame, Settings.BorderStyle);
  Settings.Color = color_.Read(list_);
  Settings.Font = font_.Read(list_);
  QStringList items;
  for (int i = 0; i < list_->count(); ++i) items.push_back(list_->item(i)->text());
  Settings.Items = items;
  Settings.ReadOnly = link_.ReadOnly();
  Settings.TabStop = HasTabStop(list_);
}

// ---- Combo box -----------------------------------------------------------------------

TKvDBComboBox::TKvDBComboBox(TObjectType type) : TKvDBControl(type, kDBComboBoxCodes) {
  combo_ = new TKvControl<QComboBox>();
  combo_->Component = this;
  // Text the user types is never added as a new item.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  // activated fires only for a choice the user makes. Such a choice is written through Picked and
  // then reported as a click.
  QObject::connect(combo_, &QComboBox::activated, combo_, [this] {
    if (applying_) return;
    Picked();
    NotifyClick();
  });
  link_.OnDataChange = [this](TField* f) { Show(f); };
  link_.OnUpdateData = [this](TField& f) { f.SetAsString(combo_ ? combo_->currentText() : QString()); };
  Apply();
  SetWidget(combo_);
}

void TKvDBComboBox::Picked() {
  WritePick(link_);
  NotifyChange();
}

void TKvDBComboBox::Show(TField* field) {
  if (!combo_) return;
  TApplying guard(applying_);
  const QString value = field ? field->Text() : QString();
  // A value that is not among the items clears the current index. An editable combo still shows
  // that text in its line edit.
  const int index = field ? combo_->findText(value, Qt::MatchExactly) : -1;
  combo_->setCurrentIndex(index);
  if (combo_->isEditable()) combo_->setEditText(value);
}

void TKvDBComboBox::SetItems(const QStringList& items) {
  if (!combo_) return;
  {
    TApplying guard(applying_);
    combo_->clear();
    combo_->addItems(items);
  }
  Show(link_.Field());
}

void TKvDBComboBox::Apply() {
  if (!combo_) return;
  {
    TApplying guard(applying_);
    color_.Apply(combo_, Settings.Color, {QPalette::Base});
    // A DropDownCount below 1 is raised to 1.
    combo_->setMaxVisibleItems(std::max(1, Settings.DropDownCount));
    font_.Apply(combo_, Settings.Font);
    combo_->clear();
    combo_->addItems(Settings.Items);
    // Only the drop-down list refuses typing; the other styles edit the text.
    const bool editable = Settings.Style == csDropDown || Settings.Style == csSimple;
    // Qt gives the combo a new line edit when it becomes editable. The key handling and the
    // textEdited connection are therefore attached only when the combo switches to editable, once
    // per line edit.
    if (combo_->isEditable() != editable) {
      combo_->setEditable(editable);
      if (editable) {
        new TDataLinkKeys(&link_, combo_->lineEdit(), false);
        // Typing only marks the link modified; the text reaches the field when the link asks for
        // the data.
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, combo_, [this] {
          if (applying_) return;
          link_.Modified();
          NotifyChange();
        });
      }
    }
    combo_->setFocusPolicy(TabPolicy(Settings.TabStop));
    ApplyLink(Settings.ReadOnly);
  }
  Show(link_.Field());
}

void TKvDBComboBox::Refresh() {
  if (!combo_) return;
  Settings.Color = color_.Read(combo_);
  Settings.DropDownCount = combo_->maxVisibleItems();
  Settings.Font = font_.Read(combo_);
  QStringList items;
  for (int i = 0; i < combo_->count(); ++i) items.push_back(combo_->itemText(i));
  Settings.Items = items;
  Settings.ReadOnly = link_.ReadOnly();
  Settings.TabStop = HasTabStop(combo_);
}

// ---- Radio group ---------------------------------------------------------------------

TKvDBRadioGroup::TKvDBRadioGroup(TObjectType type) : TKvDBControl(type, kDBRadioGroupCodes) {
  group_ = new TClickArea<TKvControl<QGroupBox>>();
  group_->Component = this;
  group_->ClickTarget = this;
  group_->setAutoFillBackground(true);
  new QVBoxLayout(group_);
  buttons_ = new QButtonGroup(group_);
  buttons_->setExclusive(true);
  QObject::connect(buttons_, &QButtonGroup::idClicked, group_, [this](int id) {
    if (!applying_) Clicked(id);
  });
  link_.OnDataChange = [this](TField* f) { Show(f); };
  // The field receives the checked button's value, or an empty string when no button is checked.
  link_.OnUpdateData = [this](TField& f) { f.SetAsString(ItemIndex() >= 0 ? ButtonValue(ItemIndex()) : QString()); };
  Apply();
  SetWidget(group_);
}

void TKvDBRadioGroup::SetDesignContent(const QString& name) {
  if (group_) group_->setTitle(name);
}

int TKvDBRadioGroup::ItemIndex() const { return buttons_ ? buttons_->checkedId() : -1; }

// Values take precedence by index and fall back to Items. With Items {"Yes","No"} and Values
// {"Y"}, index 0 gives "Y" and index 1 gives "No".
QString TKvDBRadioGroup::ButtonValue(int index) const {
  if (index >= 0 && index < Settings.Values.size()) return Settings.Values[index];
  return index >= 0 && index < Settings.Items.size() ? Settings.Items[index] : QString();
}

// Old buttons are deleted, and each new button's id is its item index, so checkedId indexes Items
// and Values directly.
void TKvDBRadioGroup::BuildButtons() {
  for (QAbstractButton* b : buttons_->buttons()) {
    buttons_->removeButton(b);
    delete b;
  }
  for (int i = 0; i < Settings.Items.size(); ++i) {
    auto* button = new QRadioButton(Settings.Items[i], group_);
    group_->layout()->addWidget(button);
    buttons_->addButton(button, i);
  }
}

void TKvDBRadioGroup::Show(TField* field) {
  if (!group_) return;
  TApplying guard(applying_);
  shownValue_ = field ? field->Text() : QString();
  int index = -1;
  // The search stops at the item count, so values beyond the last item can never be matched.
  for (int i = 0; field && i < Settings.Items.size(); ++i) {
    if (ButtonValue(i) == shownValue_) {
      index = i;
      break;
    }
  }
  // An exclusive group never lets go of its last checked button by itself.
  buttons_->setExclusive(false);
  // With exclusivity off, an index of -1 unchecks every button.
  for (QAbstractButton* b : buttons_->buttons()) b->setChecked(buttons_->id(b) == index);
  buttons_->setExclusive(true);
}

// The index is not needed, because OnUpdateData reads the value of the checked button.
void TKvDBRadioGroup::Clicked(int /*index*/) {
  WritePick(link_);
  NotifyChange();
}

void TKvDBRadioGroup::SetItems(const QStringList& items) {
  // Items are kept in Settings even when the widget is gone, so a later Apply builds them.
  Settings.Items = items;
  if (!group_) return;
  {
    TApplying guard(applying_);
    BuildButtons();
  }
  Show(link_.Field());
}

void TKvDBRadioGroup::SetValues(const QStringList& values) {
  Settings.Values = values;
  // The captions stay the same, so the buttons are not rebuilt and only the field's value is
  // matched again.
  Show(link_.Field());
}

void TKvDBRadioGroup::Apply() {
  if (!group_) return;
  {
    TApplying guard(applying_);
    group_->setTitle(Settings.Caption);
    color_.Apply(group_, Settings.Color, {QPalette::Window});
    font_.Apply(group_, Settings.Font);
    BuildButtons();
    group_->setFocusPolicy(TabPolicy(Settings.TabStop));
    ApplyLink(Settings.ReadOnly);
  }
  Show(link_.Field());
}

void TKvDBRadioGroup::Refresh() {
  if (!group_) return;
  // Items are not read back, because the buttons are always built from Settings.Items.
  Settings.Caption = group_->title();
  Settings.Color = color_.Read(group_);
  Settings.Font = font_.Read(group_);
  Settings.ReadOnly = link_.ReadOnly();
  Settings.TabStop = HasTabStop(group_);
}

}  // namespace ovaro

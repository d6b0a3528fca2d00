#include "combo_box.h"

#include <algorithm>

namespace ovaro {

TKvComboBox::TKvComboBox(TObjectType type) : TKvSettingsComponent(type, kComboBoxCodes) {
  auto* combo = new TKvControl<QComboBox>();
  combo->Component = this;
  combo->setEditable(false);
  combo_ = combo;
  SetWidget(combo);
  // A drop-down is as tall as its font makes it, whatever height the kind starts with.
  combo->resize(combo->width(), combo->sizeHint().height());
  // Only a user's pick: an item index set by loading or by an action runs nothing.
  QObject::connect(combo, &QComboBox::activated, combo, [this] {
    NotifyChange();
    NotifyClick();
  });
  Apply();
}

TKvComboBox::~TKvComboBox() {
  OnChange = nullptr;
  OnClick = nullptr;
  if (combo_) QObject::disconnect(combo_, &QComboBox::activated, nullptr, nullptr);
}

QString TKvComboBox::CurrentValue() const { return Settings.Lists.ValueAt(combo_ ? combo_->currentIndex() : -1); }

void TKvComboBox::Apply() {
  if (!combo_) return;
  combo_->clear();
  combo_->addItems(Settings.Lists.Items);
  font_.Apply(combo_, Settings.Font);
  // Qt refuses counts below one; the stored count is written back as it came.
  combo_->setMaxVisibleItems(std::max(1, Settings.DropDownCount));
  const int i = Settings.ItemIndex;
  combo_->setCurrentIndex(i >= 0 && i < combo_->count() ? i : -1);
  color_.Apply(combo_, Settings.Color, {QPalette::Base, QPalette::Button});
  combo_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKvComboBox::Refresh() {
  if (!combo_) return;
  QStringList items;
  for (int r = 0; r < combo_->count(); ++r) items << combo_->itemText(r);
  Settings.Lists.Items = items;
  Settings.Font = font_.Read(combo_);
  if (combo_->maxVisibleItems() != std::max(1, Settings.DropDownCount))
    Settings.DropDownCount = combo_->maxVisibleItems();
  Settings.ItemIndex = combo_->currentIndex();
  Settings.Color = color_.Read(combo_);
  Settings.TabStop = combo_->focusPolicy() != Qt::ClickFocus && combo_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

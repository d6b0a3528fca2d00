/*
 * Shows the stored item list in a QListWidget wrapped in TClickArea, with its clicks going to this
 * component. Apply rebuilds the items and then restores the selection and current row from
 * ItemIndex. Refresh writes back the items, selection mode, current row, colour, frame and tab
 * stop. CurrentValue maps the current row, or -1 without a widget, to the parallel value list.
 */
#include "list_box.h"

namespace ovaro {

TKvListBox::TKvListBox(TObjectType type) : TKvSettingsComponent(type, kListBoxCodes) {
  auto* list = new TClickArea<TKvControl<QListWidget>>();
  list->Component = this;
  list->ClickTarget = this;
  list_ = list;
  SetWidget(list);
  Apply();
}

TKvListBox::~TKvListBox() {
  // The widget outlives this part of the object while the base class takes it down: no
  // click may reach an action meanwhile.
  OnClick = nullptr;
  OnDblClick = nullptr;
  if (list_) list_->ClickTarget = nullptr;
}

QString TKvListBox::CurrentValue() const { return Settings.Lists.ValueAt(list_ ? list_->currentRow() : -1); }

void TKvListBox::Apply() {
  if (!list_) return;
  list_->clear();
  list_->addItems(Settings.Lists.Items);
  font_.Apply(list_, Settings.Font);
  list_->setSelectionMode(Settings.MultiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
  const int i = Settings.ItemIndex;
  // An ItemIndex outside 0..count-1, such as 5 with three items, leaves nothing selected and no
  // current row.
  const bool inRange = i >= 0 && i < list_->count();
  // The selection is cleared first, so at most the stored item ends up selected.
  list_->clearSelection();
  if (Settings.MultiSelect && inRange) list_->item(i)->setSelected(true);
  if (inRange) {
    // The selection is set above: making the item current must not replace it.
    list_->selectionModel()->setCurrentIndex(list_->model()->index(i, 0),
                                             Settings.MultiSelect ? QItemSelectionModel::NoUpdate
                                                                  : QItemSelectionModel::ClearAndSelect);
  } else {
    list_->setCurrentRow(-1);
  }
  color_.Apply(list_, Settings.Color, {QPalette::Base});
  // Any border style other than bsNone shows a frame.
  list_->setFrameShape(Settings.BorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  list_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKvListBox::Refresh() {
  if (!list_) return;
  QStringList items;
  for (int r = 0; r < list_->count(); ++r) items << list_->item(r)->text();
  Settings.Lists.Items = items;
  Settings.Font = font_.Read(list_);
  // Any mode other than single selection reads back as multi-select.
  Settings.MultiSelect = list_->selectionMode() != QAbstractItemView::SingleSelection;
  // Only the current row is stored, even when several items are selected.
  Settings.ItemIndex = list_->currentRow();
  Settings.Color = color_.Read(list_);
  // A framed list always reads back as bsSingle, whatever framed style was stored.
  Settings.BorderStyle = list_->frameShape() == QFrame::NoFrame ? bsNone : bsSingle;
  Settings.TabStop = list_->focusPolicy() != Qt::ClickFocus && list_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

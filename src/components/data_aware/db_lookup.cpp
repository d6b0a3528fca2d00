#include "db_lookup.h"

#include <QKeyEvent>

#include "data/field.h"

namespace ovaro {

namespace {

// The list source's field names, "a;b" split and trimmed.
QStringList FieldNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(QLatin1Char(';'))) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) out.push_back(t);
  }
  return out;
}

// The key compared as the lookup compares it: as text, NULL matching nothing.
QString KeyText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Watches the lookup widget for the NullValueKey shortcut.
class TNullKeyFilter : public QObject {
 public:
  TNullKeyFilter(TDBLookupList* lookup, QWidget* widget) : QObject(widget), lookup_(lookup) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (lookup_->NullKeyPressed(key->key(), key->modifiers())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TDBLookupList* lookup_;
};

Qt::FocusPolicy TabPolicy(bool tabStop) { return tabStop ? Qt::StrongFocus : Qt::ClickFocus; }

}  // namespace

void TLookupRows::Rebuild(const TDataSet* dataSet, const TDBLookupListSettings& s) {
  rows_.clear();
  if (!dataSet || !dataSet->Active()) return;
  const QStringList keys = FieldNames(s.KeyField);
  const QStringList shown = FieldNames(s.ListField);
  if (keys.isEmpty() || shown.isEmpty()) return;
  const TField* key = dataSet->FindField(keys.front());
  const int index = s.ListFieldIndex >= 0 && s.ListFieldIndex < shown.size() ? s.ListFieldIndex : 0;
  const TField* text = dataSet->FindField(shown[index]);
  if (!key || !text) return;
  const int count = dataSet->RecordCount();
  rows_.reserve(count);
  for (int row = 0; row < count; ++row) rows_.push_back({dataSet->ValueAt(row, key), dataSet->DisplayTextAt(row, text)});
}

int TLookupRows::IndexOfKey(const QVariant& key) const {
  if (key.isNull()) return -1;
  const QString wanted = KeyText(key);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].Key.isNull() && KeyText(rows_[i].Key) == wanted) return static_cast<int>(i);
  return -1;
}

uint16_t ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  uint16_t code = 0;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) code = uint16_t(qtKey);
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) code = uint16_t(0x70 + (qtKey - Qt::Key_F1));
  else {
    switch (qtKey) {
      case Qt::Key_Backspace: code = 0x08; break;
      case Qt::Key_Tab: code = 0x09; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: code = 0x0D; break;
      case Qt::Key_Escape: code = 0x1B; break;
      case Qt::Key_Space: code = 0x20; break;
      case Qt::Key_Insert: code = 0x2D; break;
      case Qt::Key_Delete: code = 0x2E; break;
      default: return 0;
    }
  }
  if (modifiers & Qt::ShiftModifier) code |= 0x2000;
  if (modifiers & Qt::ControlModifier) code |= 0x4000;
  if (modifiers & Qt::AltModifier) code |= 0x8000;
  return code;
}

TDBLookupList::~TDBLookupList() {
  for (const auto& c : connections_) QObject::disconnect(c);
}

void TDBLookupList::SetListSource(TDataSource* listSource) {
  for (const auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  listSource_ = listSource;
  if (listSource) {
    // The list follows its rows, not its current record: only whole changes rebuild it.
    const auto rebuild = [this] { RebuildRows(); };
    connections_.push_back(QObject::connect(listSource, &TDataSource::activeChanged, listSource, rebuild));
    connections_.push_back(QObject::connect(listSource, &TDataSource::dataChanged, listSource, [this](TField* f) {
      if (!f) RebuildRows();
    }));
  }
  RebuildRows();
}

void TDBLookupList::RebuildRows() {
  rows_.Rebuild(listSource_ ? listSource_->DataSet() : nullptr, settings_);
  if (OnRowsChanged) OnRowsChanged();
}

int TDBLookupList::CurrentRow() const {
  const TField* f = link_.Field();
  return f ? rows_.IndexOfKey(f->Value()) : -1;
}

void TDBLookupList::Choose(int row) {
  if (!link_.Edit()) {
    link_.Reset();
    return;
  }
  chosenKey_ = row >= 0 && row < int(rows_.Rows().size()) ? rows_.Rows()[row].Key : QVariant();
  link_.Modified();
  link_.UpdateRecord();
  if (OnChosen) OnChosen();
}

bool TDBLookupList::NullKeyPressed(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (settings_.NullValueKey == 0 || ShortCutOfKey(qtKey, modifiers) != settings_.NullValueKey) return false;
  Choose(-1);
  return true;
}

// ---- List box ------------------------------------------------------------------------

TKvDBLookupListBox::TKvDBLookupListBox(TObjectType type) : TKvDBControl(type, kDBLookupListBoxCodes) {
  list_ = new TClickArea<TKvControl<QListWidget>>();
  list_->Component = this;
  list_->ClickTarget = this;
  new TNullKeyFilter(&lookup_, list_);
  QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
    if (applying_) return;
    lookup_.Choose(row);
    NotifyChange();
  });
  lookup_.OnRowsChanged = [this] { Fill(); };
  link_.OnDataChange = [this](TField*) { ShowCurrent(); };
  lookup_.OnChosen = [this] { ShowCurrent(); };
  link_.OnUpdateData = [this](TField& f) { f.SetValue(lookup_.ChosenKey()); };
  Apply();
  SetWidget(list_);
}

void TKvDBLookupListBox::BindData(TDataSource* source, TDataSource* listSource) {
  link_.SetDataSource(source);
  lookup_.SetListSource(listSource);
}

void TKvDBLookupListBox::Fill() {
  if (!list_) return;
  {
    TApplying guard(applying_);
    list_->clear();
    for (const auto& row : lookup_.Rows().Rows()) list_->addItem(row.Text);
  }
  ShowCurrent();
}

void TKvDBLookupListBox::ShowCurrent() {
  if (!list_) return;
  TApplying guard(applying_);
  const int row = lookup_.CurrentRow();
  list_->setCurrentRow(row);
  if (row < 0) list_->clearSelection();
}

void TKvDBLookupListBox::Apply() {
  if (!list_) return;
  TApplying guard(applying_);
  list_->setFrameShape(Settings.BorderStyle != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
  color_.Apply(list_, Settings.Color, {QPalette::Base});
  font_.Apply(list_, Settings.Font);
  list_->setFocusPolicy(TabPolicy(Settings.Lookup.TabStop));
  ApplyLink(Settings.Lookup.ReadOnly);
  lookup_.RebuildRows();
}

void TKvDBLookupListBox::Refresh() {
  if (!list_) return;
  Settings.BorderStyle = LiveBorderStyle(list_->frameShape() != QFrame::NoFrame, Settings.BorderStyle);
  Settings.Color = color_.Read(list_);
  Settings.Font = font_.Read(list_);
  Settings.Lookup.ReadOnly = link_.ReadOnly();
  Settings.Lookup.TabStop = (list_->focusPolicy() & Qt::TabFocus) != 0;
}

// ---- Combo box -----------------------------------------------------------------------

TKvDBLookupComboBox::TKvDBLookupComboBox(TObjectType type) : TKvDBControl(type, kDBLookupComboBoxCodes) {
  combo_ = new TKvControl<QComboBox>();
  combo_->Component = this;
  new TNullKeyFilter(&lookup_, combo_);
  QObject::connect(combo_, &QComboBox::activated, combo_, [this](int row) {
    if (applying_) return;
    lookup_.Choose(row);
    NotifyChange();
    NotifyClick();
  });
  lookup_.OnRowsChanged = [this] { Fill(); };
  link_.OnDataChange = [this](TField*) { ShowCurrent(); };
  lookup_.OnChosen = [this] { ShowCurrent(); };
  link_.OnUpdateData = [this](TField& f) { f.SetValue(lookup_.ChosenKey()); };
  Apply();
  SetWidget(combo_);
}

void TKvDBLookupComboBox::BindData(TDataSource* source, TDataSource* listSource) {
  link_.SetDataSource(source);
  lookup_.SetListSource(listSource);
}

void TKvDBLookupComboBox::Fill() {
  if (!combo_) return;
  {
    TApplying guard(applying_);
    combo_->clear();
    for (const auto& row : lookup_.Rows().Rows()) combo_->addItem(row.Text);
  }
  ShowCurrent();
}

void TKvDBLookupComboBox::ShowCurrent() {
  if (!combo_) return;
  TApplying guard(applying_);
  combo_->setCurrentIndex(lookup_.CurrentRow());
}

void TKvDBLookupComboBox::Apply() {
  if (!combo_) return;
  TApplying guard(applying_);
  color_.Apply(combo_, Settings.Color, {QPalette::Base});
  combo_->setMaxVisibleItems(std::max(1, Settings.DropDownRows));
  if (Settings.DropDownWidth > 0) combo_->view()->setMinimumWidth(Settings.DropDownWidth);
  font_.Apply(combo_, Settings.Font);
  combo_->setFocusPolicy(TabPolicy(Settings.Lookup.TabStop));
  ApplyLink(Settings.Lookup.ReadOnly);
  lookup_.RebuildRows();
}

void TKvDBLookupComboBox::Refresh() {
  if (!combo_) return;
  Settings.Color = color_.Read(combo_);
  Settings.Font = font_.Read(combo_);
  Settings.Lookup.ReadOnly = link_.ReadOnly();
  Settings.Lookup.TabStop = (combo_->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace ovaro

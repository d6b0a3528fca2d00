/*
 * Builds the rows a lookup control shows from a second data set and keeps the lookup list box and
 * combo box in step with those rows and with the bound field. TDBLookupList holds the rows in a
 * TLookupRows, which is rebuilt whenever the list source opens, closes or changes as a whole. Each
 * rebuild calls OnRowsChanged, so the control refills itself and selects CurrentRow(), the row
 * whose key matches the field. A user's pick goes through Choose: it puts the field into editing,
 * keeps the row's key in chosenKey_, and lets the control's OnUpdateData write that key into the
 * field. The applying_ flag is held by TApplying while the control fills itself or selects a row
 * from code, so the widget signals this causes are not taken as the user's choices.
 */
#include "db_lookup.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "data/field.h"

namespace ovaro {

namespace {

// The list source's field names, "a;b" split and trimmed.
QStringList FieldNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(QLatin1Char(';'))) {
    const QString t = n.trimmed();
    // Empty pieces are dropped, so "a;;b " gives {"a", "b"}. An empty string gives an empty list,
    // which Rebuild treats as having no fields.
    if (!t.isEmpty()) out.push_back(t);
  }
  return out;
}

// The key compared as the lookup compares it: as text, NULL matching nothing.
QString KeyText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Watches the lookup widget for the NullValueKey shortcut.
class TNullKeyFilter : public QObject {
 public:
  // The filter is parented to the widget it watches, so it is destroyed along with that widget.
  TNullKeyFilter(TDBLookupList* lookup, QWidget* widget) : QObject(widget), lookup_(lookup) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // A press that matches NullValueKey is consumed here, so the widget does not handle it as
      // well. Every other key passes on.
      if (lookup_->NullKeyPressed(key->key(), key->modifiers())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TDBLookupList* lookup_;
};

// Without a tab stop the control can still take focus by a click, but Tab skips it.
Qt::FocusPolicy TabPolicy(bool tabStop) { return tabStop ? Qt::StrongFocus : Qt::ClickFocus; }

// Item data role that holds a row's column texts. Fill sets it only when the list shows more than
// one column, and this is how the delegate recognises a multi-column row.
constexpr int kColumnsRole = Qt::UserRole + 1;
// Pixels of space on each side of a column's text. ColumnWidths adds it twice, so the delegate's
// inset text rectangle still fits the widest text.
constexpr int kColumnPadding = 4;

// Each column as wide as its widest text, so the columns line up from row to row.
std::vector<int> ColumnWidths(const TLookupRows& rows, const QFontMetrics& fm) {
  // There is one width per ColumnCount, and a row's extra texts are ignored. Example: texts
  // measuring 14 and 40 pixels in one column give 40 + 2*4 = 48.
  std::vector<int> widths(size_t(std::max(0, rows.ColumnCount())), 0);
  for (const auto& row : rows.Rows())
    for (qsizetype c = 0; c < row.Columns.size() && size_t(c) < widths.size(); ++c)
      widths[size_t(c)] = std::max(widths[size_t(c)], fm.horizontalAdvance(row.Columns[c]) + 2 * kColumnPadding);
  return widths;
}

// Paints a list row that carries several columns side by side, a thin line between them;
// the last column takes what is left of the row.
class TLookupColumnsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Fill sets these widths after each refill. A column beyond the end of this vector is drawn with
  // width 0.
  std::vector<int> Widths;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QStringList columns = index.data(kColumnsRole).toStringList();
    // Single-column rows carry no kColumnsRole data, so they fall back to the default painting of
    // the item text.
    if (columns.size() < 2) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style draws the background, selection and focus frame with the text removed. Each
    // column's text is then drawn over them by hand.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    int x = option.rect.left();
    for (qsizetype c = 0; c < columns.size(); ++c) {
      const bool last = c + 1 == columns.size();
      // Example: a row spanning 0..199 with three columns and widths 48 and 60 gives cells
      // starting at 0, 48 and 108. The last cell gets 200 - 108 = 92.
      const int w = last ? option.rect.right() + 1 - x : (size_t(c) < Widths.size() ? Widths[size_t(c)] : 0);
      const QRect cell(x, option.rect.top(), std::max(0, w), option.rect.height());
      painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      const QRect text = cell.adjusted(kColumnPadding, 0, -kColumnPadding, 0);
      painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                        option.fontMetrics.elidedText(columns[c], Qt::ElideRight, text.width()));
      if (!last) {
        painter->setPen(option.palette.color(QPalette::Midlight));
        // The divider sits on the right edge of each cell except the last.
        painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      }
      x += w;
    }
    painter->restore();
  }
};

}  // namespace

void TLookupRows::Rebuild(const TDataSet* dataSet, const TDBLookupListSettings& s) {
  rows_.clear();
  columns_ = 0;
  textColumn_ = 0;
  // Every early return leaves no rows and a ColumnCount of 0, so the controls show an empty list.
  if (!dataSet || !dataSet->Active()) return;
  const QStringList keys = FieldNames(s.KeyField);
  const QStringList shown = FieldNames(s.ListField);
  if (keys.isEmpty() || shown.isEmpty()) return;
  // Only the first KeyField name is used; any further names are ignored.
  const TField* key = dataSet->FindField(keys.front());
  // An out-of-range ListFieldIndex falls back to the first column instead of failing.
  const int index = s.ListFieldIndex >= 0 && s.ListFieldIndex < shown.size() ? s.ListFieldIndex : 0;
  std::vector<const TField*> fields;
  // A name with no matching field gives a null entry. The entry is kept so that column positions
  // still match ListField, and its column texts are empty.
  for (const QString& name : shown) fields.push_back(dataSet->FindField(name));
  const TField* text = fields[size_t(index)];
  // If the key field or the text column is missing, no rows are built at all.
  if (!key || !text) return;
  columns_ = int(shown.size());
  textColumn_ = index;
  const int count = dataSet->RecordCount();
  rows_.reserve(count);
  for (int row = 0; row < count; ++row) {
    // Key keeps the raw field value for matching and for writing back. Text and Columns use
    // display text.
    TRow r{dataSet->ValueAt(row, key), dataSet->DisplayTextAt(row, text), {}};
    for (const TField* f : fields) r.Columns << (f ? dataSet->DisplayTextAt(row, f) : QString());
    rows_.push_back(std::move(r));
  }
}

int TLookupRows::IndexOfKey(const QVariant& key) const {
  // A null field value never matches, not even a row whose key is null, so an empty field selects
  // no row.
  if (key.isNull()) return -1;
  const QString wanted = KeyText(key);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].Key.isNull() && KeyText(rows_[i].Key) == wanted) return static_cast<int>(i);
  return -1;
}

uint16_t ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  uint16_t code = 0;
  // Letters and digits keep their Qt codes, which equal their upper-case character codes. F1
  // becomes 0x70, F2 becomes 0x71, and so on up to F24.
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
      // Any other key returns 0 before modifiers are added. Because NullKeyPressed rejects a
      // stored key of 0, such a key can never match.
      default: return 0;
    }
  }
  // Example: Ctrl+Shift+Delete gives 0x2E | 0x2000 | 0x4000 = 0x602E.
  if (modifiers & Qt::ShiftModifier) code |= 0x2000;
  if (modifiers & Qt::ControlModifier) code |= 0x4000;
  if (modifiers & Qt::AltModifier) code |= 0x8000;
  return code;
}

TDBLookupList::~TDBLookupList() {
  // The lambdas capture this but use the list source as their context, so they must be cut here in
  // case the source outlives the lookup.
  for (const auto& c : connections_) QObject::disconnect(c);
}

void TDBLookupList::SetListSource(TDataSource* listSource) {
  // Old connections are dropped first, so after a second call the earlier source no longer
  // rebuilds rows into this lookup.
  for (const auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  listSource_ = listSource;
  if (listSource) {
    // The list follows its rows, not its current record: only whole changes rebuild it.
    const auto rebuild = [this] { RebuildRows(); };
    // The list source is the connection's context, so the connection also ends if the source is
    // destroyed first.
    connections_.push_back(QObject::connect(listSource, &TDataSource::activeChanged, listSource, rebuild));
    connections_.push_back(QObject::connect(listSource, &TDataSource::dataChanged, listSource, [this](TField* f) {
      // A dataChanged carrying a field is an edit to one field of the current record and is
      // ignored. A null field means the data set changed as a whole.
      if (!f) RebuildRows();
    }));
  }
  // The rows are rebuilt at once, so passing a null listSource empties them.
  RebuildRows();
}

void TDBLookupList::RebuildRows() {
  // settings_ is a reference to the stored settings, so edits to KeyField, ListField or
  // ListFieldIndex take effect at the next rebuild.
  rows_.Rebuild(listSource_ ? listSource_->DataSet() : nullptr, settings_);
  if (OnRowsChanged) OnRowsChanged();
}

int TDBLookupList::CurrentRow() const {
  const TField* f = link_.Field();
  return f ? rows_.IndexOfKey(f->Value()) : -1;
}

void TDBLookupList::Choose(int row) {
  // Edit has to succeed before anything is stored. Otherwise Reset brings the widget back to the
  // field's current value.
  if (!link_.Edit()) {
    link_.Reset();
    return;
  }
  // An out-of-range row, such as -1 from a cleared selection or from NullKeyPressed, gives a null
  // key, which clears the field.
  chosenKey_ = row >= 0 && row < int(rows_.Rows().size()) ? rows_.Rows()[row].Key : QVariant();
  link_.Modified();
  // chosenKey_ is set before these calls because the control's OnUpdateData writes ChosenKey into
  // the field.
  link_.UpdateRecord();
  if (OnChosen) OnChosen();
}

bool TDBLookupList::NullKeyPressed(int qtKey, Qt::KeyboardModifiers modifiers) {
  // A NullValueKey of 0 means no shortcut, so no key press clears the field.
  if (settings_.NullValueKey == 0 || ShortCutOfKey(qtKey, modifiers) != settings_.NullValueKey) return false;
  Choose(-1);
  return true;
}

// ---- List box ------------------------------------------------------------------------

TKvDBLookupListBox::TKvDBLookupListBox(TObjectType type) : TKvDBControl(type, kDBLookupListBoxCodes) {
  list_ = new TClickArea<TKvControl<QListWidget>>();
  list_->Component = this;
  list_->ClickTarget = this;
  // This filter lets the NullValueKey shortcut clear the field while the list has focus.
  new TNullKeyFilter(&lookup_, list_);
  list_->setItemDelegate(new TLookupColumnsDelegate(list_));
  QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
    // This blocks the currentRowChanged signals that Fill and ShowCurrent cause themselves, so
    // only the user's moves reach Choose.
    if (applying_) return;
    lookup_.Choose(row);
    NotifyChange();
  });
  lookup_.OnRowsChanged = [this] { Fill(); };
  link_.OnDataChange = [this](TField*) { ShowCurrent(); };
  // After a choice the list reselects the row of the field's key. If Choose was refused, this puts
  // the selection back where it was.
  lookup_.OnChosen = [this] { ShowCurrent(); };
  // Writes the last chosen key into the field, including a null key.
  link_.OnUpdateData = [this](TField& f) { f.SetValue(lookup_.ChosenKey()); };
  // Apply ends with RebuildRows, which fills the list. With no list source yet, the list stays
  // empty.
  Apply();
  SetWidget(list_);
}

void TKvDBLookupListBox::BindData(TDataSource* source, TDataSource* listSource) {
  // The field link is set first, so the rebuild that SetListSource starts can already select the
  // field's row.
  link_.SetDataSource(source);
  lookup_.SetListSource(listSource);
}

void TKvDBLookupListBox::Fill() {
  if (!list_) return;
  {
    // This guard covers only the refill; ShowCurrent takes its own guard afterwards.
    TApplying guard(applying_);
    list_->clear();
    const bool columns = lookup_.Rows().ColumnCount() > 1;
    for (const auto& row : lookup_.Rows().Rows()) {
      auto* item = new QListWidgetItem(row.Text);
      if (columns) item->setData(kColumnsRole, row.Columns);
      list_->addItem(item);
    }
    // The delegate installed in the constructor gets widths for the new rows. If that delegate has
    // been replaced, dynamic_cast leaves the new one alone.
    if (auto* delegate = dynamic_cast<TLookupColumnsDelegate*>(list_->itemDelegate()))
      delegate->Widths = ColumnWidths(lookup_.Rows(), list_->fontMetrics());
  }
  ShowCurrent();
}

void TKvDBLookupListBox::ShowCurrent() {
  if (!list_) return;
  TApplying guard(applying_);
  const int row = lookup_.CurrentRow();
  list_->setCurrentRow(row);
  // A field with no matching row shows nothing selected.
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
  // The rows are rebuilt because the key and list fields may have changed along with the settings.
  // The rebuild refills the list and reselects the current row.
  lookup_.RebuildRows();
}

void TKvDBLookupListBox::Refresh() {
  if (!list_) return;
  Settings.BorderStyle = LiveBorderStyle(list_->frameShape() != QFrame::NoFrame, Settings.BorderStyle);
  Settings.Color = color_.Read(list_);
  Settings.Font = font_.Read(list_);
  Settings.Lookup.ReadOnly = link_.ReadOnly();
  // The tab stop is read back as whether the focus policy includes tab focus, which reverses
  // TabPolicy.
  Settings.Lookup.TabStop = (list_->focusPolicy() & Qt::TabFocus) != 0;
}

// ---- Combo box -----------------------------------------------------------------------

TKvDBLookupComboBox::TKvDBLookupComboBox(TObjectType type) : TKvDBControl(type, kDBLookupComboBoxCodes) {
  combo_ = new TDBLookupComboWidget();
  combo_->Component = this;
  new TNullKeyFilter(&lookup_, combo_);
  // Qt emits activated only for the user's picks, so setCurrentIndex in ShowCurrent does not reach
  // Choose.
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
    const TLookupRows& rows = lookup_.Rows();
    // At least one column is used, so a list source with no rows built still gets a model one
    // column wide.
    const int columns = std::max(1, rows.ColumnCount());
    // Several columns drop down as a table; one as the plain list.
    auto* table = qobject_cast<QTableView*>(combo_->view());
    // The view is replaced only when the column count crosses one, so repeated fills keep the same
    // table and its setup.
    if (columns > 1 && !table) {
      table = new QTableView;
      table->horizontalHeader()->hide();
      table->verticalHeader()->hide();
      table->setSelectionBehavior(QAbstractItemView::SelectRows);
      table->setShowGrid(false);
      table->setWordWrap(false);
      table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
      combo_->setView(table);
    } else if (columns == 1 && table) {
      combo_->setView(new QListView);
      table = nullptr;
    }
    // A fresh model is built on every fill, with one cell per column. In the single-column case,
    // each cell holds the row's Text.
    auto* model = new QStandardItemModel(int(rows.Rows().size()), columns, combo_);
    for (int r = 0; r < int(rows.Rows().size()); ++r) {
      const auto& row = rows.Rows()[size_t(r)];
      for (int c = 0; c < columns; ++c) model->setItem(r, c, new QStandardItem(columns > 1 ? row.Columns[c] : row.Text));
    }
    combo_->setModel(model);
    // The closed combo shows the text column. Example: ListField "code;name" with ListFieldIndex 1
    // shows the name, while the drop-down shows both columns.
    combo_->setModelColumn(columns > 1 ? rows.TextColumn() : 0);
    // A negative DropDownWidth counts as 0.
    int wanted = std::max(0, Settings.DropDownWidth);
    if (table) {
      // The width covers the frame on both sides, the vertical scroll bar and every column. A
      // larger DropDownWidth takes precedence.
      int total = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
      const std::vector<int> widths = ColumnWidths(rows, table->fontMetrics());
      for (int c = 0; c < columns; ++c) {
        table->setColumnHidden(c, false);
        table->setColumnWidth(c, widths[size_t(c)]);
        total += widths[size_t(c)];
      }
      // The last column stretches to fill any extra width that DropDownWidth adds.
      table->horizontalHeader()->setStretchLastSection(true);
      wanted = std::max(wanted, total);
    }
    combo_->view()->setMinimumWidth(wanted);
  }
  ShowCurrent();
}

void TDBLookupComboWidget::showPopup() {
  // The base class opens and positions the popup first; only after that is its geometry known and
  // it can be moved.
  TKvControl<QComboBox>::showPopup();
  QWidget* popup = view() ? view()->window() : nullptr;
  // Nothing more happens for left alignment, when the popup is not a separate window, or when it
  // did not open.
  if (Align == daLeft || !popup || popup == window() || !popup->isVisible()) return;
  const QRect shown = popup->geometry();
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  // Example: a box at x 100 that is 150 wide with a popup 250 wide. Right alignment gives 100 +
  // 150 - 250 = 0, and centring gives 100 + (150 - 250) / 2 = 50.
  int x = Align == daRight ? origin.x() + width() - shown.width() : origin.x() + (width() - shown.width()) / 2;
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    // This keeps the popup within the screen's available area. The max keeps the upper bound at or
    // above the lower one when the popup is wider than the screen, as std::clamp requires.
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - shown.width()));
  }
  // Only x changes; the vertical position Qt chose is kept.
  popup->move(x, shown.y());
}

void TKvDBLookupComboBox::ShowCurrent() {
  if (!combo_) return;
  TApplying guard(applying_);
  // A row of -1 leaves the combo with no current item, so a key with no match shows as blank.
  combo_->setCurrentIndex(lookup_.CurrentRow());
}

void TKvDBLookupComboBox::Apply() {
  if (!combo_) return;
  TApplying guard(applying_);
  color_.Apply(combo_, Settings.Color, {QPalette::Base});
  // At least one row is always visible in the drop-down.
  combo_->setMaxVisibleItems(std::max(1, Settings.DropDownRows));
  // showPopup reads Align each time the drop-down opens.
  combo_->Align = Settings.DropDownAlign;
  font_.Apply(combo_, Settings.Font);
  combo_->setFocusPolicy(TabPolicy(Settings.Lookup.TabStop));
  ApplyLink(Settings.Lookup.ReadOnly);
  // Rebuilding the rows refills the combo and reselects the field's row under the new settings.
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

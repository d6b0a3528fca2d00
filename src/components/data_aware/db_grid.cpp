/*
 * Joins a table view, a model and a delegate into a grid bound to a data source, and maps the
 * stored grid options onto the view. Keys and focus changes in the view call the component's
 * commands (insert, append, delete, cancel, drop an untyped insert on leaving). Each command runs
 * through Run, which shows an exception in a message box and then puts the current cell back on
 * the data set's cursor. Moving the current row in the view moves the data set's cursor, and the
 * model's synced signal moves the current cell to the cursor; the following_ flag keeps each
 * direction from setting off the other. Apply pushes the settings into the view, and Refresh reads
 * the view's state back into them.
 */
#include "db_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "platform/ui_services.h"

namespace ovaro {

namespace {

// Width in pixels of the vertical header, which holds only the one indicator character.
constexpr int kIndicatorWidth = 14;

// A default column is as wide as its field's display width in average characters,
// within limits that keep a long text column from filling the grid.
int DefaultColumnWidth(const QFontMetrics& fm, const TField* field) {
  // Example: a display width of 100 is held to 40 characters, so with an average width of 7 pixels
  // the column is 40 * 7 + 8 = 288; a column without a field gets 10 * 7 + 8 = 78.
  const int chars = field ? std::clamp(field->DisplayWidth(), 4, 40) : 10;
  return chars * fm.averageCharWidth() + 8;
}

}  // namespace

// --- Delegate ----------------------------------------------------------------------------

TDBGridDelegate::TDBGridDelegate(TKvDBGrid* grid) : QStyledItemDelegate(grid->View()), grid_(grid) {}

// The base class paints the cell first, so the single line is drawn over it on the cell's right
// edge (column lines) or bottom edge (row lines), in the style's grid line colour.
void TDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const bool cols = grid_->Settings.Has(dgColLines);
  const bool rows = grid_->Settings.Has(dgRowLines);
  if (cols == rows) return;  // both: the view's own grid; neither: nothing
  const QWidget* w = option.widget;
  const QColor line(static_cast<QRgb>(w->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, w)));
  painter->save();
  painter->setPen(line);
  const QRect r = option.rect;
  if (cols) painter->drawLine(r.topRight(), r.bottomRight());
  else painter->drawLine(r.bottomLeft(), r.bottomRight());
  painter->restore();
}

QWidget* TDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  // A refused StartEdit returns no editor, so the view opens none; otherwise the cursor is already
  // on this row and the data set is in edit or insert mode before the editor exists.
  if (!grid_->StartEdit(index.row())) return nullptr;
  const TDBGridColumn* column = grid_->Model() ? grid_->Model()->ColumnAt(index.column()) : nullptr;
  QWidget* editor = nullptr;
  // The combo stays editable, so text that is not in the pick list can still be typed; a
  // DropDownRows of zero or less still shows one row.
  if (column && !column->PickList.isEmpty()) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(column->PickList);
    combo->setMaxVisibleItems(std::max(1, column->DropDownRows));
    combo->setFrame(false);
    editor = combo;
  } else {
    editor = QStyledItemDelegate::createEditor(parent, option, index);
  }
  // Kept so CommitEditor can write this editor's text when the data source asks for data; the
  // field is mutable because createEditor is const.
  editor_ = editor;
  return editor;
}

void TDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // An editable combo is given the field's editing text even when that text is not one of the list
  // entries.
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    combo->setCurrentText(index.data(Qt::EditRole).toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void TDBGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // Cleared only when the recorded editor is the one going, so destroying an older editor does not
  // forget a newer open one.
  if (editor == editor_) editor_ = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

// --- View --------------------------------------------------------------------------------

TDBGridView::TDBGridView(TKvDBGrid* grid) : grid_(grid) {}

// While a cell editor is open every key goes to the default handling. Otherwise Esc always
// cancels, and the other keys act only when editing is allowed; a handled key is not passed on.
void TDBGridView::keyPressEvent(QKeyEvent* event) {
  const bool editing = state() == QAbstractItemView::EditingState;
  if (!editing && grid_) {
    // The same condition Apply uses to choose the edit triggers.
    const bool mayEdit = grid_->Settings.Has(dgEditing) && !grid_->Settings.ReadOnly;
    if (event->key() == Qt::Key_Escape) {
      grid_->CancelEdit();
      return;
    }
    if (mayEdit && event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
      grid_->InsertRecord();
      return;
    }
    // AtLastRow is also true when there is no cursor row, so Down in an empty grid appends; on
    // other rows Down just moves.
    if (mayEdit && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && grid_->AtLastRow()) {
      grid_->AppendRecord();
      return;
    }
    if (mayEdit && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
      grid_->DeleteRecord();
      return;
    }
  }
  TKvControl<QTableView>::keyPressEvent(event);
}

void TDBGridView::focusOutEvent(QFocusEvent* event) {
  TKvControl<QTableView>::focusOutEvent(event);
  // An editor of our own taking the focus is still inside the grid.
  if (grid_ && !isAncestorOf(QApplication::focusWidget())) {
    // Leaving the grid hides the selection unless the always-show option is set, and then drops an
    // insert nothing was typed into.
    grid_->ApplySelectionLook(false);
    grid_->FocusLeft();
  }
}

void TDBGridView::focusInEvent(QFocusEvent* event) {
  TKvControl<QTableView>::focusInEvent(event);
  // Focus coming back brings back the full highlight colours.
  if (grid_) grid_->ApplySelectionLook(true);
}

// --- Component ---------------------------------------------------------------------------

TKvDBGrid::TKvDBGrid(TObjectType type) : TKvSettingsComponent(type, kDBGridCodes) {
  auto* view = new TDBGridView(this);
  view->Component = this;
  // view_ must be set before the delegate is made: the delegate's constructor takes View() as its
  // parent, and the model is also a child of the view.
  view_ = view;
  model_ = new TDBGridModel(view);
  view->setModel(model_);
  delegate_ = new TDBGridDelegate(this);
  view->setItemDelegate(delegate_);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* rows = view->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setFixedWidth(kIndicatorWidth);
  rows->setDefaultAlignment(Qt::AlignCenter);
  // After any model change the current cell is moved to the data set's cursor. A reset rebuilds
  // the header's sections, so the column widths are set again.
  QObject::connect(model_, &TDBGridModel::synced, view, [this] { FollowCursor(); });
  QObject::connect(model_, &QAbstractItemModel::modelReset, view, [this] { ApplyColumnWidths(); });
  // A row the user moves to becomes the data set's current record.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                   [this](const QModelIndex& current, const QModelIndex& previous) {
                     CurrentRowChanged(current, previous);
                   });
  SetWidget(view);
  // The settings are applied last, once the view, model and delegate are wired together.
  Apply();
}

TKvDBGrid::~TKvDBGrid() {
  // Dropping the connection first keeps a later request from the source from reaching a grid that
  // is gone; the model also lets go of its own connections.
  QObject::disconnect(updateConnection_);
  if (model_) model_->SetDataSource(nullptr);
  if (view_) {
    view_->Component = nullptr;
  }
}

TDataSource* TKvDBGrid::DataSource() const { return source_; }

TDataSet* TKvDBGrid::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

void TKvDBGrid::SetDataSource(TDataSource* source) {
  // Only one source at a time may ask this grid to commit its editor, so the previous connection
  // is dropped.
  QObject::disconnect(updateConnection_);
  source_ = source;
  // Posting asks the bound controls for their pending text first: an open cell editor's
  // text belongs to the record being posted.
  if (source && view_) updateConnection_ = QObject::connect(source, &TDataSource::updateData, view_, [this] { CommitEditor(); });
  // The model rebinds and starts over, which also emits synced and so places the current cell.
  if (model_) model_->SetDataSource(source);
}

void TKvDBGrid::CommitEditor() {
  if (!delegate_ || !view_) return;
  // Emitting commitData makes the view call setModelData, which passes the editor's text through
  // the model's setData into the field.
  if (QWidget* editor = delegate_->OpenEditor()) {
    // Written once: the editor stays open, and a second request must not start an edit
    // again after the post.
    emit delegate_->commitData(editor);
  }
}

// Database errors and other standard exceptions are shown in a box, and the current cell is put
// back on wherever the cursor ended; exceptions of other types are not caught here.
bool TKvDBGrid::Run(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const EDatabaseError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error"), TMsgIcon::Error, mbOk);
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()), QStringLiteral("Error"), TMsgIcon::Error, mbOk);
  }
  FollowCursor();
  return false;
}

bool TKvDBGrid::InsertRecord() {
  TDataSet* ds = DataSet();
  // Without an active data set the command does nothing and shows nothing.
  if (!ds || !ds->Active()) return false;
  return Run([ds] { ds->Insert(); });
}

bool TKvDBGrid::AtLastRow() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !model_) return false;
  // Example: with 5 rows and the cursor on row 4, this is true; a cursor row of -1 (empty or
  // inserting at no row) also counts as last.
  return model_->CursorRow() < 0 || model_->CursorRow() == model_->rowCount() - 1;
}

bool TKvDBGrid::AppendRecord() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !ds->CanModify()) return false;
  // A new record nothing was typed into is not followed by another.
  if (ds->State() == dsInsert && !ds->Modified()) return false;
  return Run([ds] { ds->Append(); });
}

bool TKvDBGrid::DeleteRecord() {
  TDataSet* ds = DataSet();
  // An empty data set has nothing to delete, unless a new record is being inserted, which can be
  // dropped this way.
  if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != dsInsert)) return false;
  // With the confirm option, any answer but OK leaves the record.
  if (Settings.Has(dgConfirmDelete) &&
      ShowMessage(QStringLiteral("Delete record?"), QStringLiteral("Confirm"), TMsgIcon::Question, mbOk | mbCancel) !=
          mbOk)
    return false;
  return Run([ds] { ds->Delete(); });
}

bool TKvDBGrid::StartEdit(int row) {
  TDataSet* ds = DataSet();
  TDBGridModel* model = model_;
  if (!ds || !ds->Active() || !model) return false;
  // Moving the cursor first may post or cancel a pending insert (see MoveCursorTo); edit mode is
  // entered only from browse, so an insert or an edit already under way goes on.
  return Run([ds, model, row] {
    if (row != model->CursorRow()) model->MoveCursorTo(row);
    if (ds->State() == dsBrowse) ds->Edit();
  });
}

bool TKvDBGrid::CancelEdit() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return false;
  return Run([ds] { ds->Cancel(); });
}

void TKvDBGrid::FocusLeft() {
  TDataSet* ds = DataSet();
  // Only an unmodified insert is dropped, and only with the cancel-on-exit option set.
  if (!Settings.Has(dgCancelOnExit) || !ds || ds->State() != dsInsert || ds->Modified()) return;
  Run([ds] { ds->Cancel(); });
}

void TKvDBGrid::FollowCursor() {
  // following_ also stops recursion: setCurrentIndex below raises currentRowChanged, which
  // CurrentRowChanged ignores while this flag is set.
  if (!view_ || !model_ || following_) return;
  const int row = model_->CursorRow();
  QItemSelectionModel* sel = view_->selectionModel();
  // The current column is kept; without a current cell the column is 0. Example: cursor row 3 and
  // current cell (1, 2) give the target (3, 2).
  const int column = std::max(sel->currentIndex().column(), 0);
  const QModelIndex target = row >= 0 && model_->columnCount() > 0 ? model_->index(row, column) : QModelIndex();
  // Nothing changes, so no selection signal is raised.
  if (target == sel->currentIndex()) return;
  following_ = true;
  if (target.isValid()) {
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    // With row selection the whole row is selected, not just the cell.
    if (Settings.Has(dgRowSelect)) flags |= QItemSelectionModel::Rows;
    sel->setCurrentIndex(target, flags);
  } else {
    // No cursor row or no columns: the view is left with no current cell.
    sel->clear();
  }
  if (target.isValid()) view_->scrollTo(target);
  following_ = false;
}

void TKvDBGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex& /*previous*/) {
  // Row changes caused by FollowCursor or by the model's own row inserts, removals and resets are
  // not user moves and must not move the cursor.
  if (following_ || !model_ || model_->Syncing() || !current.isValid()) return;
  if (current.row() == model_->CursorRow()) return;
  following_ = true;
  const int row = current.row();
  TDBGridModel* model = model_;
  // Moving may post or cancel a pending insert; a failure is shown by Run, which also puts the
  // current cell back.
  const bool ok = Run([model, row] { model->MoveCursorTo(row); });
  following_ = false;
  (void)ok;
  // Whatever happened (a refused post stays on its row), the current cell shows the
  // cursor.
  FollowCursor();
}

void TKvDBGrid::ApplyColumnWidths() {
  if (!view_ || !model_) return;
  QHeaderView* header = view_->horizontalHeader();
  const QFontMetrics fm(view_->font());
  for (int c = 0; c < model_->columnCount(); ++c) {
    // A customised column keeps its stored width, at least 1 pixel; other columns are sized from
    // their field.
    if (const TDBGridColumn* column = model_->ColumnAt(c)) header->resizeSection(c, std::max(1, column->Width));
    else header->resizeSection(c, DefaultColumnWidth(fm, model_->FieldOfColumn(c)));
  }
}

void TKvDBGrid::ApplySelectionLook(bool focused) {
  if (!view_) return;
  // Without the always-show-selection option an unfocused grid shows no selection: the
  // inactive highlight becomes the cell colour.
  QPalette pal = view_->palette();
  const bool show = focused || Settings.Has(dgAlwaysShowSelection);
  const QPalette app = QGuiApplication::palette();
  // Example: an unfocused grid without the option gets its inactive highlight set to its inactive
  // base colour, so selected cells look like the rest; the shown colours come from the application
  // palette, not the view's.
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               show ? app.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Inactive, QPalette::Base));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               show ? app.color(QPalette::Active, QPalette::HighlightedText)
                    : pal.color(QPalette::Inactive, QPalette::Text));
  view_->setPalette(pal);
}

void TKvDBGrid::Apply() {
  if (!view_) return;
  QTableView* v = view_;
  const TDBGridSettings& s = Settings;
  // The font and colour holders apply the stored values to the view; the fixed colour goes to both
  // headers, as button and window colour.
  font_.Apply(v, s.Font);
  color_.Apply(v, s.Color, {QPalette::Base});
  for (QHeaderView* h : {v->horizontalHeader(), v->verticalHeader()}) {
    fixedColor_.Apply(h, s.FixedColor, {QPalette::Button, QPalette::Window});
  }
  titleFont_.Apply(v->horizontalHeader(), s.TitleFont);
  // Any border style other than none gives the styled frame.
  v->setFrameShape(s.BorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  // Without the tab stop the grid still takes focus when clicked.
  v->setFocusPolicy(s.TabStop ? Qt::StrongFocus : Qt::ClickFocus);

  v->horizontalHeader()->setVisible(s.Has(dgTitles));
  v->verticalHeader()->setVisible(s.Has(dgIndicator));
  v->horizontalHeader()->setSectionResizeMode(s.Has(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
  v->horizontalHeader()->setSectionsClickable(s.Has(dgTitleClick));
  v->horizontalHeader()->setHighlightSections(s.Has(dgTitleHotTrack));
  // The view draws its grid only when both kinds of line are wanted; the delegate draws a single
  // kind.
  v->setShowGrid(s.Has(dgColLines) && s.Has(dgRowLines));
  v->setTabKeyNavigation(s.Has(dgTabs));
  v->setSelectionBehavior(s.Has(dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  v->setSelectionMode(s.Has(dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
  const bool editing = s.Has(dgEditing) && !s.ReadOnly;
  // Editing off or read-only: no editor opens. Always-show-editor: every trigger. Otherwise double
  // click, the edit key, any typed key, or a click on the selected cell.
  if (!editing) v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  else if (s.Has(dgAlwaysShowEditor)) v->setEditTriggers(QAbstractItemView::AllEditTriggers);
  else
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // The current focus decides, so applying settings does not show a selection on an unfocused
  // grid.
  ApplySelectionLook(v->hasFocus());
  // Rows are the font height plus 4 pixels.
  v->verticalHeader()->setDefaultSectionSize(QFontMetrics(v->font()).height() + 4);

  if (model_) {
    model_->SetEditingAllowed(editing);
    // Setting the columns starts the model over only when more than widths changed.
    model_->SetColumns(s.Columns);
    // Widths are set here as well, because a change of widths only does not reset the model.
    ApplyColumnWidths();
  }
}

void TKvDBGrid::Refresh() {
  if (!view_) return;
  QTableView* v = view_;
  Settings.Font = font_.Read(v);
  Settings.Color = color_.Read(v);
  Settings.FixedColor = fixedColor_.Read(v->horizontalHeader());
  Settings.TitleFont = titleFont_.Read(v->horizontalHeader());
  // Every frame shape other than none is read back as a single border.
  Settings.BorderStyle = v->frameShape() == QFrame::NoFrame ? bsNone : bsSingle;
  // Strong, tab or wheel focus all count as a tab stop; click or no focus do not.
  Settings.TabStop = v->focusPolicy() != Qt::ClickFocus && v->focusPolicy() != Qt::NoFocus;
  // Column widths dragged by the user are kept with the customised columns.
  QHeaderView* header = v->horizontalHeader();
  // Widths are read back only when the header has exactly one section per stored column, so
  // section c belongs to column c.
  if (Settings.Customised() && header->count() == static_cast<int>(Settings.Columns.size())) {
    for (int c = 0; c < header->count(); ++c) {
      const int w = header->sectionSize(c);
      // A section of width 0 leaves the stored width as it was.
      if (w > 0) Settings.Columns[c].Width = w;
    }
    if (model_) model_->SetColumns(Settings.Columns);  // widths only: no new start
  }
}

}  // namespace ovaro

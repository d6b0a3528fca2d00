#pragma once
// The data grid kind: a table view over the rows of the data set it is bound to, with an
// indicator column for the current record, editing that writes through the data set (an
// edit starts with the first keystroke and is posted when the cursor leaves the row),
// pick lists for customised columns and the stored options mapped to the view. A grid
// runs no click actions.

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "components/containers/container_widgets.h"
#include "components/data_aware/db_grid_model.h"
#include "kinds/data_aware/db_grid_settings.h"

namespace ovaro {

class TKvDBGrid;

// Draws the one kind of cell line the view cannot (column lines without row lines or the
// other way round) and edits cells of columns with a pick list in a drop-down.
class TDBGridDelegate : public QStyledItemDelegate {
 public:
  explicit TDBGridDelegate(TKvDBGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // The editor open now, if any.
  QWidget* OpenEditor() const { return editor_; }

 private:
  TKvDBGrid* grid_;
  mutable QPointer<QWidget> editor_;
};

class TDBGridView : public TKvControl<QTableView> {
 public:
  explicit TDBGridView(TKvDBGrid* grid);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  TKvDBGrid* grid_;
};

class TKvDBGrid : public TKvSettingsComponent<TDBGridSettings> {
 public:
  explicit TKvDBGrid(TObjectType type = otDBGrid);
  ~TKvDBGrid() override;

  QTableView* View() const { return view_; }
  TDBGridModel* Model() const { return model_; }
  TDBGridDelegate* Delegate() const { return delegate_; }

  // Binds the grid to a data source (nullptr: no data). The grid follows its cursor and
  // moves it.
  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const;
  TDataSet* DataSet() const;

  // The stored column state: customised when the columns were set up by hand.
  bool ColumnsCustomised() const { return Settings.Customised(); }

  // The grid's commands, also bound to keys: each reports a refused operation in a box
  // and returns false.
  bool InsertRecord();
  // Down on the last row: a new record at the end, when the data set can take one and
  // the record being inserted (if any) was typed into. Esc then drops it (CancelEdit).
  bool AppendRecord();
  bool AtLastRow() const;
  bool DeleteRecord();  // asks first when the confirm-delete option is set
  bool CancelEdit();
  // Opening a cell editor puts the data set into edit mode at once (so a post from
  // elsewhere, a navigator say, takes the text being typed). False when it refused.
  bool StartEdit(int row);
  // Writes the text of an open cell editor into its field (the data set posts next).
  void CommitEditor();
  // Leaving the grid: an insert nothing was typed into is dropped (cancel-on-exit).
  void FocusLeft();

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  friend class TDBGridView;
  void FollowCursor();
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
  void ApplyColumnWidths();
  void ApplySelectionLook(bool focused);
  bool Run(const std::function<void()>& command);

  QPointer<TDBGridView> view_;
  // Both belong to the view and go with it.
  QPointer<TDBGridModel> model_;
  QPointer<TDBGridDelegate> delegate_;
  QPointer<TDataSource> source_;
  QMetaObject::Connection updateConnection_;
  TLiveFont font_;
  TLiveFont titleFont_;
  TLiveColor color_{clWindow};
  TLiveColor fixedColor_{clBtnFace};
  bool following_ = false;
};

}  // namespace ovaro

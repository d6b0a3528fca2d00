#pragma once
// The table model behind the data grid: the rows of a data source's data set, read in
// place without moving its cursor, so a view only ever asks for the cells it paints. The
// model shows the rows the data set has read so far and asks it for the next page when
// the view reaches the end (canFetchMore/fetchMore), so a table of any size opens at
// once. While a record is inserted it shows as an extra row at the place it will take.
//
// The model follows the data source: a move, an edit, a post or a cancel repaints; rows
// inserted, deleted or re-fetched are announced as row insertions and removals, so the
// view keeps its scroll position; an open or a close starts over.

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

#include "kinds/data_aware/db_grid_settings.h"
#include "data/data_source.h"

namespace ovaro {

class TDBGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TDBGridModel(QObject* parent = nullptr);
  ~TDBGridModel() override;

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return source_; }
  TDataSet* DataSet() const;

  // Customised columns, or an empty list for the data set's own visible fields.
  void SetColumns(const std::vector<TDBGridColumn>& columns);
  const std::vector<TDBGridColumn>& Columns() const { return columns_; }
  // Whether cells may be edited at all (the grid's editing option and read-only flag).
  void SetEditingAllowed(bool allowed);
  bool EditingAllowed() const { return editingAllowed_; }

  // The field shown in column; nullptr for a customised column naming no field of the
  // open data set, and while the data set is closed.
  TField* FieldOfColumn(int column) const;
  // The customised column at column; nullptr for default columns.
  const TDBGridColumn* ColumnAt(int column) const;
  // The model row of the data set's current record (the inserted one while inserting);
  // -1 when there is none.
  int CursorRow() const;
  // Makes the record at model row current; a pending edit is posted (or, untouched,
  // cancelled) first, as the data set does on every move. Throws EDatabaseError.
  void MoveCursorTo(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Puts the text into the field of the record at index (moving there first), starting
  // an edit when the data set browses. A refused value is reported and gives false.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  // Reads the data set's next page; a failure to read is reported.
  void fetchMore(const QModelIndex& parent) override;

  // True while the model announces a change of its rows: current-index changes the view
  // makes meanwhile are its own repairs, not the user's moves.
  bool Syncing() const { return syncing_ > 0; }

  // The indicator texts of the current row by state.
  static QString IndicatorText(TDataSetState state);

 signals:
  // After the model caught up with its data source (the grid puts its current cell on
  // the cursor then).
  void synced();

 private:
  // The data-set row shown at model row (kInsertedRow for the record being inserted).
  int DataRow(int row) const;
  int CountNow() const;
  bool CellEditable(int column) const;
  void Restart();
  void Sync();
  void RowsFetched();
  void FieldChanged(TField* field);
  void ResolveFields();

  QPointer<TDataSource> source_;
  std::vector<QMetaObject::Connection> connections_;
  std::vector<TDBGridColumn> columns_;
  std::vector<TField*> fields_;  // one per shown column, resolved while the data set is open
  bool active_ = false;
  bool editingAllowed_ = true;
  int rows_ = 0;
  int lastCursor_ = -1;
  int syncing_ = 0;
};

}  // namespace ovaro

#pragma once
// TDataSource: what data-aware controls bind to. It passes on its data set's changes as
// long as it is enabled, so a control never needs to know which data set it shows.

#include <QObject>
#include <QPointer>
#include <vector>

#include "data/data_set.h"

namespace ovaro {

class TDataSource : public QObject {
  Q_OBJECT

 public:
  explicit TDataSource(QObject* parent = nullptr);
  ~TDataSource() override;

  void SetDataSet(TDataSet* dataSet);
  TDataSet* DataSet() const { return dataSet_; }
  // A disabled source tells its controls nothing; enabling it again says everything
  // changed.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // dsInactive without a data set.
  TDataSetState State() const;

 signals:
  // What the current record shows changed: one field (field set) or all of it (nullptr),
  // after a move, open, refresh, post or cancel.
  void dataChanged(TField* field);
  // A value of the current record was changed by an edit (field), or undone (nullptr).
  void recordChanged(TField* field);
  void stateChanged();
  // The data set opened or closed, or the source was given another data set while one
  // of them was open: controls start over.
  void activeChanged(bool active);
  // Controls with pending text write it into their fields now (the data set posts next).
  void updateData();
  // Rows were read and added at the end of the data set's view (see TDataSet::rowsFetched).
  void rowsFetched();

 private:
  void Connect();
  void Disconnect();

  QPointer<TDataSet> dataSet_;
  bool enabled_ = true;
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace ovaro

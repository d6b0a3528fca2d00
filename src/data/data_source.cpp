/*
 * Relays a data set's signals to data-aware controls and can be muted. SetDataSet drops the old
 * connections before making new ones, so only the current data set reaches the controls. Each
 * relayed signal checks enabled_ at the moment it fires, so muting needs no reconnecting.
 * Switching data sets, or enabling the source again, announces a restart to the controls with
 * activeChanged, stateChanged and dataChanged(nullptr).
 */
#include "data/data_source.h"

namespace ovaro {

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

TDataSource::~TDataSource() { Disconnect(); }

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // Read before Disconnect and the reassignment, because afterwards dataSet_ already points at the
  // new data set.
  const bool wasActive = dataSet_ && dataSet_->Active();
  Disconnect();
  dataSet_ = dataSet;
  Connect();
  if (!enabled_) return;
  // Another open data set in place of an open one is a start over too: controls must
  // not keep the fields of the one before.
  const bool active = dataSet_ && dataSet_->Active();
  // activeChanged goes out only when the old or the new data set is open; swapping one closed data
  // set for another needs no restart.
  if (active || wasActive) emit activeChanged(active);
  emit stateChanged();
  emit dataChanged(nullptr);
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling is silent, so controls keep what they last showed until the source is enabled again.
  if (!enabled_) return;
  emit activeChanged(dataSet_ && dataSet_->Active());
  emit stateChanged();
  emit dataChanged(nullptr);
}

TDataSetState TDataSource::State() const { return dataSet_ ? dataSet_->State() : dsInactive; }

void TDataSource::Connect() {
  if (!dataSet_) return;
  TDataSet* ds = dataSet_;
  // Each handle is stored so that Disconnect removes exactly these connections and no others made
  // on the data set.
  connections_.push_back(connect(ds, &TDataSet::dataChanged, this, [this](TField* f) {
    if (enabled_) emit dataChanged(f);
  }));
  connections_.push_back(connect(ds, &TDataSet::recordChanged, this, [this](TField* f) {
    if (enabled_) emit recordChanged(f);
  }));
  connections_.push_back(connect(ds, &TDataSet::stateChanged, this, [this] {
    if (enabled_) emit stateChanged();
  }));
  connections_.push_back(connect(ds, &TDataSet::updateData, this, [this] {
    if (enabled_) emit updateData();
  }));
  connections_.push_back(connect(ds, &TDataSet::rowsFetched, this, [this] {
    if (enabled_) emit rowsFetched();
  }));
  connections_.push_back(connect(ds, &TDataSet::afterOpen, this, [this] {
    if (enabled_) emit activeChanged(true);
  }));
  connections_.push_back(connect(ds, &TDataSet::afterClose, this, [this] {
    if (enabled_) emit activeChanged(false);
  }));
}

void TDataSource::Disconnect() {
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
}

}  // namespace ovaro

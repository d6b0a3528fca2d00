#pragma once
// The table kind: every row of one database table, through a data set the form's
// data-aware controls bind to by the object's name. Non-visual: a 24 x 24 icon on the
// design surface only.

#include "components/data_sets/db_data_set.h"
#include "kinds/data_sets/db_data_set_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

class TKvDBTable : public TKvDBDataSetComponent<TDBTableSettings> {
 public:
  explicit TKvDBTable(TObjectType type = otDBTable);
  ~TKvDBTable() override;

  TDataSet* Table() const { return link_.DataSet(); }

  // The form the table sits on: finds the master data set by name.
  TObjectFinder Form;

  // Closes the table, then opens it when act is set (see db_data_set.h for the levels).
  // True when it is open afterwards. A filtered table whose filter cannot be parsed opens
  // with no row and says why, once per filter text (when the level shows messages).
  bool DoActive(bool act, int errorMessage);
  // Makes the data set named MasterSource on the form this table's master (none when
  // the name is empty or names no table or query).
  void LinkMasterSource();

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void ReportFilterError(int errorMessage);

  // The filter failure last shown, so reopening does not show it again.
  QString reportedFilterError_;
};

}  // namespace ovaro

#pragma once
// The query kind: the rows of a designed SELECT whose parameter words take their values
// from other objects of the form when the query is opened or executed. Non-visual: a
// 24 x 24 icon on the design surface only.

#include <QVariantList>

#include "components/data_sets/db_data_set.h"
#include "kinds/data_sets/db_data_set_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

class TKvDBQuery : public TKvDBDataSetComponent<TDBQuerySettings> {
 public:
  explicit TKvDBQuery(TObjectType type = otDBQuery);
  ~TKvDBQuery() override;

  TDataSet* Query() const { return link_.DataSet(); }

  // Closes the query, then, when act is set, builds its statement from the form's
  // objects and opens it (see db_data_set.h for the levels). True when open afterwards.
  bool DoActive(const TObjectFinder& form, bool act, int errorMessage);
  // Builds the statement from SQL and the parameters (see data/sql_params.h): every
  // parameter whose word occurs in SQL, in list order, takes the value text of its
  // object. False, with the statement left as it was, when a value cannot be had.
  bool DoSQL(const TObjectFinder& form, int errorMessage);
  // Closes the query and runs its statement without a result set. True when it ran.
  bool DoExecuteSQL(const TObjectFinder& form, int errorMessage);

  // The statement DoSQL built last and the values bound to its placeholders.
  QString SentSql() const { return Query()->CommandText(); }
  QVariantList SentValues() const { return Query()->BoundValues(); }

 protected:
  void Apply() override;
  void Refresh() override;
};

// The data set of a table or query object's component; nullptr for anything else.
TDataSet* DataSetOfObject(const TKvObject* object);

// The value text a parameter takes from the form object it names, by the object's
// kind; false (after the "SQLParameter Error" message, when level asks for one) when
// the object is missing, cannot give a value, or is a data set that is closed or lacks
// the field.
bool SQLParamValueText(const TObjectFinder& form, const TSQLParam& param, int errorMessage, QString* value);

}  // namespace ovaro

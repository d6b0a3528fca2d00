#pragma once
// The page's tables and queries: never shown, they own a data set and its source, tied
// to a connection of the current session (the session's thread's connection list), and
// read the same payloads as the desktop kinds. On a page nothing about a data set is
// ever shown as a message: a missing or closed connection, a parameter without a value
// or a failed open leaves the data set closed, quietly.

#include "kinds/data_sets/data_set_link.h"
#include "kinds/data_sets/db_data_set_settings.h"
#include "web/controls/web_control.h"

namespace ovaro {

// What a page needs of its tables and queries.
class TWebDataSetControl {
 public:
  virtual ~TWebDataSetControl() = default;
  // Closes the data set, attaches it to the session's connection of its database name
  // and, when act is set and that connection is connected, opens it (a query builds its
  // statement first). True when open afterwards.
  virtual bool DoActive(bool act) = 0;
  // The open state as stored.
  virtual bool StoredActive() const = 0;
  // Links a table to its master's data set (by the stored master source name).
  virtual void LinkMasterSource() {}

  TDataSet* DataSet() const { return link_.DataSet(); }
  TDataSource* DataSource() const { return link_.DataSource(); }
  // The page's display handler for fields with a display format; our own formatting
  // when unset.
  TFieldGetText FieldGetText;

 protected:
  TDBDataSetLink link_;
};

class TWebDBQuery : public TWebSettingsControl<TDBQuerySettings>, public TWebDataSetControl {
 public:
  TWebDBQuery() : TWebSettingsControl(otDBQuery, kDBQueryCodes) {}

  TDataSet* Query() const { return DataSet(); }
  bool Rendered() const override { return false; }
  TWebDataSetControl* AsDataSet() override { return this; }

  bool DoActive(bool act) override;
  bool StoredActive() const override { return Settings.Active; }
  // Builds the statement from SQL and the parameters, each taking the value of the page
  // object it names (see TWebControl::ParamValue); false, with the statement unchanged,
  // when one has none.
  bool DoSQL();
  // Closes the query and runs its statement without a result set; failures are silent.
  bool DoExecuteSQL();

 protected:
  const char* CssClass() const override { return "kv-dataset"; }
  void RenderContent(THtmlBuilder&) const override {}
  void Applied() override;
};

class TWebDBTable : public TWebSettingsControl<TDBTableSettings>, public TWebDataSetControl {
 public:
  TWebDBTable() : TWebSettingsControl(otDBTable, kDBTableCodes) {}

  TDataSet* Table() const { return DataSet(); }
  bool Rendered() const override { return false; }
  TWebDataSetControl* AsDataSet() override { return this; }

  bool DoActive(bool act) override;
  bool StoredActive() const override { return Settings.Active; }
  void LinkMasterSource() override;

 protected:
  const char* CssClass() const override { return "kv-dataset"; }
  void RenderContent(THtmlBuilder&) const override {}
  void Applied() override;
};

}  // namespace ovaro

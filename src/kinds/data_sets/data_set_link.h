#pragma once
// The data set of a table or query with its source, tied to a project connection, and
// the steps of opening one with the reporting levels every data command uses:
//   0  silent;
//   1  messages shown, opening and executing failures trapped;
//   >1 messages about missing settings shown, opening and executing failures raised
//      to the caller as EDatabaseError (a negative level counts as above 1).
// Messages appear only where boxes may: in the designer and in desktop applications,
// never in a web application. Widget-free: the desktop components and the web pages'
// data sets use the same link.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "data/data_set.h"
#include "data/data_set_records.h"
#include "data/data_source.h"
#include "data/kv_db_connection.h"
#include "model/records.h"

namespace ovaro {

// Finds an object of the form by name (the runtime form's GetKvObjectFromName); tests
// and the web pages hand in their own.
using TObjectFinder = std::function<TKvObject*(const QString& name)>;
// The form's display-text handler for fields that have a display format.
using TFieldGetText = std::function<void(TField& sender, QString& text, bool displayText)>;

// True when level asks for messages and the program may show them.
bool DataSetMessagesShown(int errorMessage);
// True when level lets opening and executing failures reach the caller.
bool DataSetErrorsRaised(int errorMessage);
// An information or error box titled "Information", when level asks for one.
void ShowDataSetInformation(int errorMessage, const QString& text, bool errorIcon = false);

// The data set of a table or query with its source, and its tie to a connection: the
// connection closes it before the database goes away.
class TDBDataSetLink : public TConnectionClient {
 public:
  TDBDataSetLink();
  ~TDBDataSetLink() override;

  TDataSet* DataSet() const { return dataSet_.get(); }
  TDataSource* DataSource() const { return dataSource_.get(); }

  void ConnectionClosing() override;

  // Closes the data set and attaches it to the connection named databaseName (none
  // when there is no such live connection).
  void Attach(const QString& databaseName);
  // After Attach: whether the connection is there and connected, with the messages and
  // the designer's offer to open it. False stops silently after any message shown.
  bool ConnectionReady(const QString& databaseName, int errorMessage);
  // Opens the data set (raising at levels above 1, else trapping the failure and showing
  // failureText at level 1). After a trapped open succeeded, the display formats go on
  // the fields whose names match without regard to case: the form's handler (or our own
  // formatting until a form supplies one) gives their text, and numeric fields take the
  // format as their edit format. True when the data set is open.
  bool Open(int errorMessage, const std::function<QString()>& failureText,
            const std::vector<TFieldFormat>& formats, const TFieldGetText& formHandler);

 private:
  std::unique_ptr<TDataSet> dataSet_;
  std::unique_ptr<TDataSource> dataSource_;
};

// Puts each display format on the matching fields of the open data set.
void ApplyFieldFormats(TDataSet& dataSet, const std::vector<TFieldFormat>& formats, const TFieldGetText& formHandler);

}  // namespace ovaro

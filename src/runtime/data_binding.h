#pragma once
// The form-level wiring of tables and queries: data sets refer to each other and are
// referred to by object name only, so once a form has loaded, its names are resolved
// into live links here: data sets opened with their lookup and calculated fields,
// masters linked, display formats and data-set events routed to the form.
//
// Only the form's root's direct children are managed (activation, field definitions,
// masters, calculated values); a data set inside a panel is left as it is.

#include <QString>
#include <functional>

#include "model/records.h"

namespace ovaro {

class TDataSet;
class TDataSource;
class TField;
class TKivoForm;

// Hands a table or query component the form's object finder and display handler and
// routes its data set's events to the form. Other objects, and components already
// attached, are left alone.
void AttachDataSetComponent(TKivoForm& form, TKvObject& object);

// The display handler: the field's text; for display, the format entry of the field's
// owner whose field name equals the field's exactly: numbers through the number
// pattern, dates and times through the date pattern (NULL shows as empty), any other
// field as the format with every "~" replaced by the text.
void DBDataSetFieldGetText(TKivoForm& form, TField& sender, QString& text, bool displayText);

// Closes the table or query and drops its extra fields; when it has lookup or
// calculated definitions, opens it once to learn its own fields, closes it and adds the
// definitions' fields. It stays closed. False when it is no data set or did not open.
bool SetDataSetLookupFields(TKivoForm& form, TKvObject& dataSetObject, int errorMessage);

// The data source of the table or query with that (qualified) name; nullptr otherwise.
TDataSource* GetDataSourceFromName(const TKivoForm& form, const QString& objectName);

// Step 4 of the binding pass: every object of the form's tree, parent before children, is
// handed to the binder registered for its kind (data-aware controls, charts, reports
// register theirs where they are built). One binder per kind; a later one replaces it.
using TObjectBinder = std::function<void(TKivoForm& form, TKvObject& object)>;
void RegisterObjectBinder(TObjectType kind, TObjectBinder binder);

// The binding pass the form runs at the end of loading.
void BindFormDataObjects(TKivoForm& form);

// Computes the calculated fields of the current row of dataSet (when it belongs to one
// of the root's direct children), then runs that object's calculate-fields actions.
void CalculateDataSetFields(TKivoForm& form, TDataSet& dataSet);

// Moves the data set of Param1 to the first record whose field Param3 matches the value
// of Param2/Param4 (a partial key when OptionBool is set). True when a record was found.
// The value source may raise EKvRuntimeError.
bool DoDataSetLocateValueAction(TKivoForm& form, TKvAction& action);

// Makes every table and query among the root's direct children inactive, silently.
void CloseRootDataSets(TKivoForm& form);

// Installs the binding pass and the closing of data sets as the runtime form's hooks.
void InstallDataBindingHooks();

}  // namespace ovaro

#pragma once
// Where the runtime form hands work to layers built above it: the action interpreter
// (DoAction, RunProjectAction) and the data binding (DoDBObjects, closing data sets).
// Each hook is optional; an unset hook does nothing and reports failure where a result
// is asked for. The hooks are set once at start-up (or by a test) on the GUI thread.

#include <QString>
#include <exception>
#include <functional>

#include "model/records.h"

namespace ovaro {

class TKivoForm;

// Runs one action on a form; the result says whether it succeeded.
using TDoActionHook = std::function<bool(TKivoForm* form, TKvAction& action)>;
void SetDoActionHook(TDoActionHook hook);
bool DoAction(TKivoForm* form, TKvAction& action);

// Binds the loaded form's data sets, lookups and calculated fields.
using TDBObjectsHook = std::function<void(TKivoForm* form)>;
void SetDoDBObjectsHook(TDBObjectsHook hook);
void DoDBObjects(TKivoForm* form);

// Makes every query and table among the form's root children inactive (closing a form).
using TCloseDataSetsHook = std::function<void(TKivoForm* form)>;
void SetCloseDataSetsHook(TCloseDataSetsHook hook);
void CloseFormDataSets(TKivoForm* form);

// Runs one of the project-level commands (database, exit, show form): from a window's
// list with that window, from the project's start and exit lists with none.
using TProjectActionHook = std::function<bool(TKvAction& action, TKivoForm* window)>;
void SetRunProjectActionHook(TProjectActionHook hook);
bool RunProjectAction(TKvAction& action, TKivoForm* window = nullptr);

// The text a failure that ended an action list shows.
QString ActionFailureText(const std::exception& e);
// Runs body; a failure escaping it (an action that failed ends its whole list) is shown
// once, titled with the application title and with the error icon, and false comes back.
bool RunReportingFailure(const std::function<void()>& body);

}  // namespace ovaro

#pragma once
// The action interpreter: executes the actions of the runtime form's events (DoAction)
// and the project-level commands with or without a window (RunProjectAction), opens
// further form windows, and runs the project's start list.
//
// A failing action (a conversion or arithmetic error of property access, a data-layer
// error such as a key violation on Post) is not trapped here: it ends the whole list of
// the event, nested lists included, and the form's event entry point shows its text once.

#include "model/records.h"

namespace ovaro {

class TKivoForm;

// Installs DoAction and RunProjectAction as the runtime form's hooks (start-up and tests).
void InstallActionInterpreter();

// One action on form (nullptr: only the project-level commands can act). The result: true
// for ctCloseForm, RunProjectAction's for the four project commands, else false.
bool InterpretAction(TKivoForm* form, TKvAction& action);

// ctDatabase, ctExit, ctShowForm and ctShowFormModal; every other command does nothing
// and gives false. window is the executing window, or nullptr for the project's lists.
bool InterpretProjectAction(TKvAction& action, TKivoForm* window);

// Opens form record index in a new window placed by its settings. mode 0: modeless, shown
// and returned at once (freed when it closes); mode 1: modal, runs until it closes and is
// released then. False when there is no such form.
bool OpenFormWindow(int index, int mode, bool anyKeyClose, TKivoForm* parent, int closeAfterMs);

// The project's start list: every action through RunProjectAction with no window, stopping
// before the next one as soon as exit is requested. A failing action ends the list after
// its message.
void RunStartActions(TKvActions& list);

// ctDoCustomActions: the label's custom-actions list run on form.
void DoDoCustomActions(TKivoForm& form, TKvAction& action);
// ctSetFocus: the object's control (a scroll bar's inner bar) takes the input focus when
// its kind may and it can.
void DoSetFocusAction(TKivoForm& form, TKvAction& action);
// ctLoop: Actions1 while the label's integer variable is above 0, counting it down.
void DoLoopAction(TKivoForm& form, TKvAction& action);

}  // namespace ovaro

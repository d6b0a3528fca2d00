#pragma once
// The actions that talk to the person or the system: message boxes with their Yes/No
// branches, shell execute and the eight common dialogs. All of them go through the UI
// services seam.

#include "model/records.h"

namespace ovaro {

class TKivoForm;

// ctMessage: shows the value source's text with the application title; Yes runs Actions1,
// No runs Actions2 (both on form).
void DoMessageAction(TKivoForm& form, TKvAction& action);
// ctShellExecute: performs Param4 on the value source's text with Param2 as parameters.
void DoShellExecuteAction(TKivoForm& form, TKvAction& action);
// ctDialog: the dialog named by Param1, in and out through the label named by Param2.
void DoDialogAction(TKivoForm& form, TKvAction& action);

}  // namespace ovaro

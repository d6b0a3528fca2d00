#pragma once
// The actions that talk to the person or the system: message boxes with their Yes/No
// branches, shell execute and the eight common dialogs. All of them go through the UI
// services seam.

#include <QString>

#include "model/records.h"
#include "runtime/property_value.h"

namespace ovaro {

class TKivoForm;

// ctMessage: shows the value source's text with the application title; Yes runs Actions1,
// No runs Actions2 (both on form).
void DoMessageAction(TKivoForm& form, TKvAction& action);
// ctShellExecute: performs Param4 on the value source's text with Param2 as parameters.
void DoShellExecuteAction(TKivoForm& form, TKvAction& action);
// ctDialog: the dialog named by Param1, in and out through the label named by Param2.
void DoDialogAction(TKivoForm& form, TKvAction& action);

// A value as a message shows it: strings as they are, numbers and colours in decimal,
// dates and times in the default formats, Booleans as "True"/"False", a field as its
// text; fonts, pictures and rich text as empty text.
QString KvValueText(const TKvValue& value);

// The filters of the dialogs that bring their own.
inline constexpr const char* kPlainAndRichTextFilter =
    "Plain and Rich Text Files|*.txt;*.rtf|Text Files|*.txt|Rich Text Files|*.rtf";
extern const char* const kPictureFilter;

}  // namespace ovaro

#pragma once
// ctLoadFromFile and ctSaveToFile: an object's picture, lines, rich text, BLOB field or
// report export from or to a file, by the object's kind and the named property.

#include "model/records.h"

namespace ovaro {

class TKivoForm;

// action.Command says which way; does nothing for combinations that have no meaning.
void DoLoadSaveFileAction(TKivoForm& form, TKvAction& action);

}  // namespace ovaro

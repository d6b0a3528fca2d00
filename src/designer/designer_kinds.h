#pragma once
// The facts about object kinds the designer's windows need: the icon of each kind, and
// the palette's buttons (order, hints, which ones a web project offers). One table.

#include <QString>
#include <span>

#include "model/enums.h"

namespace ovaro {

// The name of the kind's icon (assets/icons/kinds/<name>.svg): the kind's member name
// without its "ot" prefix, lower-cased ("panel", "tabnotebook", "repsubdetailband").
// Empty for a value outside TObjectType.
QString KindIconName(int type);

struct TPaletteEntry {
  TObjectType Kind;
  const char* Hint;
  bool OnWebPalette;  // a web project offers it too
};

// The palette's kind buttons in order, after the selection tool: every kind but the tab
// sheet, which comes from its notebook.
std::span<const TPaletteEntry> PaletteEntries();

}  // namespace ovaro

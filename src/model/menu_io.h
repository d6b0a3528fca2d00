#pragma once
// Menu item records (a form's main menu and objects' popup menus) and status panel
// records, as stored in form streams and object records.

#include <memory>
#include <vector>

#include "platform/byte_stream.h"
#include "records.h"

namespace ovaro {

// version, caption, hint, shortcut, seven flag bytes, empty picture, sub-item count
inline constexpr int64_t kMinMenuItemBytes = 4 + 4 + 4 + 2 + 7 + 4 + 4;
// version, alignment, empty text, width
inline constexpr int64_t kMinStatusPanelBytes = 4 + 1 + 4 + 4;

using TKvMenuItems = std::vector<std::unique_ptr<TKvMenuItem>>;

// One item and its sub-items. Codes 5505 / 5506. ReadMenuItem with a nil item reads
// and discards the record and every sub-item; with an item it replaces the item's
// values and sub-items.
bool WriteMenuItem(TStream* stream, const TKvMenuItem& item);
bool ReadMenuItem(TStream* stream, TKvMenuItem* item);

// Codes 5503 / 5504. A nil panel reads and discards.
bool WriteStatusPanel(TStream* stream, const TKvStatusPanel& panel);
bool ReadStatusPanel(TStream* stream, TKvStatusPanel* panel);

// For enclosing record readers and writers that trap failures themselves: an int32 item
// count then the items. A failing count throws (the caller reports it under its own
// code); a failing item has been reported and gives false. ReadMenuItemList replaces
// the items.
bool WriteMenuItemList(TStream& stream, const TKvMenuItems& items);
bool ReadMenuItemList(TStream& stream, TKvMenuItems& items);

}  // namespace ovaro

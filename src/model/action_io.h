#pragma once
// Action records and action lists as stored: in object records, form streams, the
// project body, on the clipboard, and packed inside a menu item's hint.

#include <QString>
#include <cstdint>

#include "platform/byte_stream.h"
#include "records.h"

namespace ovaro {

// Smallest possible stored sizes, used to check counts against the bytes left.
inline constexpr int64_t kMinActionListBytes = 4;  // an empty list: its count
// version, command, four empty strings, bool, int32, two empty lists
inline constexpr int64_t kMinActionRecordBytes = 4 + 1 + 4 * 4 + 1 + 4 + 2 * kMinActionListBytes;

// One action: version 0, command, four params, option bool, option int, then the two
// nested lists. Codes 5509 (write) / 5510 (read).
bool WriteAction(TStream* stream, const TKvAction& action);
bool ReadAction(TStream* stream, TKvAction& action);

// int32 count, then the actions. Codes 5511 / 5512. ReadActions empties the list first;
// when an action fails the list keeps what was allocated (the rest empty) and the result
// is false.
bool WriteActions(TStream* stream, const TKvActions& list);
bool ReadActions(TStream* stream, TKvActions& list);

// The marker between a menu item's name and its packed action block.
inline constexpr char16_t kHintActionsMarker = 0x0001;

// Packs a list into a menu item's stored hint: the name, U+0001, then n code units
// where n is the byte length of the serialised list; the first n bytes of the block
// are the list and the other n are zero. Code 5501.
bool PackActionsIntoHint(const QString& hintText, const TKvActions& list, QString& storedHint);
// Reads the list back (the list is emptied first). A hint without U+0001 carries no
// list: false, silently. A damaged block is reported (5502 or the list's own code).
bool UnpackActionsFromHint(const QString& storedHint, TKvActions& list);
// The name part: the text before the first U+0001; empty when there is none.
QString GetHintText(const QString& storedHint);

// For readers of enclosing records that already trap failures: the same readers and
// writers at a nesting depth (lists nested below the top one count one level each).
bool WriteActionsAt(TStream& stream, const TKvActions& list, int depth);
bool ReadActionsAt(TStream& stream, TKvActions& list, int depth);

}  // namespace ovaro

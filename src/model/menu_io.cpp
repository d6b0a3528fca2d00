/*
 * Reads and writes menu item trees and status panel records. Items recurse through a pair of
 * helpers that call each other, one for a counted list and one for a single item. The depth grows
 * by one per level and is checked against the nesting limit. Each single item and each panel runs
 * in its own trap, so a failure is reported once at the innermost record and then passed outward
 * as false. The list entry points run without a trap, for callers that report under their own
 * code.
 */
#include "menu_io.h"

#include "guarded.h"
#include "primitives.h"
#include "project_body.h"

namespace ovaro {

namespace {

// Declared ahead because items and item lists call each other.
bool WriteItemAt(TStream& s, const TKvMenuItem& item, int depth);
bool ReadItemAt(TStream& s, TKvMenuItem* item, int depth);

bool WriteItemsAt(TStream& s, const TKvMenuItems& items, int depth) {
  s.WriteI32(static_cast<int32_t>(items.size()));
  for (const auto& sub : items)
    if (!WriteItemAt(s, *sub, depth)) return false;
  return true;
}

bool ReadItemsAt(TStream& s, TKvMenuItems* items, int depth) {
  // The list is cleared before the count is read, so it ends up empty even when the count itself
  // fails.
  if (items) items->clear();
  const int32_t count = s.ReadCount(kMinMenuItemBytes);
  for (int32_t i = 0; i < count; ++i) {
    // With no target list, each item is read with a nil item, which discards it and its sub-items.
    if (!items) {
      if (!ReadItemAt(s, nullptr, depth)) return false;
      continue;
    }
    // Added before it is read, like a live menu: a failed load keeps what came in.
    items->push_back(std::make_unique<TKvMenuItem>());
    if (!ReadItemAt(s, items->back().get(), depth)) return false;
  }
  return true;
}

bool WriteItemAt(TStream& s, const TKvMenuItem& item, int depth) {
  return GuardedRecord(kCodeMenuItemWrite, [&] {
    // Depth is 0 for a top-level item and grows by one per sub-level; a tree deeper than
    // kMaxNestingDepth fails here.
    CheckNesting(depth);
    // Version field; ReadItemAt checks it with ReadVersion.
    s.WriteI32(0);
    PutString(s, item.Caption);
    PutString(s, item.Hint);
    s.WriteU16(item.ShortCut);
    s.WriteBool(item.RadioItem);
    s.WriteU8(item.GroupIndex);
    s.WriteBool(item.Enabled);
    s.WriteBool(item.Default);
    s.WriteBool(item.Checked);
    s.WriteBool(item.AutoCheck);
    s.WriteBool(item.Visible);
    if (!WritePictureToStream(&s, &item.Bitmap)) return false;
    return WriteItemsAt(s, item.Items, depth + 1);
  });
}

bool ReadItemAt(TStream& s, TKvMenuItem* item, int depth) {
  return GuardedRecord(kCodeMenuItemRead, [&] {
    CheckNesting(depth);
    if (!ReadVersion(s)) return false;
    TKvMenuItem scratch;  // where a discarded record's values go
    TKvMenuItem& m = item ? *item : scratch;
    m.Caption = GetString(s);
    m.Hint = GetString(s);
    m.ShortCut = s.ReadU16();
    m.RadioItem = s.ReadBool();
    m.GroupIndex = s.ReadU8();
    m.Enabled = s.ReadBool();
    m.Default = s.ReadBool();
    m.Checked = s.ReadBool();
    m.AutoCheck = s.ReadBool();
    m.Visible = s.ReadBool();
    if (!ReadPictureFromStream(&s, &m.Bitmap)) return false;
    // A discarded item passes nil down, so its sub-items are discarded as well.
    return ReadItemsAt(s, item ? &item->Items : nullptr, depth + 1);
  });
}

}  // namespace

bool WriteMenuItem(TStream* stream, const TKvMenuItem& item) {
  // This outer trap only catches a nil stream. A failure inside the item has already been reported
  // by its own trap and comes back as a plain false.
  return GuardedRecord(kCodeMenuItemWrite, [&] { return WriteItemAt(NeedStream(stream), item, 0); });
}

bool ReadMenuItem(TStream* stream, TKvMenuItem* item) {
  return GuardedRecord(kCodeMenuItemRead, [&] { return ReadItemAt(NeedStream(stream), item, 0); });
}

bool WriteMenuItemList(TStream& stream, const TKvMenuItems& items) { return WriteItemsAt(stream, items, 0); }

bool ReadMenuItemList(TStream& stream, TKvMenuItems& items) { return ReadItemsAt(stream, &items, 0); }

bool WriteStatusPanel(TStream* stream, const TKvStatusPanel& panel) {
  return GuardedRecord(kCodeStatusPanelWrite, [&] {
    TStream& s = NeedStream(stream);
    s.WriteI32(0);
    s.WriteU8(panel.Alignment);
    PutString(s, panel.Text);
    s.WriteI32(panel.Width);
    return true;
  });
}

bool ReadStatusPanel(TStream* stream, TKvStatusPanel* panel) {
  return GuardedRecord(kCodeStatusPanelRead, [&] {
    TStream& s = NeedStream(stream);
    if (!ReadVersion(s)) return false;
    TKvStatusPanel scratch;
    // A nil panel is read into scratch, so the stream still moves past the whole record.
    TKvStatusPanel& p = panel ? *panel : scratch;
    p.Alignment = static_cast<TStatusPanelAlignment>(s.ReadU8());
    p.Text = GetString(s);
    p.Width = s.ReadI32();
    return true;
  });
}

}  // namespace ovaro

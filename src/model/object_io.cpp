/*
 * Reads and writes an object record and, recursively, its children. A record holds a common header
 * (name, hint, kind, flags, bounds, six action lists, popup menu), then the kind's own payload,
 * which the object's component writes and reads, then a counted list of child records. Writing
 * prefers the live component and falls back to a temporary one made from the kind registry.
 * Reading always creates a new component under the parent, lets the form hook it up, then reads
 * the children between BeginChildren and EndChildren. Each record runs in its own trap with a
 * depth check.
 */
#include "object_io.h"

#include "action_io.h"
#include "guarded.h"
#include "menu_io.h"
#include "primitives.h"
#include "project_body.h"

namespace ovaro {

namespace {

void ShowUnknownObjectType() { ShowErrorBox(QString::fromLatin1(kUnknownObjectTypeText)); }

// The six lists, in stored order.
template <typename Object, typename F>
bool ForEachList(Object& o, F&& f) {
  // Stops at the first list that fails and skips the rest; this order is the stored order on both
  // sides.
  return f(o.OnClickActions) && f(o.OnDblClickActions) && f(o.OnEnterActions) && f(o.OnLeaveActions) &&
         f(o.OnMouseDownActions) && f(o.OnMouseUpActions);
}

bool WriteObjectAt(TStream& s, TKvObject& o, bool isRoot, int64_t* payloadEnd, int depth) {
  return GuardedRecord(kCodeObjectWrite, [&] {
    CheckNesting(depth);
    // Bounds and alignment are refreshed from the live control when it reports them, so the record
    // itself takes the current values, not just the stream.
    if (o.ObjectControl) {
      TLiveBounds live;
      if (o.ObjectControl->LiveBounds(live)) {
        o.Left = live.Left;
        o.Top = live.Top;
        o.Width = live.Width;
        o.Height = live.Height;
        o.Align = live.Align;
      }
    }
    s.WriteI32(0);
    PutString(s, o.ObjectName);
    PutString(s, o.Hint);
    s.WriteU8(o.ObjectType);
    s.WriteBool(o.Enable);
    s.WriteBool(o.Visible);
    s.WriteU8(o.Align);
    s.WriteBool(o.Locked);
    s.WriteBool(o.MoveHandle);
    s.WriteI16(o.Cursor);
    s.WriteI32(o.Left);
    s.WriteI32(o.Top);
    s.WriteI32(o.Width);
    s.WriteI32(o.Height);
    if (!ForEachList(o, [&](const TKvActions& l) { return WriteActionsAt(s, l, 0); })) return false;
    static const TKvMenuItems kNoItems;
    // An object without a popup is written as an empty list (count 0), which the reader turns back
    // into no popup.
    if (!WriteMenuItemList(s, o.PopupMenu ? o.PopupMenu->Items : kNoItems)) return false;

    TKvComponent* component = o.ObjectControl.get();
    std::unique_ptr<TKvComponent> defaults;
    // Without a live component, a temporary one is created with no parent or form, only to write
    // the kind's default payload; it is destroyed when this record ends.
    if (!component) {
      const TKindHandler* handler = FindKindHandler(o.ObjectType);
      if (!handler || !handler->Create) {
        ShowUnknownObjectType();
        return false;
      }
      defaults = handler->Create(o, nullptr, nullptr);
      if (!defaults) {
        ShowUnknownObjectType();
        return false;
      }
      defaults->KvObject = &o;
      component = defaults.get();
    }
    if (!component->SaveToStream(&s)) return false;
    // For the root, the position right after its payload, where the child count starts, is handed
    // back to the form writer.
    if (isRoot && payloadEnd) *payloadEnd = s.Position();

    s.WriteI32(static_cast<int32_t>(o.Objects.size()));
    for (auto& child : o.Objects)
      if (!WriteObjectAt(s, *child, false, nullptr, depth + 1)) return false;
    return true;
  });
}

}  // namespace

// Reads only the common part, not the payload or the children, and has no trap of its own, so its
// caller reports any failure under the caller's code.
bool ReadKvObjectHeader(TStream& s, TKvObject& o) {
  if (!ReadVersion(s)) return false;
  o.ObjectName = GetString(s);
  o.Hint = GetString(s);
  o.ObjectType = static_cast<TObjectType>(s.ReadU8());
  o.Enable = s.ReadBool();
  o.Visible = s.ReadBool();
  o.Align = static_cast<TAlign>(s.ReadU8());
  o.Locked = s.ReadBool();
  o.MoveHandle = s.ReadBool();
  o.Cursor = s.ReadI16();
  o.Left = s.ReadI32();
  o.Top = s.ReadI32();
  o.Width = s.ReadI32();
  o.Height = s.ReadI32();
  if (!ForEachList(o, [&](TKvActions& l) { return ReadActionsAt(s, l, 0); })) return false;
  // Peek at the popup count so an empty popup frees the menu instead of keeping an
  // empty one around.
  const int64_t popupAt = s.Position();
  const int32_t popupCount = s.ReadCount(kMinMenuItemBytes);
  if (popupCount == 0) {
    o.PopupMenu.reset();
  } else {
    // Rewinds to the count, because ReadMenuItemList reads the count itself.
    s.Seek(popupAt);
    // An existing popup is reused, and ReadMenuItemList clears its items first.
    if (!o.PopupMenu) o.PopupMenu = std::make_unique<TKvMenu>();
    if (!ReadMenuItemList(s, o.PopupMenu->Items)) return false;
  }
  return true;
}

namespace {

bool ReadObjectAt(TStream& s, TKvObject& o, TKvComponent* parent, bool isRoot, TFormHost* form, int depth) {
  return GuardedRecord(kCodeObjectRead, [&] {
    CheckNesting(depth);
    if (!ReadKvObjectHeader(s, o)) return false;

    // Children go first: their components live inside the one about to be replaced.
    o.FreeChildren();
    o.ObjectControl.reset();
    const TKindHandler* handler = FindKindHandler(o.ObjectType);
    std::unique_ptr<TKvComponent> component =
        handler && handler->Create ? handler->Create(o, parent, form) : nullptr;
    // An unknown kind, or a handler that creates nothing, shows the error box and stops the read,
    // leaving the object without a component.
    if (!component) {
      ShowUnknownObjectType();
      return false;
    }
    // Set before LoadFromStream, so the component can reach its record while it reads.
    component->KvObject = &o;
    o.ObjectControl = std::move(component);
    TKvComponent* self = o.ObjectControl.get();
    if (!self->LoadFromStream(&s)) return false;
    // The form applies the record's common settings and connects events only now, so
    // reading a payload never runs actions.
    if (form && !form->ObjectLoaded(o, parent)) return false;

    // Alignment (and, for the root, visibility) resumes whatever happens to the children.
    self->BeginChildren(isRoot);
    // A guard object, so EndChildren runs on every exit, including a failed child read or an
    // exception the trap catches.
    struct EndChildren {
      TKvComponent* c;
      bool root;
      ~EndChildren() { c->EndChildren(root); }
    } end{self, isRoot};

    const int32_t count = s.ReadCount(kMinObjectRecordBytes);
    o.Objects.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
      // A child joins the list only once it has been read in full; a failed child is destroyed
      // here together with its component.
      auto child = NewKvObject();
      if (!ReadObjectAt(s, *child, self, false, form, depth + 1)) return false;
      o.Objects.push_back(std::move(child));
    }
    return true;
  });
}

}  // namespace

// Public entry: the depth starts at 0, and a nil stream is reported under the object-write code.
bool WriteKvObject(TStream* stream, TKvObject& object, bool isRoot, int64_t* payloadEnd) {
  return GuardedRecord(kCodeObjectWrite, [&] {
    return WriteObjectAt(NeedStream(stream), object, isRoot, payloadEnd, 0);
  });
}

bool ReadKvObject(TStream* stream, TKvObject& object, TKvComponent* parent, bool isRoot, TFormHost* form) {
  return GuardedRecord(kCodeObjectRead, [&] {
    return ReadObjectAt(NeedStream(stream), object, parent, isRoot, form, 0);
  });
}

}  // namespace ovaro

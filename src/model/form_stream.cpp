/*
 * Serializes a form and moves it between a live form and a project record. WriteFormStream and
 * ReadFormStream walk the same field order and hand actions, menu, status panels and the object
 * tree to their own record writers and readers, all inside one trap that reports failures under
 * the form-stream codes. SaveToFormData and LoadFormData sit above them and work through a
 * TFormStreamHost. Storing also records two offsets relative to the stream start and builds a name
 * tree of the objects. When a record has no in-memory stream, loading falls back to a process-wide
 * loader hook guarded by a mutex.
 */
#include "form_stream.h"

#include <climits>
#include <mutex>

#include "action_io.h"
#include "guarded.h"
#include "menu_io.h"
#include "object_io.h"
#include "primitives.h"
#include "project_body.h"

namespace ovaro {

namespace {

// Turns an absolute stream position into an offset from the form's start. A position before the
// start or past INT32_MAX fails inside the enclosing trap, because the offsets are kept as int32.
int32_t RelativeOffset(int64_t at, int64_t start) {
  const int64_t rel = at - start;
  if (rel < 0 || rel > INT32_MAX) TStream::Fail(kErrTooLarge, "form stream too large");
  return static_cast<int32_t>(rel);
}

// Guards the loader hook, since SetFormAtLoader may replace it while LoadFormData is copying it.
std::mutex g_loaderMutex;
TFormAtLoader& Loader() {
  static TFormAtLoader loader;
  return loader;
}

}  // namespace

bool WriteFormStream(TStream* stream, const TFormSettings& f, TKvObject& root, TKvComponent* /*rootParent*/,
                     TFormStreamOffsets* offsets) {
  return GuardedRecord(kCodeFormStreamWrite, [&] {
    TStream& s = NeedStream(stream);
    const int64_t start = s.Position();
    // The record's version field, always 0 here; ReadFormStream checks it with ReadVersion.
    s.WriteI32(0);
    PutString(s, f.Caption);
    // Only the four TBorderIcon bits are kept, so 0x17 is written as 0x07; the reader masks the
    // same way.
    s.WriteU8(f.BorderIcons & 0x0F);
    s.WriteU8(f.BorderStyle);
    s.WriteU8(f.FormPositionType);
    s.WriteI32(f.FormPositionMargin);
    s.WriteU8(f.FormPosition);
    s.WriteU8(f.FormWindowState);
    s.WriteU8(f.FormStyle);
    s.WriteBool(f.TransparentColor);
    s.WriteI32(f.TransparentColorValue);
    s.WriteI32(f.FormAlpha);
    s.WriteBool(f.FormFade);
    s.WriteI32(f.FormFadeInStep);
    s.WriteI32(f.FormFadeOutStep);
    if (!WritePictureToStream(&s, &f.Icon)) return false;
    // Taken just before the OnShow list is written, so it is the offset of that list's first byte.
    const int32_t actionsPosition = RelativeOffset(s.Position(), start);
    if (!WriteActionsAt(s, f.OnShowActions, 0)) return false;
    if (!WriteActionsAt(s, f.OnCloseActions, 0)) return false;
    if (!WriteMenuItemList(s, f.MainMenu.Items)) return false;
    s.WriteI32(f.StatusBarHeight);
    if (!WriteFontToStream(&s, &f.StatusBarFont)) return false;
    s.WriteI32(static_cast<int32_t>(f.StatusPanels.size()));
    for (const auto& panel : f.StatusPanels)
      if (!WriteStatusPanel(&s, panel)) return false;
    s.WriteI32(f.FormPositionX);
    s.WriteI32(f.FormPositionY);
    s.WriteI32(f.Width);
    s.WriteI32(f.Height);
    int64_t payloadEnd = -1;
    // WriteKvObject reports where the root's own payload ends, which is where its child count
    // starts; that becomes ObjectsPosition.
    if (!WriteKvObject(&s, root, true, &payloadEnd)) return false;
    const int32_t objectsPosition = RelativeOffset(payloadEnd, start);
    RelativeOffset(s.Position(), start);  // the whole stream must stay addressable
    // The offsets are handed out only after the whole write has succeeded.
    if (offsets) {
      offsets->ActionsPosition = actionsPosition;
      offsets->ObjectsPosition = objectsPosition;
    }
    return true;
  });
}

bool ReadFormStream(TStream* stream, TFormSettings& f, TKvObject& root, TKvComponent* rootParent, TFormHost* form) {
  return GuardedRecord(kCodeFormStreamRead, [&] {
    TStream& s = NeedStream(stream);
    // Reads back the version field the writer put first; a failed check ends the read here.
    if (!ReadVersion(s)) return false;
    f.Caption = GetString(s);
    f.BorderIcons = s.ReadU8() & 0x0F;
    f.BorderStyle = static_cast<TFormBorderStyle>(s.ReadU8());
    f.FormPositionType = static_cast<TFormPositionType>(s.ReadU8());
    f.FormPositionMargin = s.ReadI32();
    f.FormPosition = static_cast<TFormPosition>(s.ReadU8());
    f.FormWindowState = static_cast<TWindowState>(s.ReadU8());
    f.FormStyle = static_cast<TFormStyle>(s.ReadU8());
    f.TransparentColor = s.ReadBool();
    f.TransparentColorValue = s.ReadI32();
    f.FormAlpha = s.ReadI32();
    f.FormFade = s.ReadBool();
    f.FormFadeInStep = s.ReadI32();
    f.FormFadeOutStep = s.ReadI32();
    if (!ReadPictureFromStream(&s, &f.Icon)) return false;
    if (!ReadActionsAt(s, f.OnShowActions, 0)) return false;
    if (!ReadActionsAt(s, f.OnCloseActions, 0)) return false;
    // The menu is rebuilt from scratch: nothing of the previous form's menu survives.
    if (!ReadMenuItemList(s, f.MainMenu.Items)) return false;
    f.StatusBarHeight = s.ReadI32();
    if (!ReadFontFromStream(&s, &f.StatusBarFont)) return false;
    f.StatusPanels.clear();
    // The smallest panel record is 13 bytes: version, alignment, empty text and width.
    const int32_t panels = s.ReadCount(kMinStatusPanelBytes);
    // Panels are sized first and read in place, so a failure part way leaves the remaining entries
    // default-constructed.
    f.StatusPanels.resize(panels);
    for (auto& panel : f.StatusPanels)
      if (!ReadStatusPanel(&s, &panel)) return false;
    f.FormPositionX = s.ReadI32();
    f.FormPositionY = s.ReadI32();
    f.Width = s.ReadI32();
    f.Height = s.ReadI32();
    // The previous tree is freed before the new one is read under rootParent.
    root.FreeChildren();
    return ReadKvObject(&s, root, rootParent, true, form);
  });
}

// Recurses over the whole tree; any previous children of info are dropped first, so the name tree
// mirrors object exactly.
void BuildObjectInfo(const TKvObject& object, TObjectInfo& info) {
  info.ObjectName = object.ObjectName;
  info.ObjectType = object.ObjectType;
  info.Objects.clear();
  info.Objects.reserve(object.Objects.size());
  for (const auto& child : object.Objects) {
    info.Objects.push_back(std::make_unique<TObjectInfo>());
    BuildObjectInfo(*child, *info.Objects.back());
  }
}

// A form without a root object leaves the record untouched and returns false.
bool SaveToFormData(TFormStreamHost& form, TFormData& record) {
  TKvObject* root = form.RootObject();
  if (!root) return false;
  // Everything is built aside and swapped in only once the form has been written, so
  // a failed store never leaves the record with half a stream.
  auto stream = std::make_unique<TMemoryStream>();
  TFormStreamOffsets offsets;
  if (!form.SaveToStream(stream.get(), &offsets)) return false;
  auto info = std::make_unique<TObjectInfo>();
  BuildObjectInfo(*root, *info);
  record.ObjectInfo = std::move(info);
  record.FormInfoData = std::move(stream);
  record.WebFormCaption = form.Caption();
  record.WebFormColor = form.RootColor();
  record.WebFormObjectsPosition = offsets.ObjectsPosition;
  record.WebFormActionsPosition = offsets.ActionsPosition;
  form.DataChanged = false;
  return true;
}

// Replaces the hook for every later LoadFormData call; an empty function turns the file fallback
// into the reported error.
void SetFormAtLoader(TFormAtLoader loader) {
  std::lock_guard lock(g_loaderMutex);
  Loader() = std::move(loader);
}

bool LoadFormData(TFormData& record, TFormStreamHost& form, bool isGotoPage) {
  bool ok = false;
  if (record.FormInfoData) {
    ok = GuardedRecord(kCodeFormStreamRead, [&] {
      // Rewinds first, because the stream's position is wherever the last write or load left it.
      record.FormInfoData->Seek(0);
      return form.LoadFromStream(record.FormInfoData.get(), isGotoPage);
    });
  } else {
    // The hook is copied under the lock and called outside it, so a slow load does not hold the
    // mutex and a hook that calls SetFormAtLoader does not deadlock.
    TFormAtLoader loader;
    {
      std::lock_guard lock(g_loaderMutex);
      loader = Loader();
    }
    if (loader) {
      ok = loader(form, record, isGotoPage);
    } else {
      // Nothing can fetch a stream from a file here: say so rather than fail silently.
      SetLastSystemError(kErrNoDevice);
      ReportSystemError(kCodeFormStreamRead);
    }
  }
  // Only success clears DataChanged; a failed load leaves the flag as it was.
  if (ok) form.DataChanged = false;
  return ok;
}

}  // namespace ovaro

/*
 * Reads and writes the project body and its parts: settings, database connections, icon, start and
 * exit actions, form headers, object name trees and form streams. The writer first puts out every
 * header with the form's current Position and Length, then the name trees. It then copies each
 * form stream, noting where it landed, and finally seeks back to rewrite the headers with those
 * places, a rewrite that must take exactly the same bytes. The reader replaces the project's form
 * list and appends to the shared connection list. State lives in KivoProject(), DBConnections()
 * and ProcessState(), and the first-form hook and connection offset are process-wide.
 */
#include "project_body.h"

#include <QByteArray>
#include <atomic>
#include <climits>
#include <mutex>

#include "action_io.h"
#include "db_connection.h"
#include "guarded.h"
#include "primitives.h"
#include "progress.h"
#include "platform/process_state.h"

namespace ovaro {

namespace {

// version, two empty strings, colour, two offsets, position, length
constexpr int64_t kMinFormHeaderBytes = 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4;
// version, empty name, kind, child count
constexpr int64_t kMinObjectInfoBytes = 4 + 4 + 1 + 4;
// Form streams are copied 64 KiB at a time.
constexpr int64_t kCopyChunk = 1 << 16;

// Set by each ReadProjectBody; being atomic, it can be read from another thread without a data
// race.
std::atomic<int64_t> g_connectionSectionOffset{0};

// Guards only assigning the hook and the copy ResetProject takes; the hook itself runs unlocked.
std::mutex g_hookMutex;
TFirstFormHook& FirstFormHook() {
  static TFirstFormHook hook;
  return hook;
}

// Offsets and lengths are stored as int32: anything past that cannot be addressed.
int32_t StoredOffset(int64_t value) {
  // Failing through TStream lets the enclosing GuardedRecord report it; 2147483648, one past
  // INT32_MAX, already fails.
  if (value < 0 || value > INT32_MAX) TStream::Fail(kErrTooLarge, "offset past 2 GiB");
  return static_cast<int32_t>(value);
}

// Position and length are passed in apart from the form, so the body writer can write the old
// places first and the new ones later through the same code.
bool WriteHeader(TStream& s, const TFormData& form, int32_t position, int32_t length) {
  return GuardedRecord(kCodeFormHeaderWrite, [&] {
    s.WriteI32(0);
    PutString(s, form.WebFormCaption);
    s.WriteI32(form.WebFormColor);
    s.WriteI32(form.WebFormObjectsPosition);
    s.WriteI32(form.WebFormActionsPosition);
    PutString(s, form.FormName);
    s.WriteI32(position);
    s.WriteI32(length);
    return true;
  });
}

// depth grows by one per level and is passed to CheckNesting before anything is written.
bool WriteInfoAt(TStream& s, const TObjectInfo& info, int depth) {
  return GuardedRecord(kCodeNameTreeWrite, [&] {
    CheckNesting(depth);
    s.WriteI32(0);
    PutString(s, info.ObjectName);
    s.WriteU8(info.ObjectType);
    // The child count precedes the children, depth-first, so the reader rebuilds the same shape.
    s.WriteI32(static_cast<int32_t>(info.Objects.size()));
    for (const auto& child : info.Objects)
      if (!WriteInfoAt(s, *child, depth + 1)) return false;
    return true;
  });
}

bool ReadInfoAt(TStream& s, TObjectInfo& info, int depth) {
  return GuardedRecord(kCodeNameTreeRead, [&] {
    CheckNesting(depth);
    // A version other than 0 ends the read with false after ReadVersion's box.
    if (!ReadVersion(s)) return false;
    info.ObjectName = GetString(s);
    info.ObjectType = static_cast<TObjectType>(s.ReadU8());
    // Existing children are dropped so a reread replaces the tree rather than extending it.
    info.Objects.clear();
    // Each child takes at least 13 bytes (version 4, empty name 4, kind 1, child count 4), the
    // minimum ReadCount is given.
    const int32_t count = s.ReadCount(kMinObjectInfoBytes);
    info.Objects.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
      // Each child is appended before it is read, so a failure leaves a partly filled tree in
      // info.
      info.Objects.push_back(std::make_unique<TObjectInfo>());
      if (!ReadInfoAt(s, *info.Objects.back(), depth + 1)) return false;
    }
    return true;
  });
}

// Closes the progress window on every way out of the body writer.
struct ProgressScope {
  // Records whether this scope opened the window, so CloseProgress runs at most once.
  bool open = false;
  void Open(const QString& caption, int max) {
    OpenProgress(caption, max);
    open = true;
  }
  void Close() {
    if (open) CloseProgress();
    open = false;
  }
  ~ProgressScope() { Close(); }
};

// Empties the list from the back, deactivating each connection's datasets before closing it; null
// entries are just removed.
void ClearConnections() {
  TDBConnectionList& list = DBConnections();
  while (!list.empty()) {
    if (list.back()) {
      list.back()->DeactivateDataSets();
      list.back()->Close();
    }
    list.pop_back();
  }
}

}  // namespace

// Writes the form's stored Position and Length, unlike the body writer's second pass.
bool WriteFormHeader(TStream* stream, const TFormData& form) {
  return GuardedRecord(kCodeFormHeaderWrite,
                       [&] { return WriteHeader(NeedStream(stream), form, form.Position, form.Length); });
}

bool ReadFormHeader(TStream* stream, TFormData& form) {
  return GuardedRecord(kCodeFormHeaderRead, [&] {
    TStream& s = NeedStream(stream);
    if (!ReadVersion(s)) return false;
    form.WebFormCaption = GetString(s);
    form.WebFormColor = s.ReadI32();
    form.WebFormObjectsPosition = s.ReadI32();
    form.WebFormActionsPosition = s.ReadI32();
    form.FormName = GetString(s);
    const int32_t position = s.ReadI32();
    const int32_t length = s.ReadI32();
    // A negative place can only be damage; it would later be read as a huge copy.
    if (position < 0 || length < 0) TStream::Fail(kErrBadCount, "negative form position or length");
    form.Position = position;
    form.Length = length;
    return true;
  });
}

bool WriteObjectInfo(TStream* stream, const TObjectInfo& info) {
  return GuardedRecord(kCodeNameTreeWrite, [&] { return WriteInfoAt(NeedStream(stream), info, 0); });
}

bool ReadObjectInfo(TStream* stream, TObjectInfo& info) {
  return GuardedRecord(kCodeNameTreeRead, [&] { return ReadInfoAt(NeedStream(stream), info, 0); });
}

bool CopyFormStream(TStream* stream, const TFormData& form, TStream* source) {
  // Checked before the guard, so this error gets its own box rather than the copy's location code.
  if (!form.FormInfoData && !source) {
    ShowErrorBox(QStringLiteral("System Error, \"OrgStream\" Error!"));
    return false;
  }
  return GuardedRecord(kCodeFormStreamCopy, [&] {
    TStream& s = NeedStream(stream);
    // An in-memory form stream takes precedence over source, and Position and Length are then not
    // used.
    if (form.FormInfoData) {
      s.WriteBytes(form.FormInfoData->Data());
      return true;
    }
    if (form.Position < 0 || form.Length < 0) TStream::Fail(kErrBadCount, "negative form position or length");
    source->Seek(form.Position);
    source->Require(form.Length);
    // In pieces: a form stream can be large and need not sit in memory twice.
    QByteArray chunk;
    // For Length 150000 the loop copies 65536, 65536, then 18928 bytes.
    for (int64_t left = form.Length; left > 0;) {
      const int64_t n = std::min(left, kCopyChunk);
      chunk.resize(n);
      source->ReadExact(chunk.data(), n);
      s.WriteExact(chunk.constData(), n);
      left -= n;
    }
    return true;
  });
}

bool WriteProjectBody(TStream* stream, TStream* source, const QString& progressCaption,
                      std::vector<TFormPlacement>* placements) {
  // Declared outside the guard so the window closes however the writer ends.
  ProgressScope progress;
  // Places are collected here and handed to the caller only after the whole body succeeds.
  std::vector<TFormPlacement> placed;
  const bool ok = GuardedRecord(kCodeBodyWrite, [&] {
    TStream& s = NeedStream(stream);
    const TKivoProject& p = KivoProject();
    // Body version, matched by ReadBodySettings' check for 0.
    s.WriteI32(0);
    s.WriteU8(p.ApplicationType);
    s.WriteI32(p.WebSessionTimeout);
    s.WriteU32(p.WebPort);
    PutString(s, p.TerminateMessage);
    PutString(s, p.AppTitle);
    PutString(s, p.AppFileDescription);
    PutString(s, p.AppCompanyName);
    PutString(s, p.AppLegalCopyright);
    PutString(s, p.AppFileName);
    PutString(s, p.AppOutputDir);
    s.WriteI32(p.AppFileVersionMajor);
    s.WriteI32(p.AppFileVersionMinor);
    s.WriteI32(p.AppFileVersionRelease);
    s.WriteI32(p.AppFileVersionBuild);

    const TDBConnectionList& connections = DBConnections();
    s.WriteI32(static_cast<int32_t>(connections.size()));
    for (const auto& c : connections)
      if (!c || !c->SaveToStream(&s)) return false;

    // A missing or empty icon is stored as size 0, which the reader turns back into no icon
    // stream.
    if (p.AppIconFileStream && p.AppIconFileStream->Size() > 0) {
      const QByteArray& icon = p.AppIconFileStream->Data();
      s.WriteI32(StoredOffset(icon.size()));
      s.WriteBytes(icon);
    } else {
      s.WriteI32(0);
    }

    if (!WriteActionsAt(s, p.OnStartActions, 0) || !WriteActionsAt(s, p.OnExitActions, 0)) return false;
    const int n = static_cast<int>(p.Forms.size());
    s.WriteI32(n);
    // The bar ranges over the form count, and each copy first steps it to that form's index.
    progress.Open(progressCaption, n);
    // Remembered so the headers can be rewritten in place after the copies.
    const int64_t headersAt = s.Position();

    // Headers as they stand, then the name trees; the headers get their new places
    // once the streams have been copied.
    for (const auto& f : p.Forms)
      if (!WriteHeader(s, *f, f->Position, f->Length)) return false;
    const int64_t treesAt = s.Position();
    for (const auto& f : p.Forms) {
      // A form without a name tree writes an empty default tree, so the reader still finds exactly
      // one tree per form.
      static const TObjectInfo kNoTree;
      if (!WriteInfoAt(s, f->ObjectInfo ? *f->ObjectInfo : kNoTree, 0)) return false;
    }

    placed.resize(n);
    for (int i = 0; i < n; ++i) {
      SetProgress(i);
      const int64_t at = s.Position();
      // Places are absolute offsets in this stream, the same frame CopyFormStream seeks source in
      // on a later save.
      placed[i].Position = StoredOffset(at);
      if (!CopyFormStream(&s, *p.Forms[i], source)) return false;
      placed[i].Length = StoredOffset(s.Position() - at);
    }
    // Closed before the header rewrite, which has no step to show.
    progress.Close();

    const int64_t end = s.Position();
    s.Seek(headersAt);
    for (int i = 0; i < n; ++i)
      if (!WriteHeader(s, *p.Forms[i], placed[i].Position, placed[i].Length)) return false;
    // Same fields, same strings: the rewrite must end exactly where the trees begin.
    if (s.Position() != treesAt) TStream::Fail(EIO, "form headers changed size");
    // Leaves the stream at the end of the body for whatever the caller writes next.
    s.Seek(end);
    return true;
  });
  // On failure the caller's vector is left as it was.
  if (ok && placements) *placements = std::move(placed);
  return ok;
}

void CommitFormPlacements(const std::vector<TFormPlacement>& placements) {
  TKivoProject& p = KivoProject();
  // Only as many entries as both lists share are applied, so a short vector updates just the
  // leading forms.
  const size_t n = std::min(placements.size(), p.Forms.size());
  for (size_t i = 0; i < n; ++i) {
    p.Forms[i]->Position = placements[i].Position;
    p.Forms[i]->Length = placements[i].Length;
  }
  // Modified is cleared even when no placements were given.
  p.Modified = false;
}

bool ReadBodySettings(TStream& s, TKivoProject& p) {
  if (!ReadVersion(s)) return false;
  p.ApplicationType = static_cast<TApplicationType>(s.ReadU8());
  p.WebSessionTimeout = s.ReadI32();
  p.WebPort = s.ReadU32();
  p.TerminateMessage = GetString(s);
  p.AppTitle = GetString(s);
  p.AppFileDescription = GetString(s);
  p.AppCompanyName = GetString(s);
  p.AppLegalCopyright = GetString(s);
  p.AppFileName = GetString(s);
  p.AppOutputDir = GetString(s);
  p.AppFileVersionMajor = s.ReadI32();
  p.AppFileVersionMinor = s.ReadI32();
  p.AppFileVersionRelease = s.ReadI32();
  p.AppFileVersionBuild = s.ReadI32();
  return true;
}

bool ReadProjectBody(TStream* stream) {
  return GuardedRecord(kCodeBodyRead, [&] {
    TStream& s = NeedStream(stream);
    TKivoProject& p = KivoProject();
    if (!ReadBodySettings(s, p)) return false;
    // Any type other than atNormal marks the process as holding a web project.
    ProcessState().webProject = p.ApplicationType != atNormal;

    // Taken before the count is read, so the offset points at the count itself.
    g_connectionSectionOffset = s.Position();
    const int32_t connectionCount = s.ReadCount(kMinDBConnectionBytes);
    for (int32_t i = 0; i < connectionCount; ++i) {
      std::unique_ptr<TKvDBConnectionBase> c = NewDBConnection();
      if (!c->LoadFromStream(&s)) return false;
      TKvDBConnectionBase* added = c.get();
      // Appended to the shared list, which this reader does not clear first.
      DBConnections().push_back(std::move(c));
      // A connection saved as connected is opened as soon as it is loaded, before the rest of the
      // body is read.
      if (added->Settings.DBConnected) added->Open(true);
    }

    const int32_t iconSize = s.ReadCount(1);
    // Size 0 drops any icon stream; otherwise the existing stream is reused, or one is created,
    // and refilled.
    if (iconSize != 0) {
      if (!p.AppIconFileStream) p.AppIconFileStream = std::make_unique<TMemoryStream>();
      p.AppIconFileStream->Clear();
      p.AppIconFileStream->WriteBytes(s.ReadBytes(iconSize));
    } else {
      p.AppIconFileStream.reset();
    }

    if (!ReadActionsAt(s, p.OnStartActions, 0) || !ReadActionsAt(s, p.OnExitActions, 0)) return false;

    // The reader replaces the form list: a body is the whole project.
    p.Forms.clear();
    // Each header takes at least 32 bytes (eight 4-byte fields with empty strings), the minimum
    // ReadCount is given.
    const int32_t n = s.ReadCount(kMinFormHeaderBytes);
    p.Forms.reserve(n);
    // All records are created before any header is read, so a failure leaves defaults in the forms
    // past the failing one.
    for (int32_t i = 0; i < n; ++i) {
      auto f = std::make_unique<TFormData>();
      f->ObjectInfo = std::make_unique<TObjectInfo>();
      p.Forms.push_back(std::move(f));
    }
    for (auto& f : p.Forms)
      if (!ReadFormHeader(&s, *f)) return false;
    // The runtime stops here: it reaches the form streams by their Position.
    if (ProcessState().designerMode) {
      // The trees follow all the headers, one per form in header order.
      for (auto& f : p.Forms)
        if (!ReadInfoAt(s, *f->ObjectInfo, 0)) return false;
    }
    p.Modified = false;
    return true;
  });
}

int64_t ConnectionSectionOffset() { return g_connectionSectionOffset; }

void SetFirstFormHook(TFirstFormHook hook) {
  std::lock_guard lock(g_hookMutex);
  FirstFormHook() = std::move(hook);
}

void ResetProject(bool createFirstForm, TApplicationType type) {
  TKivoProject& p = KivoProject();
  p.AppTitle = type == atNormal ? QStringLiteral("Application") : QStringLiteral("Web Application");
  p.AppFileDescription.clear();
  p.AppCompanyName.clear();
  p.AppLegalCopyright.clear();
  p.AppFileName.clear();
  p.AppOutputDir.clear();
  p.AppFileVersionMajor = 1;
  p.AppFileVersionMinor = 0;
  p.AppFileVersionRelease = 0;
  p.AppFileVersionBuild = 0;
  p.ApplicationType = type;
  ProcessState().webProject = type != atNormal;
  p.WebSessionTimeout = 10;
  p.WebPort = 8888;
  p.TerminateMessage = QStringLiteral("Good bye.");

  // Connections are closed and freed before the icon, forms and actions are dropped.
  ClearConnections();
  p.AppIconFileStream.reset();
  p.Forms.clear();
  FreeActions(&p.OnStartActions);
  FreeActions(&p.OnExitActions);
  p.Modified = false;

  if (!createFirstForm) return;
  auto form = std::make_unique<TFormData>();
  form->FormName = QStringLiteral("Form1");
  form->ObjectInfo = std::make_unique<TObjectInfo>();
  form->ObjectInfo->ObjectName = QStringLiteral("Unknown");
  TFormData* first = form.get();
  p.Forms.push_back(std::move(form));
  // The hook is copied under the lock and called without it, so the hook may itself call
  // SetFirstFormHook.
  TFirstFormHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = FirstFormHook();
  }
  // The hook's bool result is ignored, and Modified is set either way.
  if (hook) hook(*first);
  p.Modified = true;
}

void MoveFormData(int from, int to) {
  auto& forms = KivoProject().Forms;
  const int n = static_cast<int>(forms.size());
  if (from == to || from < 0 || to < 0 || from >= n || to >= n) return;
  std::unique_ptr<TFormData> moving = std::move(forms[from]);
  // Erasing first shifts later forms down, so to is the index the form ends at: moving 0 to 2 in
  // A,B,C gives B,C,A.
  forms.erase(forms.begin() + from);
  forms.insert(forms.begin() + to, std::move(moving));
}

}  // namespace ovaro

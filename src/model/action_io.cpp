/*
 * Reads and writes action records and their nested action lists, and packs a list into a menu
 * item's hint. The list functions and the single-action functions call each other recursively, one
 * depth level per nested list, so CheckNesting bounds the tree on save and on load alike. Each
 * step runs in GuardedRecord under its own code. The public entry points check the stream with
 * NeedStream and start at depth 0.
 */
#include "action_io.h"

#include <climits>

#include "guarded.h"
#include "primitives.h"
#include "project_body.h"

namespace ovaro {

namespace {

// Must mirror ReadActionAt field for field; the leading int32 is version 0.
bool WriteActionAt(TStream& s, const TKvAction& a, int depth) {
  return GuardedRecord(kCodeActionWrite, [&] {
    s.WriteI32(0);
    s.WriteU8(a.Command);
    PutString(s, a.Param1);
    PutString(s, a.Param2);
    PutString(s, a.Param3);
    PutString(s, a.Param4);
    s.WriteBool(a.OptionBool);
    s.WriteI32(a.OptionInt);
    return WriteActionsAt(s, a.Actions1, depth + 1) && WriteActionsAt(s, a.Actions2, depth + 1);
  });
}

bool ReadActionAt(TStream& s, TKvAction& a, int depth) {
  return GuardedRecord(kCodeActionRead, [&] {
    if (!ReadVersion(s)) return false;
    a.Command = static_cast<TCommandType>(s.ReadU8());
    a.Param1 = GetString(s);
    a.Param2 = GetString(s);
    a.Param3 = GetString(s);
    a.Param4 = GetString(s);
    a.OptionBool = s.ReadBool();
    a.OptionInt = s.ReadI32();
    return ReadActionsAt(s, a.Actions1, depth + 1) && ReadActionsAt(s, a.Actions2, depth + 1);
  });
}

}  // namespace

bool WriteActionsAt(TStream& s, const TKvActions& list, int depth) {
  return GuardedRecord(kCodeActionListWrite, [&] {
    // A list nested deeper than any reader accepts is refused here already, so that
    // nothing is saved that cannot be opened again.
    CheckNesting(depth);
    s.WriteI32(static_cast<int32_t>(list.Actions.size()));
    for (const auto& a : list.Actions)
      if (!WriteActionAt(s, *a, depth)) return false;
    return true;
  });
}

bool ReadActionsAt(TStream& s, TKvActions& list, int depth) {
  // Emptied outside the guard, so the list is empty even when reading fails at once.
  FreeActions(&list);
  return GuardedRecord(kCodeActionListRead, [&] {
    CheckNesting(depth);
    // Passing the smallest record size lets a count too large for the bytes left be refused before
    // anything is reserved.
    const int32_t count = s.ReadCount(kMinActionRecordBytes);
    list.Actions.reserve(count);
    // Every entry is allocated first, so a failure at action k still leaves count entries, those
    // after k default-constructed.
    for (int32_t i = 0; i < count; ++i) list.Actions.push_back(std::make_unique<TKvAction>());
    for (auto& a : list.Actions)
      if (!ReadActionAt(s, *a, depth)) return false;
    return true;
  });
}

bool WriteAction(TStream* stream, const TKvAction& action) {
  return GuardedRecord(kCodeActionWrite, [&] { return WriteActionAt(NeedStream(stream), action, 0); });
}

bool ReadAction(TStream* stream, TKvAction& action) {
  return GuardedRecord(kCodeActionRead, [&] { return ReadActionAt(NeedStream(stream), action, 0); });
}

bool WriteActions(TStream* stream, const TKvActions& list) {
  return GuardedRecord(kCodeActionListWrite, [&] { return WriteActionsAt(NeedStream(stream), list, 0); });
}

bool ReadActions(TStream* stream, TKvActions& list) {
  // A null stream fails in NeedStream before ReadActionsAt could empty the list, so it is emptied
  // here.
  if (!stream) FreeActions(&list);
  return GuardedRecord(kCodeActionListRead, [&] { return ReadActionsAt(NeedStream(stream), list, 0); });
}

bool PackActionsIntoHint(const QString& hintText, const TKvActions& list, QString& storedHint) {
  return GuardedRecord(kCodePackHint, [&] {
    TMemoryStream packed;
    if (!WriteActionsAt(packed, list, 0)) return false;
    const QByteArray& bytes = packed.Data();
    const qsizetype n = bytes.size();
    if (n > INT32_MAX / 2) TStream::Fail(kErrTooLarge, "action list too large for a hint");
    // n code units hold 2n bytes: the list fills the first n, the rest stay zero so
    // that a saved file never carries stray memory.
    QString block(n, QChar(0));
    char16_t* units = reinterpret_cast<char16_t*>(block.data());
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t b = static_cast<uint8_t>(bytes[i]);
      // Byte i goes to unit i/2, in the low half when i is even and the high half when odd. Bytes
      // 0x34 0x12 give unit 0x1234, so a 3-byte list fills units 0 and 1 and its third unit stays
      // zero.
      units[i / 2] = static_cast<char16_t>(units[i / 2] | ((i % 2) ? (b << 8) : b));
    }
    // The marker cannot be part of the name: the name ends at the first one.
    QString name = hintText;
    name.remove(QChar(kHintActionsMarker));
    storedHint = name + QChar(kHintActionsMarker) + block;
    return true;
  });
}

bool UnpackActionsFromHint(const QString& storedHint, TKvActions& list) {
  FreeActions(&list);
  const qsizetype marker = storedHint.indexOf(QChar(kHintActionsMarker));
  if (marker < 0) return false;
  return GuardedRecord(kCodeUnpackHint, [&] {
    // The unit count after the marker equals the original byte length n, so reading n bytes from
    // the first n/2 units recovers the list and skips the zero padding.
    const qsizetype n = storedHint.size() - marker - 1;
    const char16_t* units = reinterpret_cast<const char16_t*>(storedHint.constData()) + marker + 1;
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) bytes[i] = char((i % 2) ? (units[i / 2] >> 8) : (units[i / 2] & 0xFF));
    TMemoryStream packed(bytes);
    return ReadActionsAt(packed, list, 0);
  });
}

QString GetHintText(const QString& storedHint) {
  const qsizetype marker = storedHint.indexOf(QChar(kHintActionsMarker));
  return marker < 0 ? QString() : storedHint.left(marker);
}

}  // namespace ovaro

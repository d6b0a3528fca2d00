/*
 * Encodes strings, fonts and pictures as little-endian stream data. A string is an int32 count of
 * UTF-16 units followed by two bytes per unit, low byte first, and fonts and pictures reuse that
 * string form for their names. PutString and GetString let stream failures propagate to the
 * caller. The *ToStream and *FromStream wrappers run inside GuardedRecord under their own location
 * code, so a failure there comes back as false.
 */
#include "primitives.h"

#include <exception>

#include "guarded.h"
#include "platform/error_report.h"

namespace ovaro {


void PutString(TStream& stream, const QString& value) {
  // The count is in UTF-16 code units, not characters, so a surrogate pair counts as two.
  stream.WriteI32(static_cast<int32_t>(value.size()));
  // QChar is a UTF-16 code unit; write little-endian explicitly.
  QByteArray bytes(value.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t u = value.at(i).unicode();
    bytes[2 * i] = char(u & 0xFF);
    bytes[2 * i + 1] = char(u >> 8);
  }
  stream.WriteBytes(bytes);
}

QString GetString(TStream& stream) {
  // Two is passed as the size of each counted unit, the same way other readers pass each item's
  // minimum size.
  const int32_t count = stream.ReadCount(2);
  const QByteArray bytes = stream.ReadBytes(int64_t(count) * 2);
  QString s(count, Qt::Uninitialized);
  QChar* out = s.data();
  for (int32_t i = 0; i < count; ++i)
    out[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
  return s;
}

bool ReadVersion(TStream& stream) {
  // Any non-zero version is refused, later ones included.
  if (stream.ReadI32() != 0) {
    ShowDataVersionError();
    return false;
  }
  return true;
}

bool WriteStringToStream(TStream* stream, const QString& value) {
  return GuardedRecord(kCodeStringWrite, [&] {
    // A null stream is turned into a stream failure inside the guard, so it is reported under this
    // record's code like any other write error.
    if (!stream) TStream::Fail(kErrNoDevice, "no stream");
    PutString(*stream, value);
    return true;
  });
}

bool ReadStringFromStream(TStream* stream, QString& value) {
  // Cleared before the guard so that a failed read leaves value empty, not holding an earlier
  // string.
  value.clear();
  return GuardedRecord(kCodeStringRead, [&] {
    if (!stream) TStream::Fail(kErrNoDevice, "no stream");
    value = GetString(*stream);
    return true;
  });
}

bool WriteFontToStream(TStream* stream, const TKvFont* font) {
  // Unlike the string helpers, a null stream or font returns false before the guard, so nothing is
  // reported.
  if (!stream || !font) return false;
  return GuardedRecord(kCodeFontWrite, [&] {
    PutString(*stream, font->Name);
    stream->WriteI32(font->Color);
    stream->WriteI32(font->Size);
    stream->WriteU8(font->Charset);
    // Only the low four style bits are stored; the reader masks them again.
    stream->WriteU8(font->Style & 0x0F);
    return true;
  });
}

bool ReadFontFromStream(TStream* stream, TKvFont* font) {
  if (!stream || !font) return false;
  return GuardedRecord(kCodeFontRead, [&] {
    // Applied in stored order, as each value arrives.
    font->Name = GetString(*stream);
    font->Color = stream->ReadI32();
    font->Size = stream->ReadI32();
    font->Charset = stream->ReadU8();
    font->Style = stream->ReadU8() & 0x0F;
    return true;
  });
}

bool WritePictureToStream(TStream* stream, const TKvPicture* picture) {
  if (!stream || !picture) return false;
  return GuardedRecord(kCodePictureWrite, [&] {
    // An empty picture is stored as an empty class name alone, with no size or data after it, and
    // the reader stops at that empty name.
    if (picture->IsEmpty()) {
      PutString(*stream, QString());
      return true;
    }
    PutString(*stream, picture->ClassName());
    stream->WriteI32(static_cast<int32_t>(picture->Data().size()));
    stream->WriteBytes(picture->Data());
    return true;
  });
}

bool ReadPictureFromStream(TStream* stream, TKvPicture* picture) {
  if (!stream || !picture) return false;
  // Cleared first so an empty record or a failure leaves no earlier image behind.
  picture->Clear();
  return GuardedRecord(kCodePictureRead, [&] {
    const QString className = GetString(*stream);
    if (className.isEmpty()) return true;
    // A class name FindGraphicClass does not know fails the read before its size is taken.
    if (!FindGraphicClass(className)) TStream::Fail(kErrUnknownClass, "unknown graphic class");
    const int32_t size = stream->ReadCount(1);
    const QByteArray data = stream->ReadBytes(size);
    picture->Assign(className, data);
    // GIF pictures are switched to animate once loaded.
    if (picture->GraphicClass() == TGraphicClass::GIFImage) picture->Animate = true;
    return true;
  });
}

}  // namespace ovaro

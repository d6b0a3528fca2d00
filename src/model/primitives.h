#pragma once
// Stream primitives shared by every stored structure: strings, fonts and pictures.
// Each traps its own failure, reports it once with its location code and returns false.

#include <QString>

#include "platform/byte_stream.h"
#include "platform/font.h"
#include "platform/picture.h"

namespace ovaro {

bool WriteStringToStream(TStream* stream, const QString& value);
bool ReadStringFromStream(TStream* stream, QString& value);

bool WriteFontToStream(TStream* stream, const TKvFont* font);
bool ReadFontFromStream(TStream* stream, TKvFont* font);

bool WritePictureToStream(TStream* stream, const TKvPicture* picture);
bool ReadPictureFromStream(TStream* stream, TKvPicture* picture);

// Raw string helpers for record readers that already trap errors themselves: they throw
// EStreamError instead of reporting.
void PutString(TStream& stream, const QString& value);
QString GetString(TStream& stream);

// Reads and checks a record's leading version. A value other than 0 shows the data
// version error and returns false.
bool ReadVersion(TStream& stream);

}  // namespace ovaro

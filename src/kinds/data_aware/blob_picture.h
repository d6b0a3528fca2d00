#pragma once
// The picture a BLOB field of a data-aware image holds. Widget-free: the desktop image
// and the web page's image read fields the same way.

#include <QByteArray>

#include "platform/picture.h"

namespace ovaro {

// The picture a BLOB's bytes hold: BMP bytes, a picture record (class name and bytes),
// or any format the picture class recognises. Empty bytes give an empty picture; false
// when the bytes are none of these.
bool PictureFromBlob(const QByteArray& bytes, TKvPicture& out);

}  // namespace ovaro

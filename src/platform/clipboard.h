#pragma once
// Clipboard transfer of serialised objects and actions: a QMimeData entry of the given
// format name ("OvaroObjects", "OvaroActions") holding one block, an int32 byte count
// followed by the bytes.

#include <QByteArray>
#include <QString>

namespace ovaro {

class TStream;

// The block for the given bytes.
QByteArray MakeClipboardBlock(const QByteArray& data);
// The bytes of a block; false when the block is too short or its count does not fit
// (the clipboard is outside input).
bool ParseClipboardBlock(const QByteArray& block, QByteArray& data);

// Copies the bytes from the stream's current position to its end onto the clipboard
// (callers rewind first). Needs a QGuiApplication; false on a nil stream.
bool CopyStreamToClipboard(TStream* stream, const QString& format);
// Writes the block's bytes into the stream from position 0. False when the stream is
// nil or the clipboard holds no well-formed block of that format.
bool PasteStreamFromClipboard(TStream* stream, const QString& format);

}  // namespace ovaro

#include "clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <cstdint>

#include "byte_stream.h"

namespace ovaro {

namespace {

// The clipboard is reachable only from the GUI application's own thread.
QClipboard* GuiClipboard() {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

}  // namespace

QByteArray MakeClipboardBlock(const QByteArray& data) {
  QByteArray block(4, Qt::Uninitialized);
  const uint32_t n = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) block[i] = char((n >> (8 * i)) & 0xFF);
  block.append(data);
  return block;
}

bool ParseClipboardBlock(const QByteArray& block, QByteArray& data) {
  data.clear();
  if (block.size() < 4) return false;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= uint32_t(uint8_t(block[i])) << (8 * i);
  const int32_t count = static_cast<int32_t>(n);
  // Another program may have put anything there; trailing bytes are allowed, as a
  // clipboard block may be larger than what was asked for.
  if (count < 0 || count > block.size() - 4) return false;
  data = block.mid(4, count);
  return true;
}

bool CopyStreamToClipboard(TStream* stream, const QString& format) {
  if (!stream) return false;
  QClipboard* clipboard = GuiClipboard();
  if (!clipboard) return false;
  QByteArray bytes;
  try {
    bytes = stream->ReadBytes(stream->Remaining());
  } catch (const EStreamError&) {
    return false;
  }
  if (bytes.size() > INT32_MAX - 4) return false;
  auto* mime = new QMimeData;
  mime->setData(format, MakeClipboardBlock(bytes));
  clipboard->setMimeData(mime);  // the clipboard takes ownership
  return true;
}

bool PasteStreamFromClipboard(TStream* stream, const QString& format) {
  if (!stream) return false;
  QClipboard* clipboard = GuiClipboard();
  if (!clipboard) return false;
  const QMimeData* mime = clipboard->mimeData();
  if (!mime || !mime->hasFormat(format)) return false;
  QByteArray data;
  if (!ParseClipboardBlock(mime->data(format), data)) return false;
  try {
    // A memory stream ends up holding exactly the pasted bytes.
    if (auto* memory = dynamic_cast<TMemoryStream*>(stream)) memory->Clear();
    stream->Seek(0);
    stream->WriteBytes(data);
  } catch (const EStreamError&) {
    return false;
  }
  return true;
}

}  // namespace ovaro

// Rich text comes from files and database fields: any bytes must load without harm, our
// RTF of whatever loaded must read back to the same text, and after one pass through
// our own writer, reading and writing again must give the same bytes.
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_common.h"
#include "platform/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ovaro;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)RtfToPlainText(bytes);
  const TRichTextValue value(bytes);
  QTextDocument doc;
  value.ToDocument(doc);
  if (!LooksLikeRtf(bytes)) return 0;  // plain text: control characters are not ours to keep

  const QByteArray once = DocumentToRtf(doc);
  QTextDocument back;
  if (!RtfToDocument(once, back)) std::abort();
  if (back.toRawText() != doc.toRawText()) std::abort();

  const QByteArray twice = DocumentToRtf(back);
  QTextDocument again;
  if (!RtfToDocument(twice, again)) std::abort();
  if (DocumentToRtf(again) != twice) std::abort();
  return 0;
}

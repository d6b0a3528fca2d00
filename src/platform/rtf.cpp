/*
 * Shows plain bytes and keeps rich-text values: bytes not starting with the RTF marker decode as
 * UTF-8 or code page 1252, and a value keeps its loaded bytes until an edit re-encodes the
 * document.
 */
#include "rtf.h"

#include <QStringDecoder>
#include <QTextDocument>

#include "rtf_code_page.h"

namespace ovaro {

bool LooksLikeRtf(const QByteArray& bytes) { return bytes.startsWith("{\\rtf"); }

QString DecodePlainTextBytes(const QByteArray& bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // A stateless decoder reports any invalid sequence, so one bad byte sends the whole input to
  // code page 1252.
  if (!utf8.hasError()) return text;
  TCodePageDecoder decoder;
  return decoder.Decode(kRtfDefaultCodePage, bytes);
}

void TRichTextValue::SetFromStored(const QByteArray& bytes) {
  rtf_ = bytes;
  edited_ = false;
}

bool TRichTextValue::ToDocument(QTextDocument& doc) const {
  if (!LooksLikeRtf(rtf_)) {
    doc.setPlainText(DecodePlainTextBytes(rtf_));
    return true;
  }
  return RtfToDocument(rtf_, doc);
}

void TRichTextValue::MarkEdited(const QTextDocument& doc) {
  rtf_ = DocumentToRtf(doc);
  edited_ = true;
}

void TRichTextValue::SetPlainText(const QString& text, const TKvFont* font) {
  rtf_ = PlainTextToRtf(text, font);
  edited_ = true;
}

void TRichTextValue::Clear() {
  rtf_.clear();
  edited_ = false;
}

}  // namespace ovaro

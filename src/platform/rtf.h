#pragma once
// Rich text as it is stored: RTF read into and written from QTextDocument, and the value
// that rich-text components, reports, fields and exports keep.
//
// What the codec models: the font and colour tables, bold, italic, underline, strike-out,
// super/subscript, point size, font, text and highlight colour, paragraph alignment,
// left/right/first-line indents and spacing before/after, line breaks, tabs, bullet and
// numbered lists, \'hh bytes through the code page of the font or the document, and
// \uN with \ucN. Everything else (styles, pictures, fields' instructions, tables' layout,
// document information) is read past. Components therefore keep the bytes they loaded
// and re-encode only after an edit (TRichTextValue), so loading and saving never drops
// what the codec does not model.
//
// Units: RTF measures indents in twips (1440 per inch); QTextBlockFormat margins are
// document pixels at 96 dpi, so one pixel is 15 twips. A margin read from RTF is the exact
// quotient (twips / 15.0) and is written back rounded to whole twips, which makes
// RTF -> document -> RTF byte-stable for the modelled properties. List paragraphs carry
// their level in QTextListFormat::indent (one document indentWidth per level); only the
// indent beyond those levels becomes the block's left margin.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace ovaro {

struct TKvFont;

inline constexpr double kRtfTwipsPerPixel = 15.0;  // 1440 twips per inch / 96 dpi

// True when the bytes start with "{\rtf", exactly (no leading blanks), as the rich edit
// control decides whether a stream is rich text.
bool LooksLikeRtf(const QByteArray& bytes);

// Replaces the document's content with the RTF. Returns false on malformed input
// (not RTF, unbalanced groups, truncated escapes, nesting past the cap); the document
// then holds what could be read. Bytes that are not RTF at all load as plain text.
bool RtfToDocument(const QByteArray& rtf, QTextDocument& doc);

// The document as RTF 1 in the rich edit control's shape: \ansi\ansicpg1252, a font and
// colour table, \viewkind4\uc1, \pard ... \par per block. Characters of code page 1252
// go out as \'hh, all others as \uN? (UTF-16 units, surrogates as two values).
QByteArray DocumentToRtf(const QTextDocument& doc);

// The text of the RTF, paragraphs and line breaks as '\n'; plain-text bytes decoded as
// RtfToDocument would show them.
QString RtfToPlainText(const QByteArray& rtf);

// Plain text (lines split on "\n", "\r\n" or "\r") as RTF in the given font (its colour
// when it is not a system colour); without one, the default stored font.
QByteArray PlainTextToRtf(const QString& text, const TKvFont* font = nullptr);

// Plain-text bytes as the program shows them: UTF-8 when they are valid UTF-8, code page
// 1252 otherwise.
QString DecodePlainTextBytes(const QByteArray& bytes);

// The rich text a component holds: the stored bytes, kept as they were until the user
// edits the document. Saving an unedited value writes the loaded bytes unchanged, RTF or
// not.
class TRichTextValue {
 public:
  TRichTextValue() = default;
  explicit TRichTextValue(const QByteArray& stored) { SetFromStored(stored); }

  // Takes stored bytes (RTF, plain text or nothing) and forgets any edit.
  void SetFromStored(const QByteArray& bytes);
  // Shows the value in a document: RTF through the reader, other bytes as plain text.
  // False when RTF was malformed (the document holds what could be read).
  bool ToDocument(QTextDocument& doc) const;
  // The user changed the document: re-encode it; from now on Stored() is that RTF.
  void MarkEdited(const QTextDocument& doc);
  // Plain text replaces the value (as RTF in the given font), counted as an edit.
  void SetPlainText(const QString& text, const TKvFont* font = nullptr);
  void Clear();

  // What to save: the loaded bytes while unedited, the re-encoded RTF after an edit.
  const QByteArray& Stored() const { return rtf_; }
  bool IsEdited() const { return edited_; }
  bool IsEmpty() const { return rtf_.isEmpty(); }
  bool IsRtf() const { return LooksLikeRtf(rtf_); }
  QString PlainText() const { return RtfToPlainText(rtf_); }

  bool operator==(const TRichTextValue& other) const { return rtf_ == other.rtf_; }

 private:
  QByteArray rtf_;
  bool edited_ = false;
};

}  // namespace ovaro

/*
 * Tests the RTF reader and writer: RtfToDocument fills a QTextDocument from RTF bytes,
 * DocumentToRtf and PlainTextToRtf write RTF, RtfToPlainText and LooksLikeRtf inspect bytes, and
 * TRichTextValue keeps a stored value's bytes until it is edited. Dump turns a document into one
 * line per block with effective formats, so two documents can be compared as text. ExpectRoundTrip
 * uses it to require that reading our own output looks the same and writing it again gives the
 * same bytes. Named fixtures and case tables cover code pages, Unicode escapes and malformed
 * input, and one test runs the external unrtf program as a second reader.
 */
#include "platform/rtf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <map>

#include "platform/font.h"
#include "support/rtf_fixtures.h"

namespace ovaro {
namespace {

// Describes a character format as a fixed-order string, taking every property the format does not
// set from the document's default font, so inherited and explicit values compare equal. Weights
// from DemiBold up count as bold; an unset foreground prints "auto" and an unset background
// "none". Example: an empty format over a 10-point DejaVu Sans default gives "DejaVu
// Sans,10pt,fg=auto,bg=none,v=0".
QString Str(const QTextCharFormat& f, const QFont& def) {
  QString family = def.family();
  if (f.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty()) family = families.first();
  }
  const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : def.pointSizeF();
  const bool bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def.bold();
  const bool italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic();
  // The underline can be recorded under either property, so either one counts as set.
  const bool underline = f.hasProperty(QTextFormat::FontUnderline) || f.hasProperty(QTextFormat::TextUnderlineStyle)
                             ? f.fontUnderline()
                             : def.underline();
  const bool strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : def.strikeOut();
  const QString fg = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "auto";
  const QString bg = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : "none";
  return QStringLiteral("%1,%2pt%3%4%5%6,fg=%7,bg=%8,v=%9")
      .arg(family)
      .arg(points)
      .arg(bold ? ",b" : "")
      .arg(italic ? ",i" : "")
      .arg(underline ? ",u" : "")
      .arg(strike ? ",s" : "")
      .arg(fg, bg)
      .arg(int(f.verticalAlignment()));
}

// The document as text: per block its paragraph properties, its list (by order of first
// appearance), and its runs with their effective character formats. Two documents that
// look the same dump the same, whether a property was set or inherited.
QString Dump(const QTextDocument& doc) {
  QString out;
  // Numbers each list in order of first appearance; emplace keeps the existing number when a list
  // is met again, so blocks of one list share an id and the dump never depends on pointer values.
  std::map<const QTextList*, int> lists;
  const QFont def = doc.defaultFont();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat bf = b.blockFormat();
    // Only the horizontal alignment bits are compared.
    out += QStringLiteral("[align=%1").arg(int(bf.alignment() & Qt::AlignHorizontal_Mask));
    if (const QTextList* list = b.textList()) {
      const int id = lists.emplace(list, int(lists.size())).first->second;
      out += QStringLiteral(" list#%1 style=%2 indent=%3 lm=%4")
                 .arg(id)
                 .arg(int(list->format().style()))
                 .arg(list->format().indent())
                 .arg(bf.leftMargin());
    } else {
      // Outside lists the indent level is folded into the margin in pixels, so an indent of 1 with
      // the default indentWidth of 40 dumps like a left margin of 40.
      out += QStringLiteral(" lm=%1 ti=%2").arg(bf.leftMargin() + bf.indent() * doc.indentWidth()).arg(bf.textIndent());
    }
    out += QStringLiteral(" rm=%1 tm=%2 bm=%3]").arg(bf.rightMargin()).arg(bf.topMargin()).arg(bf.bottomMargin());
    QString last;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QString format = Str(frag.charFormat(), def);
      // A format is printed only when it differs from the previous run's, so Qt splitting text
      // into fragments with equal effective formats does not change the dump.
      if (format != last) out += "{" + format + "}";
      last = format;
      out += frag.text();
    }
    out += "\n";
  }
  return out;
}

// Block texts in order; a list item's bullet or number is not part of its block text.
QStringList BlockTexts(const QTextDocument& doc) {
  QStringList texts;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) texts << b.text();
  return texts;
}

QTextBlock Block(const QTextDocument& doc, int n) { return doc.findBlockByNumber(n); }

// The format of the first character of the first occurrence of needle.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& needle) {
  // Raw-text positions match cursor positions, with one character for each block separator. A
  // cursor reports the format of the character before it, hence the +1 to land after the needle's
  // first character; a missing needle fails the EXPECT and falls back to position 1 instead of a
  // negative one.
  const int at = int(doc.toRawText().indexOf(needle));
  EXPECT_GE(at, 0) << needle.toStdString();
  // QTextCursor needs a non-const document; this cursor only reads.
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(std::max(at, 0) + 1);
  return c.charFormat();
}

// Wraps a body in a header that declares font 0 as default, so short cases need no font table of
// their own.
QByteArray Rtf(const char* body) { return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}") + body + "}"; }

// A document built through the editing API, as a rich-text component's user would make
// it: every modelled property, characters the writer has to escape or spell as \uN, and
// lists on two levels and of two kinds.
void BuildEditedDocument(QTextDocument& doc) {
  // The default font matters because Dump compares every run against it.
  doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  QTextCursor c(&doc);
  QTextCharFormat plain;
  c.insertText(QStringLiteral("Normal "), plain);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("Bold "), bold);
  QTextCharFormat mixed;
  mixed.setFontItalic(true);
  mixed.setFontUnderline(true);
  mixed.setFontStrikeOut(true);
  mixed.setFontFamilies({QStringLiteral("DejaVu Serif")});
  mixed.setFontPointSize(15.5);
  c.insertText(QStringLiteral("mixed"), mixed);
  QTextCharFormat coloured;
  coloured.setForeground(QColor(200, 10, 20));
  coloured.setBackground(QColor(255, 255, 0));
  c.insertText(QStringLiteral(" red on yellow"), coloured);
  QTextCharFormat super;
  super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  c.insertText(QStringLiteral("2"), super);
  c.insertText(QString::fromUtf8("\t{braces} \\back\u2028caf\u00e9 \u20ac\U0001F600 \u03a9 \u00a0end"), plain);

  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setLeftMargin(20);
  centred.setRightMargin(10);
  centred.setTextIndent(15);
  centred.setTopMargin(4);
  centred.setBottomMargin(6);
  // Each modelled paragraph property gets a distinct value, so a margin written into the wrong
  // keyword would show in the dump.
  c.insertBlock(centred);
  c.insertText(QStringLiteral("Centred"), plain);

  // A fresh block format keeps the centred paragraph's properties out of the list.
  c.insertBlock(QTextBlockFormat());
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);
  bullets.setIndent(1);
  // The first list is kept so the end of the build can check that later lists did not join it.
  QTextList* first = c.createList(bullets);
  c.insertText(QStringLiteral("Bullet one"), plain);
  // insertBlock without a format copies the current block's, so Bullet two stays in the same list.
  c.insertBlock();
  c.insertText(QStringLiteral("Bullet two"), plain);
  // A fresh block format leaves the bullet list, so the nested and numbered lists are separate
  // lists; the count check at the end depends on this.
  c.insertBlock(QTextBlockFormat());
  QTextListFormat nested = bullets;
  nested.setIndent(2);
  c.createList(nested);
  c.insertText(QStringLiteral("Nested"), plain);
  c.insertBlock(QTextBlockFormat());
  QTextListFormat numbers;
  numbers.setStyle(QTextListFormat::ListUpperRoman);
  numbers.setIndent(1);
  c.createList(numbers);
  c.insertText(QStringLiteral("Number one"), plain);
  // Number two stays in the Roman list as its second item.
  c.insertBlock();
  c.insertText(QStringLiteral("Number two"), bold);
  EXPECT_EQ(first->count(), 2);

  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right);
  c.insertText(QStringLiteral("Right"), plain);
  QTextBlockFormat justified;
  justified.setAlignment(Qt::AlignJustify);
  // An indent level rather than a margin, which Dump folds into lm.
  justified.setIndent(1);
  c.insertBlock(justified);
  c.insertText(QStringLiteral("Justified and indented"), plain);
  c.insertBlock(QTextBlockFormat());  // an empty line
  c.insertBlock(QTextBlockFormat());
  c.insertText(QStringLiteral("Last"), plain);
}

TEST(Rtf, LooksLikeRtfChecksTheFirstFiveBytes) {
  // Only the exact bytes {\rtf at the very start count: case matters, and a leading space or a
  // UTF-8 byte order mark means no.
  const std::pair<const char*, bool> cases[] = {
      {"{\\rtf1\\ansi x}", true}, {"{\\rtf", true},   {" {\\rtf1", false},
      {"{\\rt", false},           {"", false},         {"{\\RTF1", false},
      {"plain text", false},      {"\xef\xbb\xbf{\\rtf1", false},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(LooksLikeRtf(QByteArray(bytes)), expected) << bytes;
}

TEST(Rtf, SmallEditorFixtureLoadsWithItsFormats) {
  QTextDocument doc;
  ASSERT_TRUE(RtfToDocument(test::kWordPadRtf, doc));
  EXPECT_EQ(BlockTexts(doc), (QStringList{"Plain bold and italic, underlined, struck.", "Red big",
                                          QString::fromUtf8("Centred caf\u00e9 costs 5 \u20ac"), "First item",
                                          "Second item", "Right blue"}));

  // FormatOf samples one character, so ", struck" and " and" test the comma or space just after a
  // formatted run, showing that the format ended there.
  const QTextCharFormat plain = FormatOf(doc, "Plain");
  EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"Arial"});
  EXPECT_EQ(plain.fontPointSize(), 11.0);
  EXPECT_EQ(plain.fontWeight(), QFont::Normal);
  EXPECT_FALSE(plain.fontItalic());
  EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(FormatOf(doc, "bold").fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatOf(doc, " and").fontWeight(), QFont::Normal);
  EXPECT_TRUE(FormatOf(doc, "italic").fontItalic());
  EXPECT_TRUE(FormatOf(doc, "underlined").fontUnderline());
  EXPECT_FALSE(FormatOf(doc, ", struck").fontUnderline());
  EXPECT_TRUE(FormatOf(doc, "struck").fontStrikeOut());

  const QTextCharFormat red = FormatOf(doc, "Red big");
  EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(red.fontPointSize(), 16.0);
  EXPECT_EQ(FormatOf(doc, "Right blue").foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatOf(doc, "Centred").fontPointSize(), 11.0);

  EXPECT_EQ(Block(doc, 0).blockFormat().bottomMargin(), 200 / kRtfTwipsPerPixel);
  EXPECT_EQ(Block(doc, 2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(Block(doc, 5).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  const QTextList* list = Block(doc, 3).textList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
  // Both items belong to one QTextList, not two one-item lists.
  EXPECT_EQ(Block(doc, 4).textList(), list);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(Block(doc, 2).textList(), nullptr);
  EXPECT_EQ(Block(doc, 5).textList(), nullptr);
  // The bullet's paragraph marker is not text.
  EXPECT_FALSE(doc.toRawText().contains(QChar(0xB7)));
}

TEST(Rtf, WordProcessorFixtureLoadsListsFieldsAndIndents) {
  QTextDocument doc;
  ASSERT_TRUE(RtfToDocument(test::kWordRtf, doc));
  EXPECT_EQ(BlockTexts(doc),
            (QStringList{"Word heading", "Bullet one", "Bullet two", "Numbered one", "link text and tail"}));
  const QTextCharFormat heading = FormatOf(doc, "Word heading");
  EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList{"Calibri"});
  EXPECT_EQ(heading.fontPointSize(), 14.0);
  EXPECT_EQ(heading.foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatOf(doc, "Bullet one").fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(FormatOf(doc, "Bullet one").fontPointSize(), 12.0);

  const QTextList* bullets = Block(doc, 1).textList();
  ASSERT_NE(bullets, nullptr);
  EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(bullets->format().indent(), 1);
  EXPECT_EQ(Block(doc, 2).textList(), bullets);
  const QTextList* numbers = Block(doc, 3).textList();
  ASSERT_NE(numbers, nullptr);
  EXPECT_NE(numbers, bullets);
  EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
  EXPECT_EQ(Block(doc, 0).textList(), nullptr);
  EXPECT_EQ(Block(doc, 4).textList(), nullptr);

  const QTextBlockFormat last = Block(doc, 4).blockFormat();
  EXPECT_EQ(last.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  // The fixture's twip values divide by 15 to these pixels, e.g. 360 / 15 = 24.
  EXPECT_EQ(last.leftMargin(), 24.0);   // \li360
  EXPECT_EQ(last.rightMargin(), 48.0);  // \ri720
  EXPECT_EQ(last.topMargin(), 8.0);     // \sb120
  EXPECT_EQ(last.bottomMargin(), 16.0); // \sa240
  const QTextCharFormat link = FormatOf(doc, "link text");
  EXPECT_TRUE(link.fontUnderline());
  EXPECT_EQ(link.foreground().color(), QColor(0, 0, 255));
  EXPECT_FALSE(FormatOf(doc, " and").fontUnderline());
  // Style sheet, information, field instructions, bookmarks and theme data are no text.
  for (const char* hidden : {"Normal", "Sample", "HYPERLINK", "here", "504b"})
    EXPECT_FALSE(doc.toPlainText().contains(hidden)) << hidden;
}

TEST(Rtf, HexBytesDecodeThroughTheFontsCodePages) {
  QTextDocument doc;
  ASSERT_TRUE(RtfToDocument(test::kCodePagesRtf, doc));
  EXPECT_EQ(doc.toPlainText(),
            QString::fromUtf8("\u0160\u010d\u0159 \u041f\u0440\u0438\u0432\u0435\u0442 \u03b1\u03b2 "
                              "\u011e\u015f \u0104\u017e \u20ac\u0153"));
  EXPECT_EQ(FormatOf(doc, QString::fromUtf8("\u041f")).fontFamilies().toStringList(), QStringList{"Arial CYR"});
}

TEST(Rtf, DocumentCodePageAppliesToDefaultCharsetFonts) {
  // Each case gives RTF and the text it must read as. The document's \ansicpg decodes text in
  // fonts whose charset names no code page of its own: no \fcharset, \fcharset1 and the symbol
  // charset 2 all use it here, while \fcharset0 means 1252. A missing or unknown \ansicpg falls
  // back to 1252, and a raw byte above 0x7F decodes like an escaped one.
  const std::pair<const char*, const char*> cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'cf\\'f0}", "\u041f\u0440"},
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'cf}", "\u041f"},
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'e9}", "\u00e9"},  // ANSI is 1252
      {"{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0 \\'e1}", "\u03b1"},
      {"{\\rtf1\\ansi\\ansicpg1254 \\'d0}", "\u011e"},
      {"{\\rtf1\\ansi\\ansicpg1257 \\'c0}", "\u0104"},
      {"{\\rtf1\\ansi\\ansicpg1252 \\'e9\\'80\\'9f}", "\u00e9\u20ac\u0178"},
      {"{\\rtf1\\ansi \\'e9}", "\u00e9"},                        // no \ansicpg: 1252
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0\\cpg1250 A;}}\\f0 \\'8a}", "\u0160"},
      {"{\\rtf1\\ansi\\ansicpg99999 \\'e9}", "\u00e9"},          // unknown: 1252
      {"{\\rtf1\\ansi caf\xe9}", "caf\u00e9"},                   // an unescaped byte
  };
  for (const auto& [rtf, text] : cases) {
    QTextDocument doc;
    EXPECT_TRUE(RtfToDocument(rtf, doc)) << rtf;
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(text)) << rtf;
  }
}

TEST(Rtf, DoubleByteCodePagesDecodeInPairs) {
  // Only some Qt builds can convert code page 932, so the test is skipped there rather than
  // failed.
  if (!QStringDecoder("cp932").isValid()) GTEST_SKIP() << "this Qt has no converter for code page 932";
  QTextDocument doc;
  // \'82\'a0 and \'93\'fa each form one two-byte character, so lead and trail bytes from separate
  // escapes must be joined before decoding; the single byte ! follows.
  EXPECT_TRUE(RtfToDocument("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 Mincho;}}"
                            "\\f0 \\'82\\'a0\\'93\\'fa!}",
                            doc));
  EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("\u3042\u65e5!"));
}

TEST(Rtf, UnicodeEscapesAndTheirFallbacks) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\uc1\\u8364?", "\u20ac"},
      {"\\u-10179?\\u-8704?", "\U0001F600"},  // a surrogate pair as two negative units
      {"\\uc2\\u233\\'3f\\'3fx", "\u00e9x"},
      {"\\uc0\\u233 x", "\u00e9x"},
      {"\\u233\\'e9x", "\u00e9x"},             // the \'e9 is the fallback, skipped
      {"{\\uc3\\u233}abc", "\u00e9abc"},        // a group end stops the skipping
      {"\\uc1{\\uc2\\u233??}?x", "\u00e9?x"},  // \uc belongs to its group
      {"\\u-3913?", "\uf0b7"},
      {"\\u70000?x", "\ufffdx"},
      {"\\u-10179?x", "\ufffdx"},             // a lone surrogate
      {"a\\~b\\_c\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote",
       "a\u00a0b\u2011c\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
      {"\\{x\\}\\\\", "{x}\\"},
      {"a\\line b\\tab c", "a\u2028b\tc"},
      {"a{\\v hidden}b", "ab"},
  };
  for (const auto& [body, text] : cases) {
    QTextDocument doc;
    EXPECT_TRUE(RtfToDocument(Rtf(body), doc)) << body;
    // toRawText keeps U+00A0 and U+2028 as they are, where toPlainText would turn them into a
    // space and a newline.
    EXPECT_EQ(doc.toRawText(), QString::fromUtf8(text)) << body;
  }
}

TEST(Rtf, PlainTextOfRtf) {
  EXPECT_EQ(RtfToPlainText(test::kWordPadRtf),
            QString::fromUtf8("Plain bold and italic, underlined, struck.\nRed big\nCentred caf\u00e9 costs 5 "
                              "\u20ac\nFirst item\nSecond item\nRight blue"));
  // \line and \par both become newlines, and the trailing \par adds none.
  EXPECT_EQ(RtfToPlainText(Rtf("one\\line two\\par three\\par")), "one\ntwo\nthree");
  // Bytes that are not RTF come out as text: valid UTF-8 decodes as UTF-8, while the lone 0xE9
  // below, which is not valid UTF-8, decodes as code page 1252.
  EXPECT_EQ(RtfToPlainText("not rich \xc3\xa9"), QString::fromUtf8("not rich \u00e9"));
  EXPECT_EQ(RtfToPlainText("cp1252 \xe9"), QString::fromUtf8("cp1252 \u00e9"));
  EXPECT_EQ(RtfToPlainText(QByteArray()), QString());
}

// Document -> RTF -> document shows the same, and writing the second document gives the
// same bytes again.
void ExpectRoundTrip(const QTextDocument& original, const char* what) {
  const QByteArray rtf = DocumentToRtf(original);
  QTextDocument back;
  // Dump resolves unset properties against the default font, so both documents need the same one.
  back.setDefaultFont(original.defaultFont());
  ASSERT_TRUE(RtfToDocument(rtf, back)) << what << "\n" << rtf.toStdString();
  EXPECT_EQ(Dump(back).toStdString(), Dump(original).toStdString()) << what << "\n" << rtf.toStdString();
  // The second write must match the first byte for byte, so after one round trip the writer's
  // output no longer changes.
  EXPECT_EQ(DocumentToRtf(back), rtf) << what;
}

TEST(Rtf, OurOutputReadsBackToTheSameDocument) {
  const std::pair<const char*, const char*> fixtures[] = {
      {"small editor", test::kWordPadRtf},
      {"word processor", test::kWordRtf},
      {"code pages", test::kCodePagesRtf},
      {"unmodelled", test::kUnmodelledRtf},
  };
  for (const auto& [what, rtf] : fixtures) {
    QTextDocument doc;
    ASSERT_TRUE(RtfToDocument(rtf, doc)) << what;
    ExpectRoundTrip(doc, what);
  }
  QTextDocument edited;
  BuildEditedDocument(edited);
  ExpectRoundTrip(edited, "edited");
  QTextDocument empty;
  // An empty document must survive the round trip as well.
  ExpectRoundTrip(empty, "empty");
}

TEST(Rtf, EditedDocumentKeepsListsAndEscapes) {
  QTextDocument doc;
  BuildEditedDocument(doc);
  QTextDocument back;
  ASSERT_TRUE(RtfToDocument(DocumentToRtf(doc), back));
  EXPECT_EQ(back.toRawText(), doc.toRawText());
  // Blocks 3 and 4 are Bullet two and Nested; the nested item must keep indent 2 in a list of its
  // own.
  const QTextList* nested = Block(back, 4).textList();
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->format().indent(), 2);
  EXPECT_NE(nested, Block(back, 3).textList());
  EXPECT_EQ(Block(back, 5).textList()->format().style(), QTextListFormat::ListUpperRoman);
  // Block 6 is Number two, the Roman list's second item.
  EXPECT_EQ(Block(back, 5).textList()->itemText(Block(back, 6)), "II.");
}

TEST(Rtf, WriterUsesTheRichEditShape) {
  TKvFont font;
  font.Name = "Tahoma";
  font.Size = 8;
  font.Color = clRed;
  // \fs counts half-points, so size 8 writes \fs16 and size 12 below writes \fs24. The colour
  // table starts with an empty entry, so red is \cf1, and each line of the text ends with \par.
  EXPECT_EQ(PlainTextToRtf("Hello\r\nWorld", &font),
            QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
                       "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                       "\\viewkind4\\uc1\\pard\\f0\\fs16\\cf1 Hello\\par\r\nWorld\\par\r\n}\r\n"));
  font.Color = clWindowText;  // system colours stay "auto"
  font.Style = fsBold | fsUnderline;
  font.Size = 12;
  EXPECT_EQ(PlainTextToRtf("x", &font),
            QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
                       "\\viewkind4\\uc1\\pard\\f0\\fs24\\b\\ul x\\par\r\n}\r\n"));

  QTextDocument doc;
  doc.setDefaultFont(QFont("Tahoma", 8));
  doc.setPlainText(QString::fromUtf8(" caf\u00e9 \u20ac\U0001F600\u0416 {a}\\b"));
  const QByteArray rtf = DocumentToRtf(doc);
  EXPECT_TRUE(rtf.contains("\\fs16  caf\\'e9 \\'80\\u-10179?\\u-8704?\\u1046? \\{a\\}\\\\b\\par")) << rtf.toStdString();
}

TEST(Rtf, BulletsAreWrittenAsParagraphNumbering) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);
  c.createList(bullets);
  c.insertText("One");
  c.insertBlock();
  c.insertText("Two");
  const QByteArray rtf = DocumentToRtf(doc);
  // The bullet is written in the older paragraph-numbering form: a Symbol font entry in the font
  // table, \pntext carrying the bullet as visible text for readers that ignore \pn, and the \*\pn
  // group describing it for readers that handle it.
  EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset2 Symbol;}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                           "\\fi-360\\li600"))
      << rtf.toStdString();
  // The second item repeats only the \pntext group; the paragraph properties carry over from the
  // first.
  EXPECT_TRUE(rtf.contains("\\par\r\n{\\pntext\\f1\\'B7\\tab}Two\\par")) << rtf.toStdString();
}

// Another program's reading of our output: unrtf's plain text (Latin-1, with '?' for
// what Latin-1 lacks) or its HTML (numeric character references for everything else).
QByteArray RunUnrtf(const QByteArray& rtf, const char* mode, QString* errors) {
  // Writes the RTF into a temporary directory, removed when dir goes out of scope, and runs unrtf
  // on it in the given mode. An empty result means the write failed, or unrtf did not finish
  // within 30 seconds, crashed or exited non-zero; its standard error goes to *errors for the
  // failure message.
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.rtf");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) return QByteArray();
  file.close();
  QProcess unrtf;
  unrtf.start("unrtf", {QString::fromLatin1(mode), path});
  const bool finished = unrtf.waitForFinished(30000);
  *errors = QString::fromLocal8Bit(unrtf.readAllStandardError());
  if (!finished || unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0) return QByteArray();
  return unrtf.readAllStandardOutput();
}

// Every word of `words` that passes `wanted` occurs in `text`, in order; returns how
// many were looked for.
int ExpectWordsInOrder(const QStringList& words, const QString& text, const std::function<bool(const QString&)>& wanted,
                        const std::string& what) {
  // Each search starts after the previous match, which enforces the order; a missing word leaves
  // the start where it was, so later words are still checked.
  qsizetype from = 0;
  int checked = 0;
  for (const QString& w : words) {
    if (!wanted(w)) continue;
    ++checked;
    const qsizetype at = text.indexOf(w, from);
    EXPECT_GE(at, 0) << what << ": \"" << w.toStdString() << "\" missing from\n" << text.toStdString();
    if (at >= 0) from = at + w.size();
  }
  return checked;
}

TEST(Rtf, AnotherReaderGetsTheSameText) {
  // Without unrtf the test fails rather than skips, so this check cannot drop out unnoticed.
  ASSERT_FALSE(QStandardPaths::findExecutable("unrtf").isEmpty()) << "unrtf is missing: run scripts/install-deps.sh";
  QTextDocument small, word, pages, edited;
  ASSERT_TRUE(RtfToDocument(test::kWordPadRtf, small));
  ASSERT_TRUE(RtfToDocument(test::kWordRtf, word));
  ASSERT_TRUE(RtfToDocument(test::kCodePagesRtf, pages));
  BuildEditedDocument(edited);
  for (const auto& [what, doc] : {std::pair{"small editor", &small}, std::pair{"word processor", &word},
                                  std::pair{"code pages", &pages}, std::pair{"edited", &edited}}) {
    const QByteArray rtf = DocumentToRtf(*doc);
    // Splitting on runs of non-word characters with Unicode properties keeps Cyrillic, Greek and
    // other letters inside their words.
    const QStringList words = doc->toPlainText().split(
        QRegularExpression("\\W+", QRegularExpression::UseUnicodePropertiesOption), Qt::SkipEmptyParts);
    ASSERT_FALSE(words.isEmpty()) << what;

    QString errors;
    const QByteArray text = RunUnrtf(rtf, "--text", &errors);
    ASSERT_FALSE(text.isEmpty()) << what << ": " << errors.toStdString();
    // unrtf's text mode writes Latin-1 with ? for every other character, so only words wholly
    // within U+0000 to U+00FF can be looked for there.
    const auto latin1 = [](const QString& w) {
      return std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    };
    // Only the code pages fixture has no Latin-1 word at all.
    const int latinWords = ExpectWordsInOrder(words, QString::fromLatin1(text), latin1, std::string(what) + " (text)");
    // For every other fixture a count of zero would mean the text check looked at nothing.
    EXPECT_EQ(latinWords > 0, std::string(what) != "code pages") << what;

    const QByteArray html = RunUnrtf(rtf, "--html", &errors);
    ASSERT_FALSE(html.isEmpty()) << what << ": " << errors.toStdString();
    QTextDocument shown;
    // setHtml resolves the numeric character references, so every word, whatever its script, must
    // be found.
    shown.setHtml(QString::fromUtf8(html));
    EXPECT_EQ(ExpectWordsInOrder(words, shown.toPlainText(), [](const QString&) { return true; },
                                 std::string(what) + " (html)"),
              words.size());
  }
}

TEST(Rtf, MalformedInputNeverBreaksTheReader) {
  // Deep nesting and a 100,000-letter control word check that neither depth nor length stops the
  // reader; the deep text is dropped while the text on both sides is kept.
  const QByteArray deep = "{\\rtf1 before" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + " after}";
  const QByteArray longWord = "{\\rtf1 \\" + QByteArray(100000, 'a') + " text}";
  struct Case {
    const char* what;
    QByteArray rtf;
    bool ok;
    const char* contains;
    const char* absent;
  };
  const Case cases[] = {
      {"empty", "", false, "", "x"},
      {"header only", "{\\rtf", false, "", "x"},
      {"unclosed group", "{\\rtf1 abc", false, "abc", "x"},
      {"unclosed inner groups", "{\\rtf1 {{{ abc }", false, "abc", "x"},
      {"text after the end", "{\\rtf1 a}}}} more", true, "a", "more"},
      {"hex cut after the quote", "{\\rtf1 x\\'", false, "x", "?"},
      {"hex cut after one digit", "{\\rtf1 x\\'e", false, "x", "?"},
      {"hex with non-hex digits", "{\\rtf1 x\\'zz y}", false, "xzz y", "?"},
      {"backslash at the end", "{\\rtf1 x\\", false, "x", "?"},
      {"huge \\u", "{\\rtf1 \\u99999999999999999999? ok}", true, "\ufffd ok", "?"},
      {"huge negative \\u", "{\\rtf1 \\u-99999999999? ok}", true, "\ufffd ok", "?"},
      {"huge sizes and indents", "{\\rtf1 \\fs99999999999\\li-99999999999\\fi88888888888 big}", true, "big", "?"},
      {"huge \\uc", "{\\rtf1\\uc2147483647\\u65 abc}", true, "A", "abc"},
      {"huge \\bin", "{\\rtf1 a\\bin999999 xyz}", false, "a", "xyz"},
      {"negative \\bin", "{\\rtf1 a\\bin-5 xyz}", false, "a", "xyz"},
      {"\\bin hides braces", "{\\rtf1 a\\bin3 {{{b}", true, "ab", "{"},
      {"100000 nested groups", deep, false, "before after", "deep"},
      {"very long control word", longWord, true, "text", "a"},
      {"unclosed font table", "{\\rtf1 {\\fonttbl{\\f0 Arial", false, "", "Arial"},
      {"colour components out of range", "{\\rtf1{\\colortbl;\\red999\\green-5\\blue2;}\\cf1 x \\cf99999 y}", true, "x y",
       "?"},
      {"list override without tables", "{\\rtf1 \\ls5\\ilvl99 item\\par}", true, "item", "?"},
      {"nul bytes", QByteArray("{\\rtf1 a\0b}", 11), true, "ab", "?"},
      {"unknown optional destination", "{\\rtf1 a{\\*\\foo skipped {\\b deeper}}b}", true, "ab", "skipped"},
      {"\\* not at a group start", "{\\rtf1 a\\*\\foo b}", true, "ab", "?"},
      {"unknown plain destination", "{\\rtf1 a{\\foo shown}b}", true, "ashownb", "?"},
      {"stray closing brace in a destination", "{\\rtf1{\\*\\foo }}} x}", true, "", "x"},
      {"many font entries", "{\\rtf1{\\fonttbl" + QByteArray("{\\f2147483647\\fcharset999 ;}").repeated(2000) + "}x}",
       true, "x", "?"},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    EXPECT_EQ(RtfToDocument(c.rtf, doc), c.ok) << c.what;
    const QString text = doc.toRawText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << c.what << ": " << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << c.what << ": " << text.toStdString();
    // Whatever was read, our output of it is well-formed and says the same.
    QTextDocument back;
    EXPECT_TRUE(RtfToDocument(DocumentToRtf(doc), back)) << c.what;
    EXPECT_EQ(back.toRawText(), text) << c.what;
  }
  const QTextList* list = nullptr;
  QTextDocument doc;
  // The return value was checked in the table; here only the list made from the out-of-range \ilvl
  // matters.
  RtfToDocument("{\\rtf1 \\ls5\\ilvl99 item\\par}", doc);
  list = doc.begin().textList();
  ASSERT_NE(list, nullptr);
  // A \ls with no list tables falls back to a disc bullet.
  EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(list->format().indent(), 9);  // the deepest level there is
}

TEST(Rtf, EveryParagraphOfALongListIsABullet) {
  // The \pn bullet is set once after \pard; each later \par keeps the paragraph properties, so all
  // 1500 items stay bullets although only their \pntext groups repeat. The closing \pard ends the
  // list.
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard{\\pntext\\f1\\'B7\\tab}"
                   "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li600 ";
  for (int i = 0; i < 1500; ++i) rtf += "{\\pntext\\f1\\'B7\\tab}item " + QByteArray::number(i) + "\\par\r\n";
  rtf += "\\pard after\\par}";
  QTextDocument doc;
  ASSERT_TRUE(RtfToDocument(rtf, doc));
  // 1500 items plus the after paragraph; the \pntext bullets add no blocks and no text.
  ASSERT_EQ(doc.blockCount(), 1501);
  // The loop stops at block 1500, the after paragraph, which is checked separately below.
  for (QTextBlock b = doc.begin(); b.blockNumber() < 1500; b = b.next()) {
    ASSERT_NE(b.textList(), nullptr) << b.blockNumber();
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(b.textList()->format().indent(), 1);
    EXPECT_EQ(b.text(), "item " + QString::number(b.blockNumber()));
  }
  EXPECT_EQ(doc.lastBlock().textList(), nullptr);
}

TEST(Rtf, LoadingIsNotAnUndoStep) {
  QTextDocument doc;
  // Text is placed first, so the load replaces an existing document, the case where an undo step
  // could appear.
  doc.setPlainText("before");
  ASSERT_TRUE(RtfToDocument(test::kWordPadRtf, doc));
  // Undo stays enabled after loading, yet there is nothing to undo.
  EXPECT_TRUE(doc.isUndoRedoEnabled());
  EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RichTextValue, UneditedValueSavesTheLoadedBytes) {
  const QByteArray stored = test::kUnmodelledRtf;
  TRichTextValue value;
  // SetFromStored keeps the bytes, and Stored returns them untouched until the value is marked
  // edited.
  value.SetFromStored(stored);
  QTextDocument doc;
  ASSERT_TRUE(value.ToDocument(doc));
  EXPECT_EQ(doc.toPlainText(), "Text after");
  EXPECT_FALSE(value.IsEdited());
  EXPECT_EQ(value.Stored(), stored);  // picture, style sheet and info are kept
  // Re-encoding would not keep them: that is why an unedited value is never re-encoded.
  EXPECT_FALSE(DocumentToRtf(doc).contains("pngblip"));

  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  c.insertText(" edited");
  // MarkEdited re-encodes the document, so Stored becomes DocumentToRtf's output and PlainText
  // follows the edit.
  value.MarkEdited(doc);
  EXPECT_TRUE(value.IsEdited());
  EXPECT_NE(value.Stored(), stored);
  EXPECT_EQ(value.Stored(), DocumentToRtf(doc));
  EXPECT_EQ(value.PlainText(), "Text after edited");

  // Setting stored bytes again drops the edited state.
  value.SetFromStored(stored);
  EXPECT_FALSE(value.IsEdited());
  EXPECT_EQ(value.Stored(), stored);
}

TEST(RichTextValue, PlainBytesLoadAsTextAndSaveUnchanged) {
  // Bytes not starting with {\rtf load as plain text and save back byte for byte: UTF-8, code page
  // 1252, empty input, and an RTF header placed after a space.
  const std::pair<QByteArray, const char*> cases[] = {
      {"plain caf\xc3\xa9\nline two", "plain caf\u00e9\nline two"},
      {"cp1252 caf\xe9", "cp1252 caf\u00e9"},
      {"", ""},
      {" {\\rtf1 not at the start}", " {\\rtf1 not at the start}"},
  };
  for (const auto& [bytes, text] : cases) {
    const TRichTextValue value(bytes);
    QTextDocument doc;
    EXPECT_TRUE(value.ToDocument(doc));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(text));
    EXPECT_EQ(value.Stored(), bytes);
    EXPECT_EQ(value.IsRtf(), false);
    // The value counts as empty exactly when its bytes are empty.
    EXPECT_EQ(value.IsEmpty(), bytes.isEmpty());
  }
}

TEST(RichTextValue, PlainTextReplacesTheValue) {
  TRichTextValue value(test::kWordPadRtf);
  TKvFont font;
  font.Size = 10;
  // SetPlainText replaces the value with RTF written from the text and the font, and marks it as
  // edited.
  value.SetPlainText("new\ntext", &font);
  EXPECT_TRUE(value.IsEdited());
  EXPECT_TRUE(value.IsRtf());
  EXPECT_EQ(value.PlainText(), "new\ntext");
  QTextDocument doc;
  ASSERT_TRUE(value.ToDocument(doc));
  EXPECT_EQ(FormatOf(doc, "new").fontPointSize(), 10.0);
  // Only Size was set on the font, yet the family reads back as Tahoma.
  EXPECT_EQ(FormatOf(doc, "new").fontFamilies().toStringList(), QStringList{"Tahoma"});
  // Clear empties the value and drops the edited state.
  value.Clear();
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_FALSE(value.IsEdited());
}

}  // namespace
}  // namespace ovaro

// The RTF writer: the shape the rich edit control writes (RTF 1, \ansicpg1252, a font
// table, an optional colour table, \viewkind4\uc1, then \pard and the paragraphs), with
// formatting written as changes from the previous run so that ordinary documents stay
// small and readable by any word processor.
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "font.h"
#include "rtf.h"
#include "rtf_code_page.h"

namespace ovaro {

namespace {

constexpr int kListHangTwips = -360;  // the bullet hangs a quarter inch into the margin
constexpr int kMaxTwips = 31680;

// The character formatting of one run, compared field by field with the previous run so that only
// the differences are written. Font and colour are indexes into the font and colour tables.
// Vertical is 0 for normal, 1 for superscript and 2 for subscript.
struct TRunFormat {
  int font = -1;  // -1: not written yet, forces \f and \fs on the first run
  int halfPoints = -1;
  int color = 0;
  int background = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  uint8_t vertical = 0;

  bool operator==(const TRunFormat&) const = default;
};

// Paragraph formatting in twips (li, ri, fi, sb, sa). Align is 0 for left, 1 for centre, 2 for
// right and 3 for justified, which matches the order of the kAlign table in WriteParagraphFormat.
struct TParaFormat {
  uint8_t align = 0;
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
  int listStyle = 0;  // a QTextListFormat::Style; 0 for no list
  int listLevel = 0;

  bool operator==(const TParaFormat&) const = default;
};

// Rounds before clamping, and turns NaN or infinity into 0, so any margin the document holds
// becomes a bounded integer for a control word.
int Twips(double pixels) {
  const double t = std::round(pixels * kRtfTwipsPerPixel);
  if (!std::isfinite(t)) return 0;
  return int(std::clamp(t, double(-kMaxTwips), double(kMaxTwips)));
}

bool IsBulletStyle(int style) {
  return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
         style == QTextListFormat::ListSquare;
}

const char* PnNumberWord(int style) {
  switch (style) {
    case QTextListFormat::ListLowerAlpha: return "pnlcltr";
    case QTextListFormat::ListUpperAlpha: return "pnucltr";
    case QTextListFormat::ListLowerRoman: return "pnlcrm";
    case QTextListFormat::ListUpperRoman: return "pnucrm";
    default: return "pndec";
  }
}

class TRtfWriter {
 public:
  explicit TRtfWriter(const QTextDocument& doc) : doc_(doc), defaultFont_(doc.defaultFont()) {
    const QString family = defaultFont_.family();
    // The default family is registered first, so it takes index 0. Both \deff0 in the header and
    // the font 0 of runs without a family refer to it.
    FontIndex(family.isEmpty() ? QStringLiteral("Tahoma") : family);  // \deff0
    // pointSizeF is not positive when the default font is sized in pixels; 24 half-points is used
    // then.
    defaultHalfPoints_ = defaultFont_.pointSizeF() > 0 ? HalfPoints(defaultFont_.pointSizeF()) : 24;
  }

  // Builds the body first, because the font and colour tables only fill up while runs are
  // converted; the header with both tables is then put in front of the body.
  QByteArray Write() {
    bool first = true;
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      WriteParagraphFormat(block, first);
      bool wroteRun = false;
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        WriteRunFormat(RunOf(fragment.charFormat()));
        Text(fragment.text());
        wroteRun = true;
      }
      if (!wroteRun) WriteRunFormat(RunOf(block.charFormat()));  // an empty line keeps its size
      Word("par");
      Raw("\r\n");
      first = false;
    }

    QByteArray out;
    out.reserve(body_.size() + 256);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
      // Only the entry SymbolFont added gets charset 2; every other font is written with charset
      // 0.
      const bool symbol = symbolFont_ == int(i);
      out += "{\\f" + QByteArray::number(qulonglong(i)) + (symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
      QByteArray name;
      AppendText(name, fonts_[i], false);
      out += name + ";}";
    }
    out += "}\r\n";
    if (!colors_.empty()) {
      // The empty entry before the first semicolon is colour 0, the reader's automatic colour,
      // which is why ColorIndex numbers colours from 1.
      out += "{\\colortbl ;";
      for (const QRgb c : colors_)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
               QByteArray::number(qBlue(c)) + ";";
      out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += body_;
    out += "}\r\n";
    return out;
  }

 private:
  // For example 10.5 points gives 21, and 0.2 points rounds to 0 and is raised to 1; NaN or
  // infinity falls back to 24.
  static int HalfPoints(double points) {
    const double h = std::round(points * 2);
    return std::isfinite(h) ? int(std::clamp(h, 1.0, 3276.0)) : 24;
  }

  // Returns the existing index for a family seen before, so each distinct name appears once in the
  // table; names that differ only by a semicolon share one entry.
  int FontIndex(const QString& family) {
    QString name = family;
    name.remove(u';');  // the table's separator cannot be part of a name
    const auto it = fontIndex_.constFind(name);
    if (it != fontIndex_.constEnd()) return *it;
    fonts_.push_back(name);
    fontIndex_.insert(name, int(fonts_.size() - 1));
    return int(fonts_.size() - 1);
  }

  // Added on first use and kept out of fontIndex_, so a Symbol entry only appears once a bullet is
  // written and stays apart from a document family of the same name.
  int SymbolFont() {
    if (symbolFont_ < 0) {
      fonts_.push_back(QStringLiteral("Symbol"));
      symbolFont_ = int(fonts_.size() - 1);
    }
    return symbolFont_;
  }

  int ColorIndex(const QColor& color) {
    // Alpha is masked off, so colours that differ only in transparency share one table entry.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    const auto it = colorIndex_.constFind(rgb);
    if (it != colorIndex_.constEnd()) return *it;
    colors_.push_back(rgb);
    colorIndex_.insert(rgb, int(colors_.size()));  // index 0 is "auto"
    return int(colors_.size());
  }

  TRunFormat RunOf(const QTextCharFormat& f) {
    TRunFormat r;
    QString family;
    if (f.hasProperty(QTextFormat::FontFamilies)) {
      const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
      if (!families.isEmpty()) family = families.first();
    }
    if (family.isEmpty() && f.hasProperty(QTextFormat::FontFamily)) family = f.property(QTextFormat::FontFamily).toString();
    // FontFamilies is tried before FontFamily; with neither, the run uses font 0, the default
    // family.
    r.font = family.isEmpty() ? 0 : FontIndex(family);
    // Example: a 16 pixel size becomes 16 * 72 / 96 = 12 points, written as \fs24; with no size at
    // all the run takes the document default.
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
      r.halfPoints = HalfPoints(f.fontPointSize());
    else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
      r.halfPoints = HalfPoints(f.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0);
    else
      r.halfPoints = defaultHalfPoints_;
    // Properties the run does not set fall back to the default font, so a bold default font writes
    // \b on the first run.
    r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : defaultFont_.bold();
    r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : defaultFont_.italic();
    r.underline = (f.hasProperty(QTextFormat::FontUnderline) || f.hasProperty(QTextFormat::TextUnderlineStyle))
                      ? f.fontUnderline()
                      : defaultFont_.underline();
    r.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : defaultFont_.strikeOut();
    // Colours left unset, or set with no brush, stay 0 and are written as the automatic colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
      r.color = ColorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
      r.background = ColorIndex(f.background().color());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) r.vertical = 1;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) r.vertical = 2;
    return r;
  }

  TParaFormat ParaOf(const QTextBlock& block) const {
    const QTextBlockFormat bf = block.blockFormat();
    TParaFormat p;
    const Qt::Alignment h = bf.alignment() & Qt::AlignHorizontal_Mask;
    // Justify is tested first; any other alignment keeps 0, left.
    if (h & Qt::AlignJustify) p.align = 3;
    else if (h & Qt::AlignHCenter) p.align = 1;
    else if (h & Qt::AlignRight) p.align = 2;
    const double indentWidth = doc_.indentWidth();
    double left = bf.leftMargin();
    if (const QTextList* list = block.textList()) {
      p.listStyle = list->format().style();
      // A list indent of 1 is level 0, and levels are clamped to 0..8. Each level adds one
      // indentWidth to the left margin, so level 0 is already one indentWidth in.
      p.listLevel = std::clamp(list->format().indent() - 1, 0, 8);
      left += indentWidth * (p.listLevel + 1);
      // Inside a list the block's own text indent is ignored in favour of the fixed hang.
      p.fi = kListHangTwips;
    } else {
      left += indentWidth * std::clamp(bf.indent(), 0, 64);
      p.fi = Twips(bf.textIndent());
    }
    p.li = Twips(left);
    p.ri = Twips(bf.rightMargin());
    // Negative spacing before or after is written as none.
    p.sb = std::max(0, Twips(bf.topMargin()));
    p.sa = std::max(0, Twips(bf.bottomMargin()));
    return p;
  }

  void WriteParagraphFormat(const QTextBlock& block, bool first) {
    const TParaFormat p = ParaOf(block);
    // When nothing changed, \pard is not written and the reader keeps the previous paragraph's
    // properties; the control words below are then skipped too.
    const bool changed = first || !(p == para_);
    if (changed) Word("pard");
    // The marker text goes out for every list paragraph, since each item has its own number; the
    // \pn description goes out only after a \pard.
    if (p.listStyle != 0) {
      // The rendered marker, for readers that do not number paragraphs themselves.
      const bool bullet = IsBulletStyle(p.listStyle);
      Raw("{");
      Word("pntext");
      if (bullet) {
        Word("f", SymbolFont());
        Raw("\\'B7");
      } else {
        Word("f", 0);
        // Numbered items write the text QTextList renders for this block, in font 0.
        Text(block.textList()->itemText(block));
      }
      Word("tab");
      Raw("}");
      if (changed) {
        Raw("{\\*");
        Word("pn");
        if (bullet) {
          Word("pnlvlblt");
          Word("pnf", SymbolFont());
          Word("pnindent", 0);
          Raw("{");
          Word("pntxtb");
          Raw("\\'B7}");
        } else {
          Word("pnlvlbody");
          Word("pnf", 0);
          Word("pnindent", 0);
          Word("pnstart", 1);
          Word(PnNumberWord(p.listStyle));
          Raw("{");
          Word("pntxta");
          Text(u".");
          Raw("}");
        }
        Raw("}");
        // Nested levels: our reader takes the level from here, others from the indent.
        if (p.listLevel > 0) Word("ilvl", p.listLevel);
      }
    }
    if (changed) {
      static const char* const kAlign[] = {nullptr, "qc", "qr", "qj"};
      // Each field is compared with the zero that \pard restores, not with the previous paragraph.
      if (p.align != 0) Word(kAlign[p.align]);
      if (p.fi != 0) Word("fi", p.fi);
      if (p.li != 0) Word("li", p.li);
      if (p.ri != 0) Word("ri", p.ri);
      if (p.sb != 0) Word("sb", p.sb);
      if (p.sa != 0) Word("sa", p.sa);
    }
    para_ = p;
  }

  // Compares with the previous run across paragraph boundaries as well. run_ starts with font and
  // size -1, so the first run always writes \f and \fs, while the other fields start at the
  // reader's defaults.
  void WriteRunFormat(const TRunFormat& r) {
    if (r.font != run_.font) Word("f", r.font);
    if (r.halfPoints != run_.halfPoints) Word("fs", r.halfPoints);
    if (r.bold != run_.bold) Word(r.bold ? "b" : "b0");
    if (r.italic != run_.italic) Word(r.italic ? "i" : "i0");
    if (r.underline != run_.underline) Word(r.underline ? "ul" : "ulnone");
    if (r.strike != run_.strike) Word(r.strike ? "strike" : "strike0");
    if (r.vertical != run_.vertical) Word(r.vertical == 1 ? "super" : r.vertical == 2 ? "sub" : "nosupersub");
    if (r.color != run_.color) Word("cf", r.color);
    if (r.background != run_.background) Word("highlight", r.background);
    run_ = r;
  }

  // Sets needSpace_ because a following letter or digit would otherwise merge into the control
  // word; for example \b followed by the text "1" would read as \b1.
  void Word(const char* word) {
    body_ += '\\';
    body_ += word;
    needSpace_ = true;
  }

  void Word(const char* word, int param) {
    body_ += '\\';
    body_ += word;
    body_ += QByteArray::number(param);
    needSpace_ = true;
  }

  // Every raw piece used here starts with a backslash, brace or line break, which ends a preceding
  // control word by itself, so no space is owed after it.
  void Raw(const char* text) {
    body_ += text;
    needSpace_ = false;
  }

  void Text(QStringView text) { needSpace_ = AppendText(body_, text, needSpace_); }

  // Appends text escaped for RTF; returns whether a control word ends the output (so the
  // next literal character needs a delimiting space).
  static bool AppendText(QByteArray& out, QStringView text, bool needSpace) {
    for (const QChar ch : text) {
      const char16_t u = ch.unicode();
      // Tab and U+2028 become control words and owe a space, just as Word does.
      if (u == u'\t') {
        out += "\\tab";
        needSpace = true;
        continue;
      }
      if (u == 0x2028) {
        out += "\\line";
        needSpace = true;
        continue;
      }
      // Structure the document keeps in its text (object anchors, frame marks) and
      // control characters are not text.
      if (u < 0x20 || u == 0x2029 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1) continue;
      if (u == u'\\' || u == u'{' || u == u'}') {
        out += '\\';
        out += char(u);
        needSpace = false;
        continue;
      }
      uint8_t byte = 0;
      // Only plain ASCII takes the pending space; every escape begins with a backslash and needs
      // none.
      if (u < 0x80) {
        if (needSpace) out += ' ';
        out += char(u);
        needSpace = false;
      } else if (EncodeCp1252(u, byte)) {
        static const char kHex[] = "0123456789abcdef";
        out += "\\'";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
        needSpace = false;
      } else {
        // \uN takes a signed 16-bit number; the '?' is the fallback \uc1 announces.
        out += "\\u" + QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)) + '?';
        needSpace = false;
      }
    }
    return needSpace;
  }

  const QTextDocument& doc_;
  const QFont defaultFont_;
  int defaultHalfPoints_ = 24;
  std::vector<QString> fonts_;
  QHash<QString, int> fontIndex_;
  int symbolFont_ = -1;
  std::vector<QRgb> colors_;
  QHash<QRgb, int> colorIndex_;
  QByteArray body_;
  bool needSpace_ = false;
  // The last written run and paragraph formats, which the next ones are compared against.
  TRunFormat run_;
  TParaFormat para_;
};

}  // namespace

QByteArray DocumentToRtf(const QTextDocument& doc) {
  TRtfWriter writer(doc);
  return writer.Write();
}

QByteArray PlainTextToRtf(const QString& text, const TKvFont* font) {
  // A null font means a default-constructed TKvFont.
  const TKvFont f = font ? *font : TKvFont{};
  QTextDocument doc;
  doc.setDefaultFont(f.ToQFont());
  QTextCharFormat format;
  // System colours follow the theme where the text is shown: written as "auto".
  if (!IsSystemColor(f.Color) && f.Color != clNone && f.Color != clDefault) format.setForeground(ToQColor(f.Color));
  QString lines = text;
  // CRLF is replaced before a lone CR, so one Windows line ending gives one line break, not two;
  // each \n then starts a new block when inserted.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QTextCursor cursor(&doc);
  // The block gets the same character format, so empty lines, which have no fragments, still carry
  // it into the RTF.
  cursor.setBlockCharFormat(format);
  cursor.insertText(lines, format);
  return DocumentToRtf(doc);
}

}  // namespace ovaro

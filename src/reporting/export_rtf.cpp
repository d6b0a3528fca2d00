/*
 * Builds an RTF document from each page's printed bands, with one positioned frame per text item.
 * TRtfTables numbers fonts and colours as the body is written. The body is therefore built first,
 * and the font and colour tables, which must come before it in the file, are added in front
 * afterwards.
 */
#include "reporting/export_rtf.h"

#include <QIODevice>
#include <QStringList>
#include <cmath>
#include <map>

#include "platform/rtf.h"
#include "platform/rtf_code_page.h"
#include "reporting/export_document.h"

namespace ovaro {

namespace {

int Twips(double pixels) { return static_cast<int>(std::lround(pixels * kRtfTwipsPerPixel)); }

// Text as RTF: the three specials escaped, code page 1252 as \'hh, the rest as \uN?.
void AppendEscaped(QByteArray& out, const QString& text) {
  for (QChar ch : text) {
    const char16_t unit = ch.unicode();
    if (unit == u'\\' || unit == u'{' || unit == u'}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit == u'\t') {
      out += "\\tab ";
    } else if (unit >= 0x20 && unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      uint8_t byte = 0;
      if (unit >= 0x20 && EncodeCp1252(unit, byte)) {
        out += QByteArray("\\'") + QByteArray::number(byte, 16).rightJustified(2, '0');
      } else if (unit >= 0x20) {
        out += "\\u" + QByteArray::number(static_cast<int16_t>(unit)) + '?';
      }
    }
  }
}

class TRtfTables {
 public:
  // Fonts are numbered from 0 in order of first use; a repeated family returns the number it first
  // received.
  int Font(const QString& family) {
    auto [it, added] = fonts_.try_emplace(family, static_cast<int>(fonts_.size()));
    if (added) fontOrder_ << family;
    return it->second;
  }
  int Color(const QColor& color) {
    const QRgb rgb = color.isValid() ? color.rgb() : qRgb(0, 0, 0);
    // Colour numbers start at 1 because the table written by Header begins with an empty entry. An
    // invalid colour counts as black.
    auto [it, added] = colors_.try_emplace(rgb, static_cast<int>(colors_.size()) + 1);
    if (added) colorOrder_.push_back(rgb);
    return it->second;
  }
  QByteArray Header() const {
    QByteArray out = "{\\fonttbl";
    for (int i = 0; i < fontOrder_.size(); ++i) {
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
      AppendEscaped(out, fontOrder_[i]);
      out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (QRgb rgb : colorOrder_) {
      out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
             "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    }
    out += "}\r\n";
    return out;
  }

 private:
  std::map<QString, int> fonts_;
  QStringList fontOrder_;
  std::map<QRgb, int> colors_;
  std::vector<QRgb> colorOrder_;
};

QByteArray ItemFrame(const TReportTextItem& item, TRtfTables& tables) {
  // A zero or negative width still gives \absw1, one twip.
  QByteArray out = "\\pard\\pvpg\\phpg\\posx" + QByteArray::number(Twips(item.rect.left())) + "\\posy" +
                   QByteArray::number(Twips(item.rect.top())) + "\\absw" +
                   QByteArray::number(std::max(1, Twips(item.rect.width())));
  // Right is tested before centre, so an item carrying both flags is right-aligned.
  if (item.alignment & Qt::AlignRight) out += "\\qr";
  else if (item.alignment & Qt::AlignHCenter) out += "\\qc";
  else out += "\\ql";
  // \fs counts half-points. A 16-pixel font is 12 points and gives \fs24; a font with neither size
  // set gets 10 points, \fs20.
  double points = item.font.pointSizeF();
  if (points <= 0 && item.font.pixelSize() > 0) points = item.font.pixelSize() * 72.0 / 96.0;
  if (points <= 0) points = 10;
  out += "{\\f" + QByteArray::number(tables.Font(item.font.family())) + "\\fs" +
         QByteArray::number(static_cast<int>(std::lround(points * 2))) + "\\cf" +
         QByteArray::number(tables.Color(item.color));
  if (item.font.bold()) out += "\\b";
  if (item.font.italic()) out += "\\i";
  if (item.font.underline()) out += "\\ul";
  if (item.font.strikeOut()) out += "\\strike";
  out += ' ';
  const QStringList lines = TextItemLines(item.text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\\line ";
    AppendEscaped(out, lines[i]);
  }
  out += "}\\par\r\n";
  return out;
}

}  // namespace

QByteArray PageDocumentToRtf(const TPageDocument& document) {
  TRtfTables tables;
  // Registering Arial first makes it font 0, the one \deff0 names as the default.
  tables.Font(QStringLiteral("Arial"));
  QByteArray body;
  for (int p = 0; p < document.PageCount(); ++p) {
    // The break is a paragraph of its own, so the page's first frame starts a paragraph
    // on the new page instead of sharing the one that holds the break.
    if (p > 0) body += "\\pard\\page\\par\r\n";
    for (const TPrintedBand& band : PrintedBandsOfPage(document.Pages[static_cast<size_t>(p)])) {
      for (const TReportTextItem* item : band.items) body += ItemFrame(*item, tables);
    }
    // Word processors anchor frames to the next ordinary paragraph: an empty one ends
    // every page, so its frames stay on that page (not with the break that follows).
    body += "\\pard\\par\r\n";
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n";
  out += tables.Header();
  const QSizeF size = document.PageSize;
  // Without a positive page size, no \paperw, \paperh or \landscape is written.
  if (size.width() > 0 && size.height() > 0) {
    out += "\\paperw" + QByteArray::number(Twips(size.width())) + "\\paperh" +
           QByteArray::number(Twips(size.height()));
    if (size.width() > size.height()) out += "\\landscape";
  }
  out += "\\margl0\\margr0\\margt0\\margb0\\viewkind1\\uc1\r\n";
  out += body;
  out += "}\r\n";
  return out;
}

bool ExportRichText(const TPageDocument& document, const QString& fileName) {
  return WriteExportFile(fileName, kCodeExportRichText, [&](QIODevice& out) {
    WriteAll(out, PageDocumentToRtf(document));
    return true;
  });
}

}  // namespace ovaro

/*
 * Lays each page's printed bands onto a grid of character rows, one band below another, and joins
 * the pages with form feeds. PageToText tracks the next free row and the lowest band bottom seen
 * so far. ItemColumn picks each line's column, and PutOnRow writes it into the row.
 */
#include "reporting/export_text.h"

#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "reporting/export_document.h"

namespace ovaro {

namespace {

// Puts text at column col of row, moving it right past what the row already holds.
void PutOnRow(QString& row, int col, const QString& text) {
  if (text.isEmpty()) return;
  int end = static_cast<int>(row.size());
  while (end > 0 && row.at(end - 1) == QLatin1Char(' ')) --end;
  // Example: on row "abc  " with col 2, end is 3 and col becomes 4, so the text follows one space
  // after abc. A negative col on an empty row becomes 0.
  if (end > 0 && col < end + 1) col = end + 1;
  col = std::max(col, 0);
  if (row.size() < col) row += QString(col - row.size(), QLatin1Char(' '));
  row.truncate(col);
  row += text;
}

int ItemColumn(const TReportTextItem& item, const QString& line) {
  const int width = static_cast<int>(line.size());
  if (item.alignment & Qt::AlignRight) {
    // Example: a right edge of 200 and a 3-character line give lround(25) - 3 = 22. A centre of
    // 100 and 5 characters give lround(12.5) - 2 = 11.
    return static_cast<int>(std::lround(item.rect.right() / kTextCellWidth)) - width;
  }
  if (item.alignment & Qt::AlignHCenter) {
    return static_cast<int>(std::lround(item.rect.center().x() / kTextCellWidth)) - width / 2;
  }
  return static_cast<int>(std::lround(item.rect.left() / kTextCellWidth));
}

}  // namespace

QString PageToText(const TReportPage& page) {
  QStringList rows;
  int nextFree = 0;
  double previousBottom = 0;
  for (const TPrintedBand& band : PrintedBandsOfPage(page)) {
    const double gap = band.top - previousBottom;
    // Example: the previous band ended at 100 and this one starts at 150, so floor(50 / 16) = 3
    // blank rows come first. Overlapping bands add none.
    const int start = nextFree + std::max(0, static_cast<int>(std::floor(gap / kTextCellHeight)));
    int used = start;
    for (const TReportTextItem* item : band.items) {
      const int offset =
          static_cast<int>(std::lround(std::max(0.0, item->rect.top() - band.top) / kTextCellHeight));
      const QStringList lines = TextItemLines(item->text);
      for (qsizetype i = 0; i < lines.size(); ++i) {
        const int row = start + offset + static_cast<int>(i);
        while (rows.size() <= row) rows << QString();
        PutOnRow(rows[row], ItemColumn(*item, lines[i]), lines[i]);
        used = std::max(used, row + 1);
      }
    }
    // A band takes at least one row even when none of its items has a line.
    nextFree = std::max(used, start + 1);
    previousBottom = std::max(previousBottom, band.bottom);
  }
  QString out;
  for (const QString& row : rows) {
    QString line = row;
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out += line;
    out += QLatin1Char('\n');
  }
  return out;
}

QString PageDocumentToText(const TPageDocument& document) {
  QStringList pages;
  for (const TReportPage& page : document.Pages) pages << PageToText(page);
  return pages.join(QLatin1Char('\f'));
}

bool ExportText(const TPageDocument& document, const QString& fileName) {
  return WriteExportFile(fileName, kCodeExportText, [&](QIODevice& out) {
    WriteAll(out, PageDocumentToText(document).toUtf8());
    return true;
  });
}

}  // namespace ovaro

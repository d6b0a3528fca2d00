/*
 * Lays out a page document as a legacy Excel workbook. PageDocumentToCells snaps text item
 * positions to a grid of rows and columns. PageDocumentToXls writes the globals records, one
 * shared string table and one sheet per 65,536 rows as little-endian records.
 * CompoundDocumentWithStream then wraps that byte stream as the Workbook stream of a single-stream
 * compound file, and ExportExcel writes the result through the shared export file writer.
 */
#include "reporting/export_excel.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/byte_stream.h"
#include "platform/error_report.h"
#include "reporting/export_document.h"

namespace ovaro {

namespace {

// The number of rows one sheet can address; later rows go to further sheets, each numbered from
// its own base.
constexpr int kRowsPerSheet = 65536;
// Column indexes are clamped below this, so items past the last column share it.
constexpr int kMaxColumns = 256;
// The largest record body; the shared strings spill into continuation records past it.
constexpr int kMaxRecordData = 8224;
constexpr uint16_t kCellXf = 15;  // XFs 0-14 are styles, 15 the default cell format

// Append-only byte writer in which every multi-byte value goes low byte first; PatchU32 overwrites
// four bytes already written.
class TBytes {
 public:
  void U8(uint8_t v) { data_.append(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Utf16(const QString& s) {
    for (QChar ch : s) U16(ch.unicode());
  }
  void Raw(const QByteArray& b) { data_.append(b); }
  void Zeros(int n) { data_.append(QByteArray(n, '\0')); }
  qsizetype Size() const { return data_.size(); }
  const QByteArray& Data() const { return data_; }
  void PatchU32(qsizetype at, uint32_t v) { qToLittleEndian(v, data_.data() + at); }

 private:
  QByteArray data_;
};

// Frames a body as its 16-bit type, its 16-bit byte length, then the bytes.
void Record(TBytes& out, uint16_t type, const TBytes& body) {
  out.U16(type);
  out.U16(static_cast<uint16_t>(body.Size()));
  out.Raw(body.Data());
}

// Opens a substream; kind is 0x0005 for the globals and 0x0010 for each sheet below.
void Bof(TBytes& out, uint16_t kind) {
  TBytes b;
  b.U16(0x0600);
  b.U16(kind);
  b.U16(0x0DBB);
  b.U16(0x07CC);
  b.U32(0);
  b.U32(0x06);
  Record(out, 0x0809, b);
}

// Closes the current substream with an empty record.
void Eof(TBytes& out) { Record(out, 0x000A, TBytes()); }

// One length byte in characters, a flag byte of 0x01 for the two-byte units that follow, then the
// units; used only for "Arial" and the sheet names.
void ShortString(TBytes& b, const QString& s) {
  b.U8(static_cast<uint8_t>(s.size()));
  b.U8(0x01);
  b.Utf16(s);
}

// Writes the workbook globals ahead of the sheet list: the opening record, fixed settings records,
// five fonts, the XF table and a built-in style record.
void GlobalsHead(TBytes& out) {
  Bof(out, 0x0005);
  {
    TBytes b;
    b.U16(1200);  // UTF-16
    Record(out, 0x0042, b);
  }
  {
    TBytes b;
    b.U16(0);
    b.U16(0);
    b.U16(0x4000);
    b.U16(0x2000);
    b.U16(0x0038);
    b.U16(0);
    b.U16(0);
    b.U16(1);
    b.U16(0x0258);
    Record(out, 0x003D, b);
  }
  // Five fonts: readers skip index 4, so four would leave the table short.
  for (int i = 0; i < 5; ++i) {
    TBytes b;
    b.U16(200);
    b.U16(0);
    b.U16(0x7FFF);
    b.U16(400);
    b.U16(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    ShortString(b, QStringLiteral("Arial"));
    Record(out, 0x0031, b);
  }
  // Runs 16 times: XFs 0 to 14 as styles and XF 15 as the single format every cell record uses.
  for (int i = 0; i <= kCellXf; ++i) {
    const bool style = i < kCellXf;
    TBytes b;
    b.U16(0);                           // font
    b.U16(0);                           // number format General
    b.U16(style ? 0xFFF5 : 0x0001);     // style XF (parent none) or locked cell of style 0
    b.U8(0x20);                         // bottom aligned
    b.U8(0);
    b.U8(0);
    b.U8(style ? 0xF4 : 0x00);          // attributes a style leaves to its cells
    b.U32(0);
    b.U32(0);
    b.U16(0x20C0);                      // pattern colours: automatic
    Record(out, 0x00E0, b);
  }
  {
    TBytes b;
    b.U16(0x8000);  // built-in style on XF 0
    b.U8(0);        // Normal
    b.U8(0xFF);
    Record(out, 0x0293, b);
  }
}

// The shared string table, split into CONTINUE records where it passes a record's size;
// a string cut in two repeats its option byte at the start of the continuation.
void SharedStrings(TBytes& out, const std::vector<QString>& strings, uint32_t total) {
  // The first record starts with the number of string references and the number of unique strings.
  std::vector<TBytes> records(1);
  records.back().U32(total);
  records.back().U32(static_cast<uint32_t>(strings.size()));
  for (const QString& s : strings) {
    // A string's three-byte header and at least its first unit must share a record, so a
    // continuation is opened when fewer than five bytes remain.
    if (records.back().Size() + 3 + 2 > kMaxRecordData) records.emplace_back();
    records.back().U16(static_cast<uint16_t>(s.size()));
    records.back().U8(0x01);
    qsizetype at = 0;
    while (at < s.size()) {
      // Room is counted in whole UTF-16 units. Example: at 8222 bytes with ten units to go, one
      // unit fits, then a new record starting with the 0x01 flag takes the other nine.
      const qsizetype room = (kMaxRecordData - records.back().Size()) / 2;
      if (room <= 0) {
        records.emplace_back();
        records.back().U8(0x01);
        continue;
      }
      const qsizetype take = std::min(room, s.size() - at);
      records.back().Utf16(s.mid(at, take));
      at += take;
    }
  }
  // The first record is the string table itself; the rest are continuations.
  for (size_t i = 0; i < records.size(); ++i) Record(out, i == 0 ? 0x00FC : 0x003C, records[i]);
}

// Writes one sheet substream for cells[from, to) with rows made relative to rowBase; stringIndex
// must hold every cell text.
void Sheet(TBytes& out, const std::vector<TExcelCell>& cells, size_t from, size_t to, int rowBase,
           const std::unordered_map<QString, uint32_t>& stringIndex) {
  Bof(out, 0x0010);
  {
    // Last used row and column plus one, or zeros for an empty sheet.
    int lastRow = 0, lastCol = 0;
    for (size_t i = from; i < to; ++i) {
      lastRow = std::max(lastRow, cells[i].row - rowBase);
      lastCol = std::max(lastCol, cells[i].col);
    }
    TBytes b;
    b.U32(0);
    b.U32(from < to ? static_cast<uint32_t>(lastRow + 1) : 0);
    b.U16(0);
    b.U16(from < to ? static_cast<uint16_t>(lastCol + 1) : 0);
    b.U16(0);
    Record(out, 0x0200, b);
  }
  {
    TBytes b;
    b.U16(0x06B6);
    b.U16(0);
    b.U16(0);
    b.U32(0x40);
    b.U16(0);
    b.U16(0);
    b.U32(0);
    Record(out, 0x023E, b);
  }
  // One string cell per record: row, column, the cell XF and the shared-string index.
  for (size_t i = from; i < to; ++i) {
    TBytes b;
    b.U16(static_cast<uint16_t>(cells[i].row - rowBase));
    b.U16(static_cast<uint16_t>(cells[i].col));
    b.U16(kCellXf);
    // at would throw std::out_of_range, which WriteExportFile catches, but every text was indexed
    // from these same cells after truncation.
    b.U32(stringIndex.at(cells[i].text));
    Record(out, 0x00FD, b);
  }
  Eof(out);
}

}  // namespace

// Columns are shared by the whole document, while rows are counted band by band, so each band
// takes as many rows as it has distinct tops.
std::vector<TExcelCell> PageDocumentToCells(const TPageDocument& document) {
  // Columns: the distinct left edges, neighbours within the snap merged into the first.
  std::vector<double> lefts;
  for (const TReportPage& page : document.Pages) {
    for (const TReportTextItem& item : page.texts) lefts.push_back(item.rect.left());
  }
  std::sort(lefts.begin(), lefts.end());
  std::vector<double> columnStarts;
  for (double left : lefts) {
    // A left joins the current column when it is within kExcelColumnSnap of that column's start,
    // not of the previous left, so a run of small steps can still open a new column.
    if (columnStarts.empty() || left - columnStarts.back() > kExcelColumnSnap) columnStarts.push_back(left);
  }
  auto columnOf = [&](double left) {
    // Finds the last start not above left; the 1e-9 keeps a left equal to a start in that column.
    // Example: starts {10, 30} and left 12 give upper_bound at 30, so column 0.
    auto it = std::upper_bound(columnStarts.begin(), columnStarts.end(), left + 1e-9);
    const int col = static_cast<int>(it - columnStarts.begin()) - 1;
    return std::clamp(col, 0, kMaxColumns - 1);
  };

  std::vector<TExcelCell> cells;
  int row = 0;
  for (const TReportPage& page : document.Pages) {
    for (const TPrintedBand& band : PrintedBandsOfPage(page)) {
      std::vector<double> tops;
      for (const TReportTextItem* item : band.items) tops.push_back(item->rect.top());
      std::sort(tops.begin(), tops.end());
      std::vector<double> rowTops;
      for (double top : tops) {
        // Tops inside a band snap into rows the same way lefts snap into columns.
        if (rowTops.empty() || top - rowTops.back() > kExcelColumnSnap) rowTops.push_back(top);
      }
      std::map<std::pair<int, int>, size_t> at;
      for (const TReportTextItem* item : band.items) {
        auto it = std::upper_bound(rowTops.begin(), rowTops.end(), item->rect.top() + 1e-9);
        // The row within the band is offset by row, the count of rows used by earlier bands on all
        // pages.
        const int r = row + static_cast<int>(it - rowTops.begin()) - 1;
        const int c = columnOf(item->rect.left());
        auto [slot, added] = at.try_emplace({r, c}, cells.size());
        if (added) {
          cells.push_back({r, c, item->text});
        } else {
          // Two items in one cell (only past the last column): keep both texts.
          cells[slot->second].text += QLatin1Char(' ') + item->text;
        }
      }
      // The max gives each band at least one row.
      row += static_cast<int>(std::max<size_t>(1, rowTops.size()));
    }
  }
  // Sheets are cut from contiguous row ranges, so the cells must be ordered by row and then by
  // column.
  std::stable_sort(cells.begin(), cells.end(), [](const TExcelCell& a, const TExcelCell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return cells;
}

QByteArray PageDocumentToXls(const TPageDocument& document) {
  std::vector<TExcelCell> cells = PageDocumentToCells(document);
  for (TExcelCell& cell : cells) {
    // A cell holds at most 32,767 characters.
    if (cell.text.size() > 32767) cell.text.truncate(32767);
  }
  std::vector<QString> strings;
  std::unordered_map<QString, uint32_t> stringIndex;
  // Unique texts in order of first use; each cell refers to its text by this index.
  for (const TExcelCell& cell : cells) {
    if (stringIndex.try_emplace(cell.text, static_cast<uint32_t>(strings.size())).second) {
      strings.push_back(cell.text);
    }
  }
  // Sheets by row ranges.
  std::vector<std::pair<size_t, size_t>> sheets;
  size_t start = 0;
  int sheetRow = 0;
  // i == cells.size() closes the last range, so an empty document still gets one empty sheet, (0,
  // 0).
  for (size_t i = 0; i <= cells.size(); ++i) {
    if (i == cells.size() || cells[i].row >= sheetRow + kRowsPerSheet) {
      sheets.emplace_back(start, i);
      if (i == cells.size()) break;
      start = i;
      // The new sheet's base is the multiple of kRowsPerSheet that holds this row, so long gaps
      // skip whole ranges. Example: row 140000 gives base 131072.
      sheetRow = (cells[i].row / kRowsPerSheet) * kRowsPerSheet;
    }
  }

  TBytes out;
  GlobalsHead(out);
  std::vector<qsizetype> positionFields;
  for (size_t s = 0; s < sheets.size(); ++s) {
    TBytes b;
    b.U32(0);  // patched with the sheet's offset below
    b.U8(0);
    b.U8(0);
    ShortString(b, QStringLiteral("Sheet%1").arg(s + 1));
    // Points at the record body's first U32, past the 2-byte type and the 2-byte length.
    positionFields.push_back(out.Size() + 4);
    Record(out, 0x0085, b);
  }
  // The total counts one reference per cell; the unique count is strings.size().
  SharedStrings(out, strings, static_cast<uint32_t>(cells.size()));
  Eof(out);
  for (size_t s = 0; s < sheets.size(); ++s) {
    // Each sheet entry gets the byte offset in the workbook stream at which this sheet's opening
    // record starts.
    out.PatchU32(positionFields[s], static_cast<uint32_t>(out.Size()));
    const auto [from, to] = sheets[s];
    // Matches the base chosen during the split above; an empty range uses 0.
    const int rowBase = from < to ? (cells[from].row / kRowsPerSheet) * kRowsPerSheet : 0;
    Sheet(out, cells, from, to, rowBase, stringIndex);
  }
  return CompoundDocumentWithStream(QStringLiteral("Workbook"), out.Data());
}

// The file is laid out as a 512-byte header, the stream from sector 0, one directory sector, the
// FAT sectors and then any DIFAT sectors, in that order.
QByteArray CompoundDocumentWithStream(const QString& streamName, const QByteArray& stream) {
  constexpr uint32_t kSector = 512;
  constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
  constexpr uint32_t kNoStream = 0xFFFFFFFF;
  // Streams under 4096 bytes would belong in the mini stream; padding keeps one layout.
  QByteArray data = stream;
  // Padding to 4096 bytes keeps the stream out of the mini stream, so no mini FAT is needed; the
  // recorded size includes this padding.
  if (data.size() < 4096) data.append(QByteArray(4096 - data.size(), '\0'));
  const uint32_t streamSize = static_cast<uint32_t>(data.size());
  if (data.size() % kSector) data.append(QByteArray(kSector - data.size() % kSector, '\0'));
  const uint32_t dataSectors = static_cast<uint32_t>(data.size() / kSector);

  // The FAT must also map its own sectors and the DIFAT sectors, which may need more FAT, so this
  // repeats until stable. A FAT sector holds 128 entries, the header 109 FAT locations and a DIFAT
  // sector 127. Example: 10 data sectors give 12 sectors in all, one FAT sector and no DIFAT.
  uint32_t fatSectors = 1, difatSectors = 0;
  for (;;) {
    const uint32_t total = dataSectors + 1 + fatSectors + difatSectors;
    const uint32_t needFat = (total + 127) / 128;
    const uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const uint32_t dirSector = dataSectors;
  const uint32_t firstFat = dirSector + 1;
  const uint32_t firstDifat = firstFat + fatSectors;

  TBytes out;
  out.Raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
  out.Zeros(16);
  out.U16(0x003E);
  out.U16(0x0003);
  out.U16(0xFFFE);
  out.U16(9);
  out.U16(6);
  out.Zeros(6);
  out.U32(0);
  out.U32(fatSectors);
  out.U32(dirSector);
  out.U32(0);
  out.U32(4096);
  out.U32(kEnd);
  out.U32(0);
  out.U32(difatSectors ? firstDifat : kEnd);
  out.U32(difatSectors);
  // The header lists the first 109 FAT sector numbers; any others go in the DIFAT sectors.
  for (uint32_t i = 0; i < 109; ++i) out.U32(i < fatSectors ? firstFat + i : kFree);

  out.Raw(data);

  // Directory: the root, the stream, two unused entries.
  auto entry = [&](const QString& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
    const qsizetype begin = out.Size();
    out.Utf16(name.left(31));
    out.Zeros(static_cast<int>(64 - (out.Size() - begin)));
    // Example: "Workbook" has 8 units, so its length is (8 + 1) * 2 = 18 bytes.
    out.U16(name.isEmpty() ? 0 : static_cast<uint16_t>((std::min<qsizetype>(name.size(), 31) + 1) * 2));
    out.U8(type);
    out.U8(1);  // black
    out.U32(kNoStream);
    out.U32(kNoStream);
    out.U32(child);
    out.Zeros(16 + 4 + 8 + 8);
    out.U32(start);
    out.U32(size);
    out.U32(0);
  };
  // The root has no mini stream (end-of-chain start, size 0), and its only child is entry 1, the
  // stream starting at sector 0.
  entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
  entry(streamName, 2, kNoStream, 0, streamSize);
  entry(QString(), 0, kNoStream, 0, 0);
  entry(QString(), 0, kNoStream, 0, 0);

  std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * 128, kFree);
  // The data sectors form one chain 0, 1, 2, … ending at the last; the directory is a one-sector
  // chain.
  for (uint32_t i = 0; i < dataSectors; ++i) fat[i] = i + 1 < dataSectors ? i + 1 : kEnd;
  fat[dirSector] = kEnd;
  for (uint32_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFatSect;
  for (uint32_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifSect;
  for (uint32_t v : fat) out.U32(v);

  // Each DIFAT sector lists 127 more FAT sector numbers after the header's 109 and ends with the
  // next DIFAT sector or end of chain.
  for (uint32_t d = 0; d < difatSectors; ++d) {
    for (uint32_t i = 0; i < 127; ++i) {
      const uint32_t index = 109 + d * 127 + i;
      out.U32(index < fatSectors ? firstFat + index : kFree);
    }
    out.U32(d + 1 < difatSectors ? firstDifat + d + 1 : kEnd);
  }
  return out.Data();
}

bool ExportExcel(const TPageDocument& document, const QString& fileName) {
  return WriteExportFile(fileName, kCodeExportExcel, [&](QIODevice& out) {
    // Because the bytes are built inside body, an allocation failure is reported by
    // WriteExportFile as ENOMEM.
    WriteAll(out, PageDocumentToXls(document));
    return true;
  });
}

}  // namespace ovaro

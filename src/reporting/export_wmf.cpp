/*
 * Renders one report page as a placeable Windows metafile. The page picture is replayed through a
 * QPainter onto TWmfDevice, whose TWmfPaintEngine turns each drawing call into metafile records.
 * TWmfWriter collects the records, keeps a table of object slots and the size of the largest
 * record, and Finish puts the two file headers in front once the body is complete. The engine
 * holds the selected pen, brush and font as slot indices and replaces them as the painter's state
 * changes. ExportWmf writes one such file per page.
 */
#include "reporting/export_wmf.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/rtf_code_page.h"
#include "reporting/export_document.h"
#include "reporting/export_pdf.h"

namespace ovaro {

namespace {

// Design pixels are 96 per inch, so this converts one design pixel into metafile units.
constexpr double kUnitsPerPixel = kWmfUnitsPerInch / 96.0;

enum : uint16_t {
  kMetaEof = 0x0000,
  kMetaSetBkMode = 0x0102,
  kMetaSetPolyFillMode = 0x0106,
  kMetaSetTextAlign = 0x012E,
  kMetaSelectObject = 0x012D,
  kMetaDeleteObject = 0x01F0,
  kMetaSetTextColor = 0x0209,
  kMetaSetWindowOrg = 0x020B,
  kMetaSetWindowExt = 0x020C,
  kMetaCreatePenIndirect = 0x02FA,
  kMetaCreateFontIndirect = 0x02FB,
  kMetaCreateBrushIndirect = 0x02FC,
  kMetaPolygon = 0x0324,
  kMetaPolyline = 0x0325,
  kMetaPolyPolygon = 0x0538,
  kMetaExtTextOut = 0x0A32,
  kMetaStretchDib = 0x0F43,
};

// Coordinates saturate at the signed 16-bit range instead of wrapping.
int16_t Clamp16(double v) { return static_cast<int16_t>(std::clamp<long>(std::lround(v), -32768, 32767)); }

// The colour reference keeps red in the low byte, then green, then blue; alpha is dropped.
uint32_t ColorRef(const QColor& c) {
  const QRgb rgb = c.rgb();
  return static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8) |
         (static_cast<uint32_t>(qBlue(rgb)) << 16);
}

class TWmfWriter {
 public:
  // A record: parameters as 16-bit words.
  void Emit(uint16_t function, const std::vector<uint16_t>& params) {
    // A record's size counts its three header words (a 32-bit size and the function) plus the
    // parameters, so a record with no parameters is 3 words.
    const uint32_t words = 3 + static_cast<uint32_t>(params.size());
    maxRecord_ = std::max(maxRecord_, words);
    Word(static_cast<uint16_t>(words & 0xFFFF));
    Word(static_cast<uint16_t>(words >> 16));
    Word(function);
    for (uint16_t p : params) Word(p);
  }
  int CreateObject(uint16_t function, const std::vector<uint16_t>& params) {
    // Takes the lowest free slot, the way a metafile player fills its object table, so the
    // returned index names the same object at playback. The high-water mark becomes the header's
    // object count.
    int index = 0;
    while (used_.count(index)) ++index;
    used_.insert(index);
    objectsHighWater_ = std::max(objectsHighWater_, index + 1);
    Emit(function, params);
    return index;
  }
  void DeleteObject(int index) {
    // -1 marks an empty slot, so deleting it emits nothing.
    if (index < 0) return;
    Emit(kMetaDeleteObject, {static_cast<uint16_t>(index)});
    used_.erase(index);
  }

  QByteArray Finish(int widthUnits, int heightUnits) {
    Emit(kMetaEof, {});
    QByteArray out;
    auto put16 = [&](uint16_t v) {
      out.append(static_cast<char>(v & 0xFF));
      out.append(static_cast<char>(v >> 8));
    };
    // The first header holds a bounding box from 0,0 to the page size in units and the units per
    // inch. The XOR of its ten words follows as a checksum.
    const uint16_t header[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(widthUnits),
                                 static_cast<uint16_t>(heightUnits), kWmfUnitsPerInch, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : header) {
      put16(w);
      checksum ^= w;
    }
    put16(checksum);
    // The body is counted in 16-bit words, plus the 9 words of this second header. The object
    // count written is at least 1.
    const uint32_t total = 9 + static_cast<uint32_t>(body_.size() / 2);
    put16(1);
    put16(9);
    put16(0x0300);
    put16(static_cast<uint16_t>(total & 0xFFFF));
    put16(static_cast<uint16_t>(total >> 16));
    put16(static_cast<uint16_t>(std::max(objectsHighWater_, 1)));
    put16(static_cast<uint16_t>(maxRecord_ & 0xFFFF));
    put16(static_cast<uint16_t>(maxRecord_ >> 16));
    put16(0);
    out.append(body_);
    return out;
  }

 private:
  void Word(uint16_t v) {
    body_.append(static_cast<char>(v & 0xFF));
    body_.append(static_cast<char>(v >> 8));
  }
  QByteArray body_;
  std::set<int> used_;
  int objectsHighWater_ = 0;
  uint32_t maxRecord_ = 3;
};

class TWmfPaintEngine : public QPaintEngine {
 public:
  explicit TWmfPaintEngine(TWmfWriter& writer) : QPaintEngine(QPaintEngine::AllFeatures), w_(writer) {}

  // Baseline alignment matches the baseline point that drawTextItem receives. Selecting a pen,
  // brush and font here fills all three slots before any drawing.
  bool begin(QPaintDevice*) override {
    w_.Emit(kMetaSetBkMode, {1});          // transparent
    w_.Emit(kMetaSetTextAlign, {24});      // baseline, left
    w_.Emit(kMetaSetPolyFillMode, {1});    // alternate
    SelectPen(QPen(Qt::black));
    SelectBrush(QBrush());
    SelectFont(QFont());
    return true;
  }
  bool end() override {
    // Frees the three objects still selected and marks their slots empty.
    for (int* slot : {&pen_, &brush_, &font_}) {
      w_.DeleteObject(*slot);
      *slot = -1;
    }
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    // Only the transform, pen and brush are tracked here; drawTextItem takes the font from each
    // text item.
    if (flags & DirtyTransform) transform_ = state.transform();
    if (flags & DirtyPen) SelectPen(state.pen());
    if (flags & DirtyBrush) SelectBrush(state.brush());
  }

  void drawPath(const QPainterPath& path) override {
    // Subpaths come back already mapped to device pixels by the current transform.
    const QList<QPolygonF> polygons = path.toSubpathPolygons(transform_);
    if (polygons.isEmpty()) return;
    if (brushStyle_ != Qt::NoBrush) {
      w_.Emit(kMetaSetPolyFillMode, {static_cast<uint16_t>(path.fillRule() == Qt::WindingFill ? 2 : 1)});
      // A PolyPolygon record lists the polygon count, then each polygon's point count, then all
      // points in order.
      std::vector<uint16_t> params{static_cast<uint16_t>(polygons.size())};
      for (const QPolygonF& polygon : polygons) params.push_back(static_cast<uint16_t>(polygon.size()));
      for (const QPolygonF& polygon : polygons) AppendPoints(params, polygon);
      w_.Emit(kMetaPolyPolygon, params);
    } else {
      // Without a brush, each subpath is drawn as an open polyline.
      for (const QPolygonF& polygon : polygons) Poly(kMetaPolyline, polygon);
    }
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) polygon << transform_.map(points[i]);
    if (mode == PolylineMode) {
      Poly(kMetaPolyline, polygon);
      return;
    }
    w_.Emit(kMetaSetPolyFillMode, {static_cast<uint16_t>(mode == WindingMode ? 2 : 1)});
    // Repeating the first point closes the outline when it is drawn as a polyline.
    if (brushStyle_ == Qt::NoBrush && polygon.size() > 1) polygon << polygon.first();
    Poly(brushStyle_ == Qt::NoBrush ? kMetaPolyline : kMetaPolygon, polygon);
  }

  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    DrawImage(r, pm.toImage(), sr);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    DrawImage(r, image, sr);
  }

  void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
    const QString text = textItem.text();
    if (text.isEmpty()) return;
    SelectFont(textItem.font());
    // textColor_ starts invalid, so the first text sets the colour. Later texts emit it only when
    // the pen colour has changed.
    if (textColor_ != penColor_) {
      const uint32_t ref = ColorRef(penColor_);
      w_.Emit(kMetaSetTextColor, {static_cast<uint16_t>(ref & 0xFFFF), static_cast<uint16_t>(ref >> 16)});
      textColor_ = penColor_;
    }
    QByteArray bytes;
    for (QChar ch : text) {
      uint8_t b = 0;
      // Characters outside code page 1252 become '?'.
      bytes.append(EncodeCp1252(ch.unicode(), b) ? static_cast<char>(b) : '?');
    }
    const QPointF at = transform_.map(p) * kUnitsPerPixel;
    // ExtTextOut takes y, x, the byte count and zero options, then the bytes packed two per word,
    // low byte first, padded to an even count.
    std::vector<uint16_t> params{static_cast<uint16_t>(Clamp16(at.y())), static_cast<uint16_t>(Clamp16(at.x())),
                                 static_cast<uint16_t>(bytes.size()), 0};
    if (bytes.size() % 2) bytes.append('\0');
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
      params.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                             (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    w_.Emit(kMetaExtTextOut, params);
  }

 private:
  static void AppendPoints(std::vector<uint16_t>& params, const QPolygonF& polygon) {
    for (const QPointF& pt : polygon) {
      params.push_back(static_cast<uint16_t>(Clamp16(pt.x() * kUnitsPerPixel)));
      params.push_back(static_cast<uint16_t>(Clamp16(pt.y() * kUnitsPerPixel)));
    }
  }
  void Poly(uint16_t function, const QPolygonF& devicePolygon) {
    if (devicePolygon.size() < 2) return;
    std::vector<uint16_t> params{static_cast<uint16_t>(devicePolygon.size())};
    AppendPoints(params, devicePolygon);
    w_.Emit(function, params);
  }

  // The square root of the determinant's magnitude gives the transform's average scale. Scaling by
  // 2 in both axes gives determinant 4 and scale 2; a degenerate transform counts as 1.
  double Scale() const {
    const double s = std::sqrt(std::abs(transform_.determinant()));
    return s > 0 ? s : 1.0;
  }

  void SelectPen(const QPen& pen) {
    penColor_ = pen.color();
    uint16_t style = 0;
    switch (pen.style()) {
      case Qt::NoPen: style = 5; break;
      case Qt::DashLine: style = 1; break;
      case Qt::DotLine: style = 2; break;
      case Qt::DashDotLine: style = 3; break;
      case Qt::DashDotDotLine: style = 4; break;
      default: style = 0; break;
    }
    // A pen with no brush, or with a fully transparent colour, is written with the same style as
    // NoPen.
    if (pen.brush().style() == Qt::NoBrush || pen.color().alpha() == 0) style = 5;
    // Example: a cosmetic pen of width 0 is 1 device pixel. A 0.5-width pen under a 2x transform
    // is first raised to 1, then scaled to 2 pixels.
    const double pixels = pen.isCosmetic() ? std::max(1.0, pen.widthF()) : std::max(pen.widthF(), 1.0) * Scale();
    const uint32_t ref = ColorRef(pen.color());
    Replace(pen_, w_.CreateObject(kMetaCreatePenIndirect,
                                  {style, static_cast<uint16_t>(Clamp16(pixels * kUnitsPerPixel)), 0,
                                   static_cast<uint16_t>(ref & 0xFFFF), static_cast<uint16_t>(ref >> 16)}));
  }

  void SelectBrush(const QBrush& brush) {
    brushStyle_ = brush.style();
    QColor color = brush.color();
    // A gradient becomes a solid brush in the colour of its first stop. Every other non-empty
    // pattern is also written as solid, since the style written is either the solid or the hollow
    // one.
    if (brush.gradient() && !brush.gradient()->stops().isEmpty()) {
      color = brush.gradient()->stops().first().second;
      brushStyle_ = Qt::SolidPattern;
    }
    if (color.alpha() == 0) brushStyle_ = Qt::NoBrush;
    const uint32_t ref = ColorRef(color);
    const uint16_t style = brushStyle_ == Qt::NoBrush ? 1 : 0;
    Replace(brush_, w_.CreateObject(kMetaCreateBrushIndirect,
                                    {style, static_cast<uint16_t>(ref & 0xFFFF), static_cast<uint16_t>(ref >> 16), 0}));
  }

  void SelectFont(const QFont& font) {
    // Emits nothing when the same font is already selected under the same transform.
    if (font_ >= 0 && font == currentFont_ && transform_ == fontTransform_) return;
    currentFont_ = font;
    fontTransform_ = transform_;
    // Example: a 12-point font is 16 pixels; a font with neither size set gets 13. The height is
    // negated and scaled by the transform and by units per pixel. A negative height asks for the
    // character height rather than the cell height.
    double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    if (pixels <= 0) pixels = 13;
    const int16_t height = Clamp16(-pixels * Scale() * kUnitsPerPixel);
    std::vector<uint16_t> params{static_cast<uint16_t>(height), 0, 0, 0,
                                 static_cast<uint16_t>(font.bold() ? 700 : 400)};
    params.push_back(static_cast<uint16_t>((font.italic() ? 1 : 0) | (font.underline() ? 0x100 : 0)));
    params.push_back(static_cast<uint16_t>(font.strikeOut() ? 1 : 0));  // strike-out, charset ANSI
    params.push_back(0);                                                // precisions
    params.push_back(0);                                                // quality, pitch and family
    QByteArray face;
    // The face name keeps at most 31 characters plus its terminating zero.
    for (QChar ch : font.family().left(31)) {
      uint8_t b = 0;
      face.append(EncodeCp1252(ch.unicode(), b) ? static_cast<char>(b) : '?');
    }
    face.append('\0');
    if (face.size() % 2) face.append('\0');
    for (qsizetype i = 0; i < face.size(); i += 2) {
      params.push_back(static_cast<uint16_t>(static_cast<uint8_t>(face[i]) |
                                             (static_cast<uint8_t>(face[i + 1]) << 8)));
    }
    Replace(font_, w_.CreateObject(kMetaCreateFontIndirect, params));
  }

  // Selects the new object, then frees the one it replaced (never a selected one).
  void Replace(int& slot, int created) {
    w_.Emit(kMetaSelectObject, {static_cast<uint16_t>(created)});
    w_.DeleteObject(slot);
    slot = created;
  }

  void DrawImage(const QRectF& r, const QImage& source, const QRectF& sr) {
    // Only the source rectangle is kept, converted to 24-bit RGB.
    QImage image = source.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) return;
    const QRectF target = transform_.mapRect(r);
    const int w = image.width(), h = image.height();
    // DIB rows are padded to a multiple of 4 bytes: a 5-pixel row of 15 bytes takes 16.
    const int stride = (w * 3 + 3) & ~3;
    QByteArray dib;
    auto put16 = [&](uint16_t v) {
      dib.append(static_cast<char>(v & 0xFF));
      dib.append(static_cast<char>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
      put16(static_cast<uint16_t>(v & 0xFFFF));
      put16(static_cast<uint16_t>(v >> 16));
    };
    // Writes a 40-byte bitmap info header: width, a positive height for bottom-up rows, one plane,
    // 24 bits, no compression, and the pixel data size.
    put32(40);
    put32(static_cast<uint32_t>(w));
    put32(static_cast<uint32_t>(h));
    put16(1);
    put16(24);
    put32(0);
    put32(static_cast<uint32_t>(stride * h));
    put32(3780);
    put32(3780);
    put32(0);
    put32(0);
    for (int y = h - 1; y >= 0; --y) {  // bottom-up, BGR
      const uchar* line = image.constScanLine(y);
      QByteArray row(stride, '\0');
      for (int x = 0; x < w; ++x) {
        row[x * 3] = static_cast<char>(line[x * 3 + 2]);
        row[x * 3 + 1] = static_cast<char>(line[x * 3 + 1]);
        row[x * 3 + 2] = static_cast<char>(line[x * 3]);
      }
      dib.append(row);
    }
    // Parameters are in the record's order: raster operation, colour usage, source height, width,
    // y and x, then destination height, width, top and left in metafile units, then the bitmap.
    std::vector<uint16_t> params{0x0020, 0x00CC, 0,  // SRCCOPY, RGB colours
                                 static_cast<uint16_t>(h), static_cast<uint16_t>(w), 0, 0,
                                 static_cast<uint16_t>(Clamp16(target.height() * kUnitsPerPixel)),
                                 static_cast<uint16_t>(Clamp16(target.width() * kUnitsPerPixel)),
                                 static_cast<uint16_t>(Clamp16(target.top() * kUnitsPerPixel)),
                                 static_cast<uint16_t>(Clamp16(target.left() * kUnitsPerPixel))};
    for (qsizetype i = 0; i + 1 < dib.size(); i += 2) {
      params.push_back(static_cast<uint16_t>(static_cast<uint8_t>(dib[i]) |
                                             (static_cast<uint8_t>(dib[i + 1]) << 8)));
    }
    w_.Emit(kMetaStretchDib, params);
  }

  TWmfWriter& w_;
  QTransform transform_;
  int pen_ = -1, brush_ = -1, font_ = -1;
  QColor penColor_ = Qt::black;
  QColor textColor_;
  Qt::BrushStyle brushStyle_ = Qt::NoBrush;
  QFont currentFont_;
  QTransform fontTransform_;
};

class TWmfDevice : public QPaintDevice {
 public:
  TWmfDevice(TWmfWriter& writer, QSize size) : engine_(writer), size_(size) {}
  // paintEngine is const but must hand out a writable engine, which is why the member is mutable.
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return qRound(size_.width() * 25.4 / 96.0);
      case PdmHeightMM: return qRound(size_.height() * 25.4 / 96.0);
      case PdmNumColors: return 0x7FFFFFFF;
      case PdmDepth: return 24;
      // Reporting 96 dpi makes one device pixel equal one design pixel. DrawPagePicture therefore
      // gets 1.0, and coordinates need only kUnitsPerPixel.
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  mutable TWmfPaintEngine engine_;
  QSize size_;
};

}  // namespace

QByteArray PageToWmf(const TReportPage& page, const QSizeF& pageSize) {
  // A page without a valid size is drawn at the 794 by 1123 pixel default also used by the PDF
  // export.
  const QSize size = pageSize.isValid() && !pageSize.isEmpty() ? pageSize.toSize() : QSize(794, 1123);
  const int widthUnits = Clamp16(size.width() * kUnitsPerPixel);
  const int heightUnits = Clamp16(size.height() * kUnitsPerPixel);
  TWmfWriter writer;
  writer.Emit(kMetaSetWindowOrg, {0, 0});
  // Window origin and extent take their y or height word first.
  writer.Emit(kMetaSetWindowExt, {static_cast<uint16_t>(heightUnits), static_cast<uint16_t>(widthUnits)});
  {
    // The block ends painting and destroys the device before Finish, so the engine's delete
    // records come before the end record.
    TWmfDevice device(writer, size);
    QPainter painter;
    if (painter.begin(&device)) {
      DrawPagePicture(painter, page.picture, 1.0);
      painter.end();
    }
  }
  return writer.Finish(widthUnits, heightUnits);
}

QString WmfPageFileName(const QString& fileName, int pageNumber) {
  // Example: report.wmf stays report.wmf for page 1 and becomes report_3.wmf for page 3. A name
  // without a suffix, such as report, becomes report_3.
  if (pageNumber <= 1) return fileName;
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  QString base = fileName;
  if (!suffix.isEmpty()) base.chop(suffix.size() + 1);
  return base + QStringLiteral("_%1").arg(pageNumber) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool ExportWmf(const TPageDocument& document, const QString& fileName) {
  // An empty document still writes one file holding a blank page. The first file that fails stops
  // the export, and the pages already written stay on disk.
  const int pages = std::max(1, document.PageCount());
  for (int p = 0; p < pages; ++p) {
    const TReportPage blank;
    const TReportPage& page = document.PageCount() ? document.Pages[static_cast<size_t>(p)] : blank;
    const bool ok = WriteExportFile(WmfPageFileName(fileName, p + 1), kCodeExportWmf, [&](QIODevice& out) {
      WriteAll(out, PageToWmf(page, document.PageSize));
      return true;
    });
    if (!ok) return false;
  }
  return true;
}

}  // namespace ovaro

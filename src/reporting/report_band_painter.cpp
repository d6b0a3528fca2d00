/*
 * Turns a band model into positioned, measured items and paints them. PrepareBand scales each
 * control's design rectangle and resolves its content: caption, bound field, system data,
 * expression callback, memo, rich document or image. It then applies auto size, band alignment and
 * auto stretch, and grows the band's height to the lowest item. PaintBand fills the band and item
 * backgrounds, paints each item by what preparation found, and draws control frames and then the
 * band frame. It also appends one TReportTextItem per text item, ordered by left edge. Stored pen
 * and brush ordinals are mapped to Qt styles here, with solid for unlisted values.
 */
#include "report_band_painter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "data/display_format.h"
#include "data/field.h"
#include "platform/color.h"
#include "platform/rtf.h"

namespace ovaro {

namespace {

// Maps stored pen ordinals to Qt pen styles; any value not listed gives a solid line.
Qt::PenStyle QtPenStyle(uint8_t style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case kPenClear: return Qt::NoPen;
    case 8: return Qt::DotLine;  // alternate pixels
    default: return Qt::SolidLine;
  }
}

// Maps stored brush ordinals to Qt patterns; any value not listed fills solid.
Qt::BrushStyle QtBrushStyle(uint8_t style) {
  switch (style) {
    case kBrushClear: return Qt::NoBrush;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::FDiagPattern;
    case 5: return Qt::BDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// Vertical alignment is always top; anything other than right-justify or centre aligns left.
int QtAlignment(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignTop;
    case taCenter: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

// Controls whose content is a plain string; rich text kinds are text too but are measured through
// a document instead.
bool IsTextKind(int kind) {
  return kind == otRepLabel || kind == otRepDBText || kind == otRepSysData || kind == otRepExpr || kind == otRepMemo;
}

// Kinds that may grow with AutoStretch. System data is a text kind but is not listed here, so it
// never stretches.
bool Stretches(int kind) {
  return kind == otRepLabel || kind == otRepDBText || kind == otRepExpr || kind == otRepMemo ||
         kind == otRepRichText || kind == otRepDBRichText;
}

// The control's own Text is prepended to the value; an unrecognised SysData yields just that
// prefix.
QString SystemDataText(const TRepItemModel& item, const TBandValues& v) {
  QString value;
  switch (item.Settings.SysData) {
    case qrsTime: value = FormatDateTimePattern(QStringLiteral("tt"), v.Now); break;
    case qrsDate: value = FormatDateTimePattern(QStringLiteral("ddddd"), v.Now); break;
    case qrsDateTime: value = FormatDateTimePattern(QStringLiteral("c"), v.Now); break;
    case qrsPageNumber: value = QString::number(v.PageNumber); break;
    case qrsReportTitle: value = v.Title; break;
    case qrsDetailCount: value = QString::number(v.DetailCount); break;
    case qrsDetailNo: value = QString::number(v.DetailNo); break;
    default: break;
  }
  return item.Settings.Text + value;
}

// Returns null when the data set is missing, closed or empty, or when no field is named; otherwise
// it returns what FindField gives, which may itself be null.
TField* BoundField(const TRepItemModel& item) {
  TDataSet* ds = item.DataSet.data();
  if (!ds || !ds->Active() || ds->IsEmpty() || item.Settings.DataField.isEmpty()) return nullptr;
  return ds->FindField(item.Settings.DataField);
}

// Database rich text takes the field's bytes, or none when there is no field; other rich text
// takes the stored RichText. RTF-looking bytes are parsed and anything else is decoded as plain
// text. A zero margin puts the layout at the control's corner.
std::shared_ptr<QTextDocument> RichDocument(const TRepItemModel& item, const QFont& font) {
  QByteArray bytes = item.Settings.RichText;
  if (item.Settings.Kind == otRepDBRichText) {
    TField* f = BoundField(item);
    bytes = f ? f->AsBytes() : QByteArray();
  }
  auto doc = std::make_shared<QTextDocument>();
  doc->setDefaultFont(font);
  doc->setDocumentMargin(0);
  if (LooksLikeRtf(bytes)) {
    RtfToDocument(bytes, *doc);
  } else {
    doc->setPlainText(DecodePlainTextBytes(bytes));
  }
  return doc;
}

// Containers use the picture held on the item model. Database images decode the field's bytes and
// give a null image when there is no field or loading fails. Any other kind has no image.
QImage ItemImage(const TRepItemModel& item) {
  switch (item.Settings.Kind) {
    case otRepImage: return item.Settings.Picture.Image();
    case otRepContainer: return item.ContainerPicture;
    case otRepDBImage: {
      TField* f = BoundField(item);
      if (!f) return {};
      TKvPicture picture;
      if (!picture.LoadFromData(f->AsBytes())) return {};
      return picture.Image();
    }
    default: return {};
  }
}

}  // namespace

// Pen width is clamped to 0..100, and 0 is Qt's one-pixel cosmetic pen. The rectangle is inset by
// half the width so the stroke stays inside r; for example, width 4 insets 2 on each side.
void PaintRepShape(QPainter& p, const TRepControlSettings& s, const QRectF& r) {
  QPen pen(ToQColor(s.PenColor));
  pen.setStyle(QtPenStyle(s.PenStyle));
  pen.setWidthF(std::clamp(s.PenWidth, 0, 100));
  p.setPen(pen);
  p.setBrush(QBrush(ToQColor(s.BrushColor), QtBrushStyle(s.BrushStyle)));
  const double half = pen.widthF() / 2;
  const QRectF in = r.adjusted(half, half, -half, -half);
  switch (s.Shape) {
    case qrsCircle: p.drawEllipse(in); break;
    case qrsVertLine: p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom())); break;
    case qrsHorLine: p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y())); break;
    case qrsTopAndBottom:
      p.drawLine(in.topLeft(), in.topRight());
      p.drawLine(in.bottomLeft(), in.bottomRight());
      break;
    case qrsRightAndLeft:
      p.drawLine(in.topLeft(), in.bottomLeft());
      p.drawLine(in.topRight(), in.bottomRight());
      break;
    // In Qt's relative units the corner radii are 25% of half the width and half the height.
    case qrsRoundRect: p.drawRoundedRect(in, 25, 25, Qt::RelativeSize); break;
    case qrsLeftDiagonal: p.drawLine(in.topLeft(), in.bottomRight()); break;
    case qrsRightDiagonal: p.drawLine(in.topRight(), in.bottomLeft()); break;
    default: p.drawRect(in); break;
  }
}

namespace {

// Clips to the control so oversized or centred images are cut at its edges; save and restore keep
// the clip from leaking to later items.
void PaintImage(QPainter& p, const QImage& image, const TRepControlSettings& s, const QRectF& r, double scale) {
  if (image.isNull()) return;
  p.save();
  p.setClipRect(r);
  if (s.Kind == otRepContainer) {
    // The object as it looks on the form, at the report's zoom, from the control's
    // corner and cut at its edges: stretching and centring are for pictures.
    p.drawImage(QRectF(r.topLeft(), QSizeF(image.size()) * scale), image);
  } else if (s.Stretch) {
    // Stretch fills r exactly, ignoring the aspect ratio, and takes precedence over Center when
    // both are set.
    p.drawImage(r, image);
  } else if (s.Center) {
    // Centred at the image's own pixel size, not the report scale; an image larger than r is cut
    // on every side by the clip.
    const QRectF at(r.center().x() - image.width() / 2.0, r.center().y() - image.height() / 2.0, image.width(),
                    image.height());
    p.drawImage(at, image);
  } else {
    p.drawImage(r.topLeft(), image);
  }
  p.restore();
}

}  // namespace

// A point size that is not positive (for example, a pixel-sized font) is treated as 8 pt. Pixels
// are round(points × 96 / 72), at least 1, so 10 pt gives 13 px and 9 pt gives 12 px.
QFont PrintFont(const TKvFont& font) {
  QFont f = font.ToQFont();
  const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  return f;
}

// A mask is used only for numeric and date/time fields; other types, or no mask, use the field's
// display text, and no bound field gives an empty string.
QString DataFieldText(const TRepItemModel& item) {
  TField* f = BoundField(item);
  if (!f) return {};
  if (item.Settings.Mask.isEmpty()) return f->DisplayText();
  const uint8_t type = static_cast<uint8_t>(f->DataType());
  if (IsNumericFieldType(type) || IsDateTimeFieldType(type))
    return FormatFieldValue(item.Settings.Mask, f->Value(), type);
  return f->DisplayText();
}

// Rectangles are the design bounds times scale. The band's height starts at its scaled design
// height and only grows. width is the span AlignToBand aligns across. Each prepared item points
// into band.Items, so the band must outlive the result.
TPreparedBand PrepareBand(const TRepBandModel& band, double scale, double width, const TBandValues& values) {
  TPreparedBand out;
  out.Height = band.Height * scale;
  out.Scale = scale;
  for (const TRepItemModel& item : band.Items) {
    const TRepControlSettings& s = item.Settings;
    TPreparedItem p;
    p.Item = &item;
    p.Rect = QRectF(item.Bounds.left() * scale, item.Bounds.top() * scale, item.Bounds.width() * scale,
                    item.Bounds.height() * scale);
    // The print font is built for every item because rich documents take it as their default font.
    const QFont font = PrintFont(s.Font);
    if (IsTextKind(s.Kind)) {
      p.IsText = true;
      switch (s.Kind) {
        case otRepLabel: p.Text = s.Caption; break;
        case otRepDBText: p.Text = DataFieldText(item); break;
        case otRepSysData: p.Text = SystemDataText(item, values); break;
        case otRepExpr: p.Text = values.ExpressionText ? values.ExpressionText(item) : QString(); break;
        case otRepMemo: p.Text = SplitTextList(s.Text).join(QLatin1Char('\n')); break;
        default: break;
      }
      const QFontMetricsF fm(font);
      // Auto size sets the width to the widest line rounded up plus one; for example, lines of
      // 40.3 and 55.1 px give 57. The right edge is kept for right-justified text, the centre for
      // centred text and the left edge otherwise.
      if (s.AutoSize) {
        double w = 0;
        for (const QString& line : p.Text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
        w = std::ceil(w) + 1;
        if (s.Alignment == taRightJustify) p.Rect.setLeft(p.Rect.right() - w);
        else if (s.Alignment == taCenter) p.Rect.setLeft(p.Rect.center().x() - w / 2);
        p.Rect.setWidth(w);
      }
      // Moves the rectangle without resizing it, after auto size so the new width is used.
      if (s.AlignToBand) {
        if (s.Alignment == taRightJustify) p.Rect.moveLeft(width - p.Rect.width());
        else if (s.Alignment == taCenter) p.Rect.moveLeft((width - p.Rect.width()) / 2);
        else p.Rect.moveLeft(0);
      }
      // Measures at the rectangle's width against an effectively unbounded height; the height only
      // grows, never below the design height, and the width is untouched.
      if (s.AutoStretch && Stretches(s.Kind)) {
        const int flags = QtAlignment(s.Alignment) | (s.WordWrap ? Qt::TextWordWrap : 0);
        const QRectF need = fm.boundingRect(QRectF(0, 0, p.Rect.width(), 1e6), flags, p.Text);
        p.Rect.setHeight(std::max(p.Rect.height(), std::ceil(need.height())));
      }
    } else if (s.Kind == otRepRichText || s.Kind == otRepDBRichText) {
      p.IsText = true;
      p.Document = RichDocument(item, font);
      // The text width is set before the height is read so the document lays out at the control's
      // width; the plain-text copy is what the text exports get.
      p.Document->setTextWidth(p.Rect.width());
      p.Text = p.Document->toPlainText();
      if (s.AutoStretch) p.Rect.setHeight(std::max(p.Rect.height(), std::ceil(p.Document->size().height())));
    } else {
      // Shapes also land here; they get a null image and are painted from their settings instead.
      p.Image = ItemImage(item);
    }
    // Uses the item's bottom within the band, so a stretched or low-placed control makes the whole
    // band taller.
    out.Height = std::max(out.Height, p.Rect.bottom());
    out.Items.push_back(std::move(p));
  }
  return out;
}

// Draws nothing when no side is on or the pen is clear. The width is clamped to 1..100. Lines are
// inset by half the width and use square caps, so the caps reach r's corners without passing them.
// Sides are drawn bottom, left, right, top.
void PaintFrame(QPainter& painter, const TRepFrame& frame, const QRectF& r) {
  if (!frame.AnySide() || frame.Style == kPenClear) return;
  QPen pen(ToQColor(frame.Color));
  pen.setStyle(QtPenStyle(frame.Style));
  pen.setWidthF(std::clamp(frame.Width, 1, 100));
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  const double h = pen.widthF() / 2;
  const QRectF in = r.adjusted(h, h, -h, -h);
  if (frame.DrawBottom) painter.drawLine(in.bottomLeft(), in.bottomRight());
  if (frame.DrawLeft) painter.drawLine(in.topLeft(), in.bottomLeft());
  if (frame.DrawRight) painter.drawLine(in.topRight(), in.bottomRight());
  if (frame.DrawTop) painter.drawLine(in.topLeft(), in.topRight());
}

// Everything painted for the band is clipped to the band rectangle. The background is filled only
// when the band colour is neither white nor none.
void PaintBand(QPainter& painter, const TRepBandModel& band, const TPreparedBand& prepared, QPointF origin,
               double width, int serial, std::vector<TReportTextItem>& texts) {
  const QRectF bandRect(origin, QSizeF(width, prepared.Height));
  painter.save();
  painter.setClipRect(bandRect);
  if (band.Settings.Color != clWhite && band.Settings.Color != clNone)
    painter.fillRect(bandRect, ToQColor(band.Settings.Color));

  std::vector<TReportTextItem> bandTexts;
  for (const TPreparedItem& p : prepared.Items) {
    const TRepControlSettings& s = p.Item->Settings;
    const QRectF r = p.Rect.translated(origin);
    // Shapes and image kinds never get a background fill. Other controls are filled unless they
    // are transparent, colourless or the same colour as the band.
    const bool fills = s.Kind != otRepShape && s.Kind != otRepImage && s.Kind != otRepContainer &&
                       s.Kind != otRepDBImage;
    if (fills && !s.Transparent && s.Color != clNone && s.Color != band.Settings.Color)
      painter.fillRect(r, ToQColor(s.Color));
    if (s.Kind == otRepShape) {
      PaintRepShape(painter, s, r);
    } else if (!p.IsText) {
      PaintImage(painter, p.Image, s, r, prepared.Scale);
    } else if (p.Document) {
      // Rich documents paint through their layout with the control's corner as origin; the
      // palette's text colour, the font colour, is used where the document sets none.
      painter.save();
      painter.translate(r.topLeft());
      QAbstractTextDocumentLayout::PaintContext ctx;
      ctx.clip = QRectF(0, 0, r.width(), r.height());
      ctx.palette.setColor(QPalette::Text, ToQColor(s.Font.Color));
      painter.setClipRect(ctx.clip, Qt::IntersectClip);
      p.Document->documentLayout()->draw(&painter, ctx);
      painter.restore();
    } else {
      // Plain text uses the pixel-sized print font and is also clipped to its own control, so
      // overflowing text is cut at the control's edges.
      const QFont font = PrintFont(s.Font);
      painter.setFont(font);
      painter.setPen(ToQColor(s.Font.Color));
      const int flags = QtAlignment(s.Alignment) | (s.WordWrap ? Qt::TextWordWrap : 0);
      painter.save();
      painter.setClipRect(r, Qt::IntersectClip);
      painter.drawText(r, flags, p.Text);
      painter.restore();
    }
    // The control's frame is drawn after its content, so it lies on top.
    PaintFrame(painter, s.Frame, r);
    if (p.IsText) {
      // Text items carry the stored font from ToQFont, not the print font, and the rectangle in
      // page coordinates including origin.
      TReportTextItem t;
      t.rect = r;
      t.text = p.Text;
      t.font = s.Font.ToQFont();
      t.color = ToQColor(s.Font.Color);
      t.alignment = QtAlignment(s.Alignment);
      t.wordWrap = s.WordWrap;
      t.bandSerial = serial;
      t.bandType = band.Type();
      bandTexts.push_back(std::move(t));
    }
  }
  // The band frame goes last, over all controls, still inside the band's clip.
  PaintFrame(painter, band.Settings.Frame, bandRect);
  painter.restore();
  // The stable sort keeps control order among equal left edges; the band's items are appended to
  // the caller's list only after painting, behind earlier bands'.
  std::stable_sort(bandTexts.begin(), bandTexts.end(),
                   [](const TReportTextItem& a, const TReportTextItem& b) { return a.rect.left() < b.rect.left(); });
  for (TReportTextItem& t : bandTexts) texts.push_back(std::move(t));
}

}  // namespace ovaro

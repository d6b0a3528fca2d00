/*
 * Writes a chart model to a stream and reads it back. The chart's own look fields are written
 * bare, then the legend, title, foot, three walls and four axes as versioned records, then a count
 * and every series. Each writer has a reader that must keep exactly the same field order and
 * widths, since nothing but position tells the fields apart. Each record body runs inside
 * GuardedRecord with its kind's save or load code, and a false from any nested record stops the
 * whole write or read. A series record holds its kind's fields followed by the common record, so
 * the reader must create the series from the kind byte, read first, before it can pick the codes
 * and fields.
 */
#include "chart_payload.h"

#include "charting/chart_series_data.h"
#include "model/guarded.h"
#include "model/primitives.h"
#include "platform/error_report.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

// The location codes of one record kind: WriteRecord passes Save and ReadRecord passes Load to
// GuardedRecord, so each kind and each direction has its own code.
struct TRecordCodes {
  int Save;
  int Load;
};
// Horizontal bars have their own pair apart from vertical bars, even though one field writer
// serves both kinds.
constexpr TRecordCodes kSeriesCommonCodes{4091, 4092};
constexpr TRecordCodes kLineCodes{4093, 4094};
constexpr TRecordCodes kAreaCodes{4095, 4096};
constexpr TRecordCodes kPointCodes{4097, 4098};
constexpr TRecordCodes kBarCodes{4099, 4100};
constexpr TRecordCodes kHorizBarCodes{4101, 4102};
constexpr TRecordCodes kPieCodes{4103, 4104};
constexpr TRecordCodes kTitleCodes{4105, 4106};
constexpr TRecordCodes kWallCodes{4107, 4108};
constexpr TRecordCodes kAxisCodes{4109, 4110};
constexpr TRecordCodes kLegendCodes{4111, 4112};

// The smallest stored series: kind, three empty strings, source type and the point
// series record (version, pointer group, common record) at its shortest.
constexpr int64_t kMinSeriesBytes = 1 + 3 * 4 + 1 + 4;

// The stored pen layout is colour I32, mode U8, style U8, visible bool, width I32. GetPen must
// read these same five fields in this order and at these widths.
void PutPen(TStream& s, const TChartPen& p) {
  s.WriteI32(p.Color);
  s.WriteU8(p.Mode);
  s.WriteU8(p.Style);
  s.WriteBool(p.Visible);
  s.WriteI32(p.Width);
}

void GetPen(TStream& s, TChartPen& p) {
  p.Color = s.ReadI32();
  p.Mode = s.ReadU8();
  p.Style = s.ReadU8();
  p.Visible = s.ReadBool();
  p.Width = s.ReadI32();
}

// Pens and brushes are embedded in many records without a version of their own, so changing either
// layout shifts every record that contains one.
void PutBrush(TStream& s, const TChartBrush& b) {
  s.WriteI32(b.Color);
  s.WriteU8(b.Style);
}

void GetBrush(TStream& s, TChartBrush& b) {
  b.Color = s.ReadI32();
  b.Style = s.ReadU8();
}

// The pointer group is stored by line, area and point series alike. Its brush goes first and its
// pen sits mid-way, exactly as GetPointer reads them.
void PutPointer(TStream& s, const TSeriesPointer& p) {
  PutBrush(s, p.Brush);
  s.WriteBool(p.Draw3D);
  s.WriteBool(p.Dark3D);
  s.WriteI32(p.HorizSize);
  s.WriteBool(p.InflateMargins);
  PutPen(s, p.Pen);
  s.WriteU8(p.Style);
  s.WriteI32(p.VertSize);
  s.WriteBool(p.Visible);
}

void GetPointer(TStream& s, TSeriesPointer& p) {
  GetBrush(s, p.Brush);
  p.Draw3D = s.ReadBool();
  p.Dark3D = s.ReadBool();
  p.HorizSize = s.ReadI32();
  p.InflateMargins = s.ReadBool();
  GetPen(s, p.Pen);
  p.Style = s.ReadU8();
  p.VertSize = s.ReadI32();
  p.Visible = s.ReadBool();
}

// A record body between its version and its end, trapped with the record's codes.
template <class F>
bool WriteRecord(TStream& s, TRecordCodes codes, F&& body) {
  // The lambda's result, a false from the body included, is what GuardedRecord is handed for this
  // record.
  return GuardedRecord(codes.Save, [&] {
    // Version 0 precedes every record body, and ReadRecord checks it with ReadVersion before
    // reading any field.
    s.WriteI32(0);
    return body();
  });
}

template <class F>
bool ReadRecord(TStream& s, TRecordCodes codes, F&& body) {
  return GuardedRecord(codes.Load, [&] {
    // A version that ReadVersion refuses stops the read before the body runs, so the target keeps
    // every field it held.
    if (!ReadVersion(s)) return false;
    return body();
  });
}

// WriteFontToStream is the only step in this record that can fail on its own. A false there ends
// the record with the fields after the font unwritten.
bool WriteLegend(TStream& s, const TChartLegend& l) {
  return WriteRecord(s, kLegendCodes, [&] {
    s.WriteU8(l.Alignment);
    s.WriteI32(l.Color);
    s.WriteI32(l.ColorWidth);
    PutPen(s, l.DividingLines);
    s.WriteI32(l.FirstValue);
    if (!WriteFontToStream(&s, &l.Font)) return false;
    PutPen(s, l.Frame);
    s.WriteI32(l.HorizMargin);
    s.WriteBool(l.Inverted);
    s.WriteU8(l.LegendStyle);
    s.WriteBool(l.ResizeChart);
    s.WriteI32(l.ShadowColor);
    s.WriteI32(l.ShadowSize);
    s.WriteU8(l.TextStyle);
    s.WriteI32(l.TopPos);
    s.WriteBool(l.Visible);
    return true;
  });
}

// Fields are read straight into l, so a font that fails to read leaves the fields before it
// already replaced.
bool ReadLegend(TStream& s, TChartLegend& l) {
  return ReadRecord(s, kLegendCodes, [&] {
    l.Alignment = s.ReadU8();
    l.Color = s.ReadI32();
    l.ColorWidth = s.ReadI32();
    GetPen(s, l.DividingLines);
    l.FirstValue = s.ReadI32();
    if (!ReadFontFromStream(&s, &l.Font)) return false;
    GetPen(s, l.Frame);
    l.HorizMargin = s.ReadI32();
    l.Inverted = s.ReadBool();
    l.LegendStyle = s.ReadU8();
    l.ResizeChart = s.ReadBool();
    l.ShadowColor = s.ReadI32();
    l.ShadowSize = s.ReadI32();
    l.TextStyle = s.ReadU8();
    l.TopPos = s.ReadI32();
    l.Visible = s.ReadBool();
    return true;
  });
}

// One layout serves both the title and the foot, with the same codes.
bool WriteTitle(TStream& s, const TChartTitle& t) {
  return WriteRecord(s, kTitleCodes, [&] {
    s.WriteBool(t.Transparent);
    s.WriteBool(t.AdjustFrame);
    s.WriteU8(t.Alignment);
    PutBrush(s, t.Brush);
    s.WriteI32(t.Color);
    if (!WriteFontToStream(&s, &t.Font)) return false;
    PutPen(s, t.Frame);
    PutString(s, t.Text);
    s.WriteBool(t.Visible);
    s.WriteI32(t.ShadowSize);
    s.WriteI32(t.ShadowColor);
    return true;
  });
}

bool ReadTitle(TStream& s, TChartTitle& t) {
  return ReadRecord(s, kTitleCodes, [&] {
    t.Transparent = s.ReadBool();
    t.AdjustFrame = s.ReadBool();
    t.Alignment = s.ReadU8();
    GetBrush(s, t.Brush);
    t.Color = s.ReadI32();
    if (!ReadFontFromStream(&s, &t.Font)) return false;
    GetPen(s, t.Frame);
    t.Text = GetString(s);
    t.Visible = s.ReadBool();
    t.ShadowSize = s.ReadI32();
    t.ShadowColor = s.ReadI32();
    return true;
  });
}

// One layout serves the left, bottom and back walls.
bool WriteWall(TStream& s, const TChartWall& w) {
  return WriteRecord(s, kWallCodes, [&] {
    s.WriteBool(w.Transparent);
    PutBrush(s, w.Brush);
    s.WriteI32(w.Color);
    s.WriteI32(w.Size);
    s.WriteBool(w.Dark3D);
    PutPen(s, w.Pen);
    return true;
  });
}

bool ReadWall(TStream& s, TChartWall& w) {
  return ReadRecord(s, kWallCodes, [&] {
    w.Transparent = s.ReadBool();
    GetBrush(s, w.Brush);
    w.Color = s.ReadI32();
    w.Size = s.ReadI32();
    w.Dark3D = s.ReadBool();
    GetPen(s, w.Pen);
    return true;
  });
}

// The four axes share this layout. The two fonts sit mid-list, and EndPosition comes last, apart
// from StartPosition; ReadAxis keeps the same order.
bool WriteAxis(TStream& s, const TChartAxis& a) {
  return WriteRecord(s, kAxisCodes, [&] {
    s.WriteBool(a.Automatic);
    s.WriteBool(a.AutomaticMaximum);
    s.WriteBool(a.AutomaticMinimum);
    PutPen(s, a.AxisPen);
    PutString(s, a.AxisValuesFormat);
    PutString(s, a.DateTimeFormat);
    s.WriteBool(a.ExactDateTime);
    PutPen(s, a.Grid);
    s.WriteDouble(a.Increment);
    s.WriteBool(a.Inverted);
    s.WriteBool(a.Labels);
    s.WriteI32(a.LabelsAngle);
    s.WriteBool(a.GridCentered);
    s.WriteDouble(a.PositionPercent);
    if (!WriteFontToStream(&s, &a.LabelsFont)) return false;
    s.WriteBool(a.LabelsOnAxis);
    s.WriteI32(a.LabelsSeparation);
    s.WriteI32(a.LabelsSize);
    s.WriteU8(a.LabelStyle);
    s.WriteBool(a.Logarithmic);
    s.WriteDouble(a.Maximum);
    s.WriteDouble(a.Minimum);
    s.WriteI32(a.MinorTickCount);
    s.WriteI32(a.MinorTickLength);
    PutPen(s, a.MinorTicks);
    PutPen(s, a.MinorGrid);
    s.WriteDouble(a.StartPosition);
    s.WriteBool(a.RoundFirstLabel);
    s.WriteI32(a.TickInnerLength);
    s.WriteI32(a.TickLength);
    s.WriteBool(a.TickOnLabelsOnly);
    PutPen(s, a.Ticks);
    PutPen(s, a.TicksInner);
    s.WriteI32(a.TitleAngle);
    PutString(s, a.TitleCaption);
    if (!WriteFontToStream(&s, &a.TitleFont)) return false;
    s.WriteI32(a.TitleSize);
    s.WriteBool(a.Visible);
    s.WriteBool(a.LabelsMultiLine);
    s.WriteDouble(a.EndPosition);
    return true;
  });
}

bool ReadAxis(TStream& s, TChartAxis& a) {
  return ReadRecord(s, kAxisCodes, [&] {
    a.Automatic = s.ReadBool();
    a.AutomaticMaximum = s.ReadBool();
    a.AutomaticMinimum = s.ReadBool();
    GetPen(s, a.AxisPen);
    a.AxisValuesFormat = GetString(s);
    a.DateTimeFormat = GetString(s);
    a.ExactDateTime = s.ReadBool();
    GetPen(s, a.Grid);
    a.Increment = s.ReadDouble();
    a.Inverted = s.ReadBool();
    a.Labels = s.ReadBool();
    a.LabelsAngle = s.ReadI32();
    a.GridCentered = s.ReadBool();
    a.PositionPercent = s.ReadDouble();
    if (!ReadFontFromStream(&s, &a.LabelsFont)) return false;
    a.LabelsOnAxis = s.ReadBool();
    a.LabelsSeparation = s.ReadI32();
    a.LabelsSize = s.ReadI32();
    a.LabelStyle = s.ReadU8();
    a.Logarithmic = s.ReadBool();
    a.Maximum = s.ReadDouble();
    a.Minimum = s.ReadDouble();
    a.MinorTickCount = s.ReadI32();
    a.MinorTickLength = s.ReadI32();
    GetPen(s, a.MinorTicks);
    GetPen(s, a.MinorGrid);
    a.StartPosition = s.ReadDouble();
    a.RoundFirstLabel = s.ReadBool();
    a.TickInnerLength = s.ReadI32();
    a.TickLength = s.ReadI32();
    a.TickOnLabelsOnly = s.ReadBool();
    GetPen(s, a.Ticks);
    GetPen(s, a.TicksInner);
    a.TitleAngle = s.ReadI32();
    a.TitleCaption = GetString(s);
    if (!ReadFontFromStream(&s, &a.TitleFont)) return false;
    a.TitleSize = s.ReadI32();
    a.Visible = s.ReadBool();
    a.LabelsMultiLine = s.ReadBool();
    a.EndPosition = s.ReadDouble();
    return true;
  });
}

// Only the list's settings are stored, never its values; the points are not part of the payload.
void PutValueList(TStream& s, const TChartValueList& v) {
  s.WriteBool(v.DateTime);
  PutString(s, v.Name);
  s.WriteU8(v.Order);
  PutString(s, v.ValueSource);
}

void GetValueList(TStream& s, TChartValueList& v) {
  v.DateTime = s.ReadBool();
  v.Name = GetString(s);
  v.Order = s.ReadU8();
  v.ValueSource = GetString(s);
}

// Shared by every series kind, this record is nested inside the kind's record after the kind
// fields and carries its own version.
bool WriteSeriesCommon(TStream& s, const TSeriesCommon& c) {
  return WriteRecord(s, kSeriesCommonCodes, [&] {
    s.WriteBool(c.Active);
    s.WriteBool(c.ColorEachPoint);
    PutString(s, c.ColorSource);
    // Cursor is the only 16-bit field in the payload; ReadI16 must match it.
    s.WriteI16(c.Cursor);
    s.WriteU8(c.HorizAxis);
    PutPen(s, c.MarksArrow);
    s.WriteI32(c.MarksArrowLength);
    s.WriteI32(c.MarksBackColor);
    s.WriteBool(c.MarksClip);
    if (!WriteFontToStream(&s, &c.MarksFont)) return false;
    PutPen(s, c.MarksFrame);
    s.WriteU8(c.MarksStyle);
    s.WriteBool(c.MarksTransparent);
    s.WriteBool(c.MarksVisible);
    PutString(s, c.PercentFormat);
    s.WriteI32(c.SeriesColor);
    s.WriteBool(c.ShowInLegend);
    PutString(s, c.Title);
    PutString(s, c.ValueFormat);
    s.WriteU8(c.VertAxis);
    PutString(s, c.XLabelsSource);
    PutValueList(s, c.XValues);
    PutValueList(s, c.YValues);
    return true;
  });
}

bool ReadSeriesCommon(TStream& s, TSeriesCommon& c) {
  return ReadRecord(s, kSeriesCommonCodes, [&] {
    c.Active = s.ReadBool();
    c.ColorEachPoint = s.ReadBool();
    c.ColorSource = GetString(s);
    c.Cursor = s.ReadI16();
    c.HorizAxis = s.ReadU8();
    GetPen(s, c.MarksArrow);
    c.MarksArrowLength = s.ReadI32();
    c.MarksBackColor = s.ReadI32();
    c.MarksClip = s.ReadBool();
    if (!ReadFontFromStream(&s, &c.MarksFont)) return false;
    GetPen(s, c.MarksFrame);
    c.MarksStyle = s.ReadU8();
    c.MarksTransparent = s.ReadBool();
    c.MarksVisible = s.ReadBool();
    c.PercentFormat = GetString(s);
    c.SeriesColor = s.ReadI32();
    c.ShowInLegend = s.ReadBool();
    c.Title = GetString(s);
    c.ValueFormat = GetString(s);
    c.VertAxis = s.ReadU8();
    c.XLabelsSource = GetString(s);
    GetValueList(s, c.XValues);
    GetValueList(s, c.YValues);
    return true;
  });
}

// Chooses the record codes from the series kind. A value outside the six listed kinds falls back
// to the point codes.
TRecordCodes KindCodes(TSeriesType kind) {
  switch (kind) {
    case stLine: return kLineCodes;
    case stBar: return kBarCodes;
    case stHBar: return kHorizBarCodes;
    case stArea: return kAreaCodes;
    case stPoint: return kPointCodes;
    case stPie: return kPieCodes;
  }
  return kPointCodes;
}

// Lays out the fields of the series' kind: lines, areas and points end with the pointer group,
// while bars and pies store none. GetKindFields switches on the same Kind, so Kind must be set
// before either is called.
void PutKindFields(TStream& s, const TChartSeries& x) {
  switch (x.Kind) {
    case stLine:
      s.WriteU8(x.Line.LineBrushStyle);
      PutPen(s, x.Line.LinePen);
      s.WriteBool(x.Line.Dark3D);
      s.WriteBool(x.Line.InvertedStairs);
      s.WriteBool(x.Line.Stairs);
      PutPointer(s, x.Pointer);
      break;
    case stArea:
      s.WriteU8(x.Area.AreaBrushStyle);
      s.WriteI32(x.Area.AreaColor);
      PutPen(s, x.Area.AreaLinesPen);
      s.WriteBool(x.Area.DrawArea);
      PutPen(s, x.Area.LinePen);
      s.WriteBool(x.Area.InvertedStairs);
      s.WriteU8(x.Area.MultiArea);
      s.WriteBool(x.Area.Stairs);
      PutPointer(s, x.Pointer);
      break;
    case stPoint:
      PutPointer(s, x.Pointer);
      break;
    case stBar:
    case stHBar:
      s.WriteBool(x.Bar.AutoMarkPosition);
      PutBrush(s, x.Bar.BarBrush);
      PutPen(s, x.Bar.BarPen);
      s.WriteU8(x.Bar.BarStyle);
      s.WriteI32(x.Bar.BarWidthPercent);
      // Only vertical bars store CustomBarWidth, so a horizontal bar record is one I32 shorter;
      // GetKindFields skips it the same way.
      if (x.Kind == stBar) s.WriteI32(x.Bar.CustomBarWidth);
      s.WriteBool(x.Bar.Dark3D);
      s.WriteU8(x.Bar.MultiBar);
      s.WriteI32(x.Bar.OffsetPercent);
      s.WriteBool(x.Bar.SideMargins);
      s.WriteBool(x.Bar.UseYOrigin);
      s.WriteDouble(x.Bar.YOrigin);
      break;
    case stPie:
      s.WriteBool(x.Pie.Dark3D);
      s.WriteI32(x.Pie.ExplodeBiggest);
      PutPen(s, x.Pie.PiePen);
      s.WriteU8(x.Pie.OtherStyle);
      PutString(s, x.Pie.OtherText);
      s.WriteDouble(x.Pie.OtherValue);
      s.WriteBool(x.Pie.UsePatterns);
      s.WriteBool(x.Pie.Circled);
      s.WriteI32(x.Pie.CustomXRadius);
      s.WriteI32(x.Pie.CustomYRadius);
      s.WriteI32(x.Pie.RotationAngle);
      break;
  }
}

void GetKindFields(TStream& s, TChartSeries& x) {
  switch (x.Kind) {
    case stLine:
      x.Line.LineBrushStyle = s.ReadU8();
      GetPen(s, x.Line.LinePen);
      x.Line.Dark3D = s.ReadBool();
      x.Line.InvertedStairs = s.ReadBool();
      x.Line.Stairs = s.ReadBool();
      GetPointer(s, x.Pointer);
      break;
    case stArea:
      x.Area.AreaBrushStyle = s.ReadU8();
      x.Area.AreaColor = s.ReadI32();
      GetPen(s, x.Area.AreaLinesPen);
      x.Area.DrawArea = s.ReadBool();
      GetPen(s, x.Area.LinePen);
      x.Area.InvertedStairs = s.ReadBool();
      x.Area.MultiArea = s.ReadU8();
      x.Area.Stairs = s.ReadBool();
      GetPointer(s, x.Pointer);
      break;
    case stPoint:
      GetPointer(s, x.Pointer);
      break;
    case stBar:
    case stHBar:
      x.Bar.AutoMarkPosition = s.ReadBool();
      GetBrush(s, x.Bar.BarBrush);
      GetPen(s, x.Bar.BarPen);
      x.Bar.BarStyle = s.ReadU8();
      x.Bar.BarWidthPercent = s.ReadI32();
      if (x.Kind == stBar) x.Bar.CustomBarWidth = s.ReadI32();
      x.Bar.Dark3D = s.ReadBool();
      x.Bar.MultiBar = s.ReadU8();
      x.Bar.OffsetPercent = s.ReadI32();
      x.Bar.SideMargins = s.ReadBool();
      x.Bar.UseYOrigin = s.ReadBool();
      x.Bar.YOrigin = s.ReadDouble();
      break;
    case stPie:
      x.Pie.Dark3D = s.ReadBool();
      x.Pie.ExplodeBiggest = s.ReadI32();
      GetPen(s, x.Pie.PiePen);
      x.Pie.OtherStyle = s.ReadU8();
      x.Pie.OtherText = GetString(s);
      x.Pie.OtherValue = s.ReadDouble();
      x.Pie.UsePatterns = s.ReadBool();
      x.Pie.Circled = s.ReadBool();
      x.Pie.CustomXRadius = s.ReadI32();
      x.Pie.CustomYRadius = s.ReadI32();
      x.Pie.RotationAngle = s.ReadI32();
      break;
  }
}

// The kind fields come first, then the whole common record, so the common record's version and
// codes nest inside the kind's record.
bool WriteSeriesRecord(TStream& s, const TChartSeries& x) {
  return WriteRecord(s, KindCodes(x.Kind), [&] {
    PutKindFields(s, x);
    return WriteSeriesCommon(s, x.Common);
  });
}

// x.Kind must already hold the stored kind, because both the codes and the field layout depend on
// it.
bool ReadSeriesRecord(TStream& s, TChartSeries& x) {
  return ReadRecord(s, KindCodes(x.Kind), [&] {
    GetKindFields(s, x);
    return ReadSeriesCommon(s, x.Common);
  });
}

}  // namespace

// The chart's own fields have no record wrapper or version of their own; only the inner records
// are versioned and guarded.
bool WriteChartModel(TStream& s, const TChartModel& c) {
  s.WriteBool(c.View3DWalls);
  s.WriteBool(c.AxisVisible);
  s.WriteI32(c.Color);
  s.WriteBool(c.GradientVisible);
  s.WriteU8(c.GradientDirection);
  s.WriteI32(c.GradientStartColor);
  s.WriteI32(c.GradientEndColor);
  s.WriteU8(c.BorderStyle);
  s.WriteBool(c.View3D);
  s.WriteBool(c.View.Orthogonal);
  s.WriteBool(c.View.ZoomText);
  s.WriteI32(c.View.Chart3DPercent);
  s.WriteI32(c.View.Zoom);
  s.WriteI32(c.View.Rotation);
  s.WriteI32(c.View.Elevation);
  s.WriteI32(c.View.HorizOffset);
  s.WriteI32(c.View.VertOffset);
  s.WriteI32(c.View.Perspective);
  s.WriteI32(c.View.Tilt);
  // Record order is fixed: legend, title, foot, then the left, bottom and back walls, then the
  // left, right, top and bottom axes. Short-circuiting stops at the first record that fails.
  if (!WriteLegend(s, c.Legend) || !WriteTitle(s, c.Title) || !WriteTitle(s, c.Foot)) return false;
  if (!WriteWall(s, c.LeftWall) || !WriteWall(s, c.BottomWall) || !WriteWall(s, c.BackWall)) return false;
  if (!WriteAxis(s, c.LeftAxis) || !WriteAxis(s, c.RightAxis) || !WriteAxis(s, c.TopAxis) ||
      !WriteAxis(s, c.BottomAxis))
    return false;
  // The count comes from SeriesCount() while the loop walks Series, and the reader reads exactly
  // that many series, so the two must agree.
  s.WriteI32(c.SeriesCount());
  for (const auto& series : c.Series) {
    // The kind byte and the data fields come before the record, so the reader can create a series
    // of the right kind first.
    s.WriteU8(series->Kind);
    PutString(s, series->DataSetName);
    PutString(s, series->DataString);
    PutString(s, series->DataFileName);
    s.WriteU8(series->DataSourceType);
    if (!WriteSeriesRecord(s, *series)) return false;
  }
  return true;
}

// Fields are read straight into c, so a failure part-way leaves c partly loaded.
bool ReadChartModel(TStream& s, TChartModel& c) {
  c.View3DWalls = s.ReadBool();
  c.AxisVisible = s.ReadBool();
  c.Color = s.ReadI32();
  c.GradientVisible = s.ReadBool();
  c.GradientDirection = s.ReadU8();
  c.GradientStartColor = s.ReadI32();
  c.GradientEndColor = s.ReadI32();
  c.BorderStyle = s.ReadU8();
  c.View3D = s.ReadBool();
  c.View.Orthogonal = s.ReadBool();
  c.View.ZoomText = s.ReadBool();
  c.View.Chart3DPercent = s.ReadI32();
  c.View.Zoom = s.ReadI32();
  c.View.Rotation = s.ReadI32();
  c.View.Elevation = s.ReadI32();
  c.View.HorizOffset = s.ReadI32();
  c.View.VertOffset = s.ReadI32();
  c.View.Perspective = s.ReadI32();
  c.View.Tilt = s.ReadI32();
  if (!ReadLegend(s, c.Legend) || !ReadTitle(s, c.Title) || !ReadTitle(s, c.Foot)) return false;
  if (!ReadWall(s, c.LeftWall) || !ReadWall(s, c.BottomWall) || !ReadWall(s, c.BackWall)) return false;
  if (!ReadAxis(s, c.LeftAxis) || !ReadAxis(s, c.RightAxis) || !ReadAxis(s, c.TopAxis) || !ReadAxis(s, c.BottomAxis))
    return false;
  // Existing series are dropped before the count is read, so after a failed read the chart holds
  // only the series read so far.
  c.ClearSeries();
  // ReadCount is given the least bytes one series can take: 1 kind byte + 3 × 4 for empty strings
  // + 1 source type + 4 for the record version = 18 bytes.
  const int32_t count = s.ReadCount(kMinSeriesBytes);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t kind = s.ReadU8();
    // The kind is checked before the cast to TSeriesType, so no out-of-range value reaches
    // AddChartSeries or KindCodes. The error box is shown only when LoadErrorBoxesAllowed.
    if (kind >= kSeriesTypeCount) {
      if (LoadErrorBoxesAllowed())
        ShowMessage(QStringLiteral("Unknown chart series type!"), QStringLiteral("Error"), TMsgIcon::Error);
      return false;
    }
    // The series is made from its kind before any of its stored fields, because ReadSeriesRecord
    // chooses codes and fields by series->Kind.
    TChartSeries* series = AddChartSeries(c, static_cast<TSeriesType>(kind));
    if (!series) {
      if (LoadErrorBoxesAllowed())
        ShowMessage(QStringLiteral("Failed to create chart series!"), QStringLiteral("Error"), TMsgIcon::Error);
      return false;
    }
    // Read in the order WriteChartModel wrote them: data set name, data string, file name, then
    // source type.
    series->DataSetName = GetString(s);
    series->DataString = GetString(s);
    series->DataFileName = GetString(s);
    series->DataSourceType = s.ReadU8();
    if (!ReadSeriesRecord(s, *series)) return false;
    // The points are not stored; a series that carries its own text can show it now
    // (quietly: a bad line is reported when the form loads its data).
    if (series->DataSourceType == dstDataString) ParseChartDataString(*series, nullptr);
  }
  return true;
}

}  // namespace ovaro

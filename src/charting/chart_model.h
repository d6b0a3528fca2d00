#pragma once
// The chart as plain data: the look of the whole chart (walls, axes, legend, titles,
// 3-D view) and its series, laid out field by field as the chart payload stores them,
// plus each series' points, which are never stored. The renderer and the payload
// reader/writer work on these structs only, so a chart can be read, edited and drawn
// on any thread without a widget.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/font.h"

namespace ovaro {

enum TSeriesType : uint8_t { stLine = 0, stBar = 1, stHBar = 2, stArea = 3, stPoint = 4, stPie = 5 };
inline constexpr int kSeriesTypeCount = 6;

enum TDataSourceType : uint8_t { dstDataSet = 0, dstDataString = 1, dstSingleRecord = 2, dstCalculated = 3 };

enum TPenMode : uint8_t { pmBlack = 0, pmWhite = 1, pmNop = 2, pmNot = 3, pmCopy = 4, pmNotXor = 15 };

enum TPenStyle : uint8_t {
  psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4,
  psClear = 5, psInsideFrame = 6, psUserStyle = 7, psAlternate = 8
};

enum TBrushStyle : uint8_t {
  bsSolid = 0, bsClear = 1, bsHorizontal = 2, bsVertical = 3,
  bsFDiagonal = 4, bsBDiagonal = 5, bsCross = 6, bsDiagCross = 7
};

enum TSeriesPointerStyle : uint8_t {
  psRectangle = 0, psCircle = 1, psTriangle = 2, psDownTriangle = 3, psCross = 4, psDiagCross = 5,
  psStar = 6, psDiamond = 7, psSmallDot = 8, psNothing = 9, psLeftTriangle = 10, psRightTriangle = 11,
  psHexagon = 12
};

enum TLegendAlignment : uint8_t { laLeft = 0, laRight = 1, laTop = 2, laBottom = 3 };
enum TLegendStyle : uint8_t { lsAuto = 0, lsSeries = 1, lsValues = 2, lsLastValues = 3, lsSeriesGroups = 4 };
enum TLegendTextStyle : uint8_t {
  ltsPlain = 0, ltsLeftValue = 1, ltsRightValue = 2, ltsLeftPercent = 3, ltsRightPercent = 4,
  ltsXValue = 5, ltsValue = 6, ltsPercent = 7, ltsXAndValue = 8, ltsXAndPercent = 9
};

enum TAxisLabelStyle : uint8_t { talAuto = 0, talNone = 1, talValue = 2, talMark = 3, talText = 4 };

enum TSeriesMarksStyle : uint8_t {
  smsValue = 0, smsPercent = 1, smsLabel = 2, smsLabelPercent = 3, smsLabelValue = 4, smsLegend = 5,
  smsPercentTotal = 6, smsLabelPercentTotal = 7, smsXValue = 8, smsXY = 9, smsSeriesTitle = 10,
  smsPointIndex = 11, smsPercentRelative = 12
};

enum THorizAxis : uint8_t { aTopAxis = 0, aBottomAxis = 1, aBothHorizAxis = 2, aCustomHorizAxis = 3 };
enum TVertAxis : uint8_t { aLeftAxis = 0, aRightAxis = 1, aBothVertAxis = 2, aCustomVertAxis = 3 };
enum TChartListOrder : uint8_t { loNone = 0, loAscending = 1, loDescending = 2 };

enum TBarStyle : uint8_t {
  bsRectangle = 0, bsPyramid = 1, bsInvPyramid = 2, bsCilinder = 3, bsEllipse = 4, bsArrow = 5,
  bsRectGradient = 6, bsCone = 7, bsBevel = 8, bsSlantCube = 9, bsDiamond = 10, bsInvArrow = 11,
  bsInvCone = 12
};

// mbNone would collide with the message-box button of that name, so the multi-bar
// modes live in their own scope.
struct TMultiBarMode {
  enum TMultiBar : uint8_t { mbNone = 0, mbSide = 1, mbStacked = 2, mbStacked100 = 3, mbSideAll = 4, mbSelfStack = 5 };
};
using TMultiBar = TMultiBarMode::TMultiBar;

enum TMultiArea : uint8_t { maNone = 0, maStacked = 1, maStacked100 = 2 };
enum TPieOtherStyle : uint8_t { poNone = 0, poBelowPercent = 1, poBelowValue = 2 };

enum TGradientDirection : uint8_t {
  gdTopBottom = 0, gdBottomTop = 1, gdLeftRight = 2, gdRightLeft = 3, gdFromCenter = 4,
  gdFromTopLeft = 5, gdFromBottomLeft = 6
};

// Title alignment ordinals as stored (the same as the form controls' text alignment).
inline constexpr uint8_t kTitleLeftJustify = 0;
inline constexpr uint8_t kTitleRightJustify = 1;
inline constexpr uint8_t kTitleCenter = 2;

// The chart's border style ordinals (bsNone / bsSingle of the controls).
inline constexpr uint8_t kChartBorderNone = 0;
inline constexpr uint8_t kChartBorderSingle = 1;

inline constexpr TColor clChartBlack = 0x00000000;
inline constexpr TColor clChartWhite = 0x00FFFFFF;
inline constexpr TColor clChartYellow = 0x0000FFFF;
inline constexpr TColor clChartSilver = 0x00C0C0C0;
inline constexpr TColor clChartGray = 0x00808080;
inline constexpr TColor clChartNone = 0x1FFFFFFF;
// A point's colour when it takes the series' own (or the palette's) colour.
inline constexpr TColor clChartAutomatic = 0x20000000;

struct TChartPen {
  TColor Color = clChartBlack;
  uint8_t Mode = pmCopy;
  uint8_t Style = psSolid;
  bool Visible = true;
  int32_t Width = 1;
  bool operator==(const TChartPen&) const = default;
};

struct TChartBrush {
  TColor Color = clChartWhite;
  uint8_t Style = bsSolid;
  bool operator==(const TChartBrush&) const = default;
};

struct TSeriesPointer {
  TChartBrush Brush;
  bool Draw3D = true;
  bool Dark3D = true;
  int32_t HorizSize = 4;
  bool InflateMargins = true;
  TChartPen Pen;
  uint8_t Style = psRectangle;
  int32_t VertSize = 4;
  bool Visible = true;
  bool operator==(const TSeriesPointer&) const = default;
};

struct TChartLegend {
  uint8_t Alignment = laRight;
  TColor Color = clChartWhite;
  int32_t ColorWidth = 30;
  TChartPen DividingLines{clChartBlack, pmCopy, psSolid, false, 1};
  int32_t FirstValue = 0;
  TKvFont Font;
  TChartPen Frame;
  int32_t HorizMargin = 0;
  bool Inverted = false;
  uint8_t LegendStyle = lsAuto;
  bool ResizeChart = true;
  TColor ShadowColor = clChartBlack;
  int32_t ShadowSize = 3;
  uint8_t TextStyle = ltsLeftValue;
  int32_t TopPos = 10;
  bool Visible = true;
  bool operator==(const TChartLegend&) const = default;
};

struct TChartTitle {
  bool Transparent = true;
  bool AdjustFrame = true;
  uint8_t Alignment = kTitleCenter;
  TChartBrush Brush;
  TColor Color = clBtnFace;
  TKvFont Font;
  TChartPen Frame;
  QString Text;  // lines joined with CR LF
  bool Visible = true;
  int32_t ShadowSize = 0;
  TColor ShadowColor = clChartBlack;
  bool operator==(const TChartTitle&) const = default;
};

struct TChartWall {
  bool Transparent = false;
  TChartBrush Brush;
  TColor Color = clChartSilver;
  int32_t Size = 0;
  bool Dark3D = true;
  TChartPen Pen;
  bool operator==(const TChartWall&) const = default;
};

struct TChartAxis {
  bool Automatic = true;
  bool AutomaticMaximum = true;
  bool AutomaticMinimum = true;
  TChartPen AxisPen{clChartBlack, pmCopy, psSolid, true, 2};
  QString AxisValuesFormat = QStringLiteral("#,##0.###");
  QString DateTimeFormat;
  bool ExactDateTime = true;
  TChartPen Grid{clChartGray, pmCopy, psDot, true, 1};
  double Increment = 0;
  bool Inverted = false;
  bool Labels = true;
  int32_t LabelsAngle = 0;
  bool GridCentered = false;
  double PositionPercent = 0;
  TKvFont LabelsFont;
  bool LabelsOnAxis = true;
  int32_t LabelsSeparation = 10;
  int32_t LabelsSize = 0;
  uint8_t LabelStyle = talAuto;
  bool Logarithmic = false;
  double Maximum = 0;
  double Minimum = 0;
  int32_t MinorTickCount = 3;
  int32_t MinorTickLength = 2;
  TChartPen MinorTicks;
  TChartPen MinorGrid{clChartGray, pmCopy, psDot, false, 1};
  double StartPosition = 0;
  bool RoundFirstLabel = true;
  int32_t TickInnerLength = 0;
  int32_t TickLength = 4;
  bool TickOnLabelsOnly = true;
  TChartPen Ticks;
  TChartPen TicksInner;
  int32_t TitleAngle = 0;
  QString TitleCaption;
  TKvFont TitleFont;
  int32_t TitleSize = 0;
  bool Visible = true;
  bool LabelsMultiLine = false;
  double EndPosition = 100;
  bool operator==(const TChartAxis&) const = default;
};

struct TChartValueList {
  bool DateTime = false;
  QString Name;
  uint8_t Order = loNone;
  QString ValueSource;
  bool operator==(const TChartValueList&) const = default;
};

struct TSeriesCommon {
  bool Active = true;
  bool ColorEachPoint = false;
  QString ColorSource;
  int16_t Cursor = 0;
  uint8_t HorizAxis = aBottomAxis;
  TChartPen MarksArrow{clChartWhite, pmCopy, psSolid, true, 1};
  int32_t MarksArrowLength = 8;
  TColor MarksBackColor = 0x00C0FFFF;  // light yellow
  bool MarksClip = false;
  TKvFont MarksFont;
  TChartPen MarksFrame;
  uint8_t MarksStyle = smsLabel;
  bool MarksTransparent = false;
  bool MarksVisible = false;
  QString PercentFormat = QStringLiteral("##0.## %");
  TColor SeriesColor = clChartAutomatic;
  bool ShowInLegend = true;
  QString Title;
  QString ValueFormat = QStringLiteral("#,##0.###");
  uint8_t VertAxis = aLeftAxis;
  QString XLabelsSource;
  TChartValueList XValues{false, QStringLiteral("X"), loAscending, QString()};
  TChartValueList YValues{false, QStringLiteral("Y"), loNone, QString()};
  bool operator==(const TSeriesCommon&) const = default;
};

struct TLineSeriesData {
  uint8_t LineBrushStyle = bsSolid;
  TChartPen LinePen;
  bool Dark3D = true;
  bool InvertedStairs = false;
  bool Stairs = false;
  bool operator==(const TLineSeriesData&) const = default;
};

struct TAreaSeriesData {
  uint8_t AreaBrushStyle = bsSolid;
  TColor AreaColor = clChartAutomatic;
  TChartPen AreaLinesPen;
  bool DrawArea = true;
  TChartPen LinePen;
  bool InvertedStairs = false;
  uint8_t MultiArea = maNone;
  bool Stairs = false;
  bool operator==(const TAreaSeriesData&) const = default;
};

struct TBarSeriesData {
  bool AutoMarkPosition = true;
  TChartBrush BarBrush;
  TChartPen BarPen;
  uint8_t BarStyle = bsRectangle;
  int32_t BarWidthPercent = 70;
  int32_t CustomBarWidth = 0;  // stored for vertical bars only
  bool Dark3D = true;
  uint8_t MultiBar = TMultiBarMode::mbSide;
  int32_t OffsetPercent = 0;
  bool SideMargins = true;
  bool UseYOrigin = true;
  double YOrigin = 0;
  bool operator==(const TBarSeriesData&) const = default;
};

struct TPieSeriesData {
  bool Dark3D = true;
  int32_t ExplodeBiggest = 0;
  TChartPen PiePen;
  uint8_t OtherStyle = poNone;
  QString OtherText = QStringLiteral("Other");
  double OtherValue = 0;
  bool UsePatterns = false;
  bool Circled = false;
  int32_t CustomXRadius = 0;
  int32_t CustomYRadius = 0;
  int32_t RotationAngle = 0;
  bool operator==(const TPieSeriesData&) const = default;
};

struct TChartPoint {
  double X = 0;
  double Y = 0;
  QString Label;
  TColor Color = clChartAutomatic;
  bool operator==(const TChartPoint&) const = default;
};

// One series: the four data fields, the kind's own settings (only those of Kind are
// stored), the common settings and the points.
struct TChartSeries {
  TSeriesType Kind = stLine;
  QString DataSetName;
  QString DataString;
  QString DataFileName;
  uint8_t DataSourceType = dstDataString;

  TLineSeriesData Line;
  TAreaSeriesData Area;
  TBarSeriesData Bar;
  TPieSeriesData Pie;
  TSeriesPointer Pointer;
  TSeriesCommon Common;

  std::vector<TChartPoint> Points;

  bool HasPointer() const { return Kind == stLine || Kind == stArea || Kind == stPoint; }
  // Adds a point where the x values' order puts it (after the points of an equal x), or
  // at the end when the x values keep no order; returns its index.
  int AddPoint(double x, double y, const QString& label = QString(), TColor color = clChartAutomatic);
  // Puts all points in the x values' order, keeping the order of equal x values; for
  // whoever fills Points directly.
  void OrderPoints();
};

struct TChartView3D {
  bool Orthogonal = true;
  bool ZoomText = true;
  int32_t Chart3DPercent = 15;
  int32_t Zoom = 100;
  int32_t Rotation = 345;
  int32_t Elevation = 345;
  int32_t HorizOffset = 0;
  int32_t VertOffset = 0;
  int32_t Perspective = 15;
  int32_t Tilt = 0;
  bool operator==(const TChartView3D&) const = default;
};

struct TChartModel {
  TChartModel();
  TChartModel(const TChartModel& other);
  TChartModel& operator=(const TChartModel& other);
  ~TChartModel();

  bool View3DWalls = true;
  bool AxisVisible = true;
  TColor Color = clBtnFace;
  bool GradientVisible = true;
  uint8_t GradientDirection = gdTopBottom;
  TColor GradientStartColor = clChartYellow;
  TColor GradientEndColor = clChartWhite;
  uint8_t BorderStyle = kChartBorderSingle;
  bool View3D = true;
  TChartView3D View;
  TChartLegend Legend;
  TChartTitle Title;
  TChartTitle Foot;
  TChartWall LeftWall;
  TChartWall BottomWall;
  TChartWall BackWall;
  TChartAxis LeftAxis;
  TChartAxis RightAxis;
  TChartAxis TopAxis;
  TChartAxis BottomAxis;

  // Owned; pointers stay valid while the series stays in the chart, so editors and the
  // named-property cursors can hold one.
  std::vector<std::unique_ptr<TChartSeries>> Series;

  int SeriesCount() const { return static_cast<int>(Series.size()); }
  TChartSeries* SeriesAt(int index) const {
    return index >= 0 && index < SeriesCount() ? Series[size_t(index)].get() : nullptr;
  }
  TChartSeries& AppendSeries(TSeriesType kind);
  void RemoveSeries(int index);
  void ClearSeries();

  // Whoever edits the chart calls Changed() afterwards; the component repaints from it,
  // the chart editors of the designer drive it live.
  std::function<void()> OnChange;
  void Changed() const {
    if (OnChange) OnChange();
  }
};

// The automatic colours handed out to series (and to points of a series that colours
// each point), in order.
TColor ChartPaletteColor(int index);

// The colour a point is drawn in: its own, else the palette's by point index when the
// series colours each point (pies always do), else the series colour.
TColor ChartPointColor(const TChartSeries& series, int pointIndex);

}  // namespace ovaro

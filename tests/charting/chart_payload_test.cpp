// The chart payload: every series kind and every look setting away from its default
// comes back byte for byte; broken payloads fail with one report.

#include <gtest/gtest.h>

#include "charting/chart_payload.h"
#include "charting/chart_series_data.h"
#include "model/guarded.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

QByteArray Written(const TChartModel& chart) {
  TMemoryStream s;
  // A failed write is reported, but the bytes written so far are still returned.
  EXPECT_TRUE(WriteChartModel(s, chart));
  return s.Data();
}

// Each field differs from the default pen. The colour and width change with the seed, so two pens
// with different seeds never match.
TChartPen OddPen(int seed) { return {TColor(0x00102030 + seed), uint8_t(pmNotXor), psDashDot, false, 3 + seed}; }

void MakeOdd(TChartAxis& a, int seed) {
  // Each field below is set away from its default, so a field the writer or reader drops shows up
  // as a mismatch after reading back.
  a.Automatic = false;
  a.AutomaticMaximum = false;
  a.AutomaticMinimum = false;
  a.AxisPen = OddPen(seed);
  a.AxisValuesFormat = QStringLiteral("0.00");
  a.DateTimeFormat = QStringLiteral("dd/mm");
  a.ExactDateTime = false;
  a.Grid = OddPen(seed + 1);
  a.Increment = 2.5;
  a.Inverted = true;
  a.Labels = false;
  a.LabelsAngle = 90;
  a.GridCentered = true;
  a.PositionPercent = 12.5;
  a.LabelsFont.Name = QStringLiteral("Courier");
  a.LabelsOnAxis = false;
  a.LabelsSeparation = 33;
  a.LabelsSize = 17;
  a.LabelStyle = talText;
  a.Logarithmic = true;
  a.Maximum = 1000;
  a.Minimum = 1;
  a.MinorTickCount = 7;
  a.MinorTickLength = 5;
  a.MinorTicks = OddPen(seed + 2);
  a.MinorGrid = OddPen(seed + 3);
  a.StartPosition = 10;
  a.RoundFirstLabel = false;
  a.TickInnerLength = 3;
  a.TickLength = 9;
  a.TickOnLabelsOnly = false;
  a.Ticks = OddPen(seed + 4);
  a.TicksInner = OddPen(seed + 5);
  a.TitleAngle = 45;
  a.TitleCaption = QStringLiteral("Axis ") + QString::number(seed);
  a.TitleFont.Size = 14;
  a.TitleSize = 20;
  a.Visible = false;
  a.LabelsMultiLine = true;
  a.EndPosition = 90;
}

void MakeOdd(TSeriesCommon& c, int seed) {
  c.Active = false;
  c.ColorEachPoint = true;
  c.ColorSource = QStringLiteral("Colour");
  c.Cursor = -21;
  c.HorizAxis = aTopAxis;
  c.MarksArrow = OddPen(seed);
  c.MarksArrowLength = 22;
  c.MarksBackColor = 0x00ABCDEF;
  c.MarksClip = true;
  c.MarksFont.Style = fsBold | fsUnderline;
  c.MarksFrame = OddPen(seed + 1);
  c.MarksStyle = smsXY;
  c.MarksTransparent = true;
  c.MarksVisible = true;
  c.PercentFormat = QStringLiteral("0 %");
  c.SeriesColor = 0x00112233 + seed;
  c.ShowInLegend = false;
  c.Title = QStringLiteral("Odd ") + QString::number(seed);
  c.ValueFormat = QStringLiteral("0.0");
  c.VertAxis = aRightAxis;
  c.XLabelsSource = QStringLiteral("#MONTH#Date");
  c.XValues = {true, QStringLiteral("Xs"), loDescending, QStringLiteral("X")};
  c.YValues = {true, QStringLiteral("Ys"), loAscending, QStringLiteral("#SUM#Amount")};
}

void MakeOdd(TSeriesPointer& p, int seed) {
  // The brush colour and pen follow the seed, so pointers of different series differ from each
  // other.
  p.Brush = {TColor(0x00445566 + seed), bsDiagCross};
  p.Draw3D = false;
  p.Dark3D = false;
  p.HorizSize = 9;
  p.InflateMargins = false;
  p.Pen = OddPen(seed);
  p.Style = psHexagon;
  p.VertSize = 11;
  p.Visible = false;
}

// A chart with all six kinds, every setting away from its default.
TChartModel OddChart() {
  TChartModel c;
  c.View3DWalls = false;
  c.AxisVisible = false;
  c.Color = 0x00332211;
  c.GradientVisible = false;
  c.GradientDirection = gdFromCenter;
  c.GradientStartColor = 0x00010203;
  c.GradientEndColor = 0x00040506;
  c.BorderStyle = kChartBorderNone;
  c.View3D = false;
  c.View = {false, false, 40, 120, 300, 280, -15, 25, 60, 7};
  c.Legend.Alignment = laBottom;
  c.Legend.Color = 0x00123456;
  c.Legend.ColorWidth = 55;
  c.Legend.DividingLines = OddPen(1);
  c.Legend.FirstValue = 2;
  c.Legend.Font.Name = QStringLiteral("Verdana");
  c.Legend.Frame = OddPen(2);
  c.Legend.HorizMargin = 6;
  c.Legend.Inverted = true;
  c.Legend.LegendStyle = lsLastValues;
  c.Legend.ResizeChart = false;
  c.Legend.ShadowColor = 0x00777777;
  c.Legend.ShadowSize = 8;
  c.Legend.TextStyle = ltsXAndPercent;
  c.Legend.TopPos = 40;
  c.Legend.Visible = false;
  for (TChartTitle* t : {&c.Title, &c.Foot}) {
    t->Transparent = false;
    t->AdjustFrame = false;
    t->Alignment = kTitleRightJustify;
    t->Brush = {0x00998877, bsCross};
    t->Color = 0x00665544;
    t->Font.Size = 18;
    t->Frame = OddPen(3);
    t->Text = QStringLiteral("Line one\r\nLine two ") + (t == &c.Title ? "T" : "F");
    t->Visible = false;
    t->ShadowSize = 4;
    t->ShadowColor = 0x00121212;
  }
  // The seed grows with every use, so no two walls, axes or series share colours. A field read
  // into the wrong place then shows as a mismatch.
  int seed = 10;
  for (TChartWall* w : {&c.LeftWall, &c.BottomWall, &c.BackWall}) {
    // Flipping the flag moves it off its default, whichever way that default points.
    w->Transparent = !w->Transparent;
    w->Brush = {TColor(0x00ABABAB + seed), bsVertical};
    w->Color = 0x00343434 + seed;
    w->Size = 6;
    w->Dark3D = false;
    w->Pen = OddPen(seed++);
  }
  for (TChartAxis* a : {&c.LeftAxis, &c.RightAxis, &c.TopAxis, &c.BottomAxis}) MakeOdd(*a, seed++);

  // The kinds from stLine to stPie are six in number, as the round-trip test checks.
  for (int kind = stLine; kind <= stPie; ++kind) {
    TChartSeries* s = AddChartSeries(c, kind);
    EXPECT_NE(s, nullptr);
    s->DataSetName = QStringLiteral("Orders");
    s->DataString = QStringLiteral("1,2,a\r\n3,4,b");
    s->DataFileName = QStringLiteral("/tmp/data.txt");
    s->DataSourceType = dstCalculated;
    MakeOdd(s->Common, seed++);
    MakeOdd(s->Pointer, seed++);
    s->Line = {bsBDiagonal, OddPen(seed++), false, true, true};
    s->Area = {bsHorizontal, 0x00ABCDEF, OddPen(seed++), false, OddPen(seed++), true, maStacked100, true};
    s->Bar = {false, {0x00010101, bsFDiagonal}, OddPen(seed++), bsSlantCube, 45, 12, false,
              TMultiBarMode::mbStacked100, 15, false, false, 3.25};
    s->Pie = {false, 25, OddPen(seed++), poBelowPercent, QStringLiteral("Rest"), 7.5, true, true, 80, 60, 90};
  }
  return c;
}

TEST(ChartPayload, AllSixKindsWithOddSettingsRoundTripByteForByte) {
  test::ScopedScriptedUi ui;
  const TChartModel odd = OddChart();
  const QByteArray bytes = Written(odd);
  // The odd payload must differ from the default one, otherwise the round trip would prove
  // nothing.
  const QByteArray defaults = Written(TChartModel());
  EXPECT_NE(bytes, defaults);

  TChartModel back;
  TMemoryStream in(bytes);
  ASSERT_TRUE(ReadChartModel(in, back));
  // The reader must consume every byte, with nothing left over.
  EXPECT_EQ(in.Position(), in.Size());
  // Writing the read-back model again must give the very same bytes.
  EXPECT_EQ(Written(back), bytes);
  ASSERT_EQ(back.SeriesCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back.SeriesAt(i)->Kind, odd.SeriesAt(i)->Kind);
    EXPECT_EQ(back.SeriesAt(i)->Common, odd.SeriesAt(i)->Common);
    // Only lines, areas and points store a pointer.
    EXPECT_EQ(back.SeriesAt(i)->Pointer == odd.SeriesAt(i)->Pointer, odd.SeriesAt(i)->HasPointer());
  }
  EXPECT_EQ(back.LeftAxis, odd.LeftAxis);
  EXPECT_EQ(back.Legend, odd.Legend);
  EXPECT_EQ(back.Foot, odd.Foot);
  EXPECT_EQ(back.View, odd.View);
  // A good payload reads without any message to the user.
  EXPECT_TRUE(ui.requests().empty());
}

TEST(ChartPayload, KindRecordsHoldOnlyTheirOwnFields) {
  // The horizontal bar record lacks the custom bar width: 4 bytes shorter than a bar.
  TChartModel bar, hbar;
  AddChartSeries(bar, stBar)->DataString.clear();
  AddChartSeries(hbar, stHBar)->DataString.clear();
  EXPECT_EQ(Written(bar).size(), Written(hbar).size() + 4);
}

TEST(ChartPayload, ReadSeriesKeepsTitlesOrderAndKindsAndParsesOwnText) {
  TChartModel c;
  // Only the line series gets its own title. The pie keeps its default title "Series 1".
  for (int kind : {stPie, stLine, stBar}) AddChartSeries(c, kind);
  c.SeriesAt(1)->Common.Title = QStringLiteral("Mine");
  // Each line is x, y and a label, so the data text parses into two points, the second with Y = 7.
  c.SeriesAt(1)->DataString = QStringLiteral("1,5,a\r\n2,7,b");
  TChartModel back;
  TMemoryStream in(Written(c));
  ASSERT_TRUE(ReadChartModel(in, back));
  ASSERT_EQ(back.SeriesCount(), 3);
  EXPECT_EQ(back.SeriesAt(0)->Kind, stPie);
  EXPECT_EQ(back.SeriesAt(1)->Kind, stLine);
  EXPECT_EQ(back.SeriesAt(2)->Kind, stBar);
  EXPECT_EQ(back.SeriesAt(0)->Common.Title, QStringLiteral("Series 1"));
  EXPECT_EQ(back.SeriesAt(1)->Common.Title, QStringLiteral("Mine"));
  ASSERT_EQ(back.SeriesAt(1)->Points.size(), 2u);
  EXPECT_EQ(back.SeriesAt(1)->Points[1].Y, 7);
}

// Byte offset of the first series kind in a chart payload.
qsizetype FirstKindOffset(const TChartModel& withoutSeries) { return Written(withoutSeries).size(); }

TEST(ChartPayload, FailuresReportOnceAndStop) {
  TChartModel c;
  AddChartSeries(c, stBar);
  const QByteArray good = Written(c);
  TChartModel empty;
  const qsizetype kindAt = FirstKindOffset(empty);  // the count is the last 4 bytes there

  struct Case {
    const char* name;
    QByteArray bytes;
    QString message;
  };
  QByteArray badKind = good;
  // The value 6 is not a series kind the payload knows.
  badKind[kindAt] = char(6);
  QByteArray badVersion = good;
  // Steps past the kind byte, three 4-byte fields and the data text at two bytes per UTF-16 unit,
  // then one byte further onto the series record's version.
  badVersion[kindAt + 1 + 3 * 4 + 2 * c.SeriesAt(0)->DataString.size() + 1] = char(1);
  QByteArray hugeCount = good;
  // Setting the count's last byte to 0x7F makes the count far larger than the single record that
  // follows.
  hugeCount[kindAt - 1] = char(0x7F);
  const std::vector<Case> cases = {
      {"unknown series kind", badKind, QStringLiteral("Unknown chart series type!")},
      {"series record version", badVersion, QStringLiteral("Invalid data, maybe software version problem.")},
      {"swollen series count", hugeCount, QString()},
      {"cut short", good.left(good.size() - 3), QString()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh scripted UI for each case counts only that case's messages.
    test::ScopedScriptedUi ui;
    TChartModel back;
    TMemoryStream in(k.bytes);
    // The component's payload trap, as the chart kind reads it.
    EXPECT_FALSE(GuardedRecord(kCodeChartLoad, [&] { return ReadChartModel(in, back); }));
    ASSERT_EQ(ui.requests().size(), 1u);
    if (!k.message.isEmpty()) EXPECT_EQ(ui.requests()[0].text, k.message);
    else EXPECT_TRUE(ui.requests()[0].text.contains(QStringLiteral("(Error Code: "))) << ui.requests()[0].text.toStdString();
  }
}

}  // namespace
}  // namespace ovaro

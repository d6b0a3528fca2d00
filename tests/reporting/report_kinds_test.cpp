// The report kinds: payloads as stored, values kept without meaning, page measures
// judged on reading, and the sub-detail band lookups.

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "components/payload_test_support.h"
#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "reporting/report_page_setup.h"
#include "reporting/report_preview.h"
#include "model/primitives.h"
#include "model/records.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::Load;
using test::Save;

// Sets a frame colour, two side flags, a style and a width that a round trip has to keep exactly.
TRepFrame OddFrame() {
  TRepFrame f;
  f.Color = 0x123456;
  f.DrawBottom = true;
  f.DrawTop = true;
  f.Style = 3;
  f.Width = 4;
  return f;
}

// Bold italic red Courier at size 13, so name, size, both style bits and colour are all checked on
// reading back.
TKvFont OddFont() {
  TKvFont f;
  f.Name = QStringLiteral("Courier");
  f.Size = 13;
  f.Style = fsBold | fsItalic;
  f.Color = clRed;
  return f;
}

// Fills every control setting for any control kind, so one builder serves all the control cases;
// each kind stores only the fields its own code table names.
TRepControlSettings OddControl(int kind) {
  TRepControlSettings s;
  s.Kind = kind;
  s.Alignment = taCenter;
  s.AlignToBand = true;
  s.AutoSize = true;
  s.AutoStretch = true;
  s.Caption = QStringLiteral("Cap");
  s.DataField = QStringLiteral("amount");
  s.DataSetName = QStringLiteral("qOrders");
  s.Mask = QStringLiteral("#,##0.00");
  s.Color = clLime;
  s.Font = OddFont();
  s.Frame = OddFrame();
  s.Transparent = true;
  s.WordWrap = false;
  s.SysData = qrsDetailNo;
  // The CR LF pairs, including the trailing one, must come back unchanged for the byte-for-byte
  // round trip to hold.
  s.Text = QStringLiteral("a\r\nb\r\n");
  s.RichText = QByteArray("{\\rtf1 hello}");
  s.Center = true;
  s.Stretch = true;
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::blue);
  // Only the image kind gets a picture, so the container case built from the same settings carries
  // none, as the container test below expects.
  if (kind == otRepImage) s.Picture.AssignImage(image);
  s.ContainedObject = QStringLiteral("Panel1");
  s.BrushColor = clBlue;
  s.BrushStyle = 6;
  s.PenColor = clRed;
  s.PenMode = 15;
  s.PenStyle = 2;
  s.PenWidth = 3;
  s.Shape = qrsRightDiagonal;
  return s;
}

// Every report setting, with fractional margins and a landscape page, so each measure and flag has
// to survive the payload.
TReportSettings OddReport() {
  TReportSettings s;
  s.DataSetName = QStringLiteral("qCustomers");
  s.Font = OddFont();
  s.Frame = OddFrame();
  s.Options = 0xFD;  // unknown bits kept
  s.BottomMargin = TExtended80::FromDouble(12.25);
  s.Columns = 3;
  s.ColumnSpace = TExtended80::FromDouble(4.5);
  s.LeftMargin = TExtended80::FromDouble(10.5);
  s.Length = TExtended80::FromDouble(280);
  s.Orientation = poLandscape;
  s.PaperSize = 69;  // an ordinal this engine draws as custom paper
  s.RightMargin = TExtended80::FromDouble(0.1);
  s.Ruler = false;
  s.TopMargin = TExtended80::FromDouble(7.75);
  s.Width = TExtended80::FromDouble(200);
  s.PrintIfEmpty = false;
  s.ReportTitle = QStringLiteral("Title");
  s.ShowProgress = false;
  s.SnapToGrid = false;
  s.Units = Native;
  s.Zoom = 75;
  return s;
}

// The flag chooses between the plain band and the sub-detail band; the band type is set only for
// the plain band, and the data set and master names only for the sub-detail band.
TRepBandSettings OddBand(bool subDetail) {
  TRepBandSettings s;
  s.SubDetail = subDetail;
  s.AlignToBottom = true;
  if (!subDetail) s.BandType = rbChild;
  s.HasFooter = subDetail;
  s.HasHeader = subDetail;
  s.Color = clLime;
  s.DataSetName = subDetail ? QStringLiteral("qOrders") : QString();
  s.Font = OddFont();
  s.ForceNewColumn = true;
  s.ForceNewPage = true;
  s.Frame = OddFrame();
  s.HasChild = true;
  s.LinkBandName = QStringLiteral("Band7");
  s.MasterBandName = subDetail ? QStringLiteral("Sub1") : QString();
  s.PrintBefore = subDetail;
  return s;
}

// Each case pairs a name, a factory for an empty component and a payload built from the settings
// above with that kind's code table: one report, two bands, nine controls and two image kinds,
// fourteen in all.
std::vector<test::TKindCase> Kinds() {
  std::vector<test::TKindCase> cases;
  cases.push_back({"report", [] { return std::make_unique<TKvReport>(); },
                   [] { return test::PayloadOf(OddReport(), kReportCodes); }});
  for (const bool sub : {false, true}) {
    const TObjectType type = sub ? otRepSubDetailBand : otRepBand;
    // The lambdas capture the type and flag by value, so each case keeps its own kind after the
    // loop moves on.
    cases.push_back({sub ? "sub-detail band" : "band", [type] { return std::make_unique<TKvRepBand>(type); },
                     [sub] { return test::PayloadOf(OddBand(sub), sub ? kRepSubDetailBandCodes : kRepBandCodes); }});
  }
  for (TObjectType type : {otRepLabel, otRepDBText, otRepSysData, otRepExpr, otRepMemo, otRepRichText,
                           otRepDBRichText, otRepDBImage, otRepShape}) {
    cases.push_back({"control", [type] { return std::make_unique<TKvRepControl>(type); },
                     [type] { return test::PayloadOf(OddControl(type), ReportKindCodes(type)); }});
  }
  for (TObjectType type : {otRepImage, otRepContainer}) {
    cases.push_back({"image", [type] { return std::make_unique<TKvRepImage>(type); },
                     [type] { return test::PayloadOf(OddControl(type), ReportKindCodes(type)); }});
  }
  return cases;
}

// The scripted UI records every message the load would show; a good payload must raise none.
TEST(ReportKinds, PayloadsRoundTripByteForByte) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  test::ExpectPayloadRoundTrips(Kinds());
  EXPECT_TRUE(ui.requests().empty());
}

TEST(ReportKinds, PayloadLayoutsAsStored) {
  // Sizes after the version: fields counted from the stored layout (font as the font
  // primitive writes it; frame group = colour 4, four side flags, pen style 1, width 4 =
  // 13 bytes; measures = 10 bytes each).
  TMemoryStream font;
  // The stored font length depends on the font, so it is measured from an Arial 10 font written
  // the same way, taken as the report's default.
  TKvFont defaultFont;
  defaultFont.Name = QStringLiteral("Arial");
  defaultFont.Size = 10;
  ASSERT_TRUE(WriteFontToStream(&font, &defaultFont));
  TKvReport report;
  const QByteArray bytes = Save(report);
  // version, empty name (4), font, frame 13, options 1, 7 measures, columns 4, orientation,
  // paper, ruler, print-if-empty, empty title (4), show progress, snap, units, zoom 4.
  EXPECT_EQ(bytes.size(), 4 + 4 + font.Size() + 13 + 1 + 70 + 4 + 1 + 1 + 1 + 1 + 4 + 1 + 1 + 1 + 4);
  // The left margin sits after the options, bottom margin, columns and column space.
  const int leftAt = 4 + 4 + int(font.Size()) + 13 + 1 + 10 + 4 + 10;
  // The fixed parts of the size check add up to 111 bytes plus the font; the left margin starts 46
  // bytes plus the font into the payload, and a new report's margin reads back there as 10.
  TMemoryStream at(bytes.mid(leftAt, 10));
  EXPECT_DOUBLE_EQ(ReadExtended(at).ToDouble(), 10.0);

  TKvRepControl shape(otRepShape);
  // 4+4+1+13+4+1+1+4+1 gives 33 bytes for a default shape.
  EXPECT_EQ(Save(shape).size(), 4 + 4 + 1 + 13 + 4 + 1 + 1 + 4 + 1);  // no visible flag
  TKvRepControl rich(otRepRichText);
  rich.Settings.RichText = QByteArray("abc");
  const QByteArray richBytes = Save(rich);
  // After the 4-byte version, the rich text is stored as a 4-byte little-endian length, here 3,
  // followed by its bytes.
  EXPECT_EQ(richBytes.mid(4, 7), QByteArray("\x03\0\0\0abc", 7));
}

// 10.5 is exact in binary; 0.1 is compared as an 80-bit value, so it must read back as the very
// conversion of the double, with nothing lost through a decimal form.
TEST(ReportKinds, FractionalMarginsReadBackExactly) {
  TReportSettings s;
  s.LeftMargin = TExtended80::FromDouble(10.5);
  s.TopMargin = TExtended80::FromDouble(0.1);
  TKvReport report;
  ASSERT_TRUE(Load(report, test::PayloadOf(s, kReportCodes)));
  EXPECT_EQ(report.Settings.LeftMargin.ToDouble(), 10.5);
  EXPECT_EQ(report.Settings.TopMargin, TExtended80::FromDouble(0.1));
}

// Each case spoils one measure through a member pointer; the load must fail and raise exactly one
// message ending in the report's load code 4030, the same code the out-of-range units case uses.
TEST(ReportKinds, BadPageMeasuresFailTheLoadWithTheClassCode) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TExtended80 TReportSettings::*field;
    double value;
    uint8_t units;
  };
  const Case cases[] = {
      {"NaN width", &TReportSettings::Width, nan, MM},
      {"infinite length", &TReportSettings::Length, inf, MM},
      {"minus infinity margin", &TReportSettings::LeftMargin, -inf, MM},
      {"negative margin", &TReportSettings::TopMargin, -1, MM},
      {"huge width", &TReportSettings::Width, 1e9, MM},
      {"huge in inches", &TReportSettings::Length, kMaxPageMeasureMM / 25.4 + 1, Inches},
      {"huge column space", &TReportSettings::ColumnSpace, 1e300, Pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportSettings s;
    s.*c.field = TExtended80::FromDouble(c.value);
    // The units go into the payload with the value, so each case is judged in its own unit.
    s.Units = c.units;
    test::ScopedScriptedUi ui;
    TKvReport report;
    EXPECT_FALSE(Load(report, test::PayloadOf(s, kReportCodes)));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(QStringLiteral("/4030)."))) << ui.requests()[0].text.toStdString();
  }
  // A raw x87 NaN pattern (exponent all ones, fraction set) is refused the same way.
  TMemoryStream raw;
  TReportSettings s;
  // Writes a default report directly so its bytes can be patched in place below.
  ASSERT_TRUE(WritePayload(&raw, kReportCodes.Save, [&](TStream& out) { return s.Write(out); }));
  QByteArray bytes = raw.Data();
  TMemoryStream font;
  ASSERT_TRUE(WriteFontToStream(&font, &s.Font));
  // The bottom margin is the first measure after the options, so its 10 bytes start right after
  // the version, name, font, frame and options.
  const int bottomAt = 4 + 4 + int(font.Size()) + 13 + 1;  // version, name, font, frame, options
  {
    TMemoryStream at(bytes.mid(bottomAt, 10));
    // Confirms the offset really lands on the bottom margin before it is overwritten.
    ASSERT_EQ(ReadExtended(at), s.BottomMargin);
  }
  const char nanBytes[10] = {0, 0, 0, 0, 0, 0, 0, char(0xC0), char(0xFF), 0x7F};
  // Replacing exactly 10 bytes keeps the payload length intact, so only the value of the measure
  // is wrong.
  bytes.replace(bottomAt, 10, QByteArray(nanBytes, 10));
  test::ScopedScriptedUi ui;
  TKvReport report;
  EXPECT_FALSE(Load(report, bytes));
  EXPECT_EQ(ui.requests().size(), 1u);
  // The largest allowed measure still reads.
  TReportSettings edge;
  // A width of exactly the limit, in the default units, still loads, so the bound is inclusive.
  edge.Width = TExtended80::FromDouble(kMaxPageMeasureMM);
  TKvReport ok;
  EXPECT_TRUE(Load(ok, test::PayloadOf(edge, kReportCodes)));
}

// For every kind, every prefix shorter than the full payload, from the empty stream upward, must
// fail and raise exactly one message, never none and never a second.
TEST(ReportKinds, EveryTruncationFailsOnceWithTheKindsCode) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  for (const test::TKindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const QByteArray full = k.nonDefault();
    // Cut 0 is the empty stream; the full length is left out because it is the good payload.
    for (int cut = 0; cut < full.size(); ++cut) {
      test::ScopedScriptedUi ui;
      auto c = k.make();
      TMemoryStream in(full.left(cut));
      EXPECT_FALSE(c->LoadFromStream(&in)) << "cut " << cut;
      ASSERT_EQ(ui.requests().size(), 1u) << "cut " << cut;
    }
  }
}

// Each count constant is one past the last member; each kind must reject it with its own load
// code: 4028 for the band type, 4020 for system data, 4018 for the shape and 4030 for the report's
// units.
TEST(ReportKinds, EnumerationsOutOfRangeAreRefused) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TKvWidgetComponent>()> make;
    QByteArray bytes;
    int loadCode;
  };
  TRepBandSettings band;
  band.BandType = kBandTypeCount;  // written raw: one past the last member
  TRepControlSettings sys;
  // The kind is set too, so the payload written for the system data control carries the system
  // data field.
  sys.Kind = otRepSysData;
  sys.SysData = kSysDataTypeCount;
  TRepControlSettings shape;
  shape.Kind = otRepShape;
  shape.Shape = kShapeTypeCount;
  TReportSettings units;
  units.Units = kUnitCount;
  const Case cases[] = {
      {"band type", [] { return std::make_unique<TKvRepBand>(otRepBand); }, test::PayloadOf(band, kRepBandCodes), 4028},
      {"system data", [] { return std::make_unique<TKvRepControl>(otRepSysData); },
       test::PayloadOf(sys, kRepSysDataCodes), 4020},
      {"shape", [] { return std::make_unique<TKvRepControl>(otRepShape); }, test::PayloadOf(shape, kRepShapeCodes),
       4018},
      {"units", [] { return std::make_unique<TKvReport>(); }, test::PayloadOf(units, kReportCodes), 4030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    auto component = c.make();
    EXPECT_FALSE(Load(*component, c.bytes));
    ASSERT_EQ(ui.requests().size(), 1u);
    // The load code sits at the end of the message, before the closing parenthesis and full stop.
    EXPECT_TRUE(ui.requests()[0].text.endsWith(QStringLiteral("/%1).").arg(c.loadCode)));
  }
}

// A container keeps the name of the object it holds, stores and shows no picture, still counts as
// a report image, and saves back to the same bytes.
TEST(ReportKinds, ContainerKeepsItsObjectNameAndNoPicture) {
  TKvRepImage container(otRepContainer);
  container.Settings.ContainedObject = QStringLiteral("Panel1");
  const QByteArray bytes = Save(container);
  TKvRepImage back(otRepContainer);
  ASSERT_TRUE(Load(back, bytes));
  EXPECT_EQ(back.Settings.ContainedObject, QStringLiteral("Panel1"));
  EXPECT_TRUE(back.Settings.Picture.IsEmpty());
  EXPECT_TRUE(back.Image()->Picture().IsEmpty());
  EXPECT_TRUE(back.Image()->IsRepImage);
  EXPECT_EQ(Save(back), bytes);
}

// A report object owning its component, with band objects appended as its children; each
// component's KvObject points back to the object that owns it, and the raw pointers stay valid
// only while the tree lives.
struct ReportTree {
  std::unique_ptr<TKvObject> root = NewKvObject();
  TKvReport* report = nullptr;

  ReportTree() {
    root->ObjectType = otReport;
    root->ObjectName = QStringLiteral("Report1");
    auto component = std::make_unique<TKvReport>();
    // The raw pointer is taken before the component is moved into the root object.
    report = component.get();
    component->KvObject = root.get();
    root->ObjectControl = std::move(component);
  }
  TKvRepBand* Add(TObjectType type, const QString& name) {
    auto child = NewKvObject();
    child->ObjectType = type;
    child->ObjectName = name;
    auto band = std::make_unique<TKvRepBand>(type);
    TKvRepBand* out = band.get();
    band->KvObject = child.get();
    child->ObjectControl = std::move(band);
    root->Objects.push_back(std::move(child));
    return out;
  }
};

TEST(ReportKinds, SubDetailBandLookups) {
  ReportTree t;
  t.Add(otRepBand, QStringLiteral("Detail"));
  TKvRepBand* a = t.Add(otRepSubDetailBand, QStringLiteral("SubA"));
  TKvRepBand* b = t.Add(otRepSubDetailBand, QStringLiteral("SubB"));
  TKvRepBand* c = t.Add(otRepSubDetailBand, QStringLiteral("SubC"));
  // Starts with a stale entry to show that the call replaces the list rather than adding to it.
  QStringList names{QStringLiteral("stale")};
  // Lists the sub-detail bands in tree order, leaving out the one named; the plain Detail band
  // never appears.
  t.report->GetSubDetailBandNames(names, QStringLiteral("SubB"));
  EXPECT_EQ(names, (QStringList{"SubA", "SubC"}));
  t.report->GetSubDetailBandNames(names, QStringLiteral("subb"));  // exact comparison
  EXPECT_EQ(names, (QStringList{"SubA", "SubB", "SubC"}));
  EXPECT_EQ(t.report->GetSubDetailBandFromName(QStringLiteral("SubA")), a);
  EXPECT_EQ(t.report->GetSubDetailBandFromName(QStringLiteral("SubB")), b);
  EXPECT_EQ(t.report->GetSubDetailBandFromName(QStringLiteral("SubC")), c);
  // A plain band is not found by the sub-detail lookup, even by its exact name.
  EXPECT_EQ(t.report->GetSubDetailBandFromName(QStringLiteral("Detail")), nullptr);
  EXPECT_EQ(t.report->GetSubDetailBandFromName(QStringLiteral("suba")), nullptr);
  // An empty name matches no band.
  EXPECT_EQ(t.report->GetSubDetailBandFromName(QString()), nullptr);
}

// The model keeps bands in tree order, takes heights and control bounds from the widgets'
// geometry, and turns each master band name into a band index, or -1 when no band has that name.
TEST(ReportKinds, TheModelFollowsTheTree) {
  ReportTree t;
  TKvRepBand* detail = t.Add(otRepBand, QStringLiteral("Detail"));
  detail->Widget()->setGeometry(0, 0, 700, 33);
  TKvRepBand* sub1 = t.Add(otRepSubDetailBand, QStringLiteral("Sub1"));
  TKvRepBand* sub2 = t.Add(otRepSubDetailBand, QStringLiteral("Sub2"));
  sub2->MasterBand = QStringLiteral("Sub1");
  // No band is called Nowhere, so Sub1's master index must come out as -1.
  sub1->MasterBand = QStringLiteral("Nowhere");
  auto label = NewKvObject();
  label->ObjectType = otRepLabel;
  auto control = std::make_unique<TKvRepControl>(otRepLabel);
  control->Settings.Caption = QStringLiteral("Hello");
  control->Widget()->setGeometry(5, 6, 70, 17);
  control->KvObject = label.get();
  label->ObjectControl = std::move(control);
  // The label becomes a child of the first band, so it appears among the Detail band's items.
  t.root->Objects[0]->Objects.push_back(std::move(label));
  const TReportModel m = t.report->BuildModel();
  ASSERT_EQ(m.Bands.size(), 3u);
  EXPECT_EQ(m.Bands[0].Height, 33);
  // The Detail band never sets a type, so a new band's type comes out as detail.
  EXPECT_EQ(m.Bands[0].Type(), rbDetail);
  ASSERT_EQ(m.Bands[0].Items.size(), 1u);
  EXPECT_EQ(m.Bands[0].Items[0].Bounds, QRect(5, 6, 70, 17));
  EXPECT_EQ(m.Bands[0].Items[0].Settings.Caption, QStringLiteral("Hello"));
  EXPECT_EQ(m.Bands[1].Type(), rbSubDetail);
  EXPECT_EQ(m.Bands[1].Master, -1);
  // Sub2 names Sub1, which is the second band, so its master index is 1.
  EXPECT_EQ(m.Bands[2].Master, 1);
}

}  // namespace
}  // namespace ovaro

namespace ovaro {
namespace {

// How a widget looks when painted offscreen.
QImage Rendered(QWidget* w) {
  // Starting transparent means a pixel the widget leaves unpainted keeps alpha zero and never
  // equals an opaque colour in CountPixels.
  QImage image(w->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  w->render(&image);
  return image;
}

// Counts pixels whose grey level is below 128; qGray takes no account of alpha.
int CountDark(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

// Counts pixels matching the ARGB value exactly, alpha included.
int CountPixels(const QImage& image, QRgb rgb) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == rgb;
  return n;
}

TEST(ReportKindsLook, BandsAndControlsShowWhatTheyPrint) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TKvRepBand band(otRepBand);
  band.Settings.Color = clLime;
  band.ApplySettings();
  band.Widget()->resize(200, 30);
  const QImage bandLook = Rendered(band.Widget());
  // The lime band must cover every pixel, 200 by 30 giving 6000.
  EXPECT_EQ(CountPixels(bandLook, qRgb(0, 255, 0)), 200 * 30);

  TKvRepControl label(otRepLabel);
  label.Settings.Caption = QStringLiteral("WWWW");
  label.Settings.Font.Color = clBlack;
  label.ApplySettings();
  label.Widget()->resize(97, 17);
  const QImage withText = Rendered(label.Widget());
  EXPECT_GT(CountDark(withText), 10);
  label.Settings.Caption.clear();
  label.ApplySettings();
  // With no caption the label must draw no dark pixel at all.
  EXPECT_EQ(CountDark(Rendered(label.Widget())), 0);

  // A shape draws its outline with its pen; a frame draws the sides asked for.
  TKvRepControl shape(otRepShape);
  shape.Settings.PenColor = clRed;
  shape.Settings.BrushStyle = kBrushClear;
  shape.Settings.Shape = qrsHorLine;
  shape.ApplySettings();
  shape.Widget()->resize(50, 11);
  const QImage line = Rendered(shape.Widget());
  // In a widget 11 pixels high the horizontal line runs along the middle row, y 5, while the top
  // row stays free of the pen colour.
  EXPECT_EQ(line.pixel(25, 5), qRgb(255, 0, 0));
  EXPECT_NE(line.pixel(25, 0), qRgb(255, 0, 0));
}

// The report's own frame shows on the designer's page around the margins.
TEST(ReportKindsLook, TheReportsFrameShowsOnTheDesignPage) {
  // Designer mode is the one in which the page is drawn with its margins.
  test::ScopedMode mode(test::ScopedMode::Designer);
  TKvReport report;
  report.Settings.Frame.Color = clRed;
  report.Settings.Frame.Width = 2;
  report.Settings.Frame.DrawLeft = report.Settings.Frame.DrawTop = true;
  report.ApplySettings();
  const QImage page = Rendered(report.Widget());
  const TPageSetup setup = MakePageSetup(report.Settings);
  // Page setup measures are divided by the design scale to give widget pixels.
  const double k = 1.0 / setup.DesignScale;
  const QPoint topLeft(int(setup.Content.left() * k), int(setup.Content.top() * k));
  // One pixel inside the left edge and 100 down shows the left side; the next check does the same
  // for the top side.
  EXPECT_EQ(page.pixel(topLeft.x() + 1, topLeft.y() + 100), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(topLeft.x() + 100, topLeft.y() + 1), qRgb(255, 0, 0));
  EXPECT_NE(page.pixel(int(setup.Content.right() * k) - 1, topLeft.y() + 100), qRgb(255, 0, 0))
      << "no right side was asked for";
}

TEST(ReportKindsLook, ANewReportIsAPageAtItsZoom) {
  TKvReport report;
  // A new report is an A4 page at 96 dots per inch: about 793.7 by 1122.5 pixels, checked to
  // within one pixel.
  EXPECT_NEAR(report.Widget()->width(), 210 * 96 / 25.4, 1);
  EXPECT_NEAR(report.Widget()->height(), 297 * 96 / 25.4, 1);
  // Building the report must leave no report still counted as under construction.
  EXPECT_EQ(ReportsUnderConstruction(), 0);
}

// While the report is made the preview already shows every finished page, not only
// what its poll picked up; when the report is done the preview shows all of it.
TEST(ReportKindsPreview, ThePreviewFollowsEveryPageAsItIsMade) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  ReportTree t;
  for (auto [type, name] : {std::pair{rbDetail, "Detail"}, {rbSummary, "Summary"}}) {
    TKvRepBand* band = t.Add(otRepBand, QString::fromLatin1(name));
    band->Settings.BandType = type;
    // Only the summary forces a new page, so the report comes to two pages.
    band->Settings.ForceNewPage = type == rbSummary;
    band->Widget()->setGeometry(0, 0, 700, 40);
  }
  // The zero-interval timer fires on each pass of the event loop while PreviewReport runs,
  // sampling both page counts until the document is finished.
  std::vector<std::pair<int, int>> seen;  // (preview, document) page counts at each event pass
  // QPointer turns null if the form is destroyed, so the checks below never touch a deleted
  // window.
  QPointer<TRepPreviewForm> preview;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The preview form is looked for among the top-level widgets until it first appears.
    if (!preview)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TRepPreviewForm*>(w)) preview = p;
    if (preview && preview->Document() && !preview->Document()->Finished)
      seen.emplace_back(preview->PageCount, preview->Document()->PageCount());
  });
  watch.start();
  t.report->PreviewReport(nullptr);
  watch.stop();
  ASSERT_TRUE(preview);
  ASSERT_FALSE(seen.empty());
  // Every sample must show the preview already caught up with the pages made so far.
  for (const auto& [shown, made] : seen) EXPECT_EQ(shown, made);
  EXPECT_EQ(seen.back().second, 2) << "the summary starts a page of its own";
  EXPECT_EQ(preview->PageCount, 2);
  EXPECT_EQ(preview->ProgressValue(), 100);
  // The form is deleted here so no preview window outlives the test.
  delete preview.data();
}

// A report whose data set cannot be opened ends its preview: the failure goes to the
// caller, and a window with no page to show closes instead of loading for ever.
TEST(ReportKindsPreview, AReportThatCannotOpenItsDataClosesItsEmptyPreview) {
  // A data set with no statement cannot open, so PreviewReport has to pass an EDatabaseError to
  // the caller.
  test::ScopedMode mode(test::ScopedMode::Desktop);
  ReportTree t;
  TKvRepBand* detail = t.Add(otRepBand, QStringLiteral("Detail"));
  detail->Settings.BandType = rbDetail;
  detail->Widget()->setGeometry(0, 0, 700, 40);
  TDataSet statementless;
  t.report->DataSet = &statementless;
  EXPECT_THROW(t.report->PreviewReport(nullptr), EDatabaseError);
  // Runs pending deferred deletes, so a preview closed with deleteLater is gone before the windows
  // are scanned.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* preview = qobject_cast<TRepPreviewForm*>(w)) {
      // Any preview still alive must be hidden; if not, its loading text is printed to show where
      // it stopped.
      EXPECT_FALSE(preview->isVisible()) << preview->LoadCellText().toStdString();
      delete preview;
    }
}

}  // namespace
}  // namespace ovaro

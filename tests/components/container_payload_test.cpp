// Payloads of the container kinds: defaults, round trips, refusals and truncation.
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/containers/containers.h"
#include "components/containers/scroll_bar.h"
#include "components/containers/splitter.h"
#include "components/containers/tab_notebook.h"
#include "model/primitives.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// Wraps one settings object in the payload framing by handing WritePayload a callback that writes
// the settings. Expected bytes therefore come from the settings classes and never from a
// component. A failed write fails the calling test but still returns whatever was written.
template <class S>
QByteArray PayloadOf(const S& settings) {
  TMemoryStream m;
  EXPECT_TRUE(WritePayload(&m, 1, [&](TStream& s) { return settings.Write(s); }));
  return m.Data();
}

// Returns whatever the component writes for its current state. The tests compare these bytes with
// those from PayloadOf, so a component and its settings class must write the same layout.
QByteArray Save(TKvComponent& c) {
  TMemoryStream m;
  EXPECT_TRUE(c.SaveToStream(&m));
  return m.Data();
}

// Every field is away from its default, so a round trip that dropped or reset any one of them
// would change the bytes.
TKvFont OddFont() {
  TKvFont f;
  f.Name = QStringLiteral("DejaVu Sans");
  f.Color = 0x2040A0;
  f.Size = -11;  // a character height, as some files carry: kept as stored
  f.Charset = 0;
  f.Style = fsBold | fsItalic;
  return f;
}

// Gives a picture that is not empty, built from an image filled with the given size and colour,
// for kinds that store an icon.
TKvPicture PngPicture(int w, int h, QRgb rgb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(rgb);
  TKvPicture p;
  p.AssignImage(image);
  return p;
}

// One kind: how to make it, a payload with every stored field away from its default,
// and the default payload cut into the pieces that report with one code each.
struct KindCase {
  const char* name;
  std::function<std::unique_ptr<TKvComponent>()> make;
  // Bytes of a default-constructed settings object; a newly made component must write exactly
  // these.
  QByteArray defaults;
  // Bytes with every stored field changed; the round-trip test first asserts they differ from the
  // defaults.
  QByteArray changed;
  std::vector<std::pair<int, int>> segments;  // (bytes, code reported when cut inside)
};

// Builds one case per container kind. Each kind's segment lengths must add up to the size of its
// default payload, and the truncation test asserts this. For the panel, 4+4+4+14+18+5+26 = 75
// bytes, so a cut at any length from 12 to 25 lands in the fourth piece and must report 4088.
std::vector<KindCase> Kinds() {
  std::vector<KindCase> kinds;
  {
    TKvPanelSettings s;
    s.Back.Picture = test::MakeBitmapPicture(4, 3);
    s.Back.Caption = QStringLiteral("Totals & more");
    s.Back.Alignment = taRightJustify;
    s.Back.Layout = tlBottom;
    s.Back.BackImageStyle = psTile;
    s.Back.GradientStyle = gsMiddleLeftRight;
    s.Back.GradientColor = 0x123456;
    s.Back.Border = pbbFrame;
    s.Back.BorderStyle = pbbsLowered;
    s.Back.HighlightColor = 0x00AA00;
    s.Back.ShadowColor = clInfoBk;
    s.Color = clWindow;
    s.BorderStyle = bsSingle;
    s.Font = OddFont();
    kinds.push_back({"panel", [] { return std::make_unique<TKvPanel>(); }, PayloadOf(TKvPanelSettings{}),
                     PayloadOf(s),
                     {{4, 4090}, {4, 4088}, {4, 5206}, {4 + 10, 4088}, {18, 4088}, {5, 4090}, {26, 5208}}});
  }
  {
    TKvTabNotebookSettings s;
    s.Font = OddFont();
    s.Color = 0x00FFEE;
    s.ImageWidth = 24;
    s.ImageHeight = 20;
    s.DefaultActivePageIndex = 2;
    s.TabStop = false;
    kinds.push_back({"notebook", [] { return std::make_unique<TKvTabNotebook>(); },
                     PayloadOf(TKvTabNotebookSettings{}), PayloadOf(s), {{4, 4086}, {26, 5208}, {17, 4086}}});
  }
  {
    TKvTabSheetSettings s;
    s.Caption = QStringLiteral("&Orders");
    s.Icon = PngPicture(8, 8, 0xFF00FF00);
    kinds.push_back({"sheet", [] { return std::make_unique<TKvTabSheet>(); }, PayloadOf(TKvTabSheetSettings{}),
                     PayloadOf(s), {{4, 4084}, {4, 4084}, {4, 5206}}});
  }
  {
    TKvGroupBoxSettings s;
    s.Caption = QStringLiteral("Address");
    s.Font = OddFont();
    s.Color = 0x445566;
    kinds.push_back({"group box", [] { return std::make_unique<TKvGroupBox>(); },
                     PayloadOf(TKvGroupBoxSettings{}), PayloadOf(s), {{4, 4082}, {4, 4082}, {26, 5208}, {4, 4082}}});
  }
  {
    TKvScrollBoxSettings s;
    s.Color = clInfoBk;
    s.BorderStyle = bsNone;
    s.Font = OddFont();
    kinds.push_back({"scroll box", [] { return std::make_unique<TKvScrollBox>(); },
                     PayloadOf(TKvScrollBoxSettings{}), PayloadOf(s), {{4, 4068}, {5, 4068}, {26, 5208}}});
  }
  {
    TKvSplitterSettings s;
    s.AutoSnap = false;
    s.Beveled = true;
    s.Color = 0x808000;
    s.MinSize = 30;
    s.ResizeStyle = rsPattern;
    kinds.push_back({"splitter", [] { return std::make_unique<TKvSplitter>(); },
                     PayloadOf(TKvSplitterSettings{}), PayloadOf(s), {{4, 4080}, {11, 4080}}});
  }
  {
    TKvScrollBarSettings s;
    s.Kind = sbVertical;
    s.LargeChange = 7;
    s.Max = -5;
    s.Min = -10;
    s.PageSize = 2;
    s.Position = -7;
    s.SmallChange = 3;
    s.TabStop = true;
    kinds.push_back({"scroll bar", [] { return std::make_unique<TKvScrollBar>(); },
                     PayloadOf(TKvScrollBarSettings{}), PayloadOf(s), {{4, 0}, {26, 0}}});
  }
  return kinds;
}

TEST(ContainerPayloads, NewComponentsWriteTheDefaultsAndReadThemBackUnchanged) {
  // Makes three checks per kind: a new component writes the default payload, reading it consumes
  // every byte, and the reloaded component writes the same bytes again. A field that is read but
  // not written, or written but not read, breaks one of these.
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    auto a = k.make();
    const QByteArray bytes = Save(*a);
    EXPECT_EQ(bytes, k.defaults);
    auto b = k.make();
    TMemoryStream in(bytes);
    ASSERT_TRUE(b->LoadFromStream(&in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(Save(*b), bytes);
  }
}

TEST(ContainerPayloads, EveryChangedFieldSurvivesTheLiveWidgetByteForByte) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    // Guards the test itself: if the changed payload equalled the defaults, the round trip below
    // would prove nothing.
    ASSERT_NE(k.changed, k.defaults);
    auto c = k.make();
    TMemoryStream in(k.changed);
    ASSERT_TRUE(c->LoadFromStream(&in));
    EXPECT_EQ(in.Remaining(), 0);
    // The bytes come back whole only if every field reaches the widget and is read back from it,
    // since saving takes its values from the live widgets.
    EXPECT_EQ(Save(*c), k.changed);
  }
}

TEST(ContainerPayloads, DefaultsAreThoseOfTheOriginalClasses) {
  // The default payloads in Kinds() are built from these settings defaults, so changing one of
  // them changes the expected bytes of the other tests too.
  const TKvPanelSettings panel;
  EXPECT_EQ(panel.Back.Caption, "Panel");
  EXPECT_TRUE(panel.Back.Picture.IsEmpty());
  EXPECT_EQ(panel.Back.BackImageStyle, psStretch);
  EXPECT_EQ(panel.Back.GradientStyle, gsNone);
  EXPECT_EQ(panel.Back.GradientColor, clBlack);
  EXPECT_EQ(panel.Back.Border, pbbBox);
  EXPECT_EQ(panel.Back.BorderStyle, pbbsRaised);
  EXPECT_EQ(panel.Back.HighlightColor, clBtnHighlight);
  EXPECT_EQ(panel.Back.ShadowColor, clBtnShadow);
  EXPECT_EQ(panel.Back.Alignment, taCenter);
  EXPECT_EQ(panel.Back.Layout, tlCenter);
  EXPECT_EQ(panel.Color, clBtnFace);
  EXPECT_EQ(panel.BorderStyle, bsNone);
  EXPECT_EQ(TKvTabNotebookSettings{}.DefaultActivePageIndex, 0);
  const TKvSplitterSettings splitter;
  EXPECT_EQ(splitter.ResizeStyle, rsUpdate);
  EXPECT_EQ(splitter.MinSize, 1);
  EXPECT_EQ(TKvScrollBarSettings{}.LargeChange, 10);

  struct SizeCase {
    std::function<std::unique_ptr<TKvWidgetComponent>()> make;
    QSize size;
  };
  // Default widget sizes per kind; the loop also requires each widget to shrink to 1 by 1.
  const SizeCase sizes[] = {
      {[] { return std::make_unique<TKvPanel>(); }, {193, 193}},
      {[] { return std::make_unique<TKvTabNotebook>(); }, {289, 193}},
      {[] { return std::make_unique<TKvGroupBox>(); }, {193, 193}},
      {[] { return std::make_unique<TKvScrollBox>(); }, {289, 193}},
      {[] { return std::make_unique<TKvScrollBar>(); }, {193, 17}},
  };
  for (const SizeCase& c : sizes) {
    auto comp = c.make();
    EXPECT_EQ(comp->Widget()->size(), c.size) << GetObjectTypeName(comp->Kind()).toStdString();
    EXPECT_EQ(comp->Widget()->minimumSize(), QSize(1, 1));
  }
  // The splitter is checked apart from the others: its widget starts 5 pixels wide and aligned to
  // the left.
  TKvSplitter s;
  EXPECT_EQ(s.Widget()->width(), 5);
  EXPECT_EQ(s.Alignment, alLeft);
}

TEST(ContainerPayloads, VersionOneIsRefusedBeforeAnyFieldApplies) {
  // Desktop mode with the scripted UI turns each error box into a recorded request, so the test
  // can require exactly one per refused load.
  test::ScopedMode mode(test::ScopedMode::Desktop);
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    test::ScopedScriptedUi ui;
    QByteArray bytes = k.changed;
    // Overwrites the leading byte of the changed payload. The load must be refused before any
    // field applies, so saving afterwards still gives the default bytes.
    bytes[0] = 1;
    auto c = k.make();
    TMemoryStream in(bytes);
    EXPECT_FALSE(c->LoadFromStream(&in));
    EXPECT_EQ(Save(*c), k.defaults);
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_EQ(ui.requests()[0].title, "Data Error");
  }
}

TEST(ContainerPayloads, APanelRefusesABackgroundOfVersionOneWithOneBox) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  // Index 0 of Kinds() is the panel case.
  QByteArray bytes = Kinds()[0].changed;
  bytes[4] = 1;  // the background's own version field
  TKvPanel p;
  TMemoryStream in(bytes);
  EXPECT_FALSE(p.LoadFromStream(&in));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].title, "Data Error");
  // The refusal comes from the nested background, yet only one box is raised, and the background
  // keeps its default settings.
  EXPECT_EQ(p.PanelBack()->Settings(), TPanelBackSettings{});
}

TEST(ContainerPayloads, EveryTruncationFailsOnceWithTheCodeOfThePieceCut) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  for (const KindCase& k : Kinds()) {
    int total = 0;
    for (const auto& [bytes, code] : k.segments) total += bytes;
    // The segment table is checked against the real default size first, so a wrong table fails
    // with the kind's name instead of as a string of mismatched codes.
    ASSERT_EQ(total, k.defaults.size()) << k.name;
    int start = 0;
    for (const auto& [bytes, code] : k.segments) {
      // Every cut length in [start, start + bytes) is tried, including 0, so an empty stream must
      // report the first segment's code. Each load must fail with one request whose text ends in
      // "/code).".
      for (int cut = start; cut < start + bytes; ++cut) {
        SCOPED_TRACE(std::string(k.name) + " cut at " + std::to_string(cut));
        test::ScopedScriptedUi ui;
        auto c = k.make();
        TMemoryStream in(k.defaults.left(cut));
        EXPECT_FALSE(c->LoadFromStream(&in));
        ASSERT_EQ(ui.requests().size(), 1u);
        const QString ending = QStringLiteral("/%1).").arg(code);
        EXPECT_TRUE(ui.requests()[0].text.endsWith(ending)) << ui.requests()[0].text.toStdString();
      }
      start += bytes;
    }
  }
}

// With a null stream, both save and load must return false and raise no request.
TEST(ContainerPayloads, ANilStreamFailsQuietly) {
  test::ScopedScriptedUi ui;
  for (const KindCase& k : Kinds()) {
    auto c = k.make();
    EXPECT_FALSE(c->SaveToStream(nullptr)) << k.name;
    EXPECT_FALSE(c->LoadFromStream(nullptr)) << k.name;
  }
  EXPECT_TRUE(ui.requests().empty());
}

TEST(ContainerPayloads, SavedValuesComeFromTheLiveWidgets) {
  // Each value is set on the widget itself rather than on the settings. It is then saved, loaded
  // into a fresh component and read back, which proves the save read the widget.
  TKvGroupBox g;
  g.SetCaption(QStringLiteral("Typed"));
  TKvTabNotebook n;
  // With tab focus removed from the page control, the saved payload carries TabStop false, as the
  // reload below shows.
  n.PageControl()->setFocusPolicy(Qt::NoFocus);
  TKvScrollBar sb;
  sb.ScrollBar()->setValue(42);
  TKvPanel p;
  p.PanelBack()->SetCaption(QStringLiteral("Live"));
  p.SetColor(0x010203);

  TKvGroupBox g2;
  TMemoryStream gs(Save(g));
  ASSERT_TRUE(g2.LoadFromStream(&gs));
  EXPECT_EQ(g2.Caption(), "Typed");
  TKvTabNotebook n2;
  TMemoryStream ns(Save(n));
  ASSERT_TRUE(n2.LoadFromStream(&ns));
  EXPECT_FALSE(n2.TabStop());
  TKvScrollBar sb2;
  TMemoryStream ss(Save(sb));
  ASSERT_TRUE(sb2.LoadFromStream(&ss));
  EXPECT_EQ(sb2.ScrollBar()->value(), 42);
  TKvPanel p2;
  TMemoryStream ps(Save(p));
  ASSERT_TRUE(p2.LoadFromStream(&ps));
  EXPECT_EQ(p2.PanelBack()->Settings().Caption, "Live");
  EXPECT_EQ(p2.Color(), 0x010203);
  // A system colour stays a system colour while the widget shows it.
  EXPECT_EQ(TKvPanel().Color(), clBtnFace);
}

// Min, Max and Position are applied together: a negative range the program itself
// wrote reads back, whichever order the stored fields come in.
TEST(ContainerPayloads, ScrollBarRangeMinusTenToMinusFiveRoundTrips) {
  TKvScrollBar a;
  // The arguments are position, min and max in that order, as the checks below show: -7 inside
  // -10..-5.
  ASSERT_TRUE(a.SetParams(-7, -10, -5));
  const QByteArray bytes = Save(a);
  TKvScrollBar b;
  TMemoryStream in(bytes);
  ASSERT_TRUE(b.LoadFromStream(&in));
  EXPECT_EQ(b.ScrollBar()->minimum(), -10);
  EXPECT_EQ(b.ScrollBar()->maximum(), -5);
  EXPECT_EQ(b.ScrollBar()->value(), -7);
  EXPECT_EQ(Save(b), bytes);
}

TEST(ContainerPayloads, ScrollBarRefusesARangeThatCannotHold) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  struct Case {
    int32_t min, max, page, position;
    bool ok;
    int32_t shownPosition;
  };
  // Traced cases: -10..-5 keeps -7. 5..4 is refused because min is above max. A page of 12 over
  // 0..10 is refused because the range holds 11 values, while 11 fits. A page of -1 is refused.
  // Position 50 in 0..10 shows 10, and -30 in -20..-10 shows -20. The full int32 range is
  // accepted.
  const Case cases[] = {
      {-10, -5, 0, -7, true, -7},   {0, 0, 1, 0, true, 0},        {5, 4, 0, 5, false, 0},
      {0, 10, 12, 3, false, 0},     {0, 10, 11, 3, true, 3},      {0, 10, -1, 3, false, 0},
      {0, 10, 0, 50, true, 10},     {-20, -10, 0, -30, true, -20}, {INT32_MIN, INT32_MAX, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " page " << c.page);
    test::ScopedScriptedUi ui;
    TKvScrollBarSettings s;
    s.Min = c.min;
    s.Max = c.max;
    s.PageSize = c.page;
    s.Position = c.position;
    TKvScrollBar bar;
    TMemoryStream in(PayloadOf(s));
    EXPECT_EQ(bar.LoadFromStream(&in), c.ok);
    EXPECT_EQ(bar.ScrollBar()->value(), c.shownPosition);
    if (c.ok) {
      EXPECT_TRUE(ui.requests().empty());
      EXPECT_EQ(bar.ScrollBar()->minimum(), c.min);
      EXPECT_EQ(bar.ScrollBar()->maximum(), c.max);
    } else {
      // Refused with the kind's code; the previous range stays.
      ASSERT_EQ(ui.requests().size(), 1u);
      EXPECT_TRUE(ui.requests()[0].text.endsWith("/0).")) << ui.requests()[0].text.toStdString();
      // A refused load leaves the bar as a new bar has it: 0..100 with value 0.
      EXPECT_EQ(bar.ScrollBar()->minimum(), 0);
      EXPECT_EQ(bar.ScrollBar()->maximum(), 100);
    }
  }
  TKvScrollBar bar;
  // Position 0 with min 3 above max 2 is refused.
  EXPECT_FALSE(bar.SetParams(0, 3, 2));
  // A page of 101 fits the default range 0..100, which holds 101 values.
  EXPECT_TRUE(bar.SetPageSize(101));
  EXPECT_FALSE(bar.SetParams(0, 0, 50));  // a page of 101 needs a range of 101
  EXPECT_EQ(bar.ScrollBar()->maximum(), 100);
}

TEST(ContainerPayloads, AScrollBarChangeIsTheOuterComponentsChange) {
  TKvScrollBar bar;
  std::vector<TKvWidgetComponent*> senders;
  // Both the direct setValue and the slider action must report through OnChange with the outer
  // component as sender, not the inner scroll bar; the single step moves 30 to 31.
  bar.OnChange = [&](TKvWidgetComponent* c) { senders.push_back(c); };
  bar.ScrollBar()->setValue(30);
  bar.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[0], &bar);
  EXPECT_EQ(senders[1], &bar);
  EXPECT_EQ(bar.ScrollBar()->value(), 31);
}

}  // namespace
}  // namespace ovaro

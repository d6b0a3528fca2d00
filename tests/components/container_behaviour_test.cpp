// Containers at work: notebook icons and page order after loading, clicks, splitter
// drags, and a nested form written and read by the project's own object writer/reader.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QTabBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/containers/containers.h"
#include "components/kind_registry.h"
#include "components/containers/scroll_bar.h"
#include "components/containers/splitter.h"
#include "components/containers/tab_notebook.h"
#include "model/object_io.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "kinds/containers/panel_back_paint.h"
#include <QScrollBar>

namespace ovaro {
namespace {

// Exercises the container components (panels, group boxes, scroll boxes, tab notebooks with their
// sheets, and splitters) by building record trees the way the designer holds them. Each tree is
// written with WriteKvObject and read back with ReadKvObject through a THeaderHost that applies
// each record's bounds, state and alignment. Add and Root create records with live components,
// Mouse and Click send synthetic mouse events, and SplitterRig::Drag moves a splitter in steps.
// The tests compare page order, icons, click routing, aligned geometry, painted pixels and
// rewritten bytes against traced values. Every test registers the component kinds first, because
// Add, Root and the reader look up handlers by object type.
template <class C>
C* Comp(const TKvObject& o) {
  // Returns null when the record has no component or one of another class, so callers check or
  // assert the result before using it.
  return dynamic_cast<C*>(o.ObjectControl.get());
}

TKvWidgetComponent* Widget(const TKvObject& o) { return Comp<TKvWidgetComponent>(o); }

// Adds a record with a live component under parent, as the designer holds them.
TKvObject& Add(TKvObject& parent, TObjectType type, const QString& name, const QRect& bounds = {0, 0, 50, 50},
               TAlign align = alNone) {
  auto rec = NewKvObject();
  rec->ObjectType = type;
  rec->ObjectName = name;
  // The handler comes from the registry that RegisterComponentKinds fills in SetUp.
  const TKindHandler* h = FindKindHandler(type);
  EXPECT_NE(h, nullptr);
  // The component is created inside the parent's component, so the widget tree mirrors the record
  // tree.
  rec->ObjectControl = h->Create(*rec, parent.ObjectControl.get(), nullptr);
  auto* c = Widget(*rec);
  c->Widget()->setGeometry(bounds);
  // Tab sheets get no alignment of their own, because the notebook places them as pages.
  if (type != otTabSheet) SetComponentAlignment(*c, align);
  parent.Objects.push_back(std::move(rec));
  // The reference points at the heap record owned through unique_ptr, so it stays valid when more
  // children are pushed later.
  return *parent.Objects.back();
}

std::unique_ptr<TKvObject> Root(const QSize& size) {
  auto root = NewKvObject();
  root->ObjectType = otPanel;
  root->Align = alClient;
  // No parent component is given, so the root's widget stays top-level until something places it.
  root->ObjectControl = FindKindHandler(otPanel)->Create(*root, nullptr, nullptr);
  Widget(*root)->Widget()->resize(size);
  Widget(*root)->Alignment = alClient;  // the form's root panel fills its scroll box
  return root;
}

// The creator's part of loading that this library does not own: bounds, enabled,
// visible and alignment from the record, then whatever the test wants to watch.
class THeaderHost : public TFormHost {
 public:
  // The notebook test relies on this hook running before a record's children are read, so page
  // switches made during loading are recorded.
  std::function<void(TKvWidgetComponent*)> OnLoaded;
  // Returns false for records without a widget component. Otherwise it applies Left, Top, Width
  // and Height first, so the alignment that follows starts from the stored bounds.
  bool ObjectLoaded(TKvObject& o, TKvComponent*) override {
    auto* c = dynamic_cast<TKvWidgetComponent*>(o.ObjectControl.get());
    if (!c) return false;
    c->Widget()->setGeometry(o.Left, o.Top, o.Width, o.Height);
    c->Widget()->setEnabled(o.Enable);
    c->Widget()->setVisible(o.Visible);
    // Sheets are skipped for the same reason as in Add: the notebook positions them.
    if (o.ObjectType != otTabSheet) SetComponentAlignment(*c, o.Align);
    if (OnLoaded) OnLoaded(c);
    return true;
  }
};

// Asserts that the write succeeded and returns the stream's bytes. The notebook tests write a
// subtree with isRoot false, and the nested-form test writes the whole form with true.
QByteArray WriteTree(TKvObject& o, bool isRoot) {
  TMemoryStream m;
  EXPECT_TRUE(WriteKvObject(&m, o, isRoot));
  return m.Data();
}

void Mouse(QWidget* w, QEvent::Type type, const QPoint& pos) {
  // Follows Qt's convention. button is the one that changed, and there is none on a move. buttons
  // is what stays held, so a release carries no held button while press, move and double-click
  // carry the left one.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  // The global position is mapped from the widget, so handlers reading either coordinate agree.
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  // Sent synchronously, so its effects are visible on return without running the event loop.
  QApplication::sendEvent(w, &e);
}

// A press and a release at the same point, which the containers count as one click.
void Click(QWidget* w, const QPoint& pos) {
  Mouse(w, QEvent::MouseButtonPress, pos);
  Mouse(w, QEvent::MouseButtonRelease, pos);
}

class Containers : public testing::Test {
 protected:
  // Every test needs the kind handlers that Add, Root and the reader look up by type.
  void SetUp() override { RegisterComponentKinds(); }
};

// ---- tab notebook ----

TEST_F(Containers, NotebookPageOrderAfterLoadingEndsOnDefaultActivePageIndex) {
  // pages is the number of sheets added and defaultIndex is stored on the notebook. changes is the
  // expected sequence of currentChanged indices while reading, and active is the page shown
  // afterwards.
  struct Case {
    int pages, defaultIndex;
    std::vector<int> changes;
    int active;
  };
  // With three pages the loaded notebook passes through pages 0 and 1. A valid default then adds
  // one more change (2 or 0), while an out-of-range one such as 7 or -1 leaves page 1 current. A
  // default that is already current adds nothing, and an empty notebook reports -1.
  const Case cases[] = {
      {3, 2, {0, 1, 2}, 2}, {3, 0, {0, 1, 0}, 0}, {3, 7, {0, 1}, 1}, {3, -1, {0, 1}, 1},
      {2, 1, {0, 1}, 1},    {1, 0, {0}, 0},       {0, 0, {}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.pages << " pages, default " << k.defaultIndex);
    auto root = Root({400, 300});
    TKvObject& nb = Add(*root, otTabNotebook, "Notebook1", {0, 0, 300, 200});
    Comp<TKvTabNotebook>(nb)->Settings.DefaultActivePageIndex = k.defaultIndex;
    for (int i = 0; i < k.pages; ++i) Add(nb, otTabSheet, QStringLiteral("TabSheet%1").arg(i + 1));
    const QByteArray bytes = WriteTree(nb, false);

    std::vector<int> changes;
    THeaderHost host;
    // Hooks each notebook as soon as it is loaded, before its sheets are read, so every page
    // switch during loading lands in changes.
    host.OnLoaded = [&](TKvWidgetComponent* c) {
      if (auto* n = dynamic_cast<TKvTabNotebook*>(c))
        QObject::connect(n->PageControl(), &QTabWidget::currentChanged, [&](int i) { changes.push_back(i); });
    };
    auto loaded = NewKvObject();
    TMemoryStream in(bytes);
    // No parent component is given, so the loaded notebook's widget has no host.
    ASSERT_TRUE(ReadKvObject(&in, *loaded, nullptr, false, &host));
    auto* n = Comp<TKvTabNotebook>(*loaded);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->PageCount(), k.pages);
    EXPECT_EQ(changes, k.changes);
    EXPECT_EQ(n->ActivePageIndex(), k.active);
    // Only the current page shows, whatever the record's Visible did.
    for (int i = 0; i < k.pages; ++i) EXPECT_EQ(!n->Sheet(i)->Widget()->isHidden(), i == k.active) << i;
  }
}

TEST_F(Containers, NotebookIconsFollowTheSheetsThatHaveOne) {
  auto root = Root({400, 300});
  TKvObject& nb = Add(*root, otTabNotebook, "Notebook1", {0, 0, 300, 200});
  auto* source = Comp<TKvTabNotebook>(nb);
  // A non-default image size, checked below as the tab bar's icon size.
  source->Settings.ImageWidth = 24;
  source->Settings.ImageHeight = 20;
  Add(nb, otTabSheet, "TabSheet1");
  TKvObject& second = Add(nb, otTabSheet, "TabSheet2");
  Add(nb, otTabSheet, "TabSheet3");
  // Only the second sheet gets an icon; its four-by-four bitmap is later stretched to 24 by 20.
  Comp<TKvTabSheet>(second)->SetIcon(test::MakeBitmapPicture(4, 4, 0xFF00C000));
  Comp<TKvTabSheet>(second)->SetCaption("&Second");

  auto loaded = NewKvObject();
  TMemoryStream in(WriteTree(nb, false));
  THeaderHost host;
  ASSERT_TRUE(ReadKvObject(&in, *loaded, nullptr, false, &host));
  auto* n = Comp<TKvTabNotebook>(*loaded);
  ASSERT_EQ(n->PageCount(), 3);
  // The image index is -1 for sheets without an icon and the page's own index otherwise, even
  // though the image list holds an entry for every page.
  EXPECT_EQ(n->PageImageIndex(0), -1);
  EXPECT_EQ(n->PageImageIndex(1), 1);
  EXPECT_EQ(n->PageImageIndex(2), -1);
  EXPECT_TRUE(n->PageControl()->tabIcon(0).isNull());
  EXPECT_FALSE(n->PageControl()->tabIcon(1).isNull());
  EXPECT_TRUE(n->PageControl()->tabIcon(2).isNull());
  EXPECT_EQ(n->PageControl()->tabText(1), "&Second");
  EXPECT_EQ(n->PageControl()->iconSize(), QSize(24, 20));
  // One image per page: white for pages without an icon, the icon stretched otherwise.
  ASSERT_EQ(n->ImageList().size(), 3u);
  const QImage white = n->ImageList()[0].toImage();
  const QImage icon = n->ImageList()[1].toImage();
  EXPECT_EQ(white.size(), QSize(24, 20));
  EXPECT_EQ(QColor(white.pixel(12, 10)), QColor(Qt::white));
  // The corners (0,0) and (23,19) both carry the bitmap's colour, so it fills the whole 24 by 20
  // slot.
  EXPECT_EQ(QColor(icon.pixel(0, 0)), QColor(0, 0xC0, 0));
  EXPECT_EQ(QColor(icon.pixel(23, 19)), QColor(0, 0xC0, 0));

  // A sheet's new icon rebuilds the notebook's images at once.
  n->Sheet(0)->SetIcon(test::MakeBitmapPicture(2, 2, 0xFFC00000));
  // Setting an icon on page 0 gives it index 0 at once, with no new load.
  EXPECT_EQ(n->PageImageIndex(0), 0);
  EXPECT_FALSE(n->PageControl()->tabIcon(0).isNull());
}

TEST_F(Containers, AHugeStoredIconSizeIsClampedWhenDrawn) {
  TKvTabNotebook n;
  TKvTabNotebookSettings s;
  // Width 2^30 and a negative height are written raw into a version-1 payload, the same framing
  // SaveToStream is expected to produce below.
  s.ImageWidth = 1 << 30;
  s.ImageHeight = -5;
  TMemoryStream m;
  ASSERT_TRUE(WritePayload(&m, 1, [&](TStream& t) { return s.Write(t); }));
  TMemoryStream in(m.Data());
  // Reading accepts the out-of-range sizes; only drawing limits them.
  ASSERT_TRUE(n.LoadFromStream(&in));
  TKvTabSheet sheet;
  n.AdoptChild(sheet);
  n.RebuildIcons();
  // The width is cut to kMaxTabIconSide and the negative height raised to 1.
  EXPECT_EQ(n.PageControl()->iconSize(), QSize(kMaxTabIconSide, 1));
  TMemoryStream out;
  ASSERT_TRUE(n.SaveToStream(&out));
  EXPECT_EQ(out.Data(), m.Data());  // still written as stored
}

// ---- clicks ----

TEST_F(Containers, ClicksAndDoubleClicksAreTheContainersOwn) {
  auto root = Root({600, 400});
  TKvObject& panel = Add(*root, otPanel, "Panel1", {10, 10, 150, 150});
  TKvObject& inner = Add(panel, otPanel, "Panel2", {20, 20, 60, 60});
  TKvObject& group = Add(*root, otGroupBox, "GroupBox1", {200, 10, 150, 150});
  TKvObject& box = Add(*root, otScrollBox, "ScrollBox1", {10, 200, 150, 150});
  TKvObject& nb = Add(*root, otTabNotebook, "Notebook1", {200, 200, 300, 150});
  TKvObject& sheet = Add(nb, otTabSheet, "TabSheet1");
  // Given alNone, the splitter keeps its bounds and has no neighbour, yet it must still report its
  // own clicks.
  TKvObject& split = Add(*root, otSplitter, "Splitter1", {550, 0, 5, 100}, alNone);
  QWidget* window = Widget(*root)->Widget();
  // Shown and processed so widgets have real geometry and the tab bar has tab rectangles before
  // any event is sent.
  window->show();
  QApplication::processEvents();

  // Each entry pairs the component whose handler fired with 'c' for a click or 'd' for a
  // double-click.
  std::vector<std::pair<TKvWidgetComponent*, char>> seen;
  for (TKvObject* o : {&panel, &inner, &group, &box, &nb, &sheet, &split}) {
    Widget(*o)->OnClick = [&](TKvWidgetComponent* c) { seen.push_back({c, 'c'}); };
    Widget(*o)->OnDblClick = [&](TKvWidgetComponent* c) { seen.push_back({c, 'd'}); };
  }
  auto* notebook = Comp<TKvTabNotebook>(nb);
  struct Case {
    const char* where;
    QWidget* target;
    QPoint pos;
    TKvObject* owner;
  };
  // Several cases click inner widgets, such as a panel's background, a scroll box's content or the
  // notebook's tab bar. Each case names the record whose handlers must fire.
  const Case cases[] = {
      {"panel background", Comp<TKvPanel>(panel)->PanelBack(), {100, 100}, &panel},
      {"nested panel", Comp<TKvPanel>(inner)->PanelBack(), {5, 5}, &inner},
      {"group box", Widget(group)->Widget(), {50, 50}, &group},
      {"scroll box content", Widget(box)->ChildContainer(), {20, 20}, &box},
      {"sheet page", Widget(sheet)->Widget(), {10, 10}, &sheet},
      {"tab", notebook->PageControl()->tabBar(), notebook->PageControl()->tabBar()->tabRect(0).center(), &nb},
      {"splitter", Widget(split)->Widget(), {2, 50}, &split},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    seen.clear();
    // After this click, Qt's double-click sequence follows: press, release, double-click, release.
    Click(k.target, k.pos);
    Mouse(k.target, QEvent::MouseButtonPress, k.pos);
    Mouse(k.target, QEvent::MouseButtonRelease, k.pos);
    Mouse(k.target, QEvent::MouseButtonDblClick, k.pos);
    Mouse(k.target, QEvent::MouseButtonRelease, k.pos);
    // Two clicks come from the two press-release pairs, then one double-click. The release after
    // the double-click adds no third click.
    const std::vector<std::pair<TKvWidgetComponent*, char>> want = {
        {Widget(*k.owner), 'c'}, {Widget(*k.owner), 'c'}, {Widget(*k.owner), 'd'}};
    EXPECT_EQ(seen, want);
  }
  // A press inside and a release outside is no click.
  seen.clear();
  QWidget* back = Comp<TKvPanel>(panel)->PanelBack();
  // The release at (400, 400) lies far outside the 150 by 150 panel, so no click may be reported.
  Mouse(back, QEvent::MouseButtonPress, {10, 10});
  Mouse(back, QEvent::MouseButtonRelease, {400, 400});
  EXPECT_TRUE(seen.empty());
}

// SetDesignContent puts the object's name into whatever caption each kind shows: the panel
// background's caption, the group box caption, or the sheet's tab text.
TEST_F(Containers, NewObjectsShowTheirNamesAsCaptions) {
  TKvPanel panel;
  panel.SetDesignContent("Panel7");
  EXPECT_EQ(panel.PanelBack()->Settings().Caption, "Panel7");
  TKvGroupBox group;
  group.SetDesignContent("GroupBox3");
  EXPECT_EQ(group.Caption(), "GroupBox3");
  TKvTabNotebook n;
  TKvTabSheet sheet;
  // Adopting the sheet makes it page 0 and links it back to the notebook.
  n.AdoptChild(sheet);
  sheet.SetDesignContent("TabSheet2");
  EXPECT_EQ(n.PageControl()->tabText(0), "TabSheet2");
  EXPECT_EQ(sheet.Notebook(), &n);
  EXPECT_EQ(sheet.PageIndex(), 0);
}

// ---- splitter ----

// A 400 x 100 panel: Left (alLeft, 100) | Split (alLeft) | Client (alClient) | Split2
// (alRight) | Right (alRight, 80). Also Top (alTop, 30) over them with TopSplit below it.
struct SplitterRig {
  // The 140 rows split into 30 for Top, 4 for TopSplit and 106 for the row below.
  std::unique_ptr<TKvObject> root = Root({400, 140});
  // Alignment overrides stored bounds except along each control's aligned side. Only Top's height
  // 30, Left's width 100, Right's width 80 and the splitters' thicknesses survive.
  TKvObject& top = Add(*root, otPanel, "Top", {0, 0, 400, 30}, alTop);
  TKvObject& topSplit = Add(*root, otSplitter, "TopSplit", {0, 30, 400, 4}, alTop);
  TKvObject& left = Add(*root, otPanel, "Left", {0, 0, 100, 10}, alLeft);
  TKvObject& split = Add(*root, otSplitter, "Split", {100, 0, 5, 10}, alLeft);
  TKvObject& right = Add(*root, otPanel, "Right", {320, 0, 80, 10}, alRight);
  TKvObject& split2 = Add(*root, otSplitter, "Split2", {300, 0, 5, 10}, alRight);
  // Added last, the client panel takes what remains: x from 105 to 315, a width of 210.
  TKvObject& client = Add(*root, otPanel, "Client", {0, 0, 10, 10}, alClient);

  SplitterRig() {
    // Shown and processed so alignment has run before any test reads geometry.
    Widget(*root)->Widget()->show();
    QApplication::processEvents();
  }
  // Drags a splitter by (dx, dy) in steps, each move given where the pointer now is
  // relative to the splitter (which moves along when it resizes live).
  static void Drag(TKvObject& s, int dx, int dy, int steps = 3) {
    QWidget* w = Widget(s)->Widget();
    // Recorded in parent coordinates because the splitter itself moves during a live drag.
    const QPoint start = w->mapToParent(QPoint(2, 2));
    Mouse(w, QEvent::MouseButtonPress, QPoint(2, 2));
    for (int i = 1; i <= steps; ++i) {
      // Integer division spreads the distance over the steps. dx 30 in three steps gives 10, 20,
      // 30; dx -99 gives -33, -66, -99.
      const QPoint at = start + QPoint(dx * i / steps, dy * i / steps);
      // Subtracting the splitter's current position turns the parent point into the widget-local
      // point the event needs, which stays correct after the splitter has moved.
      Mouse(w, QEvent::MouseMove, at - w->pos());
    }
    Mouse(w, QEvent::MouseButtonRelease, start + QPoint(dx, dy) - w->pos());
  }
  static QRect G(const TKvObject& o) { return Widget(o)->Widget()->geometry(); }
};

TEST_F(Containers, SplitterResizesTheNeighbourOnItsOwnSideOnly) {
  SplitterRig r;
  // Left, Split and Client start at y 34, below Top (30) and TopSplit (4), and are 140 - 34 = 106
  // high.
  EXPECT_EQ(SplitterRig::G(r.left), QRect(0, 34, 100, 106));
  EXPECT_EQ(SplitterRig::G(r.split), QRect(100, 34, 5, 106));
  EXPECT_EQ(SplitterRig::G(r.split2), QRect(315, 34, 5, 106));
  EXPECT_EQ(SplitterRig::G(r.client), QRect(105, 34, 210, 106));
  // Each splitter finds the neighbour on its own aligned side: Split finds the left panel, Split2
  // the right one.
  EXPECT_EQ(Comp<TKvSplitter>(r.split)->FindControl(), Widget(r.left)->Widget());
  EXPECT_EQ(Comp<TKvSplitter>(r.split2)->FindControl(), Widget(r.right)->Widget());

  // Dragging 30 right widens Left to 130 and moves the splitter to 130. Client's left edge follows
  // to 135 while its right edge stays at 315.
  SplitterRig::Drag(r.split, 30, 0);
  EXPECT_EQ(SplitterRig::G(r.left), QRect(0, 34, 130, 106));
  EXPECT_EQ(SplitterRig::G(r.split), QRect(130, 34, 5, 106));
  EXPECT_EQ(SplitterRig::G(r.client), QRect(135, 34, 180, 106));
  EXPECT_EQ(SplitterRig::G(r.right).width(), 80);  // never the control on the other side

  // Dragging Split2 40 left widens Right from 80 to 120 at x 280. Split2 moves to 275 and Client
  // shrinks to 275 - 135 = 140.
  SplitterRig::Drag(r.split2, -40, 0);
  EXPECT_EQ(SplitterRig::G(r.right), QRect(280, 34, 120, 106));
  EXPECT_EQ(SplitterRig::G(r.split2), QRect(275, 34, 5, 106));
  EXPECT_EQ(SplitterRig::G(r.client), QRect(135, 34, 140, 106));
  EXPECT_EQ(SplitterRig::G(r.left).width(), 130);

  // The horizontal splitter grows Top to 55, so the row below starts at 55 + 4 = 59 and is 140 -
  // 59 = 81 high.
  SplitterRig::Drag(r.topSplit, 0, 25);
  EXPECT_EQ(SplitterRig::G(r.top), QRect(0, 0, 400, 55));
  EXPECT_EQ(SplitterRig::G(r.left), QRect(0, 59, 130, 81));
}

TEST_F(Containers, SplitterKeepsMinSizeAndSnapsWhenAsked) {
  struct Case {
    bool autoSnap;
    int minSize;
    int dx;
    int width;  // of Left afterwards
  };
  // Room for Left: 400 - MinSize - (100 + 5 + 80 + 5) + 100 = 310 - MinSize.
  const Case cases[] = {
      {false, 30, -90, 30}, {true, 30, -90, 1},  {false, 1, -95, 5},
      {true, 1, -99, 1},    {false, 1, 1000, 309}, {false, 30, 1000, 280},
  };
  // With min 30, dx -90 would leave Left at 10, so it stops at 30; with AutoSnap it collapses to
  // width 1 instead. With min 1, dx -95 leaves 5, which is above the minimum. Dragging 1000 right
  // stops at 310 - 1 = 309 or 310 - 30 = 280.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "snap " << k.autoSnap << " min " << k.minSize << " dx " << k.dx);
    // A fresh rig per case, so each drag starts from Left at 100.
    SplitterRig r;
    auto* s = Comp<TKvSplitter>(r.split);
    s->Settings.AutoSnap = k.autoSnap;
    s->Settings.MinSize = k.minSize;
    SplitterRig::Drag(r.split, k.dx, 0);
    EXPECT_EQ(SplitterRig::G(r.left).width(), k.width);
    const QRect c = SplitterRig::G(r.client);
    // Client always starts 5 past Left, the splitter's thickness, and ends at Split2's left edge,
    // 315.
    EXPECT_EQ(c.x(), k.width + 5);
    EXPECT_EQ(c.x() + c.width(), 315);
  }
}

TEST_F(Containers, LineStylesResizeOnlyWhenTheButtonIsReleased) {
  // rsLine and rsPattern show a rubber band during the drag and rsNone shows nothing; all three
  // resize only on release.
  for (TResizeStyle style : {rsLine, rsPattern, rsNone}) {
    SCOPED_TRACE(int(style));
    SplitterRig r;
    auto* s = Comp<TKvSplitter>(r.split);
    s->Settings.ResizeStyle = style;
    QWidget* w = s->Widget();
    Mouse(w, QEvent::MouseButtonPress, {2, 2});
    // A single move of 30 with no release yet, so Left must still be 100.
    Mouse(w, QEvent::MouseMove, {32, 2});
    EXPECT_EQ(SplitterRig::G(r.left).width(), 100);
    // Searched recursively anywhere under the root panel.
    const auto bands = Widget(*r.root)->Widget()->findChildren<QRubberBand*>();
    if (style == rsNone) {
      EXPECT_TRUE(bands.isEmpty());
    } else {
      ASSERT_EQ(bands.size(), 1);
      // The band sits where the splitter would land: at 100 + 30 = 130, full row height from y 34.
      EXPECT_EQ(bands[0]->geometry(), QRect(130, 34, 5, 106));
    }
    Mouse(w, QEvent::MouseButtonRelease, {32, 2});
    // The release applies the 30 pixels at once and removes the band.
    EXPECT_EQ(SplitterRig::G(r.left).width(), 130);
    EXPECT_TRUE(Widget(*r.root)->Widget()->findChildren<QRubberBand*>().isEmpty());
  }
}

TEST_F(Containers, ASplitterWithoutAnEnabledNeighbourDoesNothing) {
  SplitterRig r;
  // With its only neighbour disabled, the drag changes nothing.
  Widget(r.left)->Widget()->setEnabled(false);
  SplitterRig::Drag(r.split, 30, 0);
  EXPECT_EQ(SplitterRig::G(r.left).width(), 100);
  Widget(r.left)->Widget()->setEnabled(true);
  // Without alignment the splitter has no side to look on, so FindControl returns null.
  SetComponentAlignment(*Widget(r.split), alNone);
  EXPECT_EQ(Comp<TKvSplitter>(r.split)->FindControl(), nullptr);
}

// ---- painting and construction details ----

QColor Px(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }
// Resolves a system colour against the application palette, for comparison with painted pixels.
QColor Sys(TColor c) { return ColorToRgb(c, QApplication::palette()); }

TEST_F(Containers, GroupBoxOnTheDesignSurfaceDrawsTheFlatFrameAndCaption) {
  // Draws with the design outline on, as the assertion checks.
  test::ScopedMode mode(test::ScopedMode::Designer);
  ASSERT_TRUE(DesignOutlineVisible());
  TKvGroupBox g;
  // TColor keeps red in the low byte, so 0x00FFFF is drawn as yellow (255, 255, 0).
  g.SetColor(0x00FFFF);
  g.SetCaption("G&o");
  QWidget* w = g.Widget();
  w->resize(100, 60);
  const QImage image = w->grab().toImage();
  // th is the font height. The frame's top line sits about half a text line down, so the caption
  // is centred on it.
  const int th = w->fontMetrics().height();
  const int line = th / 2 - 1;  // the dark frame's top row
  const QColor box(255, 255, 0);
  EXPECT_EQ(Px(image, 50, 40), box);
  // Each frame edge is a shadow line paired with a highlight line: columns 0 and 1 on the left, 98
  // and 99 on the right, rows 58 and 59 at the bottom.
  EXPECT_EQ(Px(image, 0, 40), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 1, 40), Sys(clBtnHighlight));
  EXPECT_EQ(Px(image, 98, 40), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 99, 40), Sys(clBtnHighlight));
  EXPECT_EQ(Px(image, 50, 58), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 50, 59), Sys(clBtnHighlight));
  EXPECT_EQ(Px(image, 4, line), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 4, line + 1), Sys(clBtnHighlight));
  // The caption sits on the box colour from x = 8, over the frame line; "&" marks a
  // mnemonic there, so the text is "Go" wide.
  const int tw = QFontMetrics(w->font()).horizontalAdvance("Go");
  // Midway through the caption the frame line is covered by the text or the box colour; three
  // pixels past the caption's end the shadow line resumes.
  EXPECT_NE(Px(image, 8 + tw / 2, line), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 8 + tw + 3, line), Sys(clBtnShadow));
  // The client area starts below the caption line.
  EXPECT_EQ(w->contentsRect(), QRect(2, th + 2, 96, 60 - th - 4));
}

TEST_F(Containers, SplitterPaintsItsColourBevelAndDesignOutline) {
  TKvSplitter s;
  // In TColor order 0x0000FF is red, matching fill below.
  s.SetColor(0x0000FF);
  s.Settings.Beveled = true;
  s.Widget()->resize(5, 50);
  QImage image = s.Widget()->grab().toImage();
  // A raised bar: dark, fill, dark, fill, light across the five columns.
  const QColor fill(255, 0, 0);
  // A raised bevel over the five columns.
  EXPECT_EQ(Px(image, 0, 25), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 1, 25), fill);
  EXPECT_EQ(Px(image, 2, 25), Sys(clBtnShadow));
  EXPECT_EQ(Px(image, 3, 25), fill);
  EXPECT_EQ(Px(image, 4, 25), Sys(clBtnHighlight));

  // Unbeveled, column 0 is left for the design outline.
  s.Settings.Beveled = false;
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    image = s.Widget()->grab().toImage();
  }
  // Counts the two colours down column 0. More than five of each means the outline alternates grey
  // and fill rather than being solid.
  int grey = 0, red = 0;
  for (int y = 0; y < 50; ++y) {
    const QColor c = Px(image, 0, y);
    grey += c == QColor(0x80, 0x80, 0x80);
    red += c == fill;
  }
  EXPECT_GT(grey, 5);  // dotted
  EXPECT_GT(red, 5);
  EXPECT_EQ(Px(image, 2, 25), fill);
  // Outside the designer block the same widget draws column 0 in plain fill on every row.
  image = s.Widget()->grab().toImage();  // at run time: no outline
  for (int y = 0; y < 50; ++y) EXPECT_EQ(Px(image, 0, y), fill) << y;
}

TEST_F(Containers, BackgroundCoversTheClientAreaBelowTheChildren) {
  TKvPanel panel;
  panel.Widget()->resize(120, 90);
  panel.Widget()->show();
  // The background widget exactly fills a borderless panel.
  EXPECT_EQ(panel.PanelBack()->geometry(), QRect(0, 0, 120, 90));
  panel.SetBorderStyle(bsSingle);
  // A single border insets it by 2 on each side: 120 - 4 = 116 and 90 - 4 = 86.
  EXPECT_EQ(panel.PanelBack()->geometry(), QRect(2, 2, 116, 86));
  TKvPanel child;
  panel.AdoptChild(child);
  child.Widget()->lower();  // restacked below: the background goes down again
  // Child index 0 is the bottom of Qt's stacking order, so the background stays under the lowered
  // child.
  EXPECT_EQ(panel.Widget()->children().indexOf(panel.PanelBack()), 0);
  // The background maps to no component, which lets child scans such as the nested-form check skip
  // it.
  EXPECT_EQ(TKvWidgetComponent::FromWidget(panel.PanelBack()), nullptr);
}

TEST_F(Containers, TheRootStaysHiddenWhileItsChildrenAreAdded) {
  QWidget scrollBox;  // the form's scroll box holds the root
  TKvPanel root;
  root.Widget()->setParent(&scrollBox);
  ASSERT_FALSE(root.Widget()->isHidden());
  // With true, the root is hidden and its alignment locked while children are added.
  root.BeginChildren(true);
  EXPECT_TRUE(root.Widget()->isHidden());
  EXPECT_TRUE(AlignLocked(root.Widget()));
  // EndChildren(true) shows the root again only if BeginChildren hid it; a root hidden beforehand
  // stays hidden.
  root.EndChildren(true);
  EXPECT_FALSE(root.Widget()->isHidden());
  EXPECT_FALSE(AlignLocked(root.Widget()));
  root.Widget()->hide();
  root.BeginChildren(true);
  root.EndChildren(true);
  EXPECT_TRUE(root.Widget()->isHidden());  // hidden before, hidden after
  TKvPanel inner;
  inner.Widget()->setParent(root.Widget());
  // With false, alignment is locked but visibility is left alone.
  inner.BeginChildren(false);
  EXPECT_FALSE(inner.Widget()->isHidden());
  EXPECT_TRUE(AlignLocked(inner.Widget()));
  inner.EndChildren(false);
}

TEST_F(Containers, AScrollBoxScrollsOnlyAtRunTime) {
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    TKvScrollBox box;
    // On the design surface both scroll bars are forced off.
    EXPECT_EQ(box.Area()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box.Area()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
  TKvScrollBox box;
  EXPECT_EQ(box.Area()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  // At run time the bars appear as needed and the vertical bar tracks while it is dragged.
  EXPECT_TRUE(box.Area()->verticalScrollBar()->hasTracking());
}

// ---- a nested form ----

TEST_F(Containers, ANestedFormLoadsTiedToItsRecordsAlignedAndFollowsItsWindow) {
  // Built as the designer holds it, then written with the object writer.
  auto src = Root({600, 400});
  auto* rootPanel = Comp<TKvPanel>(*src);
  // Every colour in this tree is a TColor, with red in the low byte.
  rootPanel->SetColor(0xF0E8E0);
  rootPanel->PanelBack()->SetCaption(QString());
  rootPanel->PanelBack()->SetBorder(pbbNone);
  // Only each control's aligned extent matters after loading: TopBar keeps height 40, Navigation
  // width 150, Notes width 120 and the scroll bar height 17.
  TKvObject& topBar = Add(*src, otPanel, "TopBar", {0, 0, 600, 40}, alTop);
  {
    auto* p = Comp<TKvPanel>(topBar);
    p->SetColor(0x804000);
    p->PanelBack()->SetGradientStyle(gsLeftRight);
    p->PanelBack()->SetGradientColor(0xE0A040);
    p->PanelBack()->SetCaption("Orders & Invoices");
    TKvFont f;
    f.Name = "DejaVu Sans";
    f.Size = 14;
    f.Style = fsBold;
    f.Color = clWhite;
    p->SetFont(f);
  }
  TKvObject& status = Add(*src, otScrollBar, "ScrollBar1", {0, 383, 600, 17}, alBottom);
  // After loading, the bar's minimum reads -10 and its value -7.
  Comp<TKvScrollBar>(status)->SetParams(-7, -10, -5);
  TKvObject& left = Add(*src, otPanel, "Navigation", {0, 40, 150, 100}, alLeft);
  {
    auto* p = Comp<TKvPanel>(left);
    QImage tile(24, 24, QImage::Format_RGB32);
    tile.fill(QColor(0xD8, 0xE4, 0xF0));
    QPainter(&tile).fillRect(0, 0, 12, 12, QColor(0xB8, 0xCC, 0xE4));
    TKvPicture picture;
    picture.AssignImage(tile);
    p->PanelBack()->SetPicture(picture);
    p->PanelBack()->SetBackImageStyle(psTile);
    p->PanelBack()->SetCaption("Navigation");
    p->PanelBack()->SetLayout(tlTop);
    p->PanelBack()->SetBorder(pbbFrame);
    p->PanelBack()->SetBorderStyle(pbbsLowered);
  }
  TKvObject& split = Add(*src, otSplitter, "Splitter1", {150, 40, 5, 100}, alLeft);
  Comp<TKvSplitter>(split)->Settings.Beveled = true;
  TKvObject& right = Add(*src, otPanel, "Notes", {480, 40, 120, 100}, alRight);
  {
    auto* p = Comp<TKvPanel>(right);
    p->PanelBack()->SetCaption("Notes wrap over several lines at the bottom");
    p->PanelBack()->SetLayout(tlBottom);
    p->PanelBack()->SetBorder(pbbLeftLine);
    p->SetColor(clInfoBk);
  }
  // Added after the side columns, the notebook fills what they leave.
  TKvObject& nb = Add(*src, otTabNotebook, "Notebook1", {0, 0, 10, 10}, alClient);
  TKvObject& general = Add(nb, otTabSheet, "General");
  Comp<TKvTabSheet>(general)->SetCaption("General");
  Comp<TKvTabSheet>(general)->SetIcon(test::MakeBitmapPicture(4, 4, 0xFF2080E0));
  TKvObject& details = Add(nb, otTabSheet, "Details");
  Comp<TKvTabSheet>(details)->SetCaption("Details");
  TKvObject& sheetPanel = Add(general, otPanel, "Panel1", {0, 0, 10, 10}, alClient);
  {
    auto* p = Comp<TKvPanel>(sheetPanel);
    p->SetColor(0xFFFFFF);
    p->PanelBack()->SetGradientStyle(gsMiddleTopBottom);
    p->PanelBack()->SetGradientColor(0xC0D8C0);
    p->PanelBack()->SetCaption(QString());
  }
  // Address and Contact are stored at y 0 and 90 with x 8, but alTop stacks them at 0 and 80
  // across the full page width.
  TKvObject& address = Add(sheetPanel, otGroupBox, "Address", {8, 0, 10, 80}, alTop);
  TKvObject& contact = Add(sheetPanel, otGroupBox, "Contact", {8, 90, 10, 80}, alTop);
  TKvObject& extra = Add(sheetPanel, otGroupBox, "Extra", {0, 0, 10, 10}, alClient);
  Comp<TKvGroupBox>(address)->SetCaption("Address");
  Comp<TKvGroupBox>(contact)->SetCaption("&Contact");
  Comp<TKvGroupBox>(extra)->SetCaption("Extra");
  TKvObject& scroll = Add(details, otScrollBox, "ScrollBox1", {0, 0, 10, 10}, alClient);
  Add(scroll, otPanel, "Big", {10, 10, 400, 300});
  // Written with isRoot true, as a whole form.
  const QByteArray bytes = WriteTree(*src, true);

  // Loaded under a host standing in for the form's scroll box.
  TKvPanel host;
  // Without a border, the root's alClient fill starts at 0,0 and matches the host's size.
  host.PanelBack()->SetBorder(pbbNone);
  host.Widget()->resize(600, 400);
  THeaderHost headers;
  auto root = NewKvObject();
  TMemoryStream in(bytes);
  // Reading with the host and isRoot true places the loaded root inside the host.
  ASSERT_TRUE(ReadKvObject(&in, *root, &host, true, &headers));
  host.Widget()->show();
  QApplication::processEvents();

  // Every record has its own component, placed in its parent's container in the
  // record's order.
  std::function<void(const TKvObject&)> tied = [&](const TKvObject& o) {
    // Checks one record and then recurses. The component must exist, point back to its record and
    // be found from its widget, and its children must appear in record order.
    auto* c = Widget(o);
    ASSERT_NE(c, nullptr) << o.ObjectName.toStdString();
    EXPECT_EQ(c->KvObject, &o);
    EXPECT_EQ(TKvWidgetComponent::FromWidget(c->Widget()), c);
    std::vector<const TKvObject*> stacked;
    // A notebook's children are its pages, so their order comes from the sheet list rather than
    // from widget children.
    if (o.ObjectType == otTabNotebook) {
      auto* n = Comp<TKvTabNotebook>(o);
      for (int i = 0; i < n->PageCount(); ++i) stacked.push_back(n->Sheet(i)->KvObject);
    } else {
      // Widget children that map to no component, such as a panel's background, are skipped.
      for (QObject* child : c->ChildContainer()->children())
        if (auto* cc = TKvWidgetComponent::FromWidget(child)) stacked.push_back(cc->KvObject);
    }
    std::vector<const TKvObject*> records;
    for (const auto& child : o.Objects) records.push_back(child.get());
    EXPECT_EQ(stacked, records) << o.ObjectName.toStdString();
    for (const auto& child : o.Objects) tied(*child);
  };
  tied(*root);

  // Depth-first search by name; the first match wins.
  auto find = [&](const char* name) -> const TKvObject& {
    std::function<const TKvObject*(const TKvObject&)> walk = [&](const TKvObject& o) -> const TKvObject* {
      if (o.ObjectName == QLatin1String(name)) return &o;
      for (const auto& c : o.Objects)
        if (const TKvObject* f = walk(*c)) return f;
      return nullptr;
    };
    const TKvObject* f = walk(*root);
    EXPECT_NE(f, nullptr) << name;
    return *f;
  };
  auto g = [&](const char* name) { return Widget(find(name))->Widget()->geometry(); };

  // w and h are the host's size and leftWidth is Navigation's current width. The middle row is h -
  // 57 high, below TopBar's 40 and above the scroll bar's 17.
  auto checkFrame = [&](int w, int h, int leftWidth) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    EXPECT_EQ(Widget(*root)->Widget()->geometry(), QRect(0, 0, w, h));
    EXPECT_EQ(g("TopBar"), QRect(0, 0, w, 40));
    EXPECT_EQ(g("ScrollBar1"), QRect(0, h - 17, w, 17));
    EXPECT_EQ(g("Navigation"), QRect(0, 40, leftWidth, h - 57));
    EXPECT_EQ(g("Splitter1"), QRect(leftWidth, 40, 5, h - 57));
    EXPECT_EQ(g("Notes"), QRect(w - 120, 40, 120, h - 57));
    // The notebook takes the width between the splitter and Notes: at 600 wide with Navigation at
    // 150, that is 600 - 120 - 150 - 5 = 325.
    EXPECT_EQ(g("Notebook1"), QRect(leftWidth + 5, 40, w - 120 - leftWidth - 5, h - 57));
    // Inside the first page: the panel fills it, the group boxes stack from its top.
    QWidget* page = Widget(find("General"))->Widget();
    const QSize ps = page->size();
    EXPECT_EQ(g("Panel1"), QRect(QPoint(0, 0), ps));
    EXPECT_EQ(g("Address"), QRect(0, 0, ps.width(), 80));
    EXPECT_EQ(g("Contact"), QRect(0, 80, ps.width(), 80));
    // Extra fills the page below the two 80-high group boxes, hence y 160.
    EXPECT_EQ(g("Extra"), QRect(0, 160, ps.width(), ps.height() - 160));
  };
  checkFrame(600, 400, 150);
  auto* bar = Comp<TKvScrollBar>(find("ScrollBar1"));
  EXPECT_EQ(bar->ScrollBar()->minimum(), -10);
  EXPECT_EQ(bar->ScrollBar()->value(), -7);

  // The window grows: everything realigns.
  host.Widget()->resize(800, 500);
  QApplication::processEvents();
  checkFrame(800, 500, 150);

  // Dragging the splitter widens the navigation panel, the notebook gives the room.
  SplitterRig::Drag(const_cast<TKvObject&>(find("Splitter1")), 30, 0);
  QApplication::processEvents();
  // Navigation widens from 150 to 180 and the notebook narrows by 30.
  checkFrame(800, 500, 180);

  // Setting OVARO_CONTAINERS_PNG to a file path saves the screenshot for inspection.
  if (const QByteArray png = qgetenv("OVARO_CONTAINERS_PNG"); !png.isEmpty()) {
    EXPECT_TRUE(host.Widget()->grab().save(QString::fromLocal8Bit(png)));
  }
  // Panel colour 0x804000 reads as (0x00, 0x40, 0x80) and gradient colour 0xE0A040 as (0x40, 0xA0,
  // 0xE0). At x 797, red is 0 + trunc(64 * 797 / 800) = 63, and green and blue each add trunc(96 *
  // 797 / 800) = 95.
  const QImage shot = host.Widget()->grab().toImage();
  // The top bar's gradient runs from the panel colour at its left to the second colour
  // at its right (below the caption's rows).
  EXPECT_EQ(QColor(shot.pixel(2, 3)), QColor(0x00, 0x40, 0x80));
  // x = 797 of 800: each channel a + trunc((b - a) * 797 / 800).
  EXPECT_EQ(QColor(shot.pixel(797, 3)), QColor(63, 0x40 + 95, 0x80 + 95));

  // Written again from the live widgets, read again, written again: the same bytes.
  const QByteArray once = WriteTree(*root, true);
  // The first write, taken from the widgets after the resize and drag, is read into a second host
  // and written again; equal bytes show that a read and a write keep every value.
  TKvPanel host2;
  host2.Widget()->resize(800, 500);
  auto again = NewKvObject();
  TMemoryStream in2(once);
  ASSERT_TRUE(ReadKvObject(&in2, *again, &host2, true, &headers));
  host2.Widget()->show();
  QApplication::processEvents();
  EXPECT_EQ(WriteTree(*again, true), once);
}

}  // namespace
}  // namespace ovaro

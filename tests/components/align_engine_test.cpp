// The align engine: placement order, geometry in nested containers, re-alignment on
// resize, show and hide, and the lock held while children are read.
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "components/core/align_engine.h"
#include "components/containers/containers.h"
#include "components/containers/tab_notebook.h"

namespace ovaro {
namespace {

// A bare panel (no caption or border) as the child of a container.
std::unique_ptr<TKvPanel> Child(QWidget* parent, const QRect& bounds, TAlign align) {
  auto p = std::make_unique<TKvPanel>();
  p->Widget()->setParent(parent);
  p->Widget()->setGeometry(bounds);
  p->Widget()->show();  // as the creator applies the record's Visible
  SetComponentAlignment(*p, align);
  return p;
}

TEST(AlignEngine, TopBottomLeftRightClientInTheOriginalOrder) {
  TKvPanel host;
  QWidget* c = host.Widget();
  c->resize(300, 200);
  auto t1 = Child(c, {0, 5, 10, 20}, alTop);
  auto t2 = Child(c, {0, 10, 10, 30}, alTop);
  auto b1 = Child(c, {0, 0, 10, 25}, alBottom);
  auto l1 = Child(c, {0, 0, 40, 10}, alLeft);
  auto r1 = Child(c, {0, 0, 50, 10}, alRight);
  auto cl = Child(c, {7, 7, 7, 7}, alClient);
  auto none = Child(c, {33, 44, 55, 66}, alNone);
  auto custom = Child(c, {11, 22, 33, 44}, alCustom);

  struct Expect {
    TKvPanel* panel;
    QRect small, large;
  };
  const Expect expect[] = {
      {t1.get(), {0, 0, 300, 20}, {0, 0, 400, 20}},     {t2.get(), {0, 20, 300, 30}, {0, 20, 400, 30}},
      {b1.get(), {0, 175, 300, 25}, {0, 275, 400, 25}}, {l1.get(), {0, 50, 40, 125}, {0, 50, 40, 225}},
      {r1.get(), {250, 50, 50, 125}, {350, 50, 50, 225}}, {cl.get(), {40, 50, 210, 125}, {40, 50, 310, 225}},
      {none.get(), {33, 44, 55, 66}, {33, 44, 55, 66}},  {custom.get(), {11, 22, 33, 44}, {11, 22, 33, 44}},
  };
  for (const Expect& e : expect) EXPECT_EQ(e.panel->Widget()->geometry(), e.small) << int(e.panel->Alignment);

  // Resized before it was ever shown: Qt tells it of the size when it is shown.
  c->resize(400, 300);
  c->show();
  QApplication::processEvents();
  for (const Expect& e : expect) EXPECT_EQ(e.panel->Widget()->geometry(), e.large) << int(e.panel->Alignment);

  // Shown: at once, through the resize event.
  c->resize(300, 200);
  for (const Expect& e : expect) EXPECT_EQ(e.panel->Widget()->geometry(), e.small) << int(e.panel->Alignment);
}

TEST(AlignEngine, TiesKeepStackingOrderExceptBottomAndRightWhichTakeTheLaterFirst) {
  TKvPanel host;
  QWidget* c = host.Widget();
  c->resize(300, 300);
  struct Case {
    TAlign align;
    QRect bounds;  // the same for all three children: a tie
    std::vector<int> order;
  };
  const Case cases[] = {
      {alTop, {0, 10, 50, 20}, {0, 1, 2}},
      {alBottom, {0, 10, 50, 20}, {2, 1, 0}},
      {alLeft, {10, 0, 20, 50}, {0, 1, 2}},
      {alRight, {10, 0, 20, 50}, {2, 1, 0}},
      {alClient, {10, 10, 20, 20}, {0, 1, 2}},
  };
  for (const Case& k : cases) {
    std::vector<std::unique_ptr<TKvPanel>> kids;
    {
      TAlignLock lock(c);
      for (int i = 0; i < 3; ++i) kids.push_back(Child(c, k.bounds, k.align));
      std::vector<QWidget*> want;
      for (int i : k.order) want.push_back(kids[size_t(i)]->Widget());
      EXPECT_EQ(AlignOrder(c, k.align), want) << int(k.align);
      // Nothing moved while locked.
      for (auto& kid : kids) EXPECT_EQ(kid->Widget()->geometry(), k.bounds);
    }
    // The lock's end placed them; each group stacks them once, with no overlap.
    if (k.align == alTop) {
      EXPECT_EQ(kids[0]->Widget()->y(), 0);
      EXPECT_EQ(kids[1]->Widget()->y(), 20);
      EXPECT_EQ(kids[2]->Widget()->y(), 40);
    }
    if (k.align == alRight) {
      EXPECT_EQ(kids[2]->Widget()->x(), 280);
      EXPECT_EQ(kids[0]->Widget()->x(), 240);
    }
  }
}

TEST(AlignEngine, AChildJustAlignedTakesThePlaceItAskedFor) {
  TKvPanel host;
  QWidget* c = host.Widget();
  c->resize(200, 200);
  auto a = Child(c, {0, 0, 10, 20}, alTop);
  auto b = Child(c, {0, 0, 10, 30}, alTop);
  // b asked for top 0 while a was there at 0: the one just aligned goes first.
  EXPECT_EQ(b->Widget()->y(), 0);
  EXPECT_EQ(a->Widget()->y(), 30);
  // Moving a to the top again puts it first.
  a->Widget()->move(0, 0);
  RealignChildren(c, a->Widget());
  EXPECT_EQ(a->Widget()->y(), 0);
  EXPECT_EQ(b->Widget()->y(), 20);
}

TEST(AlignEngine, ShowingHidingAndResizingAnAlignedChildRealignsTheOthers) {
  TKvPanel host;
  QWidget* c = host.Widget();
  c->resize(200, 100);
  c->show();
  auto top = Child(c, {0, 0, 10, 30}, alTop);
  auto client = Child(c, {0, 0, 10, 10}, alClient);
  QApplication::processEvents();
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 30, 200, 70));
  top->Widget()->hide();
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 0, 200, 100));
  top->Widget()->show();
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 30, 200, 70));
  top->Widget()->resize(200, 45);
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 45, 200, 55));
  // A removed child gives its room back.
  top.reset();
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 0, 200, 100));
}

TEST(AlignEngine, NestedPanelsAlignInsideEachOtherAndFollowTheOuterSize) {
  TKvPanel outer;
  QWidget* o = outer.Widget();
  o->resize(500, 400);
  outer.SetBorderStyle(bsSingle);  // a 2-pixel sunken edge: children align inside it
  auto header = Child(o, {0, 0, 10, 50}, alTop);
  auto body = Child(o, {0, 0, 10, 10}, alClient);
  body->SetBorderStyle(bsSingle);
  QWidget* b = body->Widget();
  auto nav = Child(b, {0, 0, 100, 10}, alLeft);
  auto footer = Child(b, {0, 0, 10, 20}, alBottom);
  auto side = Child(b, {0, 0, 60, 10}, alRight);
  auto content = Child(b, {0, 0, 10, 10}, alClient);
  auto inner = Child(content->Widget(), {0, 0, 10, 15}, alTop);

  auto check = [&](int w, int h) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    EXPECT_EQ(header->Widget()->geometry(), QRect(2, 2, w - 4, 50));
    const QRect bodyRect(2, 52, w - 4, h - 54);
    EXPECT_EQ(b->geometry(), bodyRect);
    const int bw = bodyRect.width() - 4;  // inside the body's own edge
    const int bh = bodyRect.height() - 4;
    EXPECT_EQ(footer->Widget()->geometry(), QRect(2, 2 + bh - 20, bw, 20));
    EXPECT_EQ(nav->Widget()->geometry(), QRect(2, 2, 100, bh - 20));
    EXPECT_EQ(side->Widget()->geometry(), QRect(2 + bw - 60, 2, 60, bh - 20));
    EXPECT_EQ(content->Widget()->geometry(), QRect(102, 2, bw - 160, bh - 20));
    EXPECT_EQ(inner->Widget()->geometry(), QRect(0, 0, bw - 160, 15));
  };
  check(500, 400);
  // Shown, every level follows the outer size at once.
  o->show();
  QApplication::processEvents();
  o->resize(640, 480);
  check(640, 480);
  o->resize(520, 300);
  check(520, 300);
  // Hidden again: a container realigned by its parent lays out its own children too.
  o->hide();
  RealignChildren(o);
  o->resize(600, 420);
  RealignChildren(o);
  check(600, 420);
}

TEST(AlignEngine, ContainersAlignInTheirClientAreas) {
  TKvGroupBox group;
  group.Widget()->resize(200, 150);
  auto inGroup = Child(group.Widget(), {0, 0, 5, 5}, alClient);
  const int th = group.Widget()->fontMetrics().height();
  EXPECT_EQ(inGroup->Widget()->geometry(), QRect(2, th + 2, 196, 150 - th - 4));
  // A font change moves the caption line and the client area with it.
  QFont big = group.Widget()->font();
  big.setPixelSize(30);
  group.Widget()->setFont(big);
  const int bigTh = group.Widget()->fontMetrics().height();
  ASSERT_GT(bigTh, th);
  EXPECT_EQ(inGroup->Widget()->y(), bigTh + 2);

  TKvScrollBox box;
  box.SetBorderStyle(bsNone);
  box.Widget()->resize(300, 200);
  box.Widget()->show();
  QApplication::processEvents();
  auto inBox = Child(box.ChildContainer(), {0, 0, 5, 5}, alClient);
  EXPECT_EQ(inBox->Widget()->geometry(), QRect(QPoint(0, 0), box.Area()->viewport()->size()));
  // A child beyond the view makes the content (and the scroll range) larger; the
  // aligned child follows the content.
  auto far = Child(box.ChildContainer(), {500, 400, 50, 50}, alNone);
  QApplication::processEvents();
  EXPECT_EQ(box.ChildContainer()->size(), QSize(550, 450));
  EXPECT_EQ(inBox->Widget()->size(), QSize(550, 450));
  EXPECT_GT(box.Area()->horizontalScrollBar()->maximum(), 0);
}

TEST(AlignEngine, LocksNestAndRealignOnceAtTheEndEvenIfTheContainerWentFirst) {
  TKvPanel host;
  QWidget* c = host.Widget();
  c->resize(100, 100);
  std::unique_ptr<TKvPanel> top;
  {
    TAlignLock outer(c);
    {
      TAlignLock inner(c);
      top = Child(c, {5, 5, 10, 10}, alTop);
    }
    EXPECT_TRUE(AlignLocked(c));
    EXPECT_EQ(top->Widget()->geometry(), QRect(5, 5, 10, 10));
  }
  EXPECT_FALSE(AlignLocked(c));
  EXPECT_EQ(top->Widget()->geometry(), QRect(0, 0, 100, 10));

  auto* doomed = new QWidget;
  {
    TAlignLock l(doomed);
    delete doomed;  // the lock's end must not touch it
  }
  SetAutoRealign(c);  // twice does nothing more
  EXPECT_TRUE(HasAutoRealign(c));
  EXPECT_FALSE(HasAutoRealign(nullptr));
}

}  // namespace
}  // namespace ovaro

// Stacking order of siblings, moves, lookup by qualified name and the editors' pick lists.
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "components/core/kv_component.h"
#include "runtime/object_lookup.h"
#include "support/fixture_builder.h"

// Readable failure messages for names.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::MakeObject;

// Appends a new record built by MakeObject to the parent's children and returns it. The vector
// holds owning pointers (the code reads `.back().get()`), so the returned record does not move
// when later pushes grow the vector. The tests keep these pointers across many later Add calls.
TKvObject* Add(TKvObject& parent, TObjectType type, const QString& name) {
  parent.Objects.push_back(MakeObject(type, name));
  return parent.Objects.back().get();
}

// Lists the children's ObjectName values in their current Objects order. This is what the order
// tests compare after ReSetObjectsOrder or MoveKvObject has reordered the vector.
QStringList NamesOf(const TKvObject& parent) {
  QStringList names;
  for (const auto& c : parent.Objects) names.append(c->ObjectName);
  return names;
}

// A bare widget component: enough to watch how ReSetObjectsOrder stacks widgets.
class TStackProbe : public TKvWidgetComponent {
 public:
  // Each probe makes its own QWidget as a child of the shared container and names it with
  // GetObjectTypeName(type). Reading container.children() then shows which kind sits where in the
  // stack. The widget is handed to the component through SetWidget.
  TStackProbe(TObjectType type, QWidget* container) : TKvWidgetComponent(type) {
    auto* w = new QWidget(container);
    w->setObjectName(GetObjectTypeName(type));
    SetWidget(w);
  }
  // The probes are never saved or loaded here, so both stream methods just report failure.
  bool SaveToStream(TStream*) override { return false; }
  bool LoadFromStream(TStream*) override { return false; }
};

// --- order ---

TEST(ObjectOrder, GroupsKeepTheirRelativeOrderAndWidgetsStackTheSameWay) {
  // Owns every probe widget and the background widget. Their order in children() is the stacking
  // order the test checks.
  QWidget container;
  // What a panel paints beneath its children: a widget it keeps lowered.
  auto* background = new QWidget(&container);
  background->setObjectName("background");
  // The root panel gets an empty name; only its children take part in the ordering.
  auto root = MakeObject(otPanel, QString());
  // The children are listed in a mixed order on purpose, so the regrouping has to move almost
  // every one of them.
  const std::vector<std::pair<TObjectType, QString>> children = {
      {otTimer, "Timer1"},   {otStandardButton, "Button1"}, {otSimpleText, "Label1"}, {otDBQuery, "DBQuery1"},
      {otEdit, "Edit1"},     {otImage, "Image1"},           {otReport, "Report1"},    {otDBTable, "DBTable1"},
      {otPanel, "Panel1"},   {otSplitter, "Splitter1"},
  };
  // The component is linked to its record in both directions: the record owns the probe through
  // ObjectControl, and the probe points back through KvObject.
  for (const auto& [type, name] : children) {
    TKvObject* o = Add(*root, type, name);
    o->ObjectControl = std::make_unique<TStackProbe>(type, &container);
    o->ObjectControl->KvObject = o;
  }
  // The background is lowered before the reorder. The expected stack keeps it below every probe,
  // so the reorder must not push any probe beneath it.
  background->lower();

  ReSetObjectsOrder(*root);

  // There are three groups, and each keeps the input's relative order. Label1, Image1 and
  // Splitter1 came 3rd, 6th and 10th. Button1, Edit1 and Panel1 came 2nd, 5th and 9th. Timer1,
  // DBQuery1, Report1 and DBTable1 came 1st, 4th, 7th and 8th.
  const QStringList expected = {"Label1", "Image1", "Splitter1", "Button1", "Edit1",
                                "Panel1", "Timer1", "DBQuery1",  "Report1", "DBTable1"};
  EXPECT_EQ(NamesOf(*root), expected);
  // children() lists widgets bottom to top.
  QStringList stacked;
  for (QObject* o : container.children()) stacked.append(o->objectName());
  QStringList expectedStack = {"background"};
  // Probe widgets carry the type name, which here is each record name without its trailing "1". So
  // chopped(1) turns "Label1" into the name the stacked probe reports.
  for (const QString& name : expected) expectedStack.append(name.chopped(1));
  EXPECT_EQ(stacked, expectedStack);
}

// These records have no ObjectControl at all, yet they must still be regrouped: Bevel1 first, then
// DBGrid1, with DBTable1 last.
TEST(ObjectOrder, RecordsWithoutComponentsAreOrderedToo) {
  auto root = MakeObject(otPanel, QString());
  Add(*root, otDBTable, "DBTable1");
  Add(*root, otBevel, "Bevel1");
  Add(*root, otDBGrid, "DBGrid1");
  ReSetObjectsOrder(*root);
  EXPECT_EQ(NamesOf(*root), QStringList({"Bevel1", "DBGrid1", "DBTable1"}));
}

// The requested index loses to the grouping rule. Moving Timer1 from index 2 to index 0 still
// leaves it behind the edit and the button, which stay in their original order.
TEST(ObjectOrder, MovingATimerToTheFrontLeavesItLast) {
  auto root = MakeObject(otPanel, QString());
  Add(*root, otEdit, "Edit1");
  Add(*root, otStandardButton, "Button1");
  Add(*root, otTimer, "Timer1");
  MoveKvObject(*root, 2, 0);
  EXPECT_EQ(NamesOf(*root), QStringList({"Edit1", "Button1", "Timer1"}));
}

// Within one group a move acts as remove-then-insert at `to`. For example, {0, 2} removes Edit1,
// leaving Edit2 Edit3 Edit4, then inserts it at index 2, giving Edit2 Edit3 Edit1 Edit4. Likewise
// {3, 1} gives Edit1 Edit4 Edit2 Edit3.
TEST(ObjectOrder, MovesInsideAGroupShiftTheOthers) {
  struct Case {
    int from, to;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {0, 2, {"Edit2", "Edit3", "Edit1", "Edit4"}},
      {3, 1, {"Edit1", "Edit4", "Edit2", "Edit3"}},
      {1, 2, {"Edit1", "Edit3", "Edit2", "Edit4"}},
      {3, 0, {"Edit4", "Edit1", "Edit2", "Edit3"}},
  };
  for (const Case& c : cases) {
    auto root = MakeObject(otPanel, QString());
    for (int i = 1; i <= 4; ++i) Add(*root, otEdit, QStringLiteral("Edit%1").arg(i));
    MoveKvObject(*root, c.from, c.to);
    EXPECT_EQ(NamesOf(*root), c.expected) << c.from << " -> " << c.to;
  }
}

TEST(ObjectOrder, EqualOrOutOfRangeMovesDoNothing) {
  // Out of order on purpose: a move that went ahead would also regroup them.
  const QStringList before = {"Timer1", "Edit1", "Label1"};
  // With three children the valid indices are 0 to 2. The cases use negative indices, index 3,
  // far-out pairs and equal indices, including {-2, -2}. Each case must leave the list untouched.
  const std::vector<std::pair<int, int>> cases = {{-1, 0}, {0, -1}, {0, 3}, {3, 0}, {1, 1}, {5, 7}, {-2, -2}};
  for (const auto& [from, to] : cases) {
    auto root = MakeObject(otPanel, QString());
    Add(*root, otTimer, "Timer1");
    Add(*root, otEdit, "Edit1");
    Add(*root, otSimpleText, "Label1");
    MoveKvObject(*root, from, to);
    EXPECT_EQ(NamesOf(*root), before) << from << " -> " << to;
  }
}

// --- lookup by name ---

TEST(ObjectLookup, SameNameInTwoPanelsIsToldApartByPath) {
  // The root is named "PagePanel", but its name is never part of a lookup path; paths start at its
  // children.
  auto root = MakeObject(otPanel, "PagePanel");
  TKvObject* p1 = Add(*root, otPanel, "Panel1");
  TKvObject* p2 = Add(*root, otPanel, "Panel2");
  TKvObject* g1 = Add(*p1, otGroupBox, "GroupBox1");
  TKvObject* g2 = Add(*p2, otGroupBox, "GroupBox1");
  TKvObject* e2 = Add(*g2, otEdit, "Edit1");

  struct Case {
    QString name;
    TKvObject* expected;
  };
  // The first segment of a path must match a top-level child, and each later segment must match a
  // child of the previous record. Names are compared exactly, including case. A trailing dot, a
  // deeper name used on its own, the root's own name and an empty string all find nothing.
  const std::vector<Case> cases = {
      {"Panel1", p1},
      {"Panel2", p2},
      {"Panel1.GroupBox1", g1},
      {"Panel2.GroupBox1", g2},
      {"Panel2.GroupBox1.Edit1", e2},
      {"Panel1.GroupBox1.Edit1", nullptr},
      {"GroupBox1", nullptr},    // not a top-level name
      {"Edit1", nullptr},
      {"panel1.GroupBox1", nullptr},  // exact comparison
      {"Panel1.", nullptr},
      {"PagePanel", nullptr},  // the root itself is never found
      {"PagePanel.Panel1", nullptr},
      {"", nullptr},
  };
  // Each lookup runs against the same tree. The streamed name shows which path failed.
  for (const Case& c : cases)
    EXPECT_EQ(GetKvObjectFromName(*root, c.name), c.expected) << c.name.toStdString();
}

TEST(ObjectLookup, DuplicateNamesFollowTheWalkingRule) {
  // Each case builds a tree, names the record expected to win, and looks it up.
  struct Case {
    const char* what;
    std::function<TKvObject*(TKvObject& root)> build;  // returns the expected record
    QString name;
  };
  // Taken together, the cases require this rule. Top-level children are tried in order, and the
  // first subtree holding a match wins, whether the match is a dotted top-level name or a nested
  // path. Within that subtree, the match met last in a depth-first walk wins, and dotted names
  // like "B.C" are compared whole.
  const std::vector<Case> cases = {
      {"later sibling wins inside a top-level subtree",
       [](TKvObject& root) {
         TKvObject* p = Add(root, otPanel, "Panel1");
         Add(*p, otEdit, "Edit1");
         return Add(*p, otEdit, "Edit1");
       },
       "Panel1.Edit1"},
      {"first of two top-level namesakes wins",
       [](TKvObject& root) {
         TKvObject* first = Add(root, otPanel, "Panel1");
         Add(root, otPanel, "Panel1");
         return first;
       },
       "Panel1"},
      {"a child of the first top-level namesake wins over the second's",
       [](TKvObject& root) {
         TKvObject* first = Add(root, otPanel, "Panel1");
         TKvObject* expected = Add(*first, otEdit, "Edit1");
         TKvObject* second = Add(root, otPanel, "Panel1");
         Add(*second, otEdit, "Edit1");
         return expected;
       },
       "Panel1.Edit1"},
      {"a dotted top-level name before the nested path wins",
       [](TKvObject& root) {
         TKvObject* expected = Add(root, otEdit, "A.B");
         TKvObject* a = Add(root, otPanel, "A");
         Add(*a, otEdit, "B");
         return expected;
       },
       "A.B"},
      {"the nested path before a dotted top-level name wins",
       [](TKvObject& root) {
         TKvObject* a = Add(root, otPanel, "A");
         TKvObject* expected = Add(*a, otEdit, "B");
         Add(root, otEdit, "A.B");
         return expected;
       },
       "A.B"},
      {"inside one subtree the deeper, later match wins",
       [](TKvObject& root) {
         TKvObject* a = Add(root, otPanel, "A");
         Add(*a, otEdit, "B.C");
         TKvObject* b = Add(*a, otPanel, "B");
         return Add(*b, otEdit, "C");
       },
       "A.B.C"},
      {"inside one subtree a later shallower match wins over an earlier deeper one",
       [](TKvObject& root) {
         TKvObject* a = Add(root, otPanel, "A");
         TKvObject* b = Add(*a, otPanel, "B");
         Add(*b, otEdit, "C");
         return Add(*a, otEdit, "B.C");
       },
       "A.B.C"},
      {"the last of three deep namesakes wins",
       [](TKvObject& root) {
         TKvObject* a = Add(root, otPanel, "A");
         TKvObject* b = Add(*a, otPanel, "B");
         Add(*b, otEdit, "C");
         Add(*b, otEdit, "C");
         TKvObject* last = Add(*b, otEdit, "C");
         Add(*b, otEdit, "D");
         return last;
       },
       "A.B.C"},
  };
  // Each case builds a fresh tree, so records from one case never affect another.
  for (const Case& c : cases) {
    auto root = MakeObject(otPanel, QString());
    TKvObject* expected = c.build(*root);
    EXPECT_EQ(GetKvObjectFromName(*root, c.name), expected) << c.what;
  }
}

// --- pick lists ---

// One object of every kind: kinds from otDBMemo on sit inside the first panel, the rest
// directly under the root, so the lists show both qualified names and walking order.
constexpr int kNestedFrom = otDBMemo;

// Gives the qualified name a pick list should report for a kind. Kinds from otDBMemo on live
// inside Panel1 and get a "Panel1." prefix. This split relies on the numeric order of the
// TObjectType values.
QString NameOfKind(int kind) {
  const QString own = GetObjectTypeName(kind) + QLatin1Char('1');
  return kind >= kNestedFrom ? QStringLiteral("Panel1.") + own : own;
}

// Panel1 is added first, so it leads the walk. The loop starts at kind 1, and each kind's record
// goes under Panel1 or under the root according to the same kNestedFrom split that NameOfKind
// uses.
std::unique_ptr<TKvObject> EveryKindTree() {
  auto root = MakeObject(otPanel, QString());
  TKvObject* panel = Add(*root, otPanel, "Panel1");
  for (int k = 1; k < kObjectTypeCount; ++k) {
    TKvObject& parent = k >= kNestedFrom ? *panel : *root;
    Add(parent, static_cast<TObjectType>(k), GetObjectTypeName(k) + QLatin1Char('1'));
  }
  return root;
}

// Walking order of that tree: the panel, its children, then the other top-level kinds.
std::vector<int> WalkingOrder() {
  // Panel1 comes first, then its children from kNestedFrom to the end, then the remaining
  // top-level kinds from 1 up to kNestedFrom.
  std::vector<int> order = {otPanel};
  for (int k = kNestedFrom; k < kObjectTypeCount; ++k) order.push_back(k);
  for (int k = 1; k < kNestedFrom; ++k) order.push_back(k);
  return order;
}

// Keeps the walking order and drops kinds not in `kinds`. The expected names therefore follow the
// tree's order no matter how a case lists its kinds.
QStringList NamesInWalkingOrder(const std::vector<int>& kinds) {
  QStringList names;
  for (int k : WalkingOrder())
    if (std::find(kinds.begin(), kinds.end(), k) != kinds.end()) names.append(NameOfKind(k));
  return names;
}

// Each getter must append the qualified names of exactly its kinds, in walking order. The web flag
// changes only the SetFocus list: the desktop list adds four DB kinds. SetValue gives the same
// list either way.
TEST(ObjectNameLists, EachListNamesItsKinds) {
  using F = void (*)(const TKvObject&, QStringList&, bool);
  const std::vector<int> load = {otImage,      otListBox,      otComboBox,   otMemo,      otRichText,
                                 otDBQuery,    otDBTable,      otDBMemo,     otDBListBox, otDBComboBox,
                                 otDBRadioGroup, otDBRichText, otDBImage,    otRepMemo,   otRepRichText};
  std::vector<int> save = load;
  save.push_back(otReport);
  const std::vector<int> focusWeb = {otStandardButton, otEdit,          otCheckBox,      otRadioButton,
                                     otListBox,        otComboBox,      otMemo,          otMaskEdit,
                                     otSpinEdit,       otDateTimePicker, otRichText,     otDBEdit,
                                     otDBMemo,         otDBListBox,     otDBComboBox,    otDBCheckBox,
                                     otDBLookupListBox, otDBLookupComboBox, otDBRichText, otScrollBar,
                                     otTrackBar,       otMonthCalendar, otColorBox};
  std::vector<int> focusDesktop = focusWeb;
  for (int k : {otDBNavigator, otDBGrid, otDBRadioGroup, otDBImage}) focusDesktop.push_back(k);
  const std::vector<int> notSettable = {otTabSheet,    otSplitter,        otDBNavigator, otReport,
                                        otRepBand,     otRepSubDetailBand, otRepDBText,  otRepDBRichText,
                                        otRepDBImage,  otRepExpr,         otRepSysData,  otRepImage,
                                        otRepShape,    otRepContainer};
  // The settable kinds are every kind from 0 up except those in notSettable.
  std::vector<int> settable;
  for (int k = 0; k < kObjectTypeCount; ++k)
    if (std::find(notSettable.begin(), notSettable.end(), k) == notSettable.end()) settable.push_back(k);

  struct Case {
    const char* list;
    F function;
    bool web;
    std::vector<int> kinds;
  };
  const std::vector<Case> cases = {
      {"DBGrid", GetDBGridObjectNames, false, {otDBGrid}},
      {"DBQuery", GetDBQueryObjectNames, false, {otDBQuery}},
      {"DataSet", GetDataSetObjectNames, false, {otDBQuery, otDBTable}},
      {"RepContainer", GetRepContainerObjectNames, false, {otPanel, otDBChart}},
      {"Load", GetLoadObjectNames, false, load},
      {"Save", GetSaveObjectNames, false, save},
      {"Report", GetReportNames, false, {otReport}},
      {"Chart", GetChartNames, false, {otDBChart}},
      {"SQLParam",
       GetSQLParamObjectNames,
       false,
       {otEdit, otCheckBox, otRadioButton, otListBox, otComboBox, otMemo, otMaskEdit, otSpinEdit, otDateTimePicker,
        otDBQuery, otDBTable}},
      {"SetFocus desktop", GetSetFocusObjectNames, false, focusDesktop},
      {"SetFocus web", GetSetFocusObjectNames, true, focusWeb},
      {"Label", GetLabelObjectNames, false, {otSimpleText}},
      {"LoopCounter", GetLoopCounterObjectNames, false, {otSimpleText}},
      {"SetValue", GetSetValueObjectNames, false, settable},
      {"SetValue web", GetSetValueObjectNames, true, settable},
  };
  // One tree serves all cases, since every getter takes the tree as const.
  auto root = EveryKindTree();
  for (const Case& c : cases) {
    // Seeding the list with "kept" checks that the getters append to it rather than clearing it.
    QStringList names = {"kept"};  // the lists append
    c.function(*root, names, c.web);
    QStringList expected = {"kept"};
    expected += NamesInWalkingOrder(c.kinds);
    EXPECT_EQ(names, expected) << c.list;
  }
}

// Qualified names run through every container below the root, and the root's own name is left out.
// The two "Label1" records are told apart by their paths. They come out depth-first: the group
// box's label before the sheet's own label, and the top-level Label2 last.
TEST(ObjectNameLists, QualifiedNamesGoThroughEveryContainer) {
  auto root = MakeObject(otPanel, "PagePanel");
  TKvObject* notebook = Add(*root, otTabNotebook, "TabNotebook1");
  TKvObject* sheet = Add(*notebook, otTabSheet, "TabSheet1");
  TKvObject* group = Add(*sheet, otGroupBox, "GroupBox1");
  Add(*group, otSimpleText, "Label1");
  Add(*sheet, otSimpleText, "Label1");
  Add(*root, otSimpleText, "Label2");
  QStringList names;
  GetLabelObjectNames(*root, names);
  EXPECT_EQ(names, QStringList({"TabNotebook1.TabSheet1.GroupBox1.Label1", "TabNotebook1.TabSheet1.Label1",
                                "Label2"}));
}

}  // namespace
}  // namespace ovaro

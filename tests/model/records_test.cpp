/*
 * Tests the form-model records: the defaults of a new object, freeing and cloning of nested action
 * lists, freeing of object trees and the order their components are destroyed, dotted names
 * relative to a root, unique child names, and the tables that turn type and command numbers into
 * names, groups and class names. MakeAction and Add build small trees, and TOrderComponent writes
 * its name into a shared vector when destroyed, so a test can read back the order in which
 * FreeKvObject released the components.
 */
#include "model/records.h"

#include <gtest/gtest.h>

#include <set>

#include "model/component.h"

namespace ovaro {
namespace {

// Every field of a fresh object is checked, so a new field or a changed default has to show up
// here: the position starts at 0,0 with a 100 by 100 size, and every list and pointer starts
// empty.
TEST(Records, NewKvObjectDefaults) {
  const auto o = NewKvObject();
  EXPECT_TRUE(o->ObjectName.isEmpty());
  EXPECT_EQ(o->ObjectType, otPanel);
  EXPECT_EQ(o->Align, alNone);
  EXPECT_TRUE(o->Enable);
  EXPECT_TRUE(o->Visible);
  EXPECT_FALSE(o->Locked);
  EXPECT_FALSE(o->MoveHandle);
  EXPECT_EQ(o->Cursor, 0);
  EXPECT_TRUE(o->Hint.isEmpty());
  EXPECT_EQ(o->Left, 0);
  EXPECT_EQ(o->Top, 0);
  EXPECT_EQ(o->Width, 100);
  EXPECT_EQ(o->Height, 100);
  // Taking the six action lists by pointer lets one loop check them all without copying a
  // TKvActions.
  for (const TKvActions* list : {&o->OnClickActions, &o->OnDblClickActions, &o->OnEnterActions, &o->OnLeaveActions,
                                 &o->OnMouseDownActions, &o->OnMouseUpActions})
    EXPECT_TRUE(list->IsEmpty());
  EXPECT_TRUE(o->Objects.empty());
  EXPECT_EQ(o->PopupMenu, nullptr);
  EXPECT_EQ(o->ObjectControl, nullptr);
  EXPECT_FALSE(o->Selected);
  EXPECT_EQ(o->TreeNode, nullptr);
}

// Only Command and Param1 are set; every other field keeps the TKvAction default.
std::unique_ptr<TKvAction> MakeAction(TCommandType command, const QString& p1) {
  auto a = std::make_unique<TKvAction>();
  a->Command = command;
  a->Param1 = p1;
  return a;
}

TEST(Records, FreeActionsFreesEveryLevel) {
  // If -> (Loop -> (If -> message / message)) / message: three levels deep.
  TKvActions list;
  auto outer = MakeAction(ctIfThenElse, "a");
  auto loop = MakeAction(ctLoop, "b");
  auto inner = MakeAction(ctIfThenElse, "c");
  inner->Actions1.Actions.push_back(MakeAction(ctMessage, "then"));
  inner->Actions2.Actions.push_back(MakeAction(ctMessage, "else"));
  loop->Actions1.Actions.push_back(std::move(inner));
  outer->Actions1.Actions.push_back(std::move(loop));
  outer->Actions2.Actions.push_back(MakeAction(ctMessage, "outer else"));
  list.Actions.push_back(std::move(outer));
  list.Actions.push_back(MakeAction(ctExit, ""));

  // The clone is made before the source is freed, so it can still be read afterwards; the path
  // Actions1[0] (loop), Actions1[0] (inner if), Actions2[0] reaches the "else" message three
  // levels down.
  const TKvActions copy = list.Clone();
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Actions[0]->Actions1.Actions[0]->Actions1.Actions[0]->Actions2.Actions[0]->Param1, "else");

  // FreeActions walks into both branches of every nested action and leaves the list empty, not
  // destroyed, so it can be freed again.
  FreeActions(&list);
  EXPECT_TRUE(list.IsEmpty());
  FreeActions(&list);   // an empty list stays empty
  FreeActions(nullptr);  // nil does nothing
  // The copy is independent of what was freed (ASan would see a use after free).
  EXPECT_EQ(copy.Actions[0]->Actions1.Actions[0]->Actions1.Actions[0]->Actions1.Actions[0]->Param1, "then");
}

// Records the order in which components go.
class TOrderComponent : public TKvComponent {
 public:
  // The log is held by a plain pointer and not owned, so the vector must outlive every component
  // that writes to it.
  TOrderComponent(QString name, std::vector<QString>* log) : name_(std::move(name)), log_(log) {}
  // Writing in the destructor makes the log record the exact order in which FreeKvObject destroys
  // components.
  ~TOrderComponent() override { log_->push_back(name_); }
  // Both stream overrides do nothing and report success, because only destruction matters to these
  // tests.
  bool SaveToStream(TStream*) override { return true; }
  bool LoadFromStream(TStream*) override { return true; }

 private:
  QString name_;
  std::vector<QString>* log_;
};

// The new child is owned by the parent's Objects; the returned pointer stays valid as long as the
// parent lives, even when the vector grows, since only the unique_ptr moves.
TKvObject* Add(TKvObject& parent, const QString& name, TObjectType type = otPanel) {
  auto o = NewKvObject();
  o->ObjectName = name;
  o->ObjectType = type;
  parent.Objects.push_back(std::move(o));
  return parent.Objects.back().get();
}

TEST(Records, FreeKvObjectWithAndWithoutComponents) {
  // Never created: the rest still goes.
  auto bare = NewKvObject();
  Add(*bare, "Panel1")->OnClickActions.Actions.push_back(MakeAction(ctShowForm, "Form2"));
  bare->PopupMenu = std::make_unique<TKvMenu>();
  bare->PopupMenu->Items.push_back(std::make_unique<TKvMenuItem>());
  // FreeKvObject takes the owning pointer by reference and resets it, which is why it reads as
  // null afterwards.
  FreeKvObject(bare);
  EXPECT_EQ(bare, nullptr);
  std::unique_ptr<TKvObject> none;
  FreeKvObject(none);  // nil does nothing

  // Children go last to first, each before its parent's component.
  std::vector<QString> log;
  auto root = NewKvObject();
  root->ObjectControl = std::make_unique<TOrderComponent>("root", &log);
  TKvObject* p1 = Add(*root, "Panel1");
  p1->ObjectControl = std::make_unique<TOrderComponent>("Panel1", &log);
  Add(*p1, "Edit1")->ObjectControl = std::make_unique<TOrderComponent>("Edit1", &log);
  Add(*root, "Panel2")->ObjectControl = std::make_unique<TOrderComponent>("Panel2", &log);
  // Panel2, the last child of root, goes first; then Panel1's subtree with Edit1 before Panel1;
  // root's own component goes last.
  FreeKvObject(root);
  EXPECT_EQ(log, (std::vector<QString>{"Panel2", "Edit1", "Panel1", "root"}));
}

// QualifiedName joins the names on the path below the given root with dots; the target itself, a
// node outside the tree, or null all give an empty string.
TEST(Records, QualifiedNamesOfNestedObjects) {
  auto root = NewKvObject();
  root->ObjectName = "PagePanel";  // the root is never part of a name
  TKvObject* panel = Add(*root, "Panel1");
  TKvObject* group = Add(*panel, "GroupBox1", otGroupBox);
  TKvObject* edit = Add(*group, "Edit1", otEdit);
  TKvObject* top = Add(*root, "Edit1", otEdit);
  auto stranger = NewKvObject();

  EXPECT_EQ(QualifiedName(root.get(), panel), "Panel1");
  EXPECT_EQ(QualifiedName(root.get(), group), "Panel1.GroupBox1");
  EXPECT_EQ(QualifiedName(root.get(), edit), "Panel1.GroupBox1.Edit1");
  EXPECT_EQ(QualifiedName(root.get(), top), "Edit1");
  // Measured from panel, the name starts one level below it.
  EXPECT_EQ(QualifiedName(panel, edit), "GroupBox1.Edit1");
  EXPECT_EQ(QualifiedName(root.get(), root.get()), "");
  EXPECT_EQ(QualifiedName(root.get(), stranger.get()), "");
  EXPECT_EQ(QualifiedName(root.get(), nullptr), "");
}

// UniqueChildName takes the type's base name, such as "Button" or "Label", and appends the
// smallest number that no direct child uses yet.
TEST(Records, UniqueChildNames) {
  auto root = NewKvObject();
  EXPECT_EQ(UniqueChildName(*root, otStandardButton), "Button1");
  Add(*root, UniqueChildName(*root, otStandardButton), otStandardButton);
  EXPECT_EQ(UniqueChildName(*root, otStandardButton), "Button2");
  TKvObject* b2 = Add(*root, UniqueChildName(*root, otStandardButton), otStandardButton);
  EXPECT_EQ(b2->ObjectName, "Button2");
  // A gap is filled first; names compare exactly.
  root->Objects.front()->ObjectName = "button1";
  EXPECT_EQ(UniqueChildName(*root, otStandardButton), "Button1");
  EXPECT_TRUE(ChildNameTaken(*root, "Button2"));
  // Passing b2 leaves it out of the search, so an object keeping its own name does not count as a
  // clash.
  EXPECT_FALSE(ChildNameTaken(*root, "Button2", b2));
  EXPECT_EQ(UniqueChildName(*root, otSimpleText), "Label1");

  // The same name under two parents: two different qualified names.
  TKvObject* p1 = Add(*root, "Panel1");
  TKvObject* p2 = Add(*root, "Panel2");
  TKvObject* a = Add(*p1, UniqueChildName(*p1, otStandardButton), otStandardButton);
  TKvObject* b = Add(*p2, UniqueChildName(*p2, otStandardButton), otStandardButton);
  // Uniqueness holds only among siblings; the qualified names below still tell the two buttons
  // apart.
  EXPECT_EQ(a->ObjectName, b->ObjectName);
  EXPECT_EQ(QualifiedName(root.get(), a), "Panel1.Button1");
  EXPECT_EQ(QualifiedName(root.get(), b), "Panel2.Button1");
}

// Out-of-range numbers, negative or above the last type, all give the literal "Unknow".
TEST(Records, ObjectTypeNamesAndGroups) {
  struct Case {
    int type;
    const char* name;
  };
  const Case cases[] = {{0, "Panel"},         {6, "Button"},      {8, "Label"},
                        {40, "RepSubDetail"}, {45, "RepSUM"},     {56, "ColorBox"},
                        {57, "Unknow"},       {255, "Unknow"},    {-1, "Unknow"}};
  for (const auto& c : cases) EXPECT_EQ(GetObjectTypeName(c.type), c.name) << c.type;

  // Each type is checked: the drawn-by-parent set gives group 1, the non-visual set gives group 3
  // and every other type gives group 2.
  const std::set<int> drawnByParent = {5, 7, 8, 9, 10, 26};
  const std::set<int> nonVisual = {21, 22, 23, 38};
  for (int t = 0; t < kObjectTypeCount; ++t) {
    const int want = drawnByParent.count(t) ? 1 : nonVisual.count(t) ? 3 : 2;
    EXPECT_EQ(GetObjectTypeGroup(t), want) << t;
  }
  EXPECT_EQ(GetObjectClassName(otSimpleText), "TKvSimpleText");
  EXPECT_EQ(GetObjectClassName(otRepExpr), "TKvRepExpr");
  // kObjectTypeCount is one past the last type, so it has no class name.
  EXPECT_EQ(GetObjectClassName(kObjectTypeCount), "");
}

// ctPreviewPreport and the number 6 give the same text; 22 is the last named command, and 23 and
// -1 give an empty string.
TEST(Records, CommandNames) {
  EXPECT_EQ(GetCommandTypeName(ctPreviewPreport), "PreviewReport");
  EXPECT_EQ(GetCommandTypeName(6), "PreviewReport");
  EXPECT_EQ(GetCommandTypeName(7), "PrintReport (or ExportReport)");
  EXPECT_EQ(GetCommandTypeName(13), "ShowMessage");
  EXPECT_EQ(GetCommandTypeName(22), "SetFocus");
  EXPECT_EQ(GetCommandTypeName(23), "");
  EXPECT_EQ(GetCommandTypeName(-1), "");
}

}  // namespace
}  // namespace ovaro

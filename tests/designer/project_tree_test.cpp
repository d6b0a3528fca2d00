// The project tree of the real main window: building, selection that stores and loads
// forms, object nodes, tab sheets, refusals, failed loads and node texts and icons.
#include <QFile>
#include <QTableWidget>
#include <QTreeWidgetItem>
#include <functional>

#include "components/containers/tab_notebook.h"
#include "designer/form_picture.h"
#include "designer/project_tree.h"
#include "designer/value_edit_pane.h"
#include "designer_fixture.h"
#include "model/form_stream.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/kivo_form.h"
#include "support/test_files.h"

namespace ovaro::test {
namespace {

// Every node below a form node: each object node of the loaded form points at a live
// object of the designer's form that points back; every other node points at nothing.
void ExpectNodesConsistent(TMainForm& w) {
  std::vector<const TKvObject*> live;
  std::function<void(const TKvObject&)> collect = [&](const TKvObject& o) {
    live.push_back(&o);
    for (const auto& c : o.Objects) collect(*c);
  };
  collect(*w.DesignForm()->PanelObject);
  std::function<void(QTreeWidgetItem*, bool)> walk = [&](QTreeWidgetItem* node, bool loaded) {
    for (int i = 0; i < node->childCount(); ++i) {
      QTreeWidgetItem* child = node->child(i);
      const TKvObject* o = TProjectTree::ObjectOf(child);
      if (loaded) {
        ASSERT_NE(o, nullptr) << child->text(0).toStdString();
        EXPECT_NE(std::find(live.begin(), live.end(), o), live.end()) << child->text(0).toStdString();
        EXPECT_EQ(o->TreeNode, child);
        EXPECT_EQ(o->ObjectName, child->text(0));
      } else {
        EXPECT_EQ(o, nullptr) << child->text(0).toStdString();
      }
      walk(child, loaded);
    }
  };
  QTreeWidgetItem* root = w.TreeView1()->Root();
  for (int f = 0; f < root->childCount(); ++f) walk(root->child(f), root->child(f) == w.DesignForm()->TreeNode);
}

int CountSelected(const TKvObject& o) {
  int n = o.Selected ? 1 : 0;
  for (const auto& c : o.Objects) n += CountSelected(*c);
  return n;
}

// A grid with a value that does not convert: every commit fails, and says so once.
class TInvalidValuePane : public TValueEditPane {
 public:
  bool invalid = true;
  int commits = 0;
  bool CommitPendingEdit() override {
    ++commits;
    if (invalid) ShowMessage("\"abc\" is not a valid value.", "Error", TMsgIcon::Error);
    return !invalid;
  }
};

using ProjectTreeTest = DesignerTest;

TEST_F(ProjectTreeTest, AProjectWithoutFormsSelectsTheRoot) {
  const QString file = Path("empty.ovprj");
  ResetProject(false, atNormal);
  KivoProject().AppTitle = "Empty";
  ASSERT_TRUE(SaveProjectFile(file, QString()));
  ResetProject(false, atNormal);
  TMainForm& w = StartDesigner(file);
  QTreeWidgetItem* root = w.TreeView1()->Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(w.TreeView1()->currentItem(), root);
  EXPECT_TRUE(w.EditForm()->isHidden());
  EXPECT_EQ(w.DesignForm()->TreeNode, nullptr);
  // The grid shows the project.
  ASSERT_GT(w.ValueEdit()->Grid()->rowCount(), 0);
  EXPECT_EQ(w.ValueEdit()->Grid()->item(0, 1)->text(), "Empty");
}

TEST_F(ProjectTreeTest, SelectingAnObjectOfAnotherFormStoresTheCurrentOneAndLoadsTheOther) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  ExpectNodesConsistent(w);
  EditLoadedForm("First, edited");
  ASSERT_EQ(KivoProject().Forms[0]->FormInfoData, nullptr);

  // Memo1 on the second sheet of the notebook of Form2, a name-only node so far.
  QTreeWidgetItem* memoNode = ObjectNode(1, {0, 1, 0});
  ASSERT_NE(memoNode, nullptr);
  EXPECT_EQ(TProjectTree::ObjectOf(memoNode), nullptr);
  ASSERT_TRUE(w.SelectNode(memoNode));

  // Form1 was stored with its edit, Form2 is loaded, and the clicked node kept the
  // selection, now carrying the memo.
  ASSERT_NE(KivoProject().Forms[0]->FormInfoData, nullptr);
  EXPECT_EQ(TProjectTree::ImageIndex(FormNode(0)), tiFormChanged);
  EXPECT_EQ(w.DesignForm()->TreeNode, FormNode(1));
  EXPECT_EQ(w.DesignForm()->Caption(), "Caption 2");
  EXPECT_FALSE(w.EditChanged());
  EXPECT_EQ(w.TreeView1()->currentItem(), memoNode);
  TKvObject* memo = TProjectTree::ObjectOf(memoNode);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->ObjectName, "Memo1");
  EXPECT_TRUE(memo->Selected);
  EXPECT_EQ(CountSelected(*w.DesignForm()->PanelObject), 1);
  ExpectNodesConsistent(w);
  // The memo's sheet is the notebook's page now, and the picture shows the form.
  auto* notebook = dynamic_cast<TKvTabNotebook*>(TProjectTree::ObjectOf(ObjectNode(1, {0}))->ObjectControl.get());
  ASSERT_NE(notebook, nullptr);
  EXPECT_EQ(notebook->ActivePageIndex(), 1);
  EXPECT_FALSE(w.EditForm()->isHidden());
  EXPECT_FALSE(w.EditForm()->Picture().isNull());

  // Back to Form1: its stored edit comes back, and Form2 (unchanged) was not stored.
  ASSERT_TRUE(w.SelectNode(ObjectNode(0, {1})));
  EXPECT_EQ(w.DesignForm()->Caption(), "First, edited");
  EXPECT_EQ(KivoProject().Forms[1]->FormInfoData, nullptr);
  EXPECT_EQ(CountSelected(*w.DesignForm()->PanelObject), 1);
  ExpectNodesConsistent(w);
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ProjectTreeTest, AnObjectInsideAnInactiveTabSheetSwitchesTheNotebook) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  ASSERT_TRUE(w.SelectNode(FormNode(1)));
  auto* notebook = dynamic_cast<TKvTabNotebook*>(TProjectTree::ObjectOf(ObjectNode(1, {0}))->ObjectControl.get());
  ASSERT_NE(notebook, nullptr);
  ASSERT_EQ(notebook->ActivePageIndex(), 0);
  const QImage firstPage = w.EditForm()->Picture();
  ASSERT_TRUE(w.SelectNode(ObjectNode(1, {0, 1, 0})));
  EXPECT_EQ(notebook->ActivePageIndex(), 1);
  // The picture follows.
  EXPECT_NE(w.EditForm()->Picture(), firstPage);
  ASSERT_TRUE(w.SelectNode(ObjectNode(1, {0, 0, 0})));
  EXPECT_EQ(notebook->ActivePageIndex(), 0);
  // Selecting a sheet itself shows it too.
  ASSERT_TRUE(w.SelectNode(ObjectNode(1, {0, 1})));
  EXPECT_EQ(notebook->ActivePageIndex(), 1);
}

TEST_F(ProjectTreeTest, TheFirstFormKeepsMainAfterARenameAndAMove) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  KivoProject().Forms[0]->FormName = "Start";
  w.UpdateTreeNodeTexts();
  EXPECT_EQ(FormNode(0)->text(0), "Start [Main]");
  EXPECT_EQ(FormNode(1)->text(0), "Form2");
  // Form3 moved to the front (records and nodes, as the form commands move them).
  MoveFormData(2, 0);
  QTreeWidgetItem* root = w.TreeView1()->Root();
  root->insertChild(0, root->takeChild(2));
  w.UpdateTreeNodeTexts();
  EXPECT_EQ(FormNode(0)->text(0), "Form3 [Main]");
  EXPECT_EQ(FormNode(1)->text(0), "Start");
}

TEST_F(ProjectTreeTest, ASelectionChangeAndEveryCommandAreRefusedWhileAGridValueIsInvalid) {
  const QString file = Path("a.ovprj");
  const QString other = Path("b.ovprj");
  WriteDesignerProject(file);
  WriteDesignerProject(other, {1});
  TMainForm& w = StartDesigner(file);
  auto* pane = new TInvalidValuePane;
  w.SetValueEditPane(pane);
  QTreeWidgetItem* before = w.TreeView1()->currentItem();
  const QByteArray bytes = FileBytes(file);

  w.TreeView1()->setCurrentItem(FormNode(2));
  EXPECT_EQ(w.TreeView1()->currentItem(), before);
  EXPECT_EQ(w.DesignForm()->TreeNode, FormNode(0));
  EditLoadedForm("Edited");
  ui_.ui().QueueFile(other);
  w.Save1Click();
  w.Open1Click();
  w.NewProject2Click();
  w.SaveAs1Click();
  w.ReopenClick(0);
  w.FindAction("Compile1")->trigger();
  w.FindAction("BuildBundle1")->trigger();
  EXPECT_FALSE(w.close());
  EXPECT_EQ(FileBytes(file), bytes);
  EXPECT_EQ(w.CurrentProjectFile, QFileInfo(file).absoluteFilePath());
  EXPECT_TRUE(ui_.ui().FileRequests().empty());
  EXPECT_TRUE(ui_.ui().DialogRequests().empty());
  // The grid said why each time, and nothing else spoke.
  const auto boxes = ui_.requests();
  EXPECT_EQ(boxes.size(), 9u);
  for (const auto& b : boxes) EXPECT_EQ(b.text, "\"abc\" is not a valid value.");

  // Corrected, the tree moves again.
  pane->invalid = false;
  ASSERT_TRUE(w.SelectNode(FormNode(2)));
  EXPECT_EQ(w.DesignForm()->TreeNode, FormNode(2));
}

TEST_F(ProjectTreeTest, AFormThatFailsToLoadLeavesNothingAttachedAndSelectsTheProject) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  // Break the object records of Form2 on disk: its stream's kind byte of the first
  // object becomes an unknown kind.
  {
    std::vector<QByteArray> streams = FormStreamsOf(file);
    QByteArray all = FileBytes(file);
    const qsizetype at = all.indexOf(streams[1]);
    ASSERT_GT(at, 0);
    // The stream's version int32 becomes 7: "Invalid data, maybe software version problem."
    all[at] = 7;
    WriteFile(file, all);
  }
  TMainForm& w = StartDesigner(file);
  EditLoadedForm("First, edited");
  ASSERT_FALSE(w.SelectNode(ObjectNode(1, {1})) && w.DesignForm()->TreeNode == FormNode(1));
  // The reader's message, the project node, no form attached.
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "Invalid data, maybe software version problem.");
  EXPECT_EQ(w.TreeView1()->currentItem(), w.TreeView1()->Root());
  EXPECT_EQ(w.DesignForm()->TreeNode, nullptr);
  EXPECT_TRUE(w.DesignForm()->PanelObject->Objects.empty());
  EXPECT_TRUE(w.EditForm()->isHidden());
  ExpectNodesConsistent(w);
  // Form1's edit was stored before, and Form2's record still points at its stream.
  ASSERT_NE(KivoProject().Forms[0]->FormInfoData, nullptr);
  EXPECT_EQ(KivoProject().Forms[1]->FormInfoData, nullptr);
  EXPECT_TRUE(w.ProjectEditChanged());
  // The project still works: Form1 loads with its edit, and saving keeps it.
  ASSERT_TRUE(w.SelectNode(ObjectNode(0, {0, 0})));
  EXPECT_EQ(w.DesignForm()->Caption(), "First, edited");
  ExpectNodesConsistent(w);
  ui_.ui().Clear();
  w.Save1Click();
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_FALSE(w.ProjectEditChanged());
}

TEST_F(ProjectTreeTest, ChangedIconsFollowTheProjectAndTheFormsUntilSaved) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  auto images = [&] {
    std::vector<int> out{TProjectTree::ImageIndex(w.TreeView1()->Root())};
    for (int i = 0; i < 3; ++i) out.push_back(TProjectTree::ImageIndex(FormNode(i)));
    return out;
  };
  EXPECT_EQ(images(), (std::vector<int>{tiProject, tiForm, tiForm, tiForm}));
  EditLoadedForm("Edited");
  EXPECT_EQ(images(), (std::vector<int>{tiProject, tiFormChanged, tiForm, tiForm}));
  ASSERT_TRUE(w.SelectNode(FormNode(2)));
  EXPECT_EQ(images(), (std::vector<int>{tiProject, tiFormChanged, tiForm, tiForm}));
  w.SetProjectChanged(true);
  EXPECT_EQ(images(), (std::vector<int>{tiProjectChanged, tiFormChanged, tiForm, tiForm}));
  w.Save1Click();
  EXPECT_EQ(images(), (std::vector<int>{tiProject, tiForm, tiForm, tiForm}));
  // Object nodes carry their kind's icon; outside the kinds there is none.
  EXPECT_EQ(TProjectTree::ImageIndex(ObjectNode(0, {0})), int(otPanel));
  EXPECT_EQ(TProjectTree::ImageIndex(ObjectNode(1, {0})), int(otTabNotebook));
  EXPECT_EQ(TProjectTree::GetObjectImageIndex(57), -1);
  EXPECT_EQ(TProjectTree::GetObjectImageIndex(-1), -1);
  for (int kind = 0; kind < kObjectTypeCount; ++kind) EXPECT_FALSE(TProjectTree::Image(kind).isNull()) << kind;
  for (int i = tiProject; i < tiImageCount; ++i) EXPECT_FALSE(TProjectTree::Image(i).isNull()) << i;
}

TEST_F(ProjectTreeTest, ShowKvObjectSubTreeNodeReusesNodesByPositionAndReRangeFollowsTheObjects) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  TProjectTree* tree = w.TreeView1();
  TKvObject& root = *w.DesignForm()->PanelObject;
  QTreeWidgetItem* formNode = FormNode(0);
  QTreeWidgetItem* first = formNode->child(0);
  // Objects reordered: the nodes follow the objects, the selection stays put.
  ASSERT_TRUE(w.SelectNode(formNode->child(1)));
  std::swap(root.Objects[0], root.Objects[2]);
  tree->ReRangeTreeNode(formNode, &root);
  ASSERT_EQ(formNode->childCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TProjectTree::ObjectOf(formNode->child(i)), root.Objects[i].get());
  EXPECT_EQ(formNode->child(2), first);
  EXPECT_EQ(tree->currentItem(), root.Objects[1]->TreeNode);
  EXPECT_EQ(w.DesignForm()->TreeNode, formNode);  // no reload happened
  // Fewer objects than nodes: the surplus goes; the rest are relinked by position.
  std::unique_ptr<TKvObject> removed = std::move(root.Objects[2]);
  root.Objects.pop_back();
  tree->ShowKvObjectSubTreeNode(formNode, root);
  EXPECT_EQ(formNode->childCount(), 2);
  ExpectNodesConsistent(w);
  root.Objects.push_back(std::move(removed));
  tree->ShowKvObjectSubTreeNode(formNode, root);
  EXPECT_EQ(formNode->childCount(), 3);
  ExpectNodesConsistent(w);
}

}  // namespace
}  // namespace ovaro::test

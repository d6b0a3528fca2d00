/*
 * Keeps a QTreeWidget of project, forms and objects linked both ways to the records it shows. Each
 * node stores raw pointers to its form or object record in item data roles, and each record's
 * TreeNode points back. Build, AddObjectTreeNode and ShowKvObjectSubTreeNode set both links.
 * ClearNodes, DetachObjectNodes and ForgetSubtree clear both links before nodes or records go
 * away. Structural edits run under a TSilence guard, so the selection moves they cause neither ask
 * Changing nor emit NodeChanged.
 */
#include "project_tree.h"

#include <QHeaderView>
#include <vector>

#include "designer_icons.h"

namespace ovaro {

namespace {

// Separate roles on column 0 keep the form pointer, the object pointer and the icon index apart,
// so setting one never overwrites another.
constexpr int kFormRole = Qt::UserRole + 1;
constexpr int kObjectRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;

// An unset role holds an invalid QVariant, which converts to a null void*, so both an unset role
// and a null node give nullptr.
template <class T>
T* NodePointer(const QTreeWidgetItem* node, int role) {
  return node ? static_cast<T*>(node->data(0, role).value<void*>()) : nullptr;
}

// A null pointer is stored as an invalid QVariant, so the role reads as unset again.
void SetNodePointer(QTreeWidgetItem* node, int role, void* p) {
  node->setData(0, role, p ? QVariant::fromValue(p) : QVariant());
}

QTreeWidgetItem* NodeOf(void* treeNode) { return static_cast<QTreeWidgetItem*>(treeNode); }

// Counts structural edits, so the selection moves they cause are neither asked nor
// reported.
struct TSilence {
  // Guards nest: each one adds one and takes one away when it is destroyed, also on early returns.
  // So silent_ is back at zero only when the outermost edit ends.
  explicit TSilence(int& depth) : depth_(depth) { ++depth_; }
  ~TSilence() { --depth_; }
  int& depth_;
};

// Clears the links of every descendant of node, but not of node itself. An object's TreeNode is
// cleared only while it still points at that child, so a record already relinked to another node
// keeps its link.
void ForgetSubtree(QTreeWidgetItem* node) {
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    if (TKvObject* object = TProjectTree::ObjectOf(child); object && object->TreeNode == child)
      object->TreeNode = nullptr;
    TProjectTree::SetNodeObject(child, nullptr);
    ForgetSubtree(child);
  }
}

}  // namespace

TProjectTree::TProjectTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("TreeView1"));
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(19);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  // The selection stays visible without focus: the inactive highlight looks active.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
  connect(this, &QTreeWidget::currentItemChanged, this, &TProjectTree::OnCurrentItemChanged);
}

// Counts the ancestors: the root gives 0, a form node 1, objects 2 and more, and nullptr gives -1.
int TProjectTree::Level(const QTreeWidgetItem* node) {
  int level = -1;
  for (const QTreeWidgetItem* n = node; n; n = n->parent()) ++level;
  return level;
}

TFormData* TProjectTree::FormOf(const QTreeWidgetItem* node) { return NodePointer<TFormData>(node, kFormRole); }

TKvObject* TProjectTree::ObjectOf(const QTreeWidgetItem* node) { return NodePointer<TKvObject>(node, kObjectRole); }

void TProjectTree::SetNodeObject(QTreeWidgetItem* node, TKvObject* object) { SetNodePointer(node, kObjectRole, object); }

// The loop climbs while the node has a grandparent, stopping just below the root; e.g. an object
// at level 3 climbs twice.
QTreeWidgetItem* TProjectTree::FormNodeOf(QTreeWidgetItem* node) {
  if (Level(node) < 1) return nullptr;
  while (node->parent() && node->parent()->parent()) node = node->parent();
  return node;
}

// A node with no stored index gives 0, since an invalid QVariant converts to 0.
int TProjectTree::ImageIndex(const QTreeWidgetItem* node) { return node ? node->data(0, kImageRole).toInt() : -1; }

QTreeWidgetItem* TProjectTree::FormNode(int index) const {
  QTreeWidgetItem* root = Root();
  return root && index >= 0 && index < root->childCount() ? root->child(index) : nullptr;
}

int TProjectTree::FormNodeCount() const { return Root() ? Root()->childCount() : 0; }

int TProjectTree::GetObjectImageIndex(int type) { return IsValidObjectType(type) ? type : -1; }

// Indexes of kinds take the kind's icon, the tree indexes take fixed icons, and anything else
// gives an empty icon, such as -1 from GetObjectImageIndex.
QIcon TProjectTree::Image(int index) {
  if (IsValidObjectType(index)) return KindIcon(index);
  switch (index) {
    case tiProject: return DesignerIcon(QStringLiteral("project"));
    case tiProjectChanged: return DesignerIcon(QStringLiteral("project-changed"));
    case tiWebProject: return DesignerIcon(QStringLiteral("webproject"));
    case tiWebProjectChanged: return DesignerIcon(QStringLiteral("webproject-changed"));
    case tiForm: return DesignerIcon(QStringLiteral("form"));
    case tiFormChanged: return DesignerIcon(QStringLiteral("form-changed"));
    default: return QIcon();
  }
}

void TProjectTree::SetImage(QTreeWidgetItem* node, int index) {
  // Skips the icon lookup when the index is unchanged; the isValid check stops an unset node from
  // matching index 0.
  if (node->data(0, kImageRole).isValid() && node->data(0, kImageRole).toInt() == index) return;
  node->setData(0, kImageRole, index);
  node->setIcon(0, Image(index));
}

QString TProjectTree::RootText(const TKivoProject& project) {
  return project.AppTitle +
         (project.ApplicationType == atWebStandAlone ? QStringLiteral(" [Project (Web)]") : QStringLiteral(" [Project]"));
}

// Back links are cleared through the records before clear() deletes the items, so the records must
// still be alive here.
void TProjectTree::ClearNodes() {
  TSilence silence(silent_);
  if (QTreeWidgetItem* root = Root()) {
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem* formNode = root->child(i);
      if (TFormData* form = FormOf(formNode); form && form->TreeNode == formNode) form->TreeNode = nullptr;
      SetNodePointer(formNode, kFormRole, nullptr);
      ForgetSubtree(formNode);
    }
  }
  clear();
}

void TProjectTree::Build(const TKivoProject& project) {
  TSilence silence(silent_);
  // Root() reads the first top-level item, so this root is the one Root() finds only if the tree
  // was emptied before.
  auto* root = new QTreeWidgetItem(this, {RootText(project)});
  SetImage(root, project.ApplicationType == atWebStandAlone ? tiWebProject : tiProject);
  for (const auto& form : project.Forms) {
    auto* node = new QTreeWidgetItem(root, {form->FormName});
    SetNodePointer(node, kFormRole, form.get());
    form->TreeNode = node;
    SetImage(node, tiForm);
    // Objects under a form come from its ObjectInfo name tree and carry no object pointer; a form
    // without ObjectInfo gets no children.
    if (form->ObjectInfo)
      for (const auto& info : form->ObjectInfo->Objects) AddObjectInfoTreeNode(node, *info);
  }
}

void TProjectTree::AddObjectInfoTreeNode(QTreeWidgetItem* parent, const TObjectInfo& info) {
  auto* node = new QTreeWidgetItem(parent, {info.ObjectName});
  SetImage(node, GetObjectImageIndex(info.ObjectType));
  for (const auto& child : info.Objects) AddObjectInfoTreeNode(node, *child);
}

QTreeWidgetItem* TProjectTree::AddObjectTreeNode(QTreeWidgetItem* parent, TKvObject& object) {
  TSilence silence(silent_);
  auto* node = new QTreeWidgetItem(parent, {object.ObjectName});
  SetNodeObject(node, &object);
  object.TreeNode = node;
  SetImage(node, GetObjectImageIndex(object.ObjectType));
  for (const auto& child : object.Objects) AddObjectTreeNode(node, *child);
  return node;
}

// Surplus trailing children are detached and deleted, and missing ones are appended empty. Then
// each child is relinked by position and the call recurses. E.g. 5 nodes for 3 objects: the last
// two go, and the first three are renamed and relinked.
void TProjectTree::ShowKvObjectSubTreeNode(QTreeWidgetItem* node, TKvObject& object) {
  TSilence silence(silent_);
  const int count = static_cast<int>(object.Objects.size());
  while (node->childCount() > count) {
    QTreeWidgetItem* surplus = node->child(node->childCount() - 1);
    ForgetSubtree(surplus);
    delete surplus;
  }
  while (node->childCount() < count) new QTreeWidgetItem(node);
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* child = node->child(i);
    TKvObject& o = *object.Objects[i];
    SetNodeObject(child, &o);
    o.TreeNode = child;
    child->setText(0, o.ObjectName);
    SetImage(child, GetObjectImageIndex(o.ObjectType));
    ShowKvObjectSubTreeNode(child, o);
  }
}

// Each listed child is taken out and appended again in container's order. Children not listed, or
// whose node hangs elsewhere, keep their place before them. Taking items can move the selection,
// so it is restored under silence, with repaints held off meanwhile.
void TProjectTree::ReRangeTreeNode(QTreeWidgetItem* node, TKvObject* container) {
  if (!node || Level(node) < 1 || !container) return;
  TSilence silence(silent_);
  QTreeWidgetItem* current = currentItem();
  setUpdatesEnabled(false);
  for (const auto& child : container->Objects) {
    QTreeWidgetItem* childNode = NodeOf(child->TreeNode);
    if (!childNode || childNode->parent() != node) continue;
    node->addChild(node->takeChild(node->indexOfChild(childNode)));
  }
  setUpdatesEnabled(true);
  if (current) setCurrentItem(current);
}

void TProjectTree::DetachObjectNodes(QTreeWidgetItem* formNode) {
  if (formNode) ForgetSubtree(formNode);
}

void TProjectTree::UpdateTreeNodeTexts(const TKivoProject& project) {
  QTreeWidgetItem* root = Root();
  if (!root) return;
  root->setText(0, RootText(project));
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* node = root->child(i);
    const TFormData* form = FormOf(node);
    if (!form) continue;
    node->setText(0, i == 0 ? form->FormName + QStringLiteral(" [Main]") : form->FormName);
  }
}

void TProjectTree::UpdateTreeNodeImages(const TKivoProject& project, bool projectChanged,
                                        const QTreeWidgetItem* loadedForm, bool editChanged) {
  QTreeWidgetItem* root = Root();
  if (!root) return;
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* node = root->child(i);
    const TFormData* form = FormOf(node);
    // FormInfoData counts as a stored change; the loaded form also shows changed while editChanged
    // is set.
    const bool changed = (form && form->FormInfoData) || (node == loadedForm && editChanged);
    SetImage(node, changed ? tiFormChanged : tiForm);
  }
  const bool web = project.ApplicationType == atWebStandAlone;
  SetImage(root, web ? (projectChanged ? tiWebProjectChanged : tiWebProject)
                     : (projectChanged ? tiProjectChanged : tiProject));
  viewport()->update();
}

void TProjectTree::SetCurrentSilently(QTreeWidgetItem* node) {
  TSilence silence(silent_);
  setCurrentItem(node);
}

// Changing is not asked while silent_ is positive or when the selection moves to no item. A
// refusal puts the previous item back silently, so the revert neither asks again nor reports.
void TProjectTree::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (silent_ > 0) return;
  if (current && Changing && !Changing(current)) {
    SetCurrentSilently(previous);
    return;
  }
  emit NodeChanged(current);
}

}  // namespace ovaro

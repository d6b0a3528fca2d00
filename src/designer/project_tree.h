#pragma once
// The project tree: the project (root), its forms (level 1) and, under each form, the
// tree of that form's objects (level 2 and below).
//
// Nodes point at the records they show without owning them: a form node at its
// TFormData, an object node at its TKvObject while its form is the one loaded in the
// designer (the nodes of other forms are built from the forms' name trees and carry no
// object). Records point back through their TreeNode fields. Whoever frees records first
// detaches their nodes (ClearNodes, DetachObjectNodes), so no node ever points at a
// freed record and no record at a deleted node.

#include <QTreeWidget>
#include <functional>

#include "model/records.h"

namespace ovaro {

// Icon indexes of the tree's image list: the kinds first (by TObjectType), then these.
enum TTreeImage : int {
  tiProject = kObjectTypeCount,
  tiProjectChanged,
  tiWebProject,
  tiWebProjectChanged,
  tiForm,
  tiFormChanged,
  tiImageCount,
};

class TProjectTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TProjectTree(QWidget* parent = nullptr);

  // --- node data ---
  static int Level(const QTreeWidgetItem* node);
  static TFormData* FormOf(const QTreeWidgetItem* node);    // a form node's record
  static TKvObject* ObjectOf(const QTreeWidgetItem* node);  // an object node's record, or none
  static void SetNodeObject(QTreeWidgetItem* node, TKvObject* object);
  // The level-1 ancestor of a node below the root (the node itself for a form node).
  static QTreeWidgetItem* FormNodeOf(QTreeWidgetItem* node);
  static int ImageIndex(const QTreeWidgetItem* node);
  QTreeWidgetItem* Root() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
  QTreeWidgetItem* FormNode(int index) const;
  int FormNodeCount() const;

  // --- building ---
  // Clears the records' back links and every node's data, then removes every node. The
  // records must still be alive.
  void ClearNodes();
  // Root and form nodes of the project, each form with the objects of its name tree.
  void Build(const TKivoProject& project);
  static void AddObjectInfoTreeNode(QTreeWidgetItem* parent, const TObjectInfo& info);
  // A node for the object (and its children) under parent, linked both ways.
  QTreeWidgetItem* AddObjectTreeNode(QTreeWidgetItem* parent, TKvObject& object);
  // Makes the children of node mirror the object's children, reusing nodes by position.
  void ShowKvObjectSubTreeNode(QTreeWidgetItem* node, TKvObject& object);
  // Orders the children of a form or container node as container's Objects.
  void ReRangeTreeNode(QTreeWidgetItem* node, TKvObject* container);
  // The form node's objects are about to be freed: their nodes forget them (and the
  // records their nodes). The nodes stay, showing names.
  void DetachObjectNodes(QTreeWidgetItem* formNode);
  void UpdateTreeNodeTexts(const TKivoProject& project);
  // "Changed" icons: the root while projectChanged, a form node while its record holds a
  // stored change or it is loadedForm and editChanged.
  void UpdateTreeNodeImages(const TKivoProject& project, bool projectChanged, const QTreeWidgetItem* loadedForm,
                            bool editChanged);

  // The icon index of a kind, -1 outside TObjectType.
  static int GetObjectImageIndex(int type);
  static QIcon Image(int index);
  static QString RootText(const TKivoProject& project);

  // Asked before the selection moves to next; false keeps the current node.
  std::function<bool(QTreeWidgetItem* next)> Changing;
  // Moves the selection without asking Changing and without reporting it.
  void SetCurrentSilently(QTreeWidgetItem* node);

 signals:
  // The selection moved (after Changing allowed it).
  void NodeChanged(QTreeWidgetItem* node);

 private:
  static void SetImage(QTreeWidgetItem* node, int index);
  void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

  int silent_ = 0;  // structural edits and reverts in progress: no questions, no reports
};

}  // namespace ovaro

/*
 * Orders a record's children by stacking group and restacks their widgets, finds a descendant by
 * its dot-qualified name, and collects the qualified names of descendants whose kind passes a
 * filter, for the pick lists. MoveKvObject regroups through ReSetObjectsOrder, so in effect a move
 * only changes a child's place inside its own group. Name lookup and the pick lists both build
 * qualified names the same way: the ancestors' ObjectName values below root joined with '.'. Every
 * pick list shares one recursive collector and differs only in its kind filter.
 */
#include "object_lookup.h"

#include <QWidget>
#include <functional>

#include "components/core/kv_component.h"

namespace ovaro {

namespace {

// nullptr both when the record has no component and when its component is not a widget component.
QWidget* WidgetOf(const TKvObject& object) {
  auto* component = dynamic_cast<TKvWidgetComponent*>(object.ObjectControl.get());
  return component ? component->Widget() : nullptr;
}

}  // namespace

// Children whose group is not 1, 2 or 3, and null entries, are not carried into the new list, so
// they are destroyed with the old one.
void ReSetObjectsOrder(TKvObject& record) {
  std::vector<std::unique_ptr<TKvObject>> ordered;
  ordered.reserve(record.Objects.size());
  // Three passes, one per group; a moved-out child leaves a null pointer that the later passes
  // skip through the child check. Example: [A(g2), B(g1), C(g3), D(g1)] becomes [B, D, A, C].
  for (int group = 1; group <= 3; ++group)
    for (auto& child : record.Objects)
      if (child && GetObjectTypeGroup(child->ObjectType) == group) ordered.push_back(std::move(child));
  record.Objects = std::move(ordered);
  // Raising every child in list order stacks the widgets as the list reads, bottom to
  // top, and keeps them all above what the container draws beneath them (a panel's
  // painted background is a widget it keeps lowered).
  for (const auto& child : record.Objects)
    if (QWidget* w = WidgetOf(*child)) w->raise();
}

// newIndex counts positions after the child is removed: with four children, moving index 0 to 3
// puts it last.
void MoveKvObject(TKvObject& parent, int index, int newIndex) {
  const int count = static_cast<int>(parent.Objects.size());
  if (index == newIndex || index < 0 || index >= count || newIndex < 0 || newIndex >= count) return;
  auto moving = std::move(parent.Objects[index]);
  parent.Objects.erase(parent.Objects.begin() + index);
  parent.Objects.insert(parent.Objects.begin() + newIndex, std::move(moving));
  ReSetObjectsOrder(parent);
}

namespace {

// Walks one subtree parent before children, remembering the last object whose qualified
// name matches.
void FindIn(const TKvObject& node, const QString& path, const QString& name, TKvObject*& found) {
  // The walk goes on after a match, so a later sibling with the same name overwrites found.
  for (const auto& child : node.Objects) {
    const QString qualified = path + QLatin1Char('.') + child->ObjectName;
    if (qualified == name) found = child.get();
    FindIn(*child, qualified, name, found);
  }
}

}  // namespace

// Each top-level child is compared by its bare name, then its subtree is searched with that name
// as the path prefix; the loop stops at the first top-level child that yields any match.
TKvObject* GetKvObjectFromName(const TKvObject& root, const QString& name) {
  for (const auto& top : root.Objects) {
    TKvObject* found = nullptr;
    if (top->ObjectName == name) found = top.get();
    FindIn(*top, top->ObjectName, name, found);
    if (found) return found;
  }
  return nullptr;
}

namespace {

using TKindFilter = std::function<bool(int kind)>;

// Top-level children get their bare name and deeper ones get "parent.child". Unlisted nodes are
// still descended into, so an edit "E" in a panel "P" appears as "P.E" in the SQL parameter list
// although panels are not listed.
void CollectNames(const TKvObject& node, const QString& path, const TKindFilter& listed, QStringList& names) {
  for (const auto& child : node.Objects) {
    const QString qualified = path.isEmpty() ? child->ObjectName : path + QLatin1Char('.') + child->ObjectName;
    if (listed(child->ObjectType)) names.append(qualified);
    CollectNames(*child, qualified, listed, names);
  }
}

// Appends to names and never clears it, so several lists can be gathered into one.
void Collect(const TKvObject& root, QStringList& names, const TKindFilter& listed) {
  CollectNames(root, QString(), listed, names);
}

// Inclusive on both ends and based on the numeric order of the kind constants.
bool Between(int kind, TObjectType first, TObjectType last) { return kind >= first && kind <= last; }

// The load list; the save list is these kinds plus otReport.
bool IsLoadKind(int kind) {
  switch (kind) {
    case otImage:
    case otListBox:
    case otComboBox:
    case otMemo:
    case otRichText:
    case otDBQuery:
    case otDBTable:
    case otDBMemo:
    case otDBListBox:
    case otDBComboBox:
    case otDBRadioGroup:
    case otDBRichText:
    case otDBImage:
    case otRepMemo:
    case otRepRichText:
      return true;
    default:
      return false;
  }
}

bool IsSQLParamKind(int kind) {
  switch (kind) {
    case otEdit:
    case otCheckBox:
    case otRadioButton:
    case otListBox:
    case otComboBox:
    case otMemo:
    case otMaskEdit:
    case otSpinEdit:
    case otDateTimePicker:
    case otDBQuery:
    case otDBTable:
      return true;
    default:
      return false;
  }
}

// The ranges depend on the declared order of the kind constants, so inserting a kind between their
// ends changes this list.
bool IsFocusKind(int kind, bool webProject) {
  if (kind == otStandardButton || Between(kind, otEdit, otRichText) || Between(kind, otDBEdit, otDBComboBox) ||
      Between(kind, otDBCheckBox, otDBRichText))
    return true;
  switch (kind) {
    case otScrollBar:
    case otTrackBar:
    case otMonthCalendar:
    case otColorBox:
      return true;
    case otDBNavigator:
    case otDBGrid:
    case otDBRadioGroup:
    case otDBImage:
      // Their web controls cannot take the focus.
      return !webProject;
    default:
      return false;
  }
}

// Every valid kind except the six listed and the two report ranges, so newly added kinds join this
// list by default.
bool IsSetValueKind(int kind) {
  switch (kind) {
    case otTabSheet:
    case otSplitter:
    case otDBNavigator:
    case otReport:
    case otRepBand:
    case otRepSubDetailBand:
      return false;
    default:
      return IsValidObjectType(kind) && !Between(kind, otRepDBText, otRepSysData) &&
             !Between(kind, otRepImage, otRepContainer);
  }
}

TKindFilter Only(TObjectType a) {
  return [a](int kind) { return kind == a; };
}

}  // namespace

// The webProject flag is ignored by every list except the focus list.
void GetDBGridObjectNames(const TKvObject& root, QStringList& names, bool) { Collect(root, names, Only(otDBGrid)); }

void GetDBQueryObjectNames(const TKvObject& root, QStringList& names, bool) { Collect(root, names, Only(otDBQuery)); }

void GetRepContainerObjectNames(const TKvObject& root, QStringList& names, bool) {
  Collect(root, names, [](int kind) { return kind == otPanel || kind == otDBChart; });
}

void GetDataSetObjectNames(const TKvObject& root, QStringList& names, bool) {
  Collect(root, names, [](int kind) { return kind == otDBQuery || kind == otDBTable; });
}

void GetLoadObjectNames(const TKvObject& root, QStringList& names, bool) { Collect(root, names, IsLoadKind); }

void GetSaveObjectNames(const TKvObject& root, QStringList& names, bool) {
  Collect(root, names, [](int kind) { return IsLoadKind(kind) || kind == otReport; });
}

void GetReportNames(const TKvObject& root, QStringList& names, bool) { Collect(root, names, Only(otReport)); }

void GetChartNames(const TKvObject& root, QStringList& names, bool) { Collect(root, names, Only(otDBChart)); }

void GetSQLParamObjectNames(const TKvObject& root, QStringList& names, bool) {
  Collect(root, names, IsSQLParamKind);
}

void GetSetFocusObjectNames(const TKvObject& root, QStringList& names, bool webProject) {
  Collect(root, names, [webProject](int kind) { return IsFocusKind(kind, webProject); });
}

// The label list and the loop-counter list both collect exactly the otSimpleText objects.
void GetLabelObjectNames(const TKvObject& root, QStringList& names, bool) {
  Collect(root, names, Only(otSimpleText));
}

void GetSetValueObjectNames(const TKvObject& root, QStringList& names, bool) { Collect(root, names, IsSetValueKind); }

void GetLoopCounterObjectNames(const TKvObject& root, QStringList& names, bool) {
  Collect(root, names, Only(otSimpleText));
}

}  // namespace ovaro

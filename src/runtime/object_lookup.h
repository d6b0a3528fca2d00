#pragma once
// The order of an object's children and finding objects by qualified name, alone or by
// kind for the editors' pick lists. Works on records; components follow where they exist.

#include <QString>
#include <QStringList>

#include "model/records.h"

namespace ovaro {

// Rebuilds the children's order by stacking group (drawn by the parent, windowed,
// non-visual), keeping the relative order inside each group, and stacks their widgets
// the same way: the non-visual kinds end on top.
void ReSetObjectsOrder(TKvObject& record);

// Moves the child at index to newIndex, then reorders as ReSetObjectsOrder does. Equal
// or out-of-range indexes do nothing.
void MoveKvObject(TKvObject& parent, int index, int newIndex);

// The object below root whose qualified name is exactly name; nullptr when none (root
// itself is never found). The first top-level child whose subtree holds a match decides;
// inside that subtree the last match in walking order wins, so of two siblings with the
// same name the later one is found.
TKvObject* GetKvObjectFromName(const TKvObject& root, const QString& name);

// The pick lists: each appends the qualified names of the objects of its kinds below
// root, parent before children, in list order. Only the focus list depends on
// webProject (some kinds take the focus only on the desktop).
void GetDBGridObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetDBQueryObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetRepContainerObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetDataSetObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetLoadObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetSaveObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetReportNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetChartNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetSQLParamObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetSetFocusObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetLabelObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetSetValueObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);
void GetLoopCounterObjectNames(const TKvObject& root, QStringList& names, bool webProject = false);

}  // namespace ovaro

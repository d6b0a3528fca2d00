#pragma once
// Pairs object records with live components: creates a record's component under its
// parent's, applies the record's common settings, routes the component's events to the
// form, and adds new objects on the design surface with names unique among siblings.

#include <QString>
#include <cstdint>

#include "components/core/kv_component.h"
#include "model/records.h"

class QObject;
class QWidget;

namespace ovaro {

// What a form offers the objects it hosts. The runtime form implements it; so do the
// preview and the tests.
class TObjectEventTarget {
 public:
  virtual ~TObjectEventTarget() = default;
  virtual void ObjectClick(TKvWidgetComponent* sender) = 0;
  virtual void ObjectDblClick(TKvWidgetComponent* sender) = 0;
  virtual void ObjectChange(TKvWidgetComponent* sender) = 0;
  // Builds the widget's context menu from object.PopupMenu (none when it has no items).
  virtual void AttachPopupMenu(TKvObject& object, QWidget* widget) = 0;
  virtual bool IsTestRun() const = 0;
};

// Creates the record's component of its kind under parent (freeing any previous one),
// reads the kind's payload from stream when one is given, then finishes it as
// FinishObjectControl does. An unknown kind shows the unknown-type box and returns false
// with the record left without a component; a payload that cannot be read returns false.
bool CreateObjectControl(TKvObject& record, TKvWidgetComponent* parent, TObjectEventTarget* form, TStream* stream);

// The steps after the payload: the designer's stock pictures, the record's common
// settings (hint, cursor, popup menu, enabled, visible, alignment, as far as the kind
// takes them), the event hooks, the position (and, when fromStream, the size), and on
// the design surface every component shown. The object reader's ObjectLoaded calls this,
// so hooks exist only once the payload has been read and loading never runs actions.
// Records whose component is not a widget component are left as they are.
bool FinishObjectControl(TKvObject& record, TKvWidgetComponent* parent, TObjectEventTarget* form, bool fromStream);

// The record of the component whose widget control is; nullptr for any other object,
// inner parts of a component included.
TKvObject* GetKvObjectOfControl(const QObject* control);

// Adds a new object of the kind to parent at (x, y) on the design surface: a unique
// name, its component under the parent's, snapped to the designer grid, with its first
// content. nullptr when the kind cannot be created (nothing is added then).
TKvObject* AddKvObject(TKvObject& parent, TObjectType kind, int x, TObjectEventTarget* form, int y);

// "<base name><n>" with the smallest n no direct child of parent carries; "UnKnowObject"
// without a parent.
QString MakeUniqueObjectName(const TKvObject* parent, TObjectType kind);
// Renames record when another direct child of parent already carries its name.
void MakeNameUnique(const TKvObject& parent, TKvObject& record);

// The designer's grid: new and moved objects snap to it when snap is on.
struct TGridSettings {
  bool snap = false;
  int x = 8, y = 8;
};
TGridSettings& DesignerGrid();
// v rounded to the nearest multiple of grid (halves away from zero for positive v, as
// the stored designs expect); v unchanged when grid is below 1.
int SnapToGrid(int v, int grid);

// Stored cursors (int16 cursor ids) on widgets: 0 is the control's own default; ids
// without a counterpart fall back to it.
void ApplyStoredCursor(QWidget* widget, int16_t cursor);
// The stored id of the cursor the widget shows: 0 when it sets none of its own.
int16_t StoredCursorOf(const QWidget* widget);

}  // namespace ovaro

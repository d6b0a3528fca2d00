#pragma once
// Menus built from stored menu item records: a form's main menu and objects' popup
// menus. Each QAction stays tied to its record (which the form keeps, so writing the
// menu back is exact) and carries the record's stored hint as its data, from which the
// click handler unpacks the item's action list. The text people see is the hint's name
// part only, never the packed block.

#include <QKeySequence>
#include <QString>
#include <functional>

#include "model/menu_io.h"
#include "model/records.h"

class QAction;
class QMenu;
class QWidget;

namespace ovaro {

// Stored shortcut word: virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt.
enum : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// The key sequence of a stored shortcut; empty for 0 or a key code without a Qt key.
QKeySequence ShortCutToKeySequence(uint16_t shortCut);
// The stored word of a key sequence's first chord; 0 when it cannot be stored.
uint16_t KeySequenceToShortCut(const QKeySequence& keys);

using TMenuItemClick = std::function<void(QAction* action)>;

// Appends one action per record to target (a QMenuBar or a QMenu), sub-items as
// submenus. A click first applies the item's automatic check (radio items turn their
// group siblings off), then calls onClick; opening a submenu calls onClick for its
// parent item. The records must outlive the actions: clear them before the records go.
void BuildMenuActions(QWidget* target, TKvMenuItems& items, const TMenuItemClick& onClick);
// Removes and frees everything BuildMenuActions added to target.
void ClearMenuActions(QWidget* target);

// The record behind an action built here, or nullptr.
TKvMenuItem* MenuItemOfAction(const QAction* action);
// The record's stored hint as the action carries it (name, U+0001, packed list).
QString StoredHintOfAction(const QAction* action);
// The first action below target (submenus included) whose record is item.
QAction* FindMenuAction(QWidget* target, const TKvMenuItem* item);

// An object's popup menu: built on the widget's context-menu request from the record's
// items, replaced by each call; no items (or no menu) removes it.
void AttachPopupMenu(QWidget* widget, TKvMenu* menu, const TMenuItemClick& onClick);

}  // namespace ovaro

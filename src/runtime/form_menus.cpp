/*
 * Builds Qt menus from stored menu item records and converts stored shortcut words to and from key
 * sequences. Each built action, submenu and radio group is marked with a property, so
 * ClearMenuActions removes only what was built here. Each action holds a raw pointer to its
 * record; a click writes the checked state to the record before the caller's handler runs. Popup
 * menus are child QMenus found by a fixed object name and replaced on each attach. Because
 * action-to-record lookups use the stored pointer, the records must outlive the actions.
 */
#include "form_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <map>
#include <utility>

#include "model/action_io.h"

namespace ovaro {

namespace {

// A raw record pointer held as void* in a QVariant; nothing keeps the record alive.
constexpr const char* kItemProperty = "ovaroMenuItem";
// Marks objects made here, so clearing leaves actions the caller added alone.
constexpr const char* kBuiltProperty = "ovaroMenuBuilt";
constexpr const char* kPopupName = "ovaroPopupMenu";

// Virtual-key codes that are not letters, digits, function keys or the numeric pad.
struct TKeyPair {
  uint8_t vk;
  Qt::Key key;
};
constexpr std::array<TKeyPair, 35> kNamedKeys{{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},        {0x0C, Qt::Key_Clear},      {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},     {0x14, Qt::Key_CapsLock},   {0x1B, Qt::Key_Escape},     {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},    {0x22, Qt::Key_PageDown},   {0x23, Qt::Key_End},        {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left},      {0x26, Qt::Key_Up},         {0x27, Qt::Key_Right},      {0x28, Qt::Key_Down},
    {0x2C, Qt::Key_Print},     {0x2D, Qt::Key_Insert},     {0x2E, Qt::Key_Delete},     {0x2F, Qt::Key_Help},
    {0x90, Qt::Key_NumLock},   {0x91, Qt::Key_ScrollLock}, {0xBA, Qt::Key_Semicolon},  {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},      {0xBE, Qt::Key_Period},     {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft}, {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe}, {0x5D, Qt::Key_Menu},      {0x03, Qt::Key_Cancel},
}};

// The numeric pad's operator keys.
constexpr std::array<TKeyPair, 5> kPadKeys{{
    {0x6A, Qt::Key_Asterisk}, {0x6B, Qt::Key_Plus}, {0x6D, Qt::Key_Minus}, {0x6E, Qt::Key_Period}, {0x6F, Qt::Key_Slash},
}};

// Key (and whether it is on the numeric pad) of a virtual-key code; Key_unknown when none.
std::pair<Qt::Key, bool> KeyOfVirtualKey(uint8_t vk) {
  // Examples: 0x41 gives Key_A, 0x62 gives Key_2 on the pad, 0x71 gives Key_F2.
  if (vk >= 0x30 && vk <= 0x39) return {Qt::Key(Qt::Key_0 + (vk - 0x30)), false};
  if (vk >= 0x41 && vk <= 0x5A) return {Qt::Key(Qt::Key_A + (vk - 0x41)), false};
  if (vk >= 0x60 && vk <= 0x69) return {Qt::Key(Qt::Key_0 + (vk - 0x60)), true};
  if (vk >= 0x70 && vk <= 0x87) return {Qt::Key(Qt::Key_F1 + (vk - 0x70)), false};
  // The pad table is searched before the named one, and both are plain linear scans.
  for (const TKeyPair& p : kPadKeys)
    if (p.vk == vk) return {p.key, true};
  for (const TKeyPair& p : kNamedKeys)
    if (p.vk == vk) return {p.key, false};
  return {Qt::Key_unknown, false};
}

uint8_t VirtualKeyOf(Qt::Key key, bool pad) {
  // The pad is tried first: Key_Minus maps to 0x6D with the pad and to 0xBD from the named table
  // without it. A pad key not found here falls through to the ordinary mapping.
  if (pad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t(0x60 + (key - Qt::Key_0));
    for (const TKeyPair& p : kPadKeys)
      if (p.key == key) return p.vk;
    // Enter, on or off the pad, is stored as 0x0D, so it reads back as Key_Return.
    if (key == Qt::Key_Enter) return 0x0D;
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t(0x30 + (key - Qt::Key_0));
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint8_t(0x41 + (key - Qt::Key_A));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint8_t(0x70 + (key - Qt::Key_F1));
  if (key == Qt::Key_Enter) return 0x0D;
  // Backtab is stored as the Tab code and reads back as Key_Tab.
  if (key == Qt::Key_Backtab) return 0x09;
  for (const TKeyPair& p : kNamedKeys)
    if (p.key == key) return p.vk;
  return 0;
}

// Only exactly "-" makes a separator, and only for leaf items.
bool IsSeparatorCaption(const QString& caption) { return caption == QLatin1String("-"); }

void SetActionChecked(QAction* action, bool checked) {
  if (action->isCheckable()) action->setChecked(checked);
}

// Qt toggles a checkable action before triggered arrives; the record decides instead:
// an automatic check flips the stored state, anything else keeps it, and a radio item
// that ends up checked turns its group's other items off.
void ApplyAutoCheck(QAction* action) {
  // Example: an AutoCheck item with Checked false becomes checked. A non-automatic item keeps its
  // stored value, and Qt's own toggle is overwritten at the end.
  TKvMenuItem* item = MenuItemOfAction(action);
  if (!item) return;
  const bool checked = item->AutoCheck ? !item->Checked : item->Checked;
  item->Checked = checked;
  // The siblings are turned off in both their records and their actions. A radio item that ends
  // unchecked leaves its siblings untouched.
  if (item->RadioItem && checked) {
    if (QActionGroup* group = action->actionGroup()) {
      for (QAction* sibling : group->actions()) {
        if (sibling == action) continue;
        if (TKvMenuItem* other = MenuItemOfAction(sibling)) other->Checked = false;
        SetActionChecked(sibling, false);
      }
    }
  }
  SetActionChecked(action, checked);
}

void ApplyItem(QAction* action, TKvMenuItem& item) {
  action->setProperty(kItemProperty, QVariant::fromValue(static_cast<void*>(&item)));
  action->setProperty(kBuiltProperty, true);
  action->setData(item.Hint);
  const QString tip = GetHintText(item.Hint);
  action->setToolTip(tip);
  action->setStatusTip(tip);
  action->setShortcut(ShortCutToKeySequence(item.ShortCut));
  // A record that is checked but neither radio nor auto-check still becomes checkable, so its mark
  // shows.
  action->setCheckable(item.RadioItem || item.AutoCheck || item.Checked);
  action->setChecked(item.Checked);
  action->setEnabled(item.Enabled);
  action->setVisible(item.Visible);
  if (item.Default) {
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
  }
  // An empty bitmap, or an image that comes out null, leaves the action without an icon.
  if (!item.Bitmap.IsEmpty()) {
    const QImage image = item.Bitmap.Image();
    if (!image.isNull()) action->setIcon(QIcon(QPixmap::fromImage(image)));
  }
}

void BuildLevel(QWidget* target, TKvMenuItems& items, const TMenuItemClick& onClick) {
  // Radio items of one level form a group per group index.
  std::map<uint8_t, QActionGroup*> groups;
  for (auto& owned : items) {
    // Null records are skipped; all others keep their order.
    if (!owned) continue;
    TKvMenuItem& item = *owned;
    QAction* action = nullptr;
    if (!item.Items.empty()) {
      auto* sub = new QMenu(item.Caption, target);
      sub->setProperty(kBuiltProperty, true);
      sub->setToolTipsVisible(true);
      BuildLevel(sub, item.Items, onClick);
      action = sub->menuAction();
      // A parent item's click comes when its submenu opens.
      QObject::connect(sub, &QMenu::aboutToShow, action, [action, onClick] {
        if (onClick) onClick(action);
      });
    } else {
      action = new QAction(item.Caption, target);
      action->setSeparator(IsSeparatorCaption(item.Caption));
      // The check is applied before onClick runs, so the handler sees the record's new Checked
      // value.
      QObject::connect(action, &QAction::triggered, action, [action, onClick] {
        ApplyAutoCheck(action);
        if (onClick) onClick(action);
      });
    }
    ApplyItem(action, item);
    if (item.RadioItem) {
      QActionGroup*& group = groups[item.GroupIndex];
      if (!group) {
        group = new QActionGroup(target);
        group->setProperty(kBuiltProperty, true);
        // Optional exclusivity draws radio marks but lets the records decide what is
        // checked, including none.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
      }
      group->addAction(action);
      // Checked is applied again once the action is in its group.
      action->setChecked(item.Checked);
    }
    target->addAction(action);
  }
}

// Pre-order: a submenu's actions follow its parent action.
void CollectActions(QWidget* target, std::vector<QAction*>& out) {
  for (QAction* a : target->actions()) {
    out.push_back(a);
    if (QMenu* sub = QMenu::menuInAction(a)) CollectActions(sub, out);
  }
}

}  // namespace

QKeySequence ShortCutToKeySequence(uint16_t shortCut) {
  // Example: 0x4053 has low byte 0x53 (Key_S) and the Ctrl bit set, giving Ctrl+S.
  const auto [key, pad] = KeyOfVirtualKey(uint8_t(shortCut & 0xFF));
  if (key == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers mods;
  if (shortCut & scShift) mods |= Qt::ShiftModifier;
  if (shortCut & scCtrl) mods |= Qt::ControlModifier;
  if (shortCut & scAlt) mods |= Qt::AltModifier;
  if (pad) mods |= Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(mods, key));
}

uint16_t KeySequenceToShortCut(const QKeySequence& keys) {
  // Only the first chord is stored; later chords are dropped.
  if (keys.isEmpty()) return 0;
  const QKeyCombination chord = keys[0];
  const Qt::KeyboardModifiers mods = chord.keyboardModifiers();
  const uint8_t vk = VirtualKeyOf(chord.key(), mods.testFlag(Qt::KeypadModifier));
  if (vk == 0) return 0;
  // Example: Ctrl+S gives 0x53 | 0x4000 = 0x4053.
  uint16_t word = vk;
  if (mods.testFlag(Qt::ShiftModifier)) word |= scShift;
  if (mods.testFlag(Qt::ControlModifier)) word |= scCtrl;
  if (mods.testFlag(Qt::AltModifier)) word |= scAlt;
  return word;
}

void BuildMenuActions(QWidget* target, TKvMenuItems& items, const TMenuItemClick& onClick) {
  if (target) BuildLevel(target, items, onClick);
}

void ClearMenuActions(QWidget* target) {
  if (!target) return;
  for (QAction* a : target->actions()) {
    // Unmarked actions the caller added stay in place.
    if (!a->property(kBuiltProperty).toBool()) continue;
    target->removeAction(a);
    // Only a submenu or action owned by target is deleted; a marked one owned elsewhere is only
    // removed.
    if (QMenu* sub = QMenu::menuInAction(a); sub && sub->parent() == target) {
      delete sub;  // takes its menu action and everything below it
    } else if (a->parent() == target) {
      delete a;
    }
  }
  // Groups are deleted after the actions, and only marked direct children.
  for (QActionGroup* g : target->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly))
    if (g->property(kBuiltProperty).toBool()) delete g;
}

TKvMenuItem* MenuItemOfAction(const QAction* action) {
  if (!action) return nullptr;
  const QVariant v = action->property(kItemProperty);
  // The pointer is returned as stored, with no check that the record still exists.
  return v.isValid() ? static_cast<TKvMenuItem*>(v.value<void*>()) : nullptr;
}

QString StoredHintOfAction(const QAction* action) { return action ? action->data().toString() : QString(); }

// Each call walks the whole tree again; the first match in pre-order wins.
QAction* FindMenuAction(QWidget* target, const TKvMenuItem* item) {
  if (!target || !item) return nullptr;
  std::vector<QAction*> all;
  CollectActions(target, all);
  for (QAction* a : all)
    if (MenuItemOfAction(a) == item) return a;
  return nullptr;
}

void AttachPopupMenu(QWidget* widget, TKvMenu* menu, const TMenuItemClick& onClick) {
  if (!widget) return;
  for (QMenu* old : widget->findChildren<QMenu*>(QString::fromLatin1(kPopupName), Qt::FindDirectChildrenOnly))
    delete old;  // its context-menu connection goes with it
  // With nothing to show, the widget goes back to its default context-menu handling.
  if (!menu || menu->Items.empty()) {
    widget->setContextMenuPolicy(Qt::DefaultContextMenu);
    return;
  }
  // The popup is a child of the widget, so it is deleted with the widget.
  auto* popup = new QMenu(widget);
  popup->setObjectName(QString::fromLatin1(kPopupName));
  popup->setToolTipsVisible(true);
  BuildLevel(popup, menu->Items, onClick);
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  // The request's position is in widget coordinates, so it is mapped to global coordinates before
  // popping up.
  QObject::connect(widget, &QWidget::customContextMenuRequested, popup,
                   [widget, popup](const QPoint& at) { popup->popup(widget->mapToGlobal(at)); });
}

}  // namespace ovaro

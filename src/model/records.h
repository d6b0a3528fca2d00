#pragma once
// The in-memory model of a project: the project record, form records, object trees,
// name trees, action lists, menus and status panels. Plain records; behaviour lives in
// the code that uses them. Each record owns its children.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "enums.h"
#include "platform/byte_stream.h"
#include "platform/color.h"
#include "platform/picture.h"

namespace ovaro {

struct TKvAction;
using PKvAction = TKvAction*;

struct TKvActions {
  std::vector<std::unique_ptr<TKvAction>> Actions;  // run first to last

  TKvActions();
  ~TKvActions();
  TKvActions(TKvActions&&) noexcept;
  TKvActions& operator=(TKvActions&&) noexcept;
  bool IsEmpty() const { return Actions.empty(); }
  int Count() const { return static_cast<int>(Actions.size()); }
  // A deep copy (the designer's list editors work on copies).
  TKvActions Clone() const;
};

struct TKvAction {
  TCommandType Command = ctDatabase;
  QString Param1, Param2, Param3, Param4;
  bool OptionBool = false;
  int32_t OptionInt = 0;
  TKvActions Actions1;  // then / loop body / Yes
  TKvActions Actions2;  // else / No

  std::unique_ptr<TKvAction> Clone() const;
};

// Frees every action of the list, nested lists included, and leaves it empty.
void FreeActions(TKvActions* list);

// One item of a form's main menu or of an object's popup menu. The item's action list
// travels packed inside Hint (see PackActionsIntoHint).
struct TKvMenuItem {
  QString Caption;
  QString Hint;           // stored form: name, U+0001, packed action block
  uint16_t ShortCut = 0;  // virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt
  bool RadioItem = false;
  uint8_t GroupIndex = 0;
  bool Enabled = true;
  bool Default = false;
  bool Checked = false;
  bool AutoCheck = false;
  bool Visible = true;
  TKvPicture Bitmap;  // "TBitmap" or empty
  std::vector<std::unique_ptr<TKvMenuItem>> Items;

  std::unique_ptr<TKvMenuItem> Clone() const;
};

struct TKvMenu {
  std::vector<std::unique_ptr<TKvMenuItem>> Items;
};

enum TStatusPanelAlignment : uint8_t { spaLeft = 0, spaRight = 1, spaCenter = 2 };

struct TKvStatusPanel {
  TStatusPanelAlignment Alignment = spaLeft;
  QString Text;
  int32_t Width = 50;
};

class TKvComponent;

struct TKvObject;
using PKvObject = TKvObject*;

struct TKvObject {
  QString ObjectName;
  TObjectType ObjectType = otPanel;
  TAlign Align = alNone;
  bool Enable = true;
  bool Visible = true;
  bool Locked = false;
  bool MoveHandle = false;
  int16_t Cursor = 0;
  QString Hint;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 100;
  int32_t Height = 100;
  TKvActions OnClickActions;
  TKvActions OnDblClickActions;
  TKvActions OnEnterActions;
  TKvActions OnLeaveActions;
  TKvActions OnMouseDownActions;
  TKvActions OnMouseUpActions;
  std::vector<std::unique_ptr<TKvObject>> Objects;  // children in stacking order
  std::unique_ptr<TKvMenu> PopupMenu;               // nil when it has no items
  std::unique_ptr<TKvComponent> ObjectControl;      // the live component, nil until created
  bool Selected = false;                            // designer only, never stored
  void* TreeNode = nullptr;                         // designer only, never stored

  TKvObject();
  ~TKvObject();  // children last to first, then lists, menu, component
  TKvObject(const TKvObject&) = delete;
  TKvObject& operator=(const TKvObject&) = delete;

  // Frees the children last to first and empties Objects.
  void FreeChildren();
};

std::unique_ptr<TKvObject> NewKvObject();
// Frees the record and everything it owns; nil does nothing.
void FreeKvObject(std::unique_ptr<TKvObject>& object);

// The qualified name of target below root: the names of its ancestors under root and its
// own, joined with "."; empty when target is not below root (or is root itself).
QString QualifiedName(const TKvObject* root, const TKvObject* target);
// A name made of the kind's base name and the smallest number no child of parent carries
// ("Button1", "Button2" ...).
QString UniqueChildName(const TKvObject& parent, TObjectType type);
// True when a child of parent other than except carries the name (exact comparison).
bool ChildNameTaken(const TKvObject& parent, const QString& name, const TKvObject* except = nullptr);

// Light name tree of a form, read by the designer's project tree without loading the form.
struct TObjectInfo {
  QString ObjectName = QStringLiteral("Unknown");
  TObjectType ObjectType = otPanel;
  std::vector<std::unique_ptr<TObjectInfo>> Objects;
};
void FreeObjectInfo(std::unique_ptr<TObjectInfo>& info);

struct TFormData {
  QString FormName = QStringLiteral("Unknown");
  int32_t Position = 0;     // absolute offset of the form stream in the source file
  int32_t OldPosition = 0;  // the builder's saved copy; never stored
  QString WebFormCaption;
  TColor WebFormColor = clBtnFace;
  int32_t WebFormObjectsPosition = 0;  // relative to the start of the form stream
  int32_t WebFormActionsPosition = 0;  // relative to the start of the form stream
  int32_t Length = 0;
  std::unique_ptr<TObjectInfo> ObjectInfo;
  // The form stream as last stored by the designer; nil while the form is unchanged
  // since loading and is read at Position.
  std::unique_ptr<TMemoryStream> FormInfoData;
  void* TreeNode = nullptr;  // designer only
};

struct TKivoProject {
  QString AppTitle = QStringLiteral("Application");
  QString AppFileDescription;
  QString AppCompanyName;
  QString AppLegalCopyright;
  QString AppFileName;
  QString AppOutputDir;
  int32_t AppFileVersionMajor = 1;
  int32_t AppFileVersionMinor = 0;
  int32_t AppFileVersionRelease = 0;
  int32_t AppFileVersionBuild = 0;
  std::unique_ptr<TMemoryStream> AppIconFileStream;  // nil or empty: no icon
  TKvActions OnStartActions;
  TKvActions OnExitActions;
  std::vector<std::unique_ptr<TFormData>> Forms;
  TApplicationType ApplicationType = atNormal;
  int32_t WebSessionTimeout = 10;
  uint32_t WebPort = 8888;
  QString TerminateMessage = QStringLiteral("Good bye.");
  bool Modified = false;  // the designer's unsaved-changes flag; never stored

  // First match in list order; nullptr when none.
  TFormData* FindForm(const QString& name) const;
  int FormIndex(const QString& name) const;
};

// The one project record of the process.
TKivoProject& KivoProject();

}  // namespace ovaro

#pragma once
// The form stream: a form's window settings, its two action lists, main menu, status
// bar, placement and size, then the root object and its tree. TFormSettings is the
// widget-free half; the runtime form applies it to its window and refills it before a
// save, and the web runtime reads the same bytes.

#include <QString>
#include <memory>
#include <vector>

#include "component.h"
#include "platform/font.h"
#include "platform/picture.h"
#include "records.h"

namespace ovaro {

enum TBorderIcon : uint8_t { biSystemMenu = 0x01, biMinimize = 0x02, biMaximize = 0x04, biHelp = 0x08 };
enum TFormBorderStyle : uint8_t { bsNone = 0, bsSingle = 1, bsSizeable = 2, bsDialog = 3, bsToolWindow = 4, bsSizeToolWin = 5 };
enum TWindowState : uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
enum TFormStyle : uint8_t { fsNormal = 0, fsMDIChild = 1, fsMDIForm = 2, fsStayOnTop = 3 };

struct TFormSettings {
  QString Caption;
  uint8_t BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormBorderStyle BorderStyle = bsSizeable;
  TFormPositionType FormPositionType = fptScreen;
  int32_t FormPositionMargin = 0;
  TFormPosition FormPosition = fpDesigned;
  TWindowState FormWindowState = wsNormal;
  TFormStyle FormStyle = fsNormal;
  bool TransparentColor = false;
  int32_t TransparentColorValue = clBtnFace;
  int32_t FormAlpha = 100;
  bool FormFade = false;
  int32_t FormFadeInStep = 10;
  int32_t FormFadeOutStep = 10;
  TKvPicture Icon;
  TKvActions OnShowActions;
  TKvActions OnCloseActions;
  TKvMenu MainMenu;
  int32_t StatusBarHeight = 19;
  TKvFont StatusBarFont;
  std::vector<TKvStatusPanel> StatusPanels;
  int32_t FormPositionX = 0;
  int32_t FormPositionY = 0;
  int32_t Width = 640;
  int32_t Height = 480;
};

// Offsets recorded while a form stream is written, relative to its start.
struct TFormStreamOffsets {
  int32_t ObjectsPosition = 0;  // the root's child count
  int32_t ActionsPosition = 0;  // the OnShow action list
};

// Writes settings then the root object tree (code 5525 on failure).
bool WriteFormStream(TStream* stream, const TFormSettings& settings, TKvObject& root, TKvComponent* rootParent,
                     TFormStreamOffsets* offsets);
// Reads settings then the root object tree; components are created through the kind
// registry under rootParent for form (code 5524 on failure). The root record is refilled.
bool ReadFormStream(TStream* stream, TFormSettings& settings, TKvObject& root, TKvComponent* rootParent,
                    TFormHost* form);

// The form-stream interface the runtime form implements, so the project code can store
// and load the designer's live form without knowing its widgets.
class TFormStreamHost : public TFormHost {
 public:
  virtual bool SaveToStream(TStream* stream, TFormStreamOffsets* offsets) = 0;
  virtual bool LoadFromStream(TStream* stream, bool isGotoPage) = 0;
  virtual QString Caption() const = 0;
  virtual TColor RootColor() const = 0;
  virtual TKvObject* RootObject() = 0;
  bool DataChanged = false;
};

// Stores the live form into the record: name tree, in-memory stream, web caption and
// colour, recorded offsets; clears DataChanged.
bool SaveToFormData(TFormStreamHost& form, TFormData& record);
// Loads the record's stream into the form: the in-memory stream when there is one, else
// the stream at Position in the project's source (through the loader hook the container
// code installs). Clears DataChanged on success.
bool LoadFormData(TFormData& record, TFormStreamHost& form, bool isGotoPage);
using TFormAtLoader = std::function<bool(TFormStreamHost& form, const TFormData& record, bool isGotoPage)>;
void SetFormAtLoader(TFormAtLoader loader);
// Copies name and kind of every object into a name tree.
void BuildObjectInfo(const TKvObject& object, TObjectInfo& info);

}  // namespace ovaro

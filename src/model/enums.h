#pragma once
// The stored enumerations of the object model. Ordinals are stored in files: never
// reorder or renumber.

#include <QString>
#include <cstdint>

namespace ovaro {

enum TApplicationType : uint8_t { atNormal = 0, atWebStandAlone = 1 };

enum TFormPositionType : uint8_t { fptScreen = 0, fptWorkArea = 1, fptDesktop = 2 };

enum TFormPosition : uint8_t {
  fpDesigned = 0,
  fpCenter = 1,
  fpLeftCenter = 2,
  fpTopCenter = 3,
  fpRightCenter = 4,
  fpBottomCenter = 5,
  fpLeft = 6,
  fpTop = 7,
  fpRight = 8,
  fpBottom = 9,
  fpLeftTopCorner = 10,
  fpTopRightCorner = 11,
  fpRightBottomCorner = 12,
  fpBottomLeftCorner = 13,
};

enum TAlign : uint8_t { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5, alCustom = 6 };

enum TObjectType : uint8_t {
  otPanel = 0,
  otTabNotebook = 1,
  otTabSheet = 2,
  otGroupBox = 3,
  otScrollBox = 4,
  otSplitter = 5,
  otStandardButton = 6,
  otImageButton = 7,
  otSimpleText = 8,
  otImage = 9,
  otBevel = 10,
  otEdit = 11,
  otCheckBox = 12,
  otRadioButton = 13,
  otListBox = 14,
  otComboBox = 15,
  otMemo = 16,
  otMaskEdit = 17,
  otSpinEdit = 18,
  otDateTimePicker = 19,
  otRichText = 20,
  otTimer = 21,
  otDBQuery = 22,
  otDBTable = 23,
  otDBNavigator = 24,
  otDBGrid = 25,
  otDBText = 26,
  otDBEdit = 27,
  otDBMemo = 28,
  otDBListBox = 29,
  otDBComboBox = 30,
  otDBRadioGroup = 31,
  otDBCheckBox = 32,
  otDBLookupListBox = 33,
  otDBLookupComboBox = 34,
  otDBRichText = 35,
  otDBImage = 36,
  otDBChart = 37,
  otReport = 38,
  otRepBand = 39,
  otRepSubDetailBand = 40,
  otRepLabel = 41,
  otRepDBText = 42,
  otRepDBRichText = 43,
  otRepDBImage = 44,
  otRepExpr = 45,
  otRepSysData = 46,
  otRepMemo = 47,
  otRepRichText = 48,
  otRepImage = 49,
  otRepShape = 50,
  otRepContainer = 51,
  otScrollBar = 52,
  otTrackBar = 53,
  otProgressBar = 54,
  otMonthCalendar = 55,
  otColorBox = 56,
};
inline constexpr int kObjectTypeCount = 57;

enum TCommandType : uint8_t {
  ctDatabase = 0,
  ctDataSet = 1,
  ctDataSetLocate = 2,
  ctExecuteSQL = 3,
  ctDBGridNextPage = 4,
  ctDBGridPriorPage = 5,
  ctPreviewPreport = 6,
  ctPrintReport = 7,
  ctPrinterSetup = 8,
  ctCloseForm = 9,
  ctExit = 10,
  ctShowForm = 11,
  ctShowFormModal = 12,
  ctMessage = 13,
  ctShellExecute = 14,
  ctSetPropertyValue = 15,
  ctIfThenElse = 16,
  ctLoop = 17,
  ctLoadFromFile = 18,
  ctSaveToFile = 19,
  ctDialog = 20,
  ctDoCustomActions = 21,
  ctSetFocus = 22,
};
inline constexpr int kCommandTypeCount = 23;

// Base of default object names ("Panel", "Button", ...); "Unknow" for any other value.
QString GetObjectTypeName(int type);
// The component class name ("TKvPanel"); empty for any other value.
QString GetObjectClassName(int type);
// Stacking group: 1 drawn by the parent, 3 non-visual, 2 all others.
int GetObjectTypeGroup(int type);
// The name the actions editor shows for a command ("PreviewReport" for ctPreviewPreport);
// empty for any other value.
QString GetCommandTypeName(int command);

inline bool IsValidObjectType(int type) { return type >= 0 && type < kObjectTypeCount; }

}  // namespace ovaro

/*
 * Maps object types and command types to their names through fixed tables indexed by the enum
 * values, and sorts object types into three groups. Every name lookup checks its range first: an
 * invalid object type gives the name "Unknow" and an empty class name, and an out-of-range command
 * gives an empty string.
 */
#include "enums.h"

namespace ovaro {

namespace {

// One row per object kind: the class name and the base name that GetObjectTypeName returns.
struct TKindInfo {
  const char* className;
  const char* baseName;
};

// Indexed by TObjectType.
constexpr TKindInfo kKinds[kObjectTypeCount] = {
    {"TKvPanel", "Panel"},
    {"TKvTabNotebook", "TabNotebook"},
    {"TKvTabSheet", "TabSheet"},
    {"TKvGroupBox", "GroupBox"},
    {"TKvScrollBox", "ScrollBox"},
    {"TKvSplitter", "Splitter"},
    {"TKvStandardButton", "Button"},
    {"TKvImageButton", "ImageButton"},
    {"TKvSimpleText", "Label"},
    {"TKvImage", "Image"},
    {"TKvBevel", "Bevel"},
    {"TKvEdit", "Edit"},
    {"TKvCheckBox", "CheckBox"},
    {"TKvRadioButton", "RadioButton"},
    {"TKvListBox", "ListBox"},
    {"TKvComboBox", "ComboBox"},
    {"TKvMemo", "Memo"},
    {"TKvMaskEdit", "MaskEdit"},
    {"TKvSpinEdit", "SpinEdit"},
    {"TKvDateTimePicker", "DateTimePicker"},
    {"TKvRichText", "RichText"},
    {"TKvTimer", "Timer"},
    {"TKvDBQuery", "DBQuery"},
    {"TKvDBTable", "DBTable"},
    {"TKvDBNavigator", "DBNavigator"},
    {"TKvDBGrid", "DBGrid"},
    {"TKvDBText", "DBText"},
    {"TKvDBEdit", "DBEdit"},
    {"TKvDBMemo", "DBMemo"},
    {"TKvDBListBox", "DBListBox"},
    {"TKvDBComboBox", "DBComboBox"},
    {"TKvDBRadioGroup", "DBRadioGroup"},
    {"TKvDBCheckBox", "DBCheckBox"},
    {"TKvDBLookupListBox", "DBLookupListBox"},
    {"TKvDBLookupComboBox", "DBLookupComboBox"},
    {"TKvDBRichText", "DBRichText"},
    {"TKvDBImage", "DBImage"},
    {"TKvDBChart", "DBChart"},
    {"TKvReport", "Report"},
    {"TKvRepBand", "RepBand"},
    {"TKvRepSubDetailBand", "RepSubDetail"},
    {"TKvRepLabel", "RepLabel"},
    {"TKvRepDBText", "RepDBText"},
    {"TKvRepDBRichText", "RepDBRichText"},
    {"TKvRepDBImage", "RepDBImage"},
    {"TKvRepExpr", "RepSUM"},
    {"TKvRepSysData", "RepSysData"},
    {"TKvRepMemo", "RepMemo"},
    {"TKvRepRichText", "RepRichText"},
    {"TKvRepImage", "RepImage"},
    {"TKvRepShape", "RepShape"},
    {"TKvRepContainer", "RepContainer"},
    {"TKvScrollBar", "ScrollBar"},
    {"TKvTrackBar", "TrackBar"},
    {"TKvProgressBar", "ProgressBar"},
    {"TKvMonthCalendar", "MonthCalendar"},
    {"TKvColorBox", "ColorBox"},
};

// Indexed by TCommandType.
constexpr const char* kCommandNames[kCommandTypeCount] = {
    "Database",       "DataSet",      "DataSetLocate", "ExecuteSQL",
    "DBGridNextPage", "DBGridPriorPage", "PreviewReport", "PrintReport (or ExportReport)",
    "PrinterSetup",   "CloseForm",    "Exit",          "ShowForm",
    "ShowFormModal",  "ShowMessage",  "ShellExecute",  "SetPropertyValue",
    "IfThenElse",     "Loop",         "LoadFromFile",  "SaveToFile",
    "Dialog",         "DoCustomActions", "SetFocus",
};

}  // namespace

// The base name can differ from the class name, as the TKvRepExpr row, whose base name is
// "RepSUM", shows.
QString GetObjectTypeName(int type) {
  return IsValidObjectType(type) ? QString::fromLatin1(kKinds[type].baseName) : QStringLiteral("Unknow");
}

// Both names come from the row at the type's index, so reordering TObjectType without reordering
// kKinds would mismatch every name.
QString GetObjectClassName(int type) {
  return IsValidObjectType(type) ? QString::fromLatin1(kKinds[type].className) : QString();
}

// Six listed kinds give 1 and four give 3. Every other value, out-of-range types included, gives
// 2, since no range check comes before the switch.
int GetObjectTypeGroup(int type) {
  switch (type) {
    case otSplitter:
    case otImageButton:
    case otSimpleText:
    case otImage:
    case otBevel:
    case otDBText:
      return 1;
    case otTimer:
    case otDBQuery:
    case otDBTable:
    case otReport:
      return 3;
    default:
      return 2;
  }
}

// Negative or too-large commands give an empty string rather than indexing past the table.
QString GetCommandTypeName(int command) {
  return command >= 0 && command < kCommandTypeCount ? QString::fromLatin1(kCommandNames[command]) : QString();
}

}  // namespace ovaro

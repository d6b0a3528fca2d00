/*
 * Holds two constant tables about object kinds: icon file stems indexed by the kind's numeric
 * value, and the palette's entries in button order. KindIconName checks the index with
 * IsValidObjectType before reading the first table, so any int may be passed. The designer_icons
 * code adds the folder and extension to the stem. PaletteEntries hands the second table out as a
 * span over the array itself, so callers see the entries in exactly the order written here.
 */
#include "designer_kinds.h"

#include <array>

namespace ovaro {

namespace {

// Indexed by TObjectType.
constexpr std::array<const char*, kObjectTypeCount> kIconNames = {
    "panel",          "tabnotebook",     "tabsheet",       "groupbox",      "scrollbox",      "splitter",
    "standardbutton", "imagebutton",     "simpletext",     "image",         "bevel",          "edit",
    "checkbox",       "radiobutton",     "listbox",        "combobox",      "memo",           "maskedit",
    "spinedit",       "datetimepicker",  "richtext",       "timer",         "dbquery",        "dbtable",
    "dbnavigator",    "dbgrid",          "dbtext",         "dbedit",        "dbmemo",         "dblistbox",
    "dbcombobox",     "dbradiogroup",    "dbcheckbox",     "dblookuplistbox", "dblookupcombobox", "dbrichtext",
    "dbimage",        "dbchart",         "report",         "repband",       "repsubdetailband", "replabel",
    "repdbtext",      "repdbrichtext",   "repdbimage",     "repexpr",       "repsysdata",     "repmemo",
    "reprichtext",    "repimage",        "repshape",       "repcontainer",  "scrollbar",      "trackbar",
    "progressbar",    "monthcalendar",   "colorbox",
};

// The buttons follow this order, which differs from the icon table's order. The mask edit, spin
// edit and date picker come before the list and combo boxes. The scroll bar, track bar, progress
// bar, month calendar and colour box come before the timer. The tab sheet has no entry. The third
// field marks the kinds a web project also offers: for example the button, the edit and most
// database controls, but not the image button, the radio button or any report kind.
constexpr TPaletteEntry kPalette[] = {
    {otPanel, "Add Panel (Container)", false},
    {otTabNotebook, "Add TabNotebook (Container)", false},
    {otGroupBox, "Add GroupBox (Container)", false},
    {otScrollBox, "Add ScrollBox (Container)", false},
    {otSplitter, "Add Splitter", false},
    {otStandardButton, "Add Button", true},
    {otImageButton, "Add ImageButton", false},
    {otSimpleText, "Add Label (Variables and Custom Actions)", true},
    {otImage, "Add Image", true},
    {otBevel, "Add Bevel", true},
    {otEdit, "Add Edit", true},
    {otCheckBox, "Add CheckBox", true},
    {otRadioButton, "Add RadioButton", false},
    {otMaskEdit, "Add MaskEdit", false},
    {otSpinEdit, "Add SpinEdit", false},
    {otDateTimePicker, "Add DateTimePicker", false},
    {otListBox, "Add ListBox", true},
    {otComboBox, "Add ComboBox", true},
    {otMemo, "Add Memo", true},
    {otRichText, "Add RichText", false},
    {otScrollBar, "Add ScrollBar", false},
    {otTrackBar, "Add TrackBar", false},
    {otProgressBar, "Add ProgressBar", false},
    {otMonthCalendar, "Add MonthCalendar", false},
    {otColorBox, "Add ColorBox", false},
    {otTimer, "Add Timer", false},
    {otDBQuery, "Add DBQuery (Database DataSet)", true},
    {otDBTable, "Add DBTable (Database DataSet)", true},
    {otDBNavigator, "Add DBNavigator (Database Navigator)", true},
    {otDBGrid, "Add DBGrid (Database Data)", true},
    {otDBText, "Add DBText (Database Data)", true},
    {otDBEdit, "Add DBEdit (Database Data)", true},
    {otDBMemo, "Add DBMemo (Database Data)", true},
    {otDBListBox, "Add DBListBox (Database Data)", true},
    {otDBComboBox, "Add DBComboBox (Database Data)", true},
    {otDBRadioGroup, "Add DBRadioGroup (Database Data)", true},
    {otDBCheckBox, "Add DBCheckBox (Database Data)", true},
    {otDBLookupListBox, "Add DBLookupListBox (Database Data)", true},
    {otDBLookupComboBox, "Add DBLookupComboBox (Database Data)", true},
    {otDBRichText, "Add DBRichText (Database Data)", false},
    {otDBImage, "Add DBImage (Database Data)", true},
    {otDBChart, "Add DBChart (Database Data)", true},
    {otReport, "Add Report (Report Container)", false},
    {otRepBand, "Add RepBand (Report Container)", false},
    {otRepSubDetailBand, "Add RepSubDetailBand (Report Container)", false},
    {otRepLabel, "Add RepLabel (Report)", false},
    {otRepDBText, "Add RepDBText (Report and Database Data)", false},
    {otRepDBRichText, "Add RepDBRichText (Report and Database Data)", false},
    {otRepDBImage, "Add RepDBImage (Report and Database Data)", false},
    {otRepExpr, "Add RepSUM (Report)", false},
    {otRepSysData, "Add RepSysData (Report)", false},
    {otRepMemo, "Add RepMemo (Report)", false},
    {otRepRichText, "Add RepRichText (Report)", false},
    {otRepImage, "Add RepImage (Report)", false},
    {otRepShape, "Add RepShape (Report)", false},
    {otRepContainer, "Add RepContainer (Report)", false},
};

}  // namespace

// Negative and out-of-range values give an empty name, which KindIcon turns into a null icon. A
// valid type indexes the table directly; for example, index 2 holds "tabsheet".
QString KindIconName(int type) {
  return IsValidObjectType(type) ? QString::fromLatin1(kIconNames[static_cast<size_t>(type)]) : QString();
}

// The span's length comes from the array's initializer list, so adding or removing an entry needs
// no other change here.
std::span<const TPaletteEntry> PaletteEntries() { return kPalette; }

}  // namespace ovaro

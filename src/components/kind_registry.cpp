#include "kind_registry.h"

#include "components/bevel.h"
#include "components/check_box.h"
#include "components/color_box.h"
#include "components/combo_box.h"
#include "components/containers.h"
#include "components/edit.h"
#include "components/date_time_picker.h"
#include "components/db_check_box.h"
#include "components/db_edits.h"
#include "components/db_image.h"
#include "components/db_lists.h"
#include "components/db_lookup.h"
#include "components/db_grid.h"
#include "components/db_navigator.h"
#include "components/db_chart.h"
#include "components/db_query.h"
#include "components/db_rich_text.h"
#include "components/db_table.h"
#include "components/image_button.h"
#include "components/image_ex.h"
#include "components/mask_edit.h"
#include "components/memo.h"
#include "components/radio_button.h"
#include "components/rep_controls.h"
#include "components/report_kinds.h"
#include "components/rich_text.h"
#include "components/list_box.h"
#include "components/month_calendar.h"
#include "components/scroll_bar.h"
#include "components/simple_text.h"
#include "components/spin_edit.h"
#include "components/splitter.h"
#include "components/standard_button.h"
#include "components/tab_notebook.h"
#include "components/timer.h"
#include "components/value_bars.h"
#include "reporting/frame_dialog.h"

namespace ovaro {

void RegisterComponentKinds() {
  // Each component kind registers itself here as its class is added.
  RegisterWidgetKind<TKvPanel>(otPanel);
  RegisterWidgetKind<TKvTabNotebook>(otTabNotebook);
  RegisterWidgetKind<TKvTabSheet>(otTabSheet);
  RegisterWidgetKind<TKvGroupBox>(otGroupBox);
  RegisterWidgetKind<TKvScrollBox>(otScrollBox);
  RegisterWidgetKind<TKvSplitter>(otSplitter);
  RegisterWidgetKind<TKvScrollBar>(otScrollBar);
  RegisterWidgetKind<TKvStandardButton>(otStandardButton);
  RegisterWidgetKind<TKvImageButton>(otImageButton);
  RegisterWidgetKind<TKvSimpleText>(otSimpleText);
  RegisterWidgetKind<TKvImage>(otImage);
  RegisterWidgetKind<TKvBevel>(otBevel);
  RegisterWidgetKind<TKvEdit>(otEdit);
  RegisterWidgetKind<TKvMaskEdit>(otMaskEdit);
  RegisterWidgetKind<TKvSpinEdit>(otSpinEdit);
  RegisterWidgetKind<TKvCheckBox>(otCheckBox);
  RegisterWidgetKind<TKvRadioButton>(otRadioButton);
  RegisterWidgetKind<TKvMemo>(otMemo);
  RegisterWidgetKind<TKvTimer>(otTimer);
  RegisterWidgetKind<TKvListBox>(otListBox);
  RegisterWidgetKind<TKvComboBox>(otComboBox);
  RegisterWidgetKind<TKvTrackBar>(otTrackBar);
  RegisterWidgetKind<TKvProgressBar>(otProgressBar);
  RegisterWidgetKind<TKvMonthCalendar>(otMonthCalendar);
  RegisterWidgetKind<TKvColorBox>(otColorBox);
  RegisterWidgetKind<TKvDateTimePicker>(otDateTimePicker);
  RegisterWidgetKind<TKvRichText>(otRichText);
  RegisterWidgetKind<TKvDBQuery>(otDBQuery);
  RegisterWidgetKind<TKvDBTable>(otDBTable);
  RegisterWidgetKind<TKvDBChart>(otDBChart);
  RegisterWidgetKind<TKvDBText>(otDBText);
  RegisterWidgetKind<TKvDBEdit>(otDBEdit);
  RegisterWidgetKind<TKvDBMemo>(otDBMemo);
  RegisterWidgetKind<TKvDBListBox>(otDBListBox);
  RegisterWidgetKind<TKvDBComboBox>(otDBComboBox);
  RegisterWidgetKind<TKvDBRadioGroup>(otDBRadioGroup);
  RegisterWidgetKind<TKvDBCheckBox>(otDBCheckBox);
  RegisterWidgetKind<TKvDBLookupListBox>(otDBLookupListBox);
  RegisterWidgetKind<TKvDBLookupComboBox>(otDBLookupComboBox);
  RegisterWidgetKind<TKvDBRichText>(otDBRichText);
  RegisterWidgetKind<TKvDBImage>(otDBImage);
  RegisterWidgetKind<TKvDBNavigator>(otDBNavigator);
  RegisterWidgetKind<TKvDBGrid>(otDBGrid);
  RegisterWidgetKind<TKvReport>(otReport);
  RegisterWidgetKind<TKvRepBand>(otRepBand);
  RegisterWidgetKind<TKvRepBand>(otRepSubDetailBand);
  for (TObjectType type : {otRepLabel, otRepDBText, otRepDBRichText, otRepDBImage, otRepExpr, otRepSysData,
                           otRepMemo, otRepRichText, otRepShape})
    RegisterWidgetKind<TKvRepControl>(type);
  RegisterWidgetKind<TKvRepImage>(otRepImage);
  RegisterWidgetKind<TKvRepImage>(otRepContainer);
  // The report frame dialog offers the colour box's names; a colour none of them names
  // shows on the dialog's own custom entry, so the box's "Custom" entry is left out.
  SetFrameColorProvider([] {
    std::vector<TFrameColorEntry> entries;
    for (const TColorBoxEntry& e : ColorBoxEntries(cbStandardColors | cbExtendedColors | cbSystemColors | cbPrettyNames))
      entries.push_back({e.Name, e.Color});
    return entries;
  });
}

}  // namespace ovaro

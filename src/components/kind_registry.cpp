/*
 * Fills the model's kind registry with the component classes. Each RegisterWidgetKind call binds
 * one kind to a creator that builds the class for it, links the object record and adopts the
 * widget into the parent component. Several kinds share one class, which tells them apart by the
 * type passed to its constructor. The function also gives the report frame dialog a provider of
 * named colours drawn from the colour box's list.
 */
#include "kind_registry.h"

#include "components/display/bevel.h"
#include "components/inputs/check_box.h"
#include "components/inputs/color_box.h"
#include "components/inputs/combo_box.h"
#include "components/containers/containers.h"
#include "components/inputs/edit.h"
#include "components/inputs/date_time_picker.h"
#include "components/data_aware/db_check_box.h"
#include "components/data_aware/db_edits.h"
#include "components/data_aware/db_image.h"
#include "components/data_aware/db_lists.h"
#include "components/data_aware/db_lookup.h"
#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_navigator.h"
#include "components/charts/db_chart.h"
#include "components/data_sets/db_query.h"
#include "components/data_aware/db_rich_text.h"
#include "components/data_sets/db_table.h"
#include "components/display/image_button.h"
#include "components/display/image_ex.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/radio_button.h"
#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "components/inputs/rich_text.h"
#include "components/inputs/list_box.h"
#include "components/inputs/month_calendar.h"
#include "components/containers/scroll_bar.h"
#include "components/display/simple_text.h"
#include "components/inputs/spin_edit.h"
#include "components/containers/splitter.h"
#include "components/display/standard_button.h"
#include "components/containers/tab_notebook.h"
#include "components/inputs/timer.h"
#include "components/inputs/value_bars.h"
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
  // Data set kinds go through the same widget creator as visible controls, so each gets a
  // component and a widget like any other kind.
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
  // The sub-detail band reuses the band class; the creator passes otRepSubDetailBand to its
  // constructor, so the component keeps that kind.
  RegisterWidgetKind<TKvRepBand>(otRepSubDetailBand);
  // These nine report kinds share TKvRepControl, which stores the type in Settings.Kind and
  // switches on it to choose what to draw and which design text to show.
  for (TObjectType type : {otRepLabel, otRepDBText, otRepDBRichText, otRepDBImage, otRepExpr, otRepSysData,
                           otRepMemo, otRepRichText, otRepShape})
    RegisterWidgetKind<TKvRepControl>(type);
  RegisterWidgetKind<TKvRepImage>(otRepImage);
  // The report container reuses the image class; TKvRepImage shows a stored picture only for
  // otRepImage, so a container always shows an empty image.
  RegisterWidgetKind<TKvRepImage>(otRepContainer);
  // The report frame dialog offers the colour box's names; a colour none of them names
  // shows on the dialog's own custom entry, so the box's "Custom" entry is left out.
  SetFrameColorProvider([] {
    std::vector<TFrameColorEntry> entries;
    // The flags pick the standard, extended and system colours with their display names; each
    // entry keeps only the name and colour.
    for (const TColorBoxEntry& e : ColorBoxEntries(cbStandardColors | cbExtendedColors | cbSystemColors | cbPrettyNames))
      entries.push_back({e.Name, e.Color});
    return entries;
  });
}

}  // namespace ovaro

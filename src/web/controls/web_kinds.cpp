/*
 * Builds the table of object kinds that have a page control. Each row gives the kind, the
 * control's class name, the event that runs the object's click actions, and a factory for a new
 * control. WebKinds hands out the whole table, and FindWebKind looks up one row. Each row's Create
 * points at one instantiation of Make for its control class.
 */
#include "web/controls/web_kinds.h"

#include "web/controls/web_chart.h"
#include "web/controls/web_data_aware.h"
#include "web/controls/web_data_sets.h"
#include "web/controls/web_display.h"
#include "web/controls/web_grid.h"
#include "web/controls/web_inputs.h"

namespace ovaro {

namespace {

// One instantiation per control class gives each row a plain function pointer; each call makes a
// new default-constructed control and gives its ownership to the caller.
template <class C>
std::unique_ptr<TWebControl> Make() {
  return std::make_unique<C>();
}

using E = TWebClickEvent;

// The rows follow kind order because WebKinds promises it. FindWebKind returns the first match, so
// if a kind were listed twice, its later row would never be found.
constexpr TWebKind kKinds[] = {
    {otStandardButton, "TWebButton", E::Click, &Make<TWebButton>},
    {otSimpleText, "TWebLabel", E::None, &Make<TWebLabel>},
    {otImage, "TWebImage", E::Click, &Make<TWebImage>},
    {otBevel, "TWebBevel", E::None, &Make<TWebBevel>},
    {otEdit, "TWebEdit", E::None, &Make<TWebEdit>},
    {otCheckBox, "TWebCheckBox", E::Click, &Make<TWebCheckBox>},
    {otRadioButton, "TWebRadioButton", E::Click, &Make<TWebRadioButton>},
    {otListBox, "TWebListBox", E::Change, &Make<TWebListBox>},
    {otComboBox, "TWebComboBox", E::Change, &Make<TWebComboBox>},
    {otMemo, "TWebMemo", E::None, &Make<TWebMemo>},
    {otDBQuery, "TWebDBQuery", E::None, &Make<TWebDBQuery>},
    {otDBTable, "TWebDBTable", E::None, &Make<TWebDBTable>},
    {otDBNavigator, "TWebDBNavigator", E::None, &Make<TWebDBNavigator>},
    {otDBGrid, "TWebDBGrid", E::None, &Make<TWebDBGrid>},
    {otDBText, "TWebDBText", E::None, &Make<TWebDBText>},
    {otDBEdit, "TWebDBEdit", E::None, &Make<TWebDBEdit>},
    {otDBMemo, "TWebDBMemo", E::None, &Make<TWebDBMemo>},
    {otDBListBox, "TWebDBListBox", E::None, &Make<TWebDBListBox>},
    {otDBComboBox, "TWebDBComboBox", E::Change, &Make<TWebDBComboBox>},
    {otDBRadioGroup, "TWebDBRadioGroup", E::None, &Make<TWebDBRadioGroup>},
    {otDBCheckBox, "TWebDBCheckBox", E::None, &Make<TWebDBCheckBox>},
    {otDBLookupListBox, "TWebDBLookupListBox", E::None, &Make<TWebDBLookupListBox>},
    {otDBLookupComboBox, "TWebDBLookupComboBox", E::None, &Make<TWebDBLookupComboBox>},
    {otDBImage, "TWebDBImage", E::None, &Make<TWebDBImage>},
    {otDBChart, "TWebDBChart", E::None, &Make<TWebDBChart>},
};

}  // namespace

std::span<const TWebKind> WebKinds() { return kKinds; }

// Scans the rows linearly and returns the first whose Kind equals type. Any type not in the table
// gives nullptr, which callers read as "no page control".
const TWebKind* FindWebKind(int type) {
  for (const TWebKind& k : kKinds)
    if (k.Kind == type) return &k;
  return nullptr;
}

}  // namespace ovaro

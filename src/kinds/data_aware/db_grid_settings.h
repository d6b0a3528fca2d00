#pragma once
// The stored settings of the data grid: its web paging look, its own look, the option
// set and the customised columns. Widget-free, so the web grid reads the same payload.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "kinds/containers/panel_back_settings.h"  // TAlignment
#include "kinds/core/payload.h"
#include "model/form_stream.h"  // bsNone / bsSingle
#include "platform/byte_stream.h"
#include "platform/color.h"
#include "platform/font.h"

namespace ovaro {

inline constexpr TPayloadCodes kDBGridCodes{4056, 4058};
inline constexpr TPayloadCodes kDBGridColumnCodes{4055, 4057};

// Bits of the grid's option set (bit i is option i).
enum TDBGridOption : uint8_t {
  dgEditing = 0,
  dgAlwaysShowEditor = 1,
  dgTitles = 2,
  dgIndicator = 3,
  dgColumnResize = 4,
  dgColLines = 5,
  dgRowLines = 6,
  dgTabs = 7,
  dgRowSelect = 8,
  dgAlwaysShowSelection = 9,
  dgConfirmDelete = 10,
  dgCancelOnExit = 11,
  dgMultiSelect = 12,
  dgTitleClick = 13,
  dgTitleHotTrack = 14,
};

constexpr uint16_t DBGridOptionBit(TDBGridOption o) { return static_cast<uint16_t>(1u << o); }

// What a new grid starts with: editing, titles, indicator, column resizing, both kinds
// of lines, tabs, confirmed deletes, cancelling an untouched insert on leaving, and
// clickable, hot-tracked titles.
inline constexpr uint16_t kDefaultDBGridOptions =
    DBGridOptionBit(dgEditing) | DBGridOptionBit(dgTitles) | DBGridOptionBit(dgIndicator) |
    DBGridOptionBit(dgColumnResize) | DBGridOptionBit(dgColLines) | DBGridOptionBit(dgRowLines) |
    DBGridOptionBit(dgTabs) | DBGridOptionBit(dgConfirmDelete) | DBGridOptionBit(dgCancelOnExit) |
    DBGridOptionBit(dgTitleClick) | DBGridOptionBit(dgTitleHotTrack);

// One customised column: the cells of a field and the title above them.
struct TDBGridColumn {
  TAlignment Alignment = taLeftJustify;
  TColor Color = clWindow;
  int32_t DropDownRows = 7;
  QString FieldName;
  TKvFont Font;
  QStringList PickList;
  bool ReadOnly = false;
  int32_t Width = 64;
  TAlignment TitleAlignment = taLeftJustify;
  QString TitleCaption;
  TColor TitleColor = clBtnFace;
  TKvFont TitleFont;

  // A column has no version of its own; failures are reported with the column's codes.
  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBGridColumn&) const = default;
};

struct TDBGridSettings {
  // Used when the grid is shown on a web page.
  int32_t WebRowLimit = 10;
  TColor WebRowCurrentColor = 0xFFFF00;
  TColor WebRowAlternateColor = 0xF2F2F2;
  TColor WebRollOverColor = clNone;
  bool WebRowClick = false;
  bool WebFromStart = false;
  bool WebUseFrame = false;
  bool WebUseSize = true;
  bool WebGridLines = false;

  uint8_t BorderStyle = bsSingle;
  TColor Color = clWindow;
  QString DataSetName;
  TColor FixedColor = clBtnFace;
  TKvFont Font;
  uint16_t Options = kDefaultDBGridOptions;
  bool ReadOnly = false;
  bool TabStop = true;
  TKvFont TitleFont;
  // Empty: the grid shows the data set's own columns (stored as a count of 0).
  std::vector<TDBGridColumn> Columns;

  bool Has(TDBGridOption o) const { return (Options & DBGridOptionBit(o)) != 0; }
  void Set(TDBGridOption o, bool on) {
    Options = on ? static_cast<uint16_t>(Options | DBGridOptionBit(o))
                 : static_cast<uint16_t>(Options & ~DBGridOptionBit(o));
  }
  bool Customised() const { return !Columns.empty(); }

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBGridSettings&) const = default;
};

}  // namespace ovaro

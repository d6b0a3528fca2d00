#pragma once
// The stored settings of the choice and value kinds: list box, combo box, date-time
// picker, track bar, progress bar, month calendar, colour box and timer. Widget-free, so
// the web controls read the same payloads.
//
// Each struct holds exactly what its payload carries, in stored order, with the values
// a new object starts with.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "kinds/core/payload.h"
#include "model/form_stream.h"  // bsNone / bsSingle
#include "platform/byte_stream.h"
#include "platform/color.h"
#include "platform/date_time.h"
#include "platform/font.h"

namespace ovaro {

inline constexpr TPayloadCodes kListBoxCodes{4121, 4122};
inline constexpr TPayloadCodes kComboBoxCodes{4123, 4124};
inline constexpr TPayloadCodes kDateTimePickerCodes{4119, 4120};
// The track bar, progress bar, month calendar, colour box and timer report their
// failures with location code 0.
inline constexpr TPayloadCodes kNoLocationCodes{0, 0};

enum TTrackBarOrientation : uint8_t { trHorizontal = 0, trVertical = 1 };
enum TTickMark : uint8_t { tmBottomRight = 0, tmTopLeft = 1, tmBoth = 2 };
enum TTickStyle : uint8_t { tsNone = 0, tsAuto = 1, tsManual = 2 };
enum TProgressBarOrientation : uint8_t { pbHorizontal = 0, pbVertical = 1 };
enum TDateFormat : uint8_t { dfShort = 0, dfLong = 1 };
enum TDateMode : uint8_t { dmComboBox = 0, dmUpDown = 1 };
enum TDateTimeKind : uint8_t { dtkDate = 0, dtkTime = 1 };

// Bits of the colour box style.
enum TColorBoxStyleBit : uint8_t {
  cbStandardColors = 0x01,
  cbExtendedColors = 0x02,
  cbSystemColors = 0x04,
  cbIncludeNone = 0x08,
  cbIncludeDefault = 0x10,
  cbCustomColor = 0x20,
  cbPrettyNames = 0x40,
  cbCustomColors = 0x80,
};

// The items and value lists a list box and a combo box share, with the carried
// data-source names.
struct TItemListSettings {
  QStringList Items;
  QStringList Values;
  QString DataSetName;
  QString ItemField;
  QString ValueField;

  // The value line of item row; empty for no item or when the value list is shorter.
  QString ValueAt(int row) const { return row >= 0 && row < Values.size() ? Values[row] : QString(); }

  void Write(TStream& s) const;
  void Read(TStream& s);
  bool operator==(const TItemListSettings&) const = default;
};

struct TListBoxSettings {
  TItemListSettings Lists;
  TKvFont Font;
  bool MultiSelect = false;
  int32_t ItemIndex = -1;
  TColor Color = clWindow;
  uint8_t BorderStyle = bsSingle;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TListBoxSettings&) const = default;
};

struct TComboBoxSettings {
  TItemListSettings Lists;
  TKvFont Font;
  int32_t DropDownCount = 8;
  int32_t ItemIndex = -1;
  TColor Color = clWindow;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TComboBoxSettings&) const = default;
};

struct TDateTimePickerSettings {
  TColor Color = clWindow;
  TDateFormat DateFormat = dfShort;
  TDateMode DateMode = dmComboBox;
  TKvFont Font;
  QString Format;
  TDateTimeKind Kind = dtkDate;
  bool SetNow = false;
  TDateTime DateTime = NowDateTime();
  QString ValueFormat;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDateTimePickerSettings&) const = default;
};

struct TTrackBarSettings {
  int32_t BorderWidth = 0;
  int32_t Frequency = 1;
  int32_t LineSize = 1;
  int32_t Max = 10;
  int32_t Min = 0;
  TTrackBarOrientation Orientation = trHorizontal;
  int32_t PageSize = 2;
  int32_t Position = 0;
  int32_t SelEnd = 0;
  int32_t SelStart = 0;
  bool SliderVisible = true;
  bool TabStop = true;
  int32_t ThumbLength = 20;
  TTickMark TickMarks = tmBottomRight;
  TTickStyle TickStyle = tsAuto;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TTrackBarSettings&) const = default;
};

struct TProgressBarSettings {
  int32_t BorderWidth = 0;
  int32_t Max = 100;
  int32_t Min = 0;
  TProgressBarOrientation Orientation = pbHorizontal;
  int32_t Position = 10;
  bool Smooth = false;
  int32_t Step = 10;
  bool TabStop = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TProgressBarSettings&) const = default;
};

struct TMonthCalendarSettings {
  TDateTime Date = NowDateTime();
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TMonthCalendarSettings&) const = default;
};

struct TColorBoxSettings {
  TColor Color = clWindow;
  int32_t DropDownCount = 8;
  TKvFont Font;
  int32_t ItemHeight = 16;
  TColor Selected = clBlack;
  uint8_t Style = cbStandardColors | cbExtendedColors | cbSystemColors;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TColorBoxSettings&) const = default;
};

struct TTimerSettings {
  int32_t Interval = 1000;
  bool Enabled = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TTimerSettings&) const = default;
};

}  // namespace ovaro

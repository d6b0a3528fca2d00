#pragma once
// The stored settings of the data-aware controls: text, edit, memo, list box, combo box,
// radio group, check box, the two lookup controls, rich text and image. Widget-free, so
// the web controls read the same payloads.
//
// Each struct holds exactly what its payload carries, in stored order, with the values a
// new object starts with. DataField is the name of the field the control shows;
// DataSetName (and ListDataSetName) name the table or query objects the form binds the
// control to once it has loaded.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "kinds/inputs/text_input_settings.h"  // TAlignment, TScrollStyle, TEditCharCase, bsNone / bsSingle

namespace ovaro {

inline constexpr TPayloadCodes kDBTextCodes{4053, 4054};
inline constexpr TPayloadCodes kDBEditCodes{4051, 4052};
inline constexpr TPayloadCodes kDBMemoCodes{4049, 4050};
inline constexpr TPayloadCodes kDBCheckBoxCodes{4047, 4048};
inline constexpr TPayloadCodes kDBListBoxCodes{4045, 4046};
inline constexpr TPayloadCodes kDBComboBoxCodes{4043, 4044};
inline constexpr TPayloadCodes kDBRadioGroupCodes{4041, 4042};
inline constexpr TPayloadCodes kDBLookupListBoxCodes{4039, 4040};
inline constexpr TPayloadCodes kDBLookupComboBoxCodes{4037, 4038};
inline constexpr TPayloadCodes kDBRichTextCodes{4035, 4036};
inline constexpr TPayloadCodes kDBImageCodes{4033, 4034};

enum TComboBoxStyle : uint8_t {
  csDropDown = 0,
  csSimple = 1,
  csDropDownList = 2,
  csOwnerDrawFixed = 3,
  csOwnerDrawVariable = 4,
};

enum TDropDownAlign : uint8_t { daLeft = 0, daRight = 1, daCenter = 2 };

struct TDBTextSettings {
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = false;
  TColor Color = clBtnFace;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  bool Transparent = false;
  bool WordWrap = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBTextSettings&) const = default;
};

struct TDBEditSettings {
  bool AutoSize = true;
  uint8_t BorderStyle = bsSingle;
  TEditCharCase CharCase = ecNormal;
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  int32_t MaxLength = 0;
  bool ReadOnly = false;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBEditSettings&) const = default;
};

struct TDBMemoSettings {
  TAlignment Alignment = taLeftJustify;
  bool AutoDisplay = true;
  uint8_t BorderStyle = bsSingle;
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  int32_t MaxLength = 0;
  bool ReadOnly = false;
  TScrollStyle ScrollBars = ssVertical;
  bool TabStop = true;
  bool WordWrap = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBMemoSettings&) const = default;
};

struct TDBListBoxSettings {
  uint8_t BorderStyle = bsSingle;
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  QStringList Items;
  bool ReadOnly = false;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBListBoxSettings&) const = default;
};

struct TDBComboBoxSettings {
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  int32_t DropDownCount = 8;
  TKvFont Font;
  QStringList Items;
  bool ReadOnly = false;
  TComboBoxStyle Style = csDropDownList;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBComboBoxSettings&) const = default;
};

struct TDBRadioGroupSettings {
  QString Caption;
  TColor Color = clBtnFace;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  QStringList Items;
  bool ReadOnly = false;
  bool TabStop = true;
  // The field value stored for each item, in item order; an item without one stores
  // its own text.
  QStringList Values;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBRadioGroupSettings&) const = default;
};

struct TDBCheckBoxSettings {
  // Each may list several values separated by ";": any of them shows the state, the
  // first is what a click stores.
  QString ValueChecked = QStringLiteral("True");
  QString ValueUnchecked = QStringLiteral("False");
  TAlignment Alignment = taRightJustify;
  QString Caption;
  TColor Color = clBtnFace;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  bool ReadOnly = false;
  bool TabStop = true;
  bool WordWrap = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBCheckBoxSettings&) const = default;
};

// The part both lookup controls store after their own leading fields.
struct TDBLookupListSettings {
  QString KeyField;
  QString ListField;  // "a;b": the columns shown, the one at ListFieldIndex as the text
  int32_t ListFieldIndex = 0;
  QString ListDataSetName;
  uint16_t NullValueKey = 0;  // a shortcut that clears the field
  bool ReadOnly = false;
  bool TabStop = true;

  void Write(TStream& s) const;
  void Read(TStream& s);
  bool operator==(const TDBLookupListSettings&) const = default;
};

struct TDBLookupListBoxSettings {
  uint8_t BorderStyle = bsSingle;
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  TDBLookupListSettings Lookup;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBLookupListBoxSettings&) const = default;
};

struct TDBLookupComboBoxSettings {
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  TDropDownAlign DropDownAlign = daLeft;
  int32_t DropDownRows = 7;
  int32_t DropDownWidth = 0;
  TKvFont Font;
  TDBLookupListSettings Lookup;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBLookupComboBoxSettings&) const = default;
};

// No font is stored for this kind.
struct TDBRichTextSettings {
  TAlignment Alignment = taLeftJustify;
  bool AutoDisplay = true;
  uint8_t BorderStyle = bsSingle;
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  bool HideScrollBars = true;
  bool HideSelection = true;
  bool ReadOnly = false;
  TScrollStyle ScrollBars = ssNone;
  bool TabStop = true;
  bool WordWrap = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBRichTextSettings&) const = default;
};

struct TDBImageSettings {
  bool AutoDisplay = true;
  uint8_t BorderStyle = bsSingle;
  bool Center = true;
  TColor Color = clWindow;
  QString DataField;
  QString DataSetName;
  TKvFont Font;
  bool QuickDraw = true;
  bool ReadOnly = false;
  bool Stretch = false;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBImageSettings&) const = default;
};

// The values a ValueChecked / ValueUnchecked text lists (";" between them, blanks
// around each trimmed, empty entries dropped).
QStringList SplitCheckValues(const QString& values);
// True when text equals one of the listed values, ignoring case.
bool MatchesCheckValue(const QString& values, const QString& text);

}  // namespace ovaro

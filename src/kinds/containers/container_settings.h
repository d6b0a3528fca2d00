#pragma once
// The stored settings of the container kinds: panel, tab notebook and sheet, group box,
// scroll box, splitter and scroll bar. Widget-free, shared by the desktop components
// and the web controls. Each Write/Read handles the fields after the payload version.

#include <QString>
#include <cstdint>

#include "kinds/containers/panel_back_settings.h"
#include "model/form_stream.h"  // bsNone / bsSingle, the control border styles
#include "platform/font.h"

namespace ovaro {

enum TResizeStyle : uint8_t { rsNone = 0, rsLine = 1, rsUpdate = 2, rsPattern = 3 };
enum TScrollBarKind : uint8_t { sbHorizontal = 0, sbVertical = 1 };

inline constexpr TPayloadCodes kPanelCodes{4089, 4090};
inline constexpr TPayloadCodes kTabNotebookCodes{4085, 4086};
inline constexpr TPayloadCodes kTabSheetCodes{4083, 4084};
inline constexpr TPayloadCodes kGroupBoxCodes{4081, 4082};
inline constexpr TPayloadCodes kScrollBoxCodes{4067, 4068};
inline constexpr TPayloadCodes kSplitterCodes{4079, 4080};
inline constexpr TPayloadCodes kScrollBarCodes{0, 0};

// A panel: its background's own payload (version and codes of its own), then the panel's.
struct TKvPanelSettings {
  TPanelBackSettings Back;
  TColor Color = clBtnFace;
  uint8_t BorderStyle = bsNone;
  TKvFont Font;

  bool operator==(const TKvPanelSettings&) const = default;
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

struct TKvTabNotebookSettings {
  TKvFont Font;  // of the page control
  TColor Color = clBtnFace;
  // The tab icons' size. Kept as stored; drawing clamps it (see kMaxTabIconSide).
  int32_t ImageWidth = 16;
  int32_t ImageHeight = 16;
  int32_t DefaultActivePageIndex = 0;
  bool TabStop = true;  // of the page control

  bool operator==(const TKvTabNotebookSettings&) const = default;
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

// The largest tab icon side drawn: a damaged file must not make us allocate a huge
// bitmap per page.
inline constexpr int kMaxTabIconSide = 256;

struct TKvTabSheetSettings {
  QString Caption;
  TKvPicture Icon;

  bool operator==(const TKvTabSheetSettings&) const = default;
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

struct TKvGroupBoxSettings {
  QString Caption;
  TKvFont Font;
  TColor Color = clBtnFace;

  bool operator==(const TKvGroupBoxSettings&) const = default;
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

struct TKvScrollBoxSettings {
  TColor Color = clBtnFace;
  uint8_t BorderStyle = bsSingle;
  TKvFont Font;

  bool operator==(const TKvScrollBoxSettings&) const = default;
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

struct TKvSplitterSettings {
  bool AutoSnap = true;
  bool Beveled = false;
  TColor Color = clBtnFace;
  int32_t MinSize = 1;
  TResizeStyle ResizeStyle = rsUpdate;

  bool operator==(const TKvSplitterSettings&) const = default;
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

struct TKvScrollBarSettings {
  TScrollBarKind Kind = sbHorizontal;
  int32_t LargeChange = 10;
  int32_t Max = 100;
  int32_t Min = 0;
  int32_t PageSize = 0;
  int32_t Position = 0;
  int32_t SmallChange = 1;
  bool TabStop = false;  // of the outer box

  bool operator==(const TKvScrollBarSettings&) const = default;
  bool Write(TStream& s) const;
  // Min, Max, page size and position are taken together: a range the program itself
  // wrote (such as -10 .. -5) always reads back. A range that cannot hold (Max below
  // Min, a page larger than the range) fails the read and leaves the previous range;
  // a position outside the range is brought inside it.
  bool Read(TStream& s);
  // Whether the range, page size and position can stand together.
  static bool ValidRange(int32_t min, int32_t max, int32_t pageSize);
};

}  // namespace ovaro

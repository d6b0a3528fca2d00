#pragma once
// The stored settings of reports, bands and report controls (widget-free, so the engine
// and the web side read the same structs). Values the engine gives no meaning (group and
// child band types, overlay, link names, the Characters and Native units, unknown paper
// ordinals, unknown option bits) are kept exactly and written back unchanged.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "kinds/containers/panel_back_settings.h"  // TAlignment
#include "kinds/core/payload.h"
#include "model/enums.h"
#include "platform/color.h"
#include "platform/extended.h"
#include "platform/font.h"
#include "platform/picture.h"

namespace ovaro {

inline constexpr TPayloadCodes kReportCodes{4029, 4030};
inline constexpr TPayloadCodes kRepBandCodes{4027, 4028};
inline constexpr TPayloadCodes kRepSubDetailBandCodes{4025, 4026};
inline constexpr TPayloadCodes kRepLabelCodes{4023, 4024};
inline constexpr TPayloadCodes kRepDBTextCodes{4021, 4022};
inline constexpr TPayloadCodes kRepSysDataCodes{4019, 4020};
inline constexpr TPayloadCodes kRepShapeCodes{4017, 4018};
inline constexpr TPayloadCodes kRepExprCodes{4013, 4014};
inline constexpr TPayloadCodes kRepMemoCodes{4011, 4012};
inline constexpr TPayloadCodes kRepDBRichTextCodes{4009, 4010};
inline constexpr TPayloadCodes kRepRichTextCodes{4007, 4008};
inline constexpr TPayloadCodes kRepDBImageCodes{4005, 4006};
// The report image and the report container share their codes.
inline constexpr TPayloadCodes kRepImageCodes{4003, 4004};

TPayloadCodes ReportKindCodes(int kind);

enum TQRBandType : uint8_t {
  rbTitle = 0,
  rbPageHeader = 1,
  rbDetail = 2,
  rbPageFooter = 3,
  rbSummary = 4,
  rbGroupHeader = 5,
  rbGroupFooter = 6,
  rbSubDetail = 7,
  rbColumnHeader = 8,
  rbOverlay = 9,
  rbWild = 10,
  rbChild = 11,
};
inline constexpr int kBandTypeCount = 12;

enum TQRSysDataType : uint8_t {
  qrsTime = 0,
  qrsDate = 1,
  qrsDateTime = 2,
  qrsPageNumber = 3,
  qrsReportTitle = 4,
  qrsDetailCount = 5,
  qrsDetailNo = 6,
};
inline constexpr int kSysDataTypeCount = 7;

enum TQRShapeType : uint8_t {
  qrsRectangle = 0,
  qrsCircle = 1,
  qrsVertLine = 2,
  qrsHorLine = 3,
  qrsTopAndBottom = 4,
  qrsRightAndLeft = 5,
  qrsRoundRect = 6,
  qrsLeftDiagonal = 7,
  qrsRightDiagonal = 8,
};
inline constexpr int kShapeTypeCount = 9;

enum TQRUnit : uint8_t { MM = 0, Inches = 1, Pixels = 2, Characters = 3, Native = 4 };
inline constexpr int kUnitCount = 5;

enum TPrinterOrientation : uint8_t { poPortrait = 0, poLandscape = 1 };

// Report options bits.
enum TQuickRepOption : uint8_t { FirstPageHeader = 0x01, LastPageFooter = 0x02, Compression = 0x04 };

// Stored pen and brush style ordinals (the same members the chart kinds store).
inline constexpr int kPenStyleCount = 9;    // psSolid .. psAlternate
inline constexpr int kPenModeCount = 16;    // pmBlack .. pmNotXor
inline constexpr int kBrushStyleCount = 8;  // bsSolid .. bsDiagCross
inline constexpr uint8_t kPenClear = 5;
inline constexpr uint8_t kBrushClear = 1;

// The frame of a band or control: colour, four side flags, pen style, width (13 bytes).
// Sides are drawn in the stored order.
struct TRepFrame {
  TColor Color = clBlack;
  bool DrawBottom = false;
  bool DrawLeft = false;
  bool DrawRight = false;
  bool DrawTop = false;
  uint8_t Style = 0;  // TPenStyle
  int32_t Width = 1;

  bool AnySide() const { return DrawBottom || DrawLeft || DrawRight || DrawTop; }
  void Write(TStream& s) const;
  void Read(TStream& s);  // throws on a short read or an unknown pen style
  bool operator==(const TRepFrame&) const = default;
};

// A page measure: the stored ten bytes, kept so a file reads back byte for byte.
// Reading refuses NaN, infinities and values outside [0, kMaxPageMeasureMM] once
// converted to millimetres by the report's units.
inline constexpr double kMaxPageMeasureMM = 5000.0;

struct TReportSettings {
  TReportSettings();

  QString DataSetName;
  TKvFont Font;
  TRepFrame Frame;
  uint8_t Options = FirstPageHeader | LastPageFooter;
  TExtended80 BottomMargin;
  int32_t Columns = 1;
  TExtended80 ColumnSpace;
  TExtended80 LeftMargin;
  TExtended80 Length;
  uint8_t Orientation = poPortrait;
  uint8_t PaperSize = 9;  // A4; any stored ordinal is kept
  TExtended80 RightMargin;
  bool Ruler = true;
  TExtended80 TopMargin;
  TExtended80 Width;
  bool PrintIfEmpty = true;
  QString ReportTitle;
  bool ShowProgress = true;
  bool SnapToGrid = true;
  uint8_t Units = MM;
  int32_t Zoom = 100;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TReportSettings&) const = default;
};

// Millimetres per stored unit; Characters and Native have no size of their own here and
// are read as millimetres.
double MillimetresPerUnit(uint8_t units);

// A band or a sub-detail band: one struct, written in the layout of the kind it belongs to.
struct TRepBandSettings {
  bool SubDetail = false;  // set by the owning component, not stored
  bool AlignToBottom = false;
  uint8_t BandType = rbDetail;  // plain bands only; a sub-detail band is rbSubDetail
  bool HasFooter = false;
  bool HasHeader = false;
  TColor Color = clWhite;
  QString DataSetName;
  TKvFont Font;
  bool ForceNewColumn = false;
  bool ForceNewPage = false;
  TRepFrame Frame;
  bool HasChild = false;
  QString LinkBandName;
  QString MasterBandName;
  bool PrintBefore = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TRepBandSettings&) const = default;
};

// Every report control kind's settings; Kind chooses which fields are stored and in which
// order.
struct TRepControlSettings {
  int Kind = otRepLabel;  // set by the owning component, not stored
  TAlignment Alignment = taLeftJustify;
  bool AlignToBand = false;
  bool AutoSize = false;
  bool AutoStretch = false;
  QString Caption;        // label and data text
  QString DataField;      // data text, data rich text, data image; the expression's field
  QString DataSetName;
  QString Mask;           // data text and expression display mask
  TColor Color = clWhite;
  TKvFont Font;
  TRepFrame Frame;
  bool Transparent = false;
  bool WordWrap = true;
  uint8_t SysData = qrsTime;
  QString Text;           // system data prefix; memo lines (CR LF joined, as stored)
  QByteArray RichText;    // report rich text document bytes
  bool Center = false;
  bool Stretch = false;
  TKvPicture Picture;     // report image
  QString ContainedObject;
  // Shapes.
  TColor BrushColor = clWhite;
  uint8_t BrushStyle = 0;
  TColor PenColor = clBlack;
  uint8_t PenMode = 4;  // pmCopy
  uint8_t PenStyle = 0;
  int32_t PenWidth = 1;
  uint8_t Shape = qrsRectangle;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TRepControlSettings&) const = default;
};

}  // namespace ovaro

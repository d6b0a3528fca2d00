/*
 * Reads and writes the stored settings of the report kinds: the report itself, its bands and its
 * printable controls. Each Write puts fields in a fixed order that the matching Read takes back.
 * Bands and controls choose their layout from SubDetail and Kind, which are not stored, so both
 * must be set before Read. Shared pieces, the frame and the head and tail of text controls, are
 * written by helpers in the same order for every caller. After a report is read, its page measures
 * are checked in millimetres once the units are known.
 */
#include "report_settings.h"

#include <cerrno>
#include <cmath>

#include "model/primitives.h"

namespace ovaro {

namespace {

// A font inside a payload whose trap is the payload's: the primitive reports itself, so
// its failure ends the read without a second report.
bool PutFont(TStream& s, const TKvFont& f) { return WriteFontToStream(&s, &f); }
bool GetFont(TStream& s, TKvFont& f) { return ReadFontFromStream(&s, &f); }

// Page measures are kept as 80-bit extended values; this builds one from a double for the
// defaults.
TExtended80 Measure(double value) { return TExtended80::FromDouble(value); }

// Converts the measure to a double and then to millimetres. A value that is not finite, is
// negative or is longer than kMaxPageMeasureMM is reported through TStream::Fail with EINVAL. For
// example, 20 inches are checked as 508 millimetres.
void CheckMeasure(const TExtended80& v, double mmPerUnit) {
  const double d = v.ToDouble();
  if (!std::isfinite(d) || d < 0.0 || d * mmPerUnit > kMaxPageMeasureMM)
    TStream::Fail(EINVAL, "page measure out of range");
}

}  // namespace

// Maps a report object kind to its payload codes; the image and container share the image codes,
// and any other kind gets default-constructed codes.
TPayloadCodes ReportKindCodes(int kind) {
  switch (kind) {
    case otReport: return kReportCodes;
    case otRepBand: return kRepBandCodes;
    case otRepSubDetailBand: return kRepSubDetailBandCodes;
    case otRepLabel: return kRepLabelCodes;
    case otRepDBText: return kRepDBTextCodes;
    case otRepSysData: return kRepSysDataCodes;
    case otRepShape: return kRepShapeCodes;
    case otRepExpr: return kRepExprCodes;
    case otRepMemo: return kRepMemoCodes;
    case otRepDBRichText: return kRepDBRichTextCodes;
    case otRepRichText: return kRepRichTextCodes;
    case otRepDBImage: return kRepDBImageCodes;
    case otRepImage:
    case otRepContainer: return kRepImageCodes;
    default: return {};
  }
}

// Inches are 25.4 mm and pixels are taken at 96 per inch, so one pixel is about 0.265 mm; any
// other unit value counts as millimetres.
double MillimetresPerUnit(uint8_t units) {
  switch (units) {
    case Inches: return 25.4;
    case Pixels: return 25.4 / 96.0;
    default: return 1.0;
  }
}

// Frame layout: colour, the four side flags in bottom, left, right, top order, then pen style and
// width.
void TRepFrame::Write(TStream& s) const {
  s.WriteI32(Color);
  s.WriteBool(DrawBottom);
  s.WriteBool(DrawLeft);
  s.WriteBool(DrawRight);
  s.WriteBool(DrawTop);
  s.WriteU8(Style);
  s.WriteI32(Width);
}

void TRepFrame::Read(TStream& s) {
  Color = s.ReadI32();
  DrawBottom = s.ReadBool();
  DrawLeft = s.ReadBool();
  DrawRight = s.ReadBool();
  DrawTop = s.ReadBool();
  // The style is read with kPenStyleCount as its value count.
  Style = ReadStoredEnum<uint8_t>(s, kPenStyleCount);
  Width = s.ReadI32();
}

// New reports start at 210 by 297 with margins of 10, no column space and an Arial font of size
// 10.
TReportSettings::TReportSettings()
    : BottomMargin(Measure(10)),
      ColumnSpace(Measure(0)),
      LeftMargin(Measure(10)),
      Length(Measure(297)),
      RightMargin(Measure(10)),
      TopMargin(Measure(10)),
      Width(Measure(210)) {
  Font.Name = QStringLiteral("Arial");
  Font.Size = 10;
}

// The report order interleaves measures with other fields, and Units comes near the end, after all
// seven measures.
bool TReportSettings::Write(TStream& s) const {
  PutString(s, DataSetName);
  if (!PutFont(s, Font)) return false;
  Frame.Write(s);
  s.WriteU8(Options);
  WriteExtended(s, BottomMargin);
  s.WriteI32(Columns);
  WriteExtended(s, ColumnSpace);
  WriteExtended(s, LeftMargin);
  WriteExtended(s, Length);
  s.WriteU8(Orientation);
  s.WriteU8(PaperSize);
  WriteExtended(s, RightMargin);
  s.WriteBool(Ruler);
  WriteExtended(s, TopMargin);
  WriteExtended(s, Width);
  s.WriteBool(PrintIfEmpty);
  PutString(s, ReportTitle);
  s.WriteBool(ShowProgress);
  s.WriteBool(SnapToGrid);
  s.WriteU8(Units);
  s.WriteI32(Zoom);
  return true;
}

bool TReportSettings::Read(TStream& s) {
  DataSetName = GetString(s);
  if (!GetFont(s, Font)) return false;
  Frame.Read(s);
  Options = s.ReadU8();
  BottomMargin = ReadExtended(s);
  Columns = s.ReadI32();
  ColumnSpace = ReadExtended(s);
  LeftMargin = ReadExtended(s);
  Length = ReadExtended(s);
  // Orientation is read with two stored values.
  Orientation = ReadStoredEnum<uint8_t>(s, 2);
  PaperSize = s.ReadU8();
  RightMargin = ReadExtended(s);
  Ruler = s.ReadBool();
  TopMargin = ReadExtended(s);
  Width = ReadExtended(s);
  PrintIfEmpty = s.ReadBool();
  ReportTitle = GetString(s);
  ShowProgress = s.ReadBool();
  SnapToGrid = s.ReadBool();
  Units = ReadStoredEnum<uint8_t>(s, kUnitCount);
  Zoom = s.ReadI32();
  // The units come after the measures, so the measures are judged once they are known.
  const double mmPerUnit = MillimetresPerUnit(Units);
  // Each of the seven measures written above is checked against the same millimetre limit.
  for (const TExtended80* m : {&BottomMargin, &ColumnSpace, &LeftMargin, &Length, &RightMargin, &TopMargin, &Width})
    CheckMeasure(*m, mmPerUnit);
  return true;
}

// A sub-detail band stores header and footer flags where other bands store their band type, adds
// its data set name after the colour, and appends the master band name and print-before flag.
// SubDetail itself is not written, so Read needs it set beforehand to pick the same layout.
bool TRepBandSettings::Write(TStream& s) const {
  s.WriteBool(AlignToBottom);
  if (SubDetail) {
    s.WriteBool(HasFooter);
    s.WriteBool(HasHeader);
  } else {
    s.WriteU8(BandType);
  }
  s.WriteI32(Color);
  if (SubDetail) PutString(s, DataSetName);
  if (!PutFont(s, Font)) return false;
  s.WriteBool(ForceNewColumn);
  s.WriteBool(ForceNewPage);
  Frame.Write(s);
  s.WriteBool(HasChild);
  PutString(s, LinkBandName);
  if (SubDetail) {
    PutString(s, MasterBandName);
    s.WriteBool(PrintBefore);
  }
  return true;
}

bool TRepBandSettings::Read(TStream& s) {
  AlignToBottom = s.ReadBool();
  if (SubDetail) {
    HasFooter = s.ReadBool();
    HasHeader = s.ReadBool();
  } else {
    // The band type is read with kBandTypeCount as its value count.
    BandType = ReadStoredEnum<uint8_t>(s, kBandTypeCount);
  }
  Color = s.ReadI32();
  if (SubDetail) DataSetName = GetString(s);
  if (!GetFont(s, Font)) return false;
  ForceNewColumn = s.ReadBool();
  ForceNewPage = s.ReadBool();
  Frame.Read(s);
  HasChild = s.ReadBool();
  LinkBandName = GetString(s);
  if (SubDetail) {
    MasterBandName = GetString(s);
    PrintBefore = s.ReadBool();
  }
  return true;
}

namespace {

// The fields the text-like controls share, in their common order.
void PutTextHead(TStream& s, const TRepControlSettings& c, bool autoSize, bool autoStretch) {
  s.WriteU8(c.Alignment);
  s.WriteBool(c.AlignToBand);
  if (autoSize) s.WriteBool(c.AutoSize);
  if (autoStretch) s.WriteBool(c.AutoStretch);
}

void GetTextHead(TStream& s, TRepControlSettings& c, bool autoSize, bool autoStretch) {
  c.Alignment = ReadStoredEnum<TAlignment>(s, 3);
  c.AlignToBand = s.ReadBool();
  if (autoSize) c.AutoSize = s.ReadBool();
  if (autoStretch) c.AutoStretch = s.ReadBool();
}

// Colour, font, frame, transparency and word wrap: the tail the text controls share.
bool PutTextTail(TStream& s, const TRepControlSettings& c) {
  s.WriteI32(c.Color);
  if (!PutFont(s, c.Font)) return false;
  c.Frame.Write(s);
  s.WriteBool(c.Transparent);
  s.WriteBool(c.WordWrap);
  return true;
}

bool GetTextTail(TStream& s, TRepControlSettings& c) {
  c.Color = s.ReadI32();
  if (!GetFont(s, c.Font)) return false;
  c.Frame.Read(s);
  c.Transparent = s.ReadBool();
  c.WordWrap = s.ReadBool();
  return true;
}

}  // namespace

// Kind picks the layout and is not itself written, so Read must run with the same Kind. A kind
// outside the listed ones writes nothing and returns false.
bool TRepControlSettings::Write(TStream& s) const {
  switch (Kind) {
    case otRepLabel:
    case otRepDBText:
    case otRepMemo:
      PutTextHead(s, *this, true, true);
      // A memo stores Text where the label and data text store Caption.
      if (Kind == otRepMemo) {
        PutString(s, Text);
      } else {
        PutString(s, Caption);
      }
      // Data text adds the field, data set and mask after the caption, in that order.
      if (Kind == otRepDBText) {
        PutString(s, DataField);
        PutString(s, DataSetName);
        PutString(s, Mask);
      }
      return PutTextTail(s, *this);
    case otRepSysData:
      // System data uses the head without AutoStretch and its own tail: type, colour, font, frame,
      // text and transparency, with no word wrap.
      PutTextHead(s, *this, true, false);
      s.WriteU8(SysData);
      s.WriteI32(Color);
      if (!PutFont(s, Font)) return false;
      Frame.Write(s);
      PutString(s, Text);
      s.WriteBool(Transparent);
      return true;
    case otRepExpr:
      // Expressions store the data set before the field, the reverse of data text, and put these
      // ahead of the head.
      PutString(s, DataSetName);
      PutString(s, DataField);
      PutString(s, Mask);
      PutTextHead(s, *this, true, true);
      return PutTextTail(s, *this);
    case otRepRichText:
    case otRepDBRichText:
      if (Kind == otRepRichText) {
        // Rich text stores its bytes with an I32 length prefix; the data-bound variant stores its
        // data set and field instead.
        s.WriteI32(static_cast<int32_t>(RichText.size()));
        s.WriteBytes(RichText);
      } else {
        PutString(s, DataSetName);
        PutString(s, DataField);
      }
      s.WriteU8(Alignment);
      s.WriteBool(AutoStretch);
      s.WriteI32(Color);
      if (!PutFont(s, Font)) return false;
      Frame.Write(s);
      return true;
    case otRepDBImage:
      PutString(s, DataSetName);
      PutString(s, DataField);
      s.WriteBool(Center);
      s.WriteBool(Stretch);
      Frame.Write(s);
      return true;
    // Shapes store only brush, frame and pen fields and the shape type, with no font or text.
    case otRepShape:
      s.WriteI32(BrushColor);
      s.WriteU8(BrushStyle);
      Frame.Write(s);
      s.WriteI32(PenColor);
      s.WriteU8(PenMode);
      s.WriteU8(PenStyle);
      s.WriteI32(PenWidth);
      s.WriteU8(Shape);
      return true;
    case otRepImage:
    case otRepContainer:
      if (Kind == otRepImage) {
        // A failing picture write stops here with false, before the shared flags.
        if (!WritePictureToStream(&s, &Picture)) return false;
      } else {
        PutString(s, ContainedObject);
      }
      s.WriteBool(AutoSize);
      s.WriteBool(Center);
      s.WriteBool(Stretch);
      return true;
    default:
      return false;
  }
}

bool TRepControlSettings::Read(TStream& s) {
  switch (Kind) {
    case otRepLabel:
    case otRepDBText:
    case otRepMemo:
      GetTextHead(s, *this, true, true);
      if (Kind == otRepMemo) {
        Text = GetString(s);
      } else {
        Caption = GetString(s);
      }
      if (Kind == otRepDBText) {
        DataField = GetString(s);
        DataSetName = GetString(s);
        Mask = GetString(s);
      }
      return GetTextTail(s, *this);
    case otRepSysData:
      GetTextHead(s, *this, true, false);
      // The system data type is read with kSysDataTypeCount as its value count.
      SysData = ReadStoredEnum<uint8_t>(s, kSysDataTypeCount);
      Color = s.ReadI32();
      if (!GetFont(s, Font)) return false;
      Frame.Read(s);
      Text = GetString(s);
      Transparent = s.ReadBool();
      return true;
    case otRepExpr:
      DataSetName = GetString(s);
      DataField = GetString(s);
      Mask = GetString(s);
      GetTextHead(s, *this, true, true);
      return GetTextTail(s, *this);
    case otRepRichText:
    case otRepDBRichText:
      if (Kind == otRepRichText) {
        // Mirrors the length prefix and the bytes written for rich text.
        RichText = s.ReadBytes(s.ReadCount(1));
      } else {
        DataSetName = GetString(s);
        DataField = GetString(s);
      }
      Alignment = ReadStoredEnum<TAlignment>(s, 3);
      AutoStretch = s.ReadBool();
      Color = s.ReadI32();
      if (!GetFont(s, Font)) return false;
      Frame.Read(s);
      return true;
    case otRepDBImage:
      DataSetName = GetString(s);
      DataField = GetString(s);
      Center = s.ReadBool();
      Stretch = s.ReadBool();
      Frame.Read(s);
      return true;
    case otRepShape:
      BrushColor = s.ReadI32();
      // Brush style, pen mode, pen style and shape are each read with their own value count.
      BrushStyle = ReadStoredEnum<uint8_t>(s, kBrushStyleCount);
      Frame.Read(s);
      PenColor = s.ReadI32();
      PenMode = ReadStoredEnum<uint8_t>(s, kPenModeCount);
      PenStyle = ReadStoredEnum<uint8_t>(s, kPenStyleCount);
      PenWidth = s.ReadI32();
      Shape = ReadStoredEnum<uint8_t>(s, kShapeTypeCount);
      return true;
    case otRepImage:
    case otRepContainer:
      if (Kind == otRepImage) {
        if (!ReadPictureFromStream(&s, &Picture)) return false;
      } else {
        ContainedObject = GetString(s);
        // A container stores no picture, so any picture left from earlier settings is cleared and
        // the settings hold only what was read.
        Picture.Clear();
      }
      AutoSize = s.ReadBool();
      Center = s.ReadBool();
      Stretch = s.ReadBool();
      return true;
    default:
      return false;
  }
}

}  // namespace ovaro

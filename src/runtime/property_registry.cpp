/*
 * Builds, once, a table per object kind of property entries (name, read kind, write kinds, flags)
 * and answers lookups and the designer's name lists from it. OwnRows gives a kind's own rows in
 * designer order. The table builder adds the per-name rule flags, appends [Enabled] and [Visible]
 * as not offered where the kind lacks them, and adds the four geometry rows where
 * HasGeometryProperties allows. FindProperty searches one kind's entries by exact name.
 * GetPropertyNames filters the same entries through Offered for a use and project type, and lets a
 * caller-supplied provider insert field names at a data set's placeholder row.
 */
#include "runtime/property_registry.h"

#include <array>
#include <vector>

namespace ovaro {

namespace {

constexpr TValueKinds kString = KindBit(vkString);
constexpr TValueKinds kBool = KindBit(vkBoolean);
constexpr TValueKinds kFont = KindBit(vkFont);
// Rows using this accept integer-like and float-like values alike; for the label's variables
// WriteLabelVariable converts between them.
constexpr TValueKinds kNumberOrFloat = kNumericKinds | kFloatLikeKinds;

// A row template with a Latin-1 name, turned into a TPropertyEntry when the tables are built.
// Flags defaults to 0, so a braced row with three members carries no flags.
struct TRow {
  const char* Name;
  TValueKind Read;
  TValueKinds Write;
  uint8_t Flags = 0;
};

// The building blocks the kinds share.
const TRow kCaption{"[Caption]", vkString, kString};
const TRow kText{"[Text]", vkString, kString};
const TRow kFontRow{"[Font]", vkFont, kFont};
// Read as a color, but written from any numeric kind.
const TRow kBackColor{"[BackColor]", vkColor, kNumericKinds};
const TRow kEnabled{"[Enabled]", vkBoolean, kBool};
const TRow kVisible{"[Visible]", vkBoolean, kBool};
const TRow kReadOnly{"[ReadOnly]", vkBoolean, kBool};
const TRow kItems{"[Items]", vkString, kString};
const TRow kValues{"[Values]", vkString, kString};
const TRow kAddItem{"[Add Item]", vkString, kString};
const TRow kAddValue{"[Add Value]", vkString, kString};
// kNoKinds makes the entry read-only (ReadOnly() is true); NameRuleFlags also keeps [Count] out of
// target lists.
const TRow kCount{"[Count]", vkInteger, kNoKinds};
const TRow kValueCount{"[ValueCount]", vkInteger, kNoKinds};
const TRow kAddLine{"[Add Line]", vkString, kString};
const TRow kLineCount{"[LineCount]", vkInteger, kNoKinds};
const TRow kPosition{"[Position]", vkInteger, kNumericKinds};
const TRow kMax{"[Max]", vkInteger, kNumericKinds};
const TRow kMin{"[Min]", vkInteger, kNumericKinds};

// Works on a copy, so the shared row keeps no pfDesktop flag for other kinds.
TRow Desktop(TRow r) {
  r.Flags |= pfDesktop;
  return r;
}
// Source-only rows take no writes and are offered only as a source.
TRow SourceOnly(const char* name, TValueKind read) { return TRow{name, read, kNoKinds, pfSourceOnly}; }

// The rules that hold for a name whatever the kind.
uint8_t NameRuleFlags(TObjectType kind, const QString& name) {
  uint8_t f = 0;
  static const QStringList noComparison{"[Font]", "[Image]", "[RichText]", "[TitleFont]", "[FootFont]"};
  static const QStringList targetOnly{"[Add Item]", "[Add Value]", "[Add Line]", "[Delete Value]"};
  static const QStringList noTarget{"[Count]",         "[ValueCount]",   "[LineCount]", "[RecordCount]",
                                    "[IsFirstRecord]", "[IsLastRecord]", "[IsActive]"};
  // [RichText] stays comparable on otDBRichText only; on otRichText and otRepRichText it gets
  // pfNoComparison like fonts and images.
  if (noComparison.contains(name) && !(kind == otDBRichText && name == QLatin1String("[RichText]")))
    f |= pfNoComparison;
  // The listed names, [Delete Value] included, are offered only as targets, whatever the row's own
  // flags.
  if (targetOnly.contains(name)) f |= pfTargetOnly;
  if (noTarget.contains(name)) f |= pfNoTarget;
  return f;
}

// The four rows many kinds end with; where T() sits in a Join decides where they appear in the
// drop-down.
std::vector<TRow> T() { return {kFontRow, kBackColor, kEnabled, kVisible}; }

std::vector<TRow> Join(std::initializer_list<std::vector<TRow>> parts) {
  std::vector<TRow> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The kind's own rows in the order the designer offers them.
std::vector<TRow> OwnRows(TObjectType kind) {
  // Kinds without a case get no own rows, but still receive hidden [Enabled]/[Visible] and, where
  // allowed, geometry rows.
  switch (kind) {
    case otPanel:
    case otGroupBox:
      return Join({{kCaption}, T()});
    case otTabNotebook:
    case otScrollBox:
    case otDBText:
      return T();
    case otStandardButton:
      return {kCaption, kFontRow, kEnabled, kVisible};
    case otImageButton:
      return {kCaption, kEnabled, kVisible};
    case otSimpleText:
      // The writable rows here are the ones WriteLabelVariable handles; the source-only rows, with
      // their read kinds, match the names ReadLabelVariable handles.
      return Join({{kCaption},
                   T(),
                   {{"[VariableString]", vkString, kString},
                    {"[VariableInteger]", vkInteger, kNumberOrFloat},
                    {"[VariableFloat]", vkFloat, kNumberOrFloat},
                    {"[VariableDateTime]", vkDateTime, kNumberOrFloat},
                    {"[VariableBoolean]", vkBoolean, kBool},
                    {"[VariableColor]", vkColor, kNumericKinds},
                    SourceOnly("[VariableStringToInteger]", vkInteger),
                    SourceOnly("[VariableStringToFloat]", vkFloat),
                    SourceOnly("[VariableStringToDateTime]", vkDateTime),
                    SourceOnly("[VariableStringToBoolean]", vkBoolean),
                    SourceOnly("[VariableString + ]", vkString),
                    SourceOnly("[VariableString Length]", vkInteger),
                    SourceOnly("[VariableString LowerCase]", vkString),
                    SourceOnly("[VariableString UpperCase]", vkString),
                    SourceOnly("[VariableString Trim]", vkString),
                    SourceOnly("[VariableIntegerToString]", vkString),
                    SourceOnly("[VariableInteger + ]", vkInteger),
                    SourceOnly("[VariableInteger - ]", vkInteger),
                    SourceOnly("[VariableInteger * ]", vkInteger),
                    SourceOnly("[VariableInteger / ]", vkInteger),
                    SourceOnly("[VariableFloatToString]", vkString),
                    SourceOnly("[VariableFloat + ]", vkFloat),
                    SourceOnly("[VariableFloat - ]", vkFloat),
                    SourceOnly("[VariableFloat * ]", vkFloat),
                    SourceOnly("[VariableFloat / ]", vkFloat),
                    SourceOnly("[VariableDateTimeToString]", vkString),
                    SourceOnly("[VariableDateTimeToDateString]", vkString),
                    SourceOnly("[VariableDateTimeToTimeString]", vkString),
                    SourceOnly("[VariableBooleanToString]", vkString),
                    SourceOnly("[VariableBoolean Not]", vkBoolean)}});
    case otImage:
      // An image can also be written from a field value.
      return {{"[Image]", vkImage, KindBit(vkImage) | KindBit(vkField)}, kEnabled, kVisible};
    case otBevel:
      return {kEnabled, kVisible};
    case otEdit:
    case otMaskEdit:
      return Join({{kText}, T()});
    case otCheckBox:
    case otRadioButton:
      return {kCaption, {"[Checked]", vkBoolean, kBool}, kEnabled, kVisible};
    case otListBox:
    case otComboBox:
      return Join({{kText,
                    {"[SelectedIndex]", vkInteger, kNumericKinds},
                    {"[Value]", vkString, kString},
                    kItems,
                    kValues,
                    kAddItem,
                    kAddValue,
                    kCount,
                    kValueCount},
                   T()});
    case otMemo:
      return Join({{kText, kAddLine, kLineCount}, T()});
    case otSpinEdit:
      // A spin edit's [Value] is an integer, while a list or combo box's [Value] is a string.
      // Lookups are per kind, so the two never meet.
      return Join({{{"[Value]", vkInteger, kNumericKinds}, SourceOnly("[AsString]", vkString)}, T()});
    case otDateTimePicker:
      return {{"[DateTime]", vkDateTime, kNumberOrFloat},
              SourceOnly("[DateString]", vkString),
              SourceOnly("[TimeString]", vkString),
              SourceOnly("[DateTimeString]", vkString),
              SourceOnly("[FormatString]", vkString),
              kFontRow,
              kEnabled,
              kVisible};
    case otRichText:
      return {{"[RichText]", vkRichText, kRichKinds | KindBit(vkField)}, kEnabled, kVisible};
    case otTimer:
      return {{"[Interval]", vkInteger, kNumericKinds}, kEnabled};
    case otScrollBar:
      return {kPosition, kMax, kMin, {"[LargeChange]", vkInteger, kNumericKinds},
              {"[SmallChange]", vkInteger, kNumericKinds}, kEnabled, kVisible};
    case otTrackBar:
      return {kPosition,
              kMax,
              kMin,
              {"[PageSize]", vkInteger, kNumericKinds},
              {"[LineSize]", vkInteger, kNumericKinds},
              {"[Frequency]", vkInteger, kNumericKinds},
              {"[ThumbLength]", vkInteger, kNumericKinds},
              kEnabled,
              kVisible};
    case otProgressBar:
      return {kPosition, kMax, kMin, kEnabled, kVisible};
    case otMonthCalendar:
      return {{"[Date]", vkDate, kNumberOrFloat}, kEnabled, kVisible};
    case otColorBox:
      return {{"[Color]", vkColor, kNumericKinds}, kFontRow, kEnabled, kVisible};
    case otDBQuery:
    case otDBTable:
      // The empty-named pfFieldNames row marks where a data set's field names go. FindProperty
      // skips it, and GetPropertyNames calls the provider there instead of listing a name.
      return {{"", vkField, kNoKinds, pfFieldNames},
              {"[RecordCount]", vkInteger, kNoKinds},
              {"[IsFirstRecord]", vkBoolean, kNoKinds},
              {"[IsLastRecord]", vkBoolean, kNoKinds},
              {"[IsActive]", vkBoolean, kNoKinds},
              kind == otDBQuery ? TRow{"[SQL]", vkString, kString} : TRow{"[Filter]", vkString, kString}};
    case otDBGrid:
      return {Desktop(kReadOnly), Desktop(kFontRow), {"[FixedColor]", vkColor, kNumericKinds},
              kBackColor,         kEnabled,          kVisible};
    case otDBEdit:
      return Join({{Desktop(kText), kReadOnly}, T()});
    case otDBMemo:
      return Join({{Desktop(kText), Desktop(kAddLine), Desktop(kLineCount), Desktop(kReadOnly)}, T()});
    case otDBListBox:
    case otDBComboBox:
      return Join({{Desktop(kReadOnly), kItems, kAddItem, kCount}, T()});
    case otDBRadioGroup:
      return {Desktop(kReadOnly), kItems,   kValues,  kAddItem, kAddValue, kCount, kValueCount, kFontRow,
              Desktop(kBackColor), kEnabled, kVisible};
    case otDBCheckBox:
      return {kCaption, Desktop(kReadOnly), kFontRow, Desktop(kBackColor), kEnabled, kVisible};
    case otDBLookupListBox:
    case otDBLookupComboBox:
      return Join({{Desktop(kReadOnly)}, T()});
    case otDBRichText:
      // The same name reads as vkDBRichText here, and NameRuleFlags leaves it open to comparison
      // on this kind only.
      return {{"[RichText]", vkDBRichText, kRichKinds | KindBit(vkField)}, kReadOnly, kBackColor, kEnabled,
              kVisible};
    case otDBImage:
      return {Desktop({"[Image]", vkImage, KindBit(vkImage)}),
              Desktop({"[AutoDisplay]", vkBoolean, kBool}),
              Desktop(kReadOnly),
              Desktop(kFontRow),
              Desktop(kBackColor),
              kEnabled,
              kVisible};
    case otDBChart:
      return {{"[Title]", vkString, kString},
              Desktop({"[TitleFont]", vkFont, kFont}),
              {"[Foot]", vkString, kString},
              Desktop({"[FootFont]", vkFont, kFont}),
              {"[SeriesIndex]", vkInteger, kNumericKinds},
              {"[Add Value]", vkFloat, kNumberOrFloat | kString},
              {"[Delete Value]", vkInteger, kNumericKinds},
              {"[ValueIndex]", vkInteger, kNumericKinds},
              {"[YValue]", vkFloat, kNumberOrFloat},
              {"[XValue]", vkFloat, kNumberOrFloat},
              kBackColor,
              {"[GradientStartColor]", vkColor, kNumericKinds},
              {"[GradientEndColor]", vkColor, kNumericKinds},
              kEnabled,
              kVisible};
    case otRepLabel:
      return {kCaption, kFontRow, kBackColor};
    case otRepMemo:
      return {kText, kFontRow, kBackColor};
    case otRepRichText:
      // The only own row; [Enabled] and [Visible] are added later as not offered.
      return {{"[RichText]", vkRepRichText, kRichKinds | KindBit(vkField)}};
    default:
      return {};
  }
}

struct TKindTable {
  std::vector<TPropertyEntry> Entries;
};

const std::array<TKindTable, kObjectTypeCount>& Tables() {
  // The lambda runs on the first call only; the language makes this static initialisation
  // thread-safe, and the tables stay for the life of the process.
  static const std::array<TKindTable, kObjectTypeCount> tables = [] {
    std::array<TKindTable, kObjectTypeCount> out;
    for (int k = 0; k < kObjectTypeCount; ++k) {
      const auto kind = static_cast<TObjectType>(k);
      auto& entries = out[k].Entries;
      auto add = [&](const TRow& r, uint8_t extra) {
        const QString name = QString::fromLatin1(r.Name);
        // The entry's flags merge the row's own, the caller's extra and the name rules. For
        // example, the chart's [Add Value] row has no flags of its own but gets pfTargetOnly.
        entries.push_back({name, r.Read, r.Write, uint8_t(r.Flags | extra | NameRuleFlags(kind, name))});
      };
      for (const TRow& r : OwnRows(kind)) add(r, 0);
      // [Enabled] and [Visible] work for every kind, offered or not.
      for (const TRow& r : {kEnabled, kVisible}) {
        bool present = false;
        // A linear scan by name; own rows are searched, and hidden rows are added only when
        // absent.
        for (const auto& e : entries) present = present || e.Name == QLatin1String(r.Name);
        if (!present) add(r, pfNotOffered);
      }
      // Geometry rows come last, after [Enabled] and [Visible], and take any numeric kind.
      if (HasGeometryProperties(kind))
        for (const char* n : {"[Left]", "[Top]", "[Width]", "[Height]"}) add(TRow{n, vkInteger, kNumericKinds}, 0);
    }
    return out;
  }();
  return tables;
}

// Each flag can veto independently. [Count] carries only pfNoTarget, so it is offered for source,
// comparison and load/save lists. A pfDesktop row is hidden for every use outside atNormal
// projects.
bool Offered(const TPropertyEntry& e, TPropertyUse use, TApplicationType projectType) {
  if (e.Flags & pfNotOffered) return false;
  if ((e.Flags & pfDesktop) && projectType != atNormal) return false;
  if ((e.Flags & pfSourceOnly) && use != puSource) return false;
  if ((e.Flags & pfTargetOnly) && use != puTarget) return false;
  if ((e.Flags & pfNoTarget) && use == puTarget) return false;
  if ((e.Flags & pfNoComparison) && use == puComparison) return false;
  return true;
}

}  // namespace

// Tab sheets, splitters and reports also have no OwnRows case, so they end up with only the hidden
// [Enabled] and [Visible].
bool HasGeometryProperties(TObjectType kind) {
  switch (kind) {
    case otTabSheet:
    case otSplitter:
    case otTimer:
    case otDBQuery:
    case otDBTable:
    case otReport:
      return false;
    default:
      return true;
  }
}

std::span<const TPropertyEntry> KindProperties(TObjectType kind) {
  // An out-of-range kind gives an empty span. Other spans point into the static table and stay
  // valid.
  if (kind >= kObjectTypeCount) return {};
  return Tables()[kind].Entries;
}

const TPropertyEntry* FindProperty(TObjectType kind, const QString& name) {
  // An empty name returns null at once, so the empty-named field placeholder can never be found.
  if (name.isEmpty()) return nullptr;
  for (const TPropertyEntry& e : KindProperties(kind))
    if (!(e.Flags & pfFieldNames) && e.Name == name) return &e;
  return nullptr;
}

void GetPropertyNames(TObjectType kind, TPropertyUse use, TApplicationType projectType, QStringList& names,
                      const TFieldNamesProvider& fieldNames) {
  // Appends to names without clearing it, in entry order.
  for (const TPropertyEntry& e : KindProperties(kind)) {
    if (e.Flags & pfFieldNames) {
      // The provider runs at the placeholder's position, which is first for data sets. It is
      // skipped for comparison lists or when no provider was given.
      if (use != puComparison && fieldNames) fieldNames(names);
      // A data set loads and saves its fields, nothing else.
      if (use == puLoadSave) return;
      continue;
    }
    if (Offered(e, use, projectType)) names.append(e.Name);
  }
}

}  // namespace ovaro

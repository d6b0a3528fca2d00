// The property names the designer offers per kind and use, written out by hand from the
// pick-list table, and the interpreter's side of the same registry.
#include <gtest/gtest.h>

#include "runtime/property_registry.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Name lists print joined with '|', so a failure shows each name.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QLatin1Char('|')).toStdString() << ']'; }

namespace ovaro {
namespace {

// The geometry names start with a comma, so they append directly to a list.
const QString kGeometry = QStringLiteral(",[Left],[Top],[Width],[Height]");

QStringList Split(const QString& joined) {
  // Empty text gives an empty list. QString::split on an empty string would give one empty
  // element.
  return joined.isEmpty() ? QStringList{} : joined.split(QLatin1Char(','));
}

QStringList Offered(TObjectType kind, TPropertyUse use, TApplicationType type = atNormal,
                    const TFieldNamesProvider& fields = {}) {
  QStringList names;
  GetPropertyNames(kind, use, type, names, fields);
  return names;
}

// One expected row: a kind's target, source and comparison lists, each joined with commas in
// order.
struct TOfferedRow {
  TObjectType kind;
  QString target, source, comparison;
};

// The kinds built so far, every list in full.
std::vector<TOfferedRow> BuiltKindRows() {
  const QString G = kGeometry;
  // The label's variables are offered as targets and for comparison. The source list adds the
  // conversion and arithmetic forms in labelSource.
  const QString labelVars = QStringLiteral(
      "[VariableString],[VariableInteger],[VariableFloat],[VariableDateTime],[VariableBoolean],[VariableColor]");
  const QString labelSource = QStringLiteral(
      "[VariableStringToInteger],[VariableStringToFloat],[VariableStringToDateTime],[VariableStringToBoolean],"
      "[VariableString + ],[VariableString Length],[VariableString LowerCase],[VariableString UpperCase],"
      "[VariableString Trim],[VariableIntegerToString],[VariableInteger + ],[VariableInteger - ],"
      "[VariableInteger * ],[VariableInteger / ],[VariableFloatToString],[VariableFloat + ],[VariableFloat - ],"
      "[VariableFloat * ],[VariableFloat / ],[VariableDateTimeToString],[VariableDateTimeToDateString],"
      "[VariableDateTimeToTimeString],[VariableBooleanToString],[VariableBoolean Not]");
  // Targets offer [Add Item] and [Add Value]. Sources replace these with [Count] and [ValueCount].
  // Comparison also drops [Font].
  const QString listTarget = QStringLiteral(
      "[Text],[SelectedIndex],[Value],[Items],[Values],[Add Item],[Add Value],[Font],[BackColor],[Enabled],[Visible]");
  const QString listSource = QStringLiteral(
      "[Text],[SelectedIndex],[Value],[Items],[Values],[Count],[ValueCount],[Font],[BackColor],[Enabled],[Visible]");
  const QString listComparison = QStringLiteral(
      "[Text],[SelectedIndex],[Value],[Items],[Values],[Count],[ValueCount],[BackColor],[Enabled],[Visible]");
  // Each Compare variant is its list without [Font], the same rule as elsewhere in these rows.
  const QString captionT = QStringLiteral("[Caption],[Font],[BackColor],[Enabled],[Visible]") + G;
  const QString captionTCompare = QStringLiteral("[Caption],[BackColor],[Enabled],[Visible]") + G;
  const QString t = QStringLiteral("[Font],[BackColor],[Enabled],[Visible]") + G;
  const QString tCompare = QStringLiteral("[BackColor],[Enabled],[Visible]") + G;
  const QString textT = QStringLiteral("[Text],[Font],[BackColor],[Enabled],[Visible]") + G;
  const QString textTCompare = QStringLiteral("[Text],[BackColor],[Enabled],[Visible]") + G;
  const QString toggle = QStringLiteral("[Caption],[Checked],[Enabled],[Visible]") + G;
  const QString scroll = QStringLiteral("[Position],[Max],[Min],[LargeChange],[SmallChange],[Enabled],[Visible]") + G;
  const QString track =
      QStringLiteral("[Position],[Max],[Min],[PageSize],[LineSize],[Frequency],[ThumbLength],[Enabled],[Visible]") + G;
  const QString progress = QStringLiteral("[Position],[Max],[Min],[Enabled],[Visible]") + G;
  const QString bevel = QStringLiteral("[Enabled],[Visible]") + G;
  // Tab sheets and splitters offer nothing. An image or rich text compares only on bevel's names,
  // without its content. A timer has no geometry.
  return {
      {otPanel, captionT, captionT, captionTCompare},
      {otGroupBox, captionT, captionT, captionTCompare},
      {otTabNotebook, t, t, tCompare},
      {otScrollBox, t, t, tCompare},
      {otTabSheet, "", "", ""},
      {otSplitter, "", "", ""},
      {otStandardButton, "[Caption],[Font],[Enabled],[Visible]" + G, "[Caption],[Font],[Enabled],[Visible]" + G,
       "[Caption],[Enabled],[Visible]" + G},
      {otImageButton, "[Caption],[Enabled],[Visible]" + G, "[Caption],[Enabled],[Visible]" + G,
       "[Caption],[Enabled],[Visible]" + G},
      {otSimpleText, "[Caption],[Font],[BackColor],[Enabled],[Visible]," + labelVars + G,
       "[Caption],[Font],[BackColor],[Enabled],[Visible]," + labelVars + "," + labelSource + G,
       "[Caption],[BackColor],[Enabled],[Visible]," + labelVars + G},
      {otImage, "[Image],[Enabled],[Visible]" + G, "[Image],[Enabled],[Visible]" + G, bevel},
      {otBevel, bevel, bevel, bevel},
      {otEdit, textT, textT, textTCompare},
      {otMaskEdit, textT, textT, textTCompare},
      {otCheckBox, toggle, toggle, toggle},
      {otRadioButton, toggle, toggle, toggle},
      {otListBox, listTarget + G, listSource + G, listComparison + G},
      {otComboBox, listTarget + G, listSource + G, listComparison + G},
      {otMemo, "[Text],[Add Line],[Font],[BackColor],[Enabled],[Visible]" + G,
       "[Text],[LineCount],[Font],[BackColor],[Enabled],[Visible]" + G,
       "[Text],[LineCount],[BackColor],[Enabled],[Visible]" + G},
      {otSpinEdit, "[Value],[Font],[BackColor],[Enabled],[Visible]" + G,
       "[Value],[AsString],[Font],[BackColor],[Enabled],[Visible]" + G, "[Value],[BackColor],[Enabled],[Visible]" + G},
      {otDateTimePicker, "[DateTime],[Font],[Enabled],[Visible]" + G,
       "[DateTime],[DateString],[TimeString],[DateTimeString],[FormatString],[Font],[Enabled],[Visible]" + G,
       "[DateTime],[Enabled],[Visible]" + G},
      {otRichText, "[RichText],[Enabled],[Visible]" + G, "[RichText],[Enabled],[Visible]" + G, bevel},
      {otTimer, "[Interval],[Enabled]", "[Interval],[Enabled]", "[Interval],[Enabled]"},
      {otScrollBar, scroll, scroll, scroll},
      {otTrackBar, track, track, track},
      {otProgressBar, progress, progress, progress},
      {otMonthCalendar, "[Date],[Enabled],[Visible]" + G, "[Date],[Enabled],[Visible]" + G,
       "[Date],[Enabled],[Visible]" + G},
      {otColorBox, "[Color],[Font],[Enabled],[Visible]" + G, "[Color],[Font],[Enabled],[Visible]" + G,
       "[Color],[Enabled],[Visible]" + G},
  };
}

TEST(PropertyRegistryTest, OfferedNamesOfTheBuiltKindsMatchThePickListTable) {
  for (const TOfferedRow& row : BuiltKindRows()) {
    // Every built kind must give the same three lists for desktop and web stand-alone projects.
    for (TApplicationType type : {atNormal, atWebStandAlone}) {
      EXPECT_EQ(Offered(row.kind, puTarget, type).join(','), row.target) << "kind " << int(row.kind) << " target";
      EXPECT_EQ(Offered(row.kind, puSource, type).join(','), row.source) << "kind " << int(row.kind) << " source";
      EXPECT_EQ(Offered(row.kind, puComparison, type).join(','), row.comparison)
          << "kind " << int(row.kind) << " comparison";
    }
  }
}

TEST(PropertyRegistryTest, EveryOfferedNameIsOneTheInterpreterAccepts) {
  // All kind indices from 0 to kObjectTypeCount - 1 are covered, in every use including load/save,
  // not only the kinds in the table.
  for (int k = 0; k < kObjectTypeCount; ++k) {
    const auto kind = static_cast<TObjectType>(k);
    for (TApplicationType type : {atNormal, atWebStandAlone}) {
      for (TPropertyUse use : {puTarget, puSource, puComparison, puLoadSave}) {
        for (const QString& name : Offered(kind, use, type)) {
          // FindProperty is the interpreter's lookup. Each offered name must resolve there to an
          // entry.
          const TPropertyEntry* e = FindProperty(kind, name);
          ASSERT_NE(e, nullptr) << "kind " << k << " " << name.toStdString();
          // A name offered as a target must take at least one kind of value.
          if (use == puTarget) {
            EXPECT_FALSE(e->ReadOnly()) << "kind " << k << " " << name.toStdString();
          }
        }
      }
    }
  }
}

TEST(PropertyRegistryTest, CommonPropertiesAreAcceptedEvenWhereNotOffered) {
  // [Visible] resolves for these kinds and writes booleans only, while [Left] does not resolve. A
  // timer accepts [Visible] yet does not offer it.
  for (TObjectType kind : {otTimer, otTabSheet, otSplitter, otReport}) {
    ASSERT_NE(FindProperty(kind, "[Visible]"), nullptr) << int(kind);
    EXPECT_EQ(FindProperty(kind, "[Visible]")->WriteKinds, KindBit(vkBoolean));
    EXPECT_EQ(FindProperty(kind, "[Left]"), nullptr) << int(kind);
  }
  EXPECT_FALSE(Offered(otTimer, puTarget).contains("[Visible]"));
  ASSERT_NE(FindProperty(otEdit, "[Width]"), nullptr);
  // [Width] takes any of the kinds in kNumericKinds.
  EXPECT_EQ(FindProperty(otEdit, "[Width]")->WriteKinds, kNumericKinds);
  EXPECT_EQ(FindProperty(otEdit, "[width]"), nullptr);  // names are exact
  EXPECT_EQ(FindProperty(otEdit, "[Caption]"), nullptr);
  EXPECT_EQ(FindProperty(otEdit, ""), nullptr);
  EXPECT_TRUE(FindProperty(otSpinEdit, "[AsString]")->ReadOnly());
  // Accepts works by kind: a date is taken by an integer variable, a float is refused by a colour
  // variable, a field is taken by an image, and an integer is refused by an edit's text.
  EXPECT_TRUE(FindProperty(otSimpleText, "[VariableInteger]")->Accepts(vkDate));
  EXPECT_FALSE(FindProperty(otSimpleText, "[VariableColor]")->Accepts(vkFloat));
  EXPECT_TRUE(FindProperty(otImage, "[Image]")->Accepts(vkField));
  EXPECT_FALSE(FindProperty(otEdit, "[Text]")->Accepts(vkInteger));
}

TEST(PropertyRegistryTest, DataSetsOfferTheirFieldsExceptForComparison) {
  int asked = 0;
  // asked counts the calls to the provider, so the test can show when fields are fetched.
  const TFieldNamesProvider fields = [&](QStringList& names) {
    ++asked;
    names << "ID" << "NAME";
  };
  const QString counts = "[RecordCount],[IsFirstRecord],[IsLastRecord],[IsActive]";
  // Field names come first, then the data set's own names. Targets omit the read-only counts, and
  // comparison omits the fields.
  EXPECT_EQ(Offered(otDBQuery, puTarget, atNormal, fields), Split("ID,NAME,[SQL]"));
  EXPECT_EQ(Offered(otDBQuery, puSource, atNormal, fields), Split("ID,NAME," + counts + ",[SQL]"));
  EXPECT_EQ(Offered(otDBQuery, puComparison, atNormal, fields), Split(counts + ",[SQL]"));
  // Load/save offers only the fields.
  EXPECT_EQ(Offered(otDBQuery, puLoadSave, atNormal, fields), Split("ID,NAME"));
  EXPECT_EQ(Offered(otDBTable, puSource, atWebStandAlone, fields), Split("ID,NAME," + counts + ",[Filter]"));
  // There is one call for each of the four non-comparison lists above.
  EXPECT_EQ(asked, 4);  // never for comparison
  EXPECT_EQ(FindProperty(otDBQuery, "[Filter]"), nullptr);
  EXPECT_EQ(FindProperty(otDBTable, "[SQL]"), nullptr);
}

TEST(PropertyRegistryTest, DesktopOnlyEntriesAndTheRichTextComparisonRule) {
  // On the desktop the grid's target list adds [ReadOnly] and [Font]. The web list omits them.
  EXPECT_EQ(Offered(otDBGrid, puTarget, atNormal),
            Split("[ReadOnly],[Font],[FixedColor],[BackColor],[Enabled],[Visible]" + kGeometry));
  EXPECT_EQ(Offered(otDBGrid, puTarget, atWebStandAlone),
            Split("[FixedColor],[BackColor],[Enabled],[Visible]" + kGeometry));
  // A data-aware rich text compares on [RichText], while a plain rich text does not.
  EXPECT_EQ(Offered(otDBRichText, puComparison),
            Split("[RichText],[ReadOnly],[BackColor],[Enabled],[Visible]" + kGeometry));
  EXPECT_FALSE(Offered(otRichText, puComparison).contains("[RichText]"));
  EXPECT_EQ(Offered(otDBChart, puComparison, atWebStandAlone),
            Split("[Title],[Foot],[SeriesIndex],[ValueIndex],[YValue],[XValue],[BackColor],[GradientStartColor],"
                  "[GradientEndColor],[Enabled],[Visible]" +
                  kGeometry));
  EXPECT_EQ(Offered(otRepRichText, puTarget), Split("[RichText]" + kGeometry));
  EXPECT_TRUE(Offered(otReport, puSource).isEmpty());
}

TEST(PropertyRegistryTest, NamesAreAppendedNeverCleared) {
  QStringList names{"kept"};
  // The existing "kept" stays first, and the timer's names follow it.
  GetPropertyNames(otTimer, puTarget, atNormal, names);
  EXPECT_EQ(names, Split("kept,[Interval],[Enabled]"));
}

}  // namespace
}  // namespace ovaro

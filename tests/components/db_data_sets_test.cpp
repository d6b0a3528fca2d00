// The table and query kinds: their payloads and field-definition records, and opening,
// building and executing their statements on real SQLite files and a real PostgreSQL.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include "components/inputs/check_box.h"
#include "components/inputs/combo_box.h"
#include "components/inputs/date_time_picker.h"
#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/inputs/edit.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/radio_button.h"
#include "components/inputs/spin_edit.h"
#include "components/inputs/timer.h"
#include "data/kv_db_connection.h"
#include "model/primitives.h"
#include "platform/error_report.h"
#include "payload_test_support.h"
#include "support/pg_test_server.h"
#include "support/scripted_ui.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::Load;
using test::Save;

// --- records and payloads ---------------------------------------------------------------

TTableField SampleTableField() {
  // Every member holds a distinct non-empty value, so a write followed by a read catches any slot
  // that is dropped or swapped.
  return {"CustName", ftString, 40, "cust_id", "Customers", "id", "name"};
}

// Two plus terms and one minus term, with the empty text in a different position of each
// three-text term, so an empty string is tried in every slot.
TTableCalField SampleCalField() {
  return {"Net", ftCurrency, 0, {{"2", "Price", ""}, {"", "Qty", "4"}}, {{"", "Discount", ""}}};
}

// Every member is moved off its default (the lock type, for one, differs from the optimistic
// default), so this payload differs from the default one in each part.
TDBTableSettings OddTable() {
  TDBTableSettings s;
  s.FieldFormats = {{"price", "#,##0.00"}, {"when", "dd/mm/yyyy"}};
  s.LockType = ltReadOnly;
  s.CalFields = {SampleCalField()};
  s.DatabaseName = "Shop";
  s.Filter = "price > 2";
  s.Filtered = true;
  s.IndexFieldNames = "name;id";
  s.IndexName = "ix_name";
  s.MasterFields = "cust_id";
  s.TableName = "orders";
  s.MasterSource = "Customers";
  s.Fields = {SampleTableField()};
  return s;
}

// The second calculated field has no terms at all, so empty term lists are written and read as
// well; one parameter reads an edit and one reads a field of a data set.
TDBQuerySettings OddQuery() {
  TDBQuerySettings s;
  s.FieldFormats = {{"PRICE", "0.0;(0.0);zero"}};
  s.LockType = ltBatchOptimistic;
  s.CalFields = {SampleCalField(), {"Empty", ftFloat, 0, {}, {}}};
  s.Params = {{":ID", "Edit1", ""}, {":Cust", "Customers", "id"}};
  s.DatabaseName = "Shop";
  s.SQL = "select * from t where id=:ID";
  s.Fields = {SampleTableField()};
  return s;
}

// Each entry gives a factory for a fresh kind and a payload built from settings with that kind's
// codes; by the test's name, both the default payload and this one must come back byte-for-byte
// after a read and a write.
TEST(DBDataSets, DefaultAndNonDefaultPayloadsRoundTripByteForByte) {
  test::ExpectPayloadRoundTrips({
      {"table", [] { return std::make_unique<TKvDBTable>(); }, [] { return test::PayloadOf(OddTable(), kDBTableCodes); }},
      {"query", [] { return std::make_unique<TKvDBQuery>(); }, [] { return test::PayloadOf(OddQuery(), kDBQueryCodes); }},
  });
}

// A freshly built kind holds default settings, its data set starts closed with the optimistic
// lock, and its data source points at that kind's own data set.
TEST(DBDataSets, NewKindsStartWithTheStoredDefaults) {
  TKvDBTable table;
  EXPECT_EQ(table.Settings, TDBTableSettings());
  EXPECT_EQ(table.Table()->LockType(), ltOptimistic);
  EXPECT_FALSE(table.Table()->Active());
  EXPECT_EQ(table.DataSource()->DataSet(), table.Table());
  TKvDBQuery query;
  EXPECT_EQ(query.Settings, TDBQuerySettings());
  EXPECT_EQ(query.DataSource()->DataSet(), query.Query());
}

// Strings as the stream primitive writes them: an int32 count of UTF-16 units, then the
// units.
void Str(TMemoryStream& s, const char* text) { PutString(s, QString::fromUtf8(text)); }

// Writes a lookup-field record in the order the reader expects: record version, name, one-byte
// type, int32 size, then four texts; version and type are parameters so a test can inject a bad
// version or a type no file holds.
void HandTableField(TMemoryStream& s, int32_t version = 0, uint8_t type = ftInteger) {
  s.WriteI32(version);
  Str(s, "Total");
  s.WriteU8(type);
  s.WriteI32(12);
  Str(s, "k");
  Str(s, "Lookup1");
  Str(s, "lk");
  Str(s, "res");
}

// Calculated-field record: version, name, type byte, size, then the plus-term count with three
// texts per term, then the minus-term count with its terms; read back, the plus terms come out as
// {"1","a","1"} and {"3","b",""}.
void HandCalField(TMemoryStream& s, int32_t version = 0) {
  s.WriteI32(version);
  Str(s, "Calc");
  s.WriteU8(ftFloat);
  s.WriteI32(8);
  s.WriteI32(2);  // plus terms
  Str(s, "1");
  Str(s, "a");
  Str(s, "1");
  Str(s, "3");
  Str(s, "b");
  Str(s, "");
  s.WriteI32(1);  // minus terms
  Str(s, "");
  Str(s, "c");
  Str(s, "2");
}

// Table payload order: version, format count and pairs, lock byte, calculated fields, database
// name, active byte, filter, filtered byte, index field names, index name, master fields, table
// name, master source, lookup fields.
QByteArray HandTablePayload(int32_t fieldVersion = 0, int32_t calVersion = 0, uint8_t fieldType = ftInteger,
                            uint8_t active = 1) {
  TMemoryStream s;
  // Payload version 0; RecordFailuresReportOnce overwrites byte 0 of this buffer to make the
  // payload version unreadable.
  s.WriteI32(0);
  s.WriteI32(1);  // formats
  Str(s, "Price");
  Str(s, "#,##0.00");
  s.WriteU8(ltPessimistic);
  s.WriteI32(1);  // calculated fields
  HandCalField(s, calVersion);
  Str(s, "Shop");
  // The active byte is a parameter because saving writes the live table's state, not this byte.
  s.WriteU8(active);
  Str(s, "name = 'x'");
  s.WriteU8(1);
  Str(s, "name");
  Str(s, "ix");
  Str(s, "cid");
  Str(s, "orders");
  Str(s, "Customers");
  s.WriteI32(1);  // lookup fields
  HandTableField(s, fieldVersion, fieldType);
  return s.Data();
}

// Query payload: no filter or index slots, but a parameter list of three texts each between the
// calculated fields and the database name; its active byte is 0, so a closed query saves these
// exact bytes again.
QByteArray HandQueryPayload() {
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(0);  // formats
  s.WriteU8(ltReadOnly);
  s.WriteI32(0);  // calculated fields
  s.WriteI32(2);  // parameters
  Str(s, ":ID");
  Str(s, "Edit1");
  Str(s, "");
  Str(s, ":C");
  Str(s, "Table1");
  Str(s, "cid");
  Str(s, "Remote");
  s.WriteU8(0);
  Str(s, "select * from t where id=:ID");
  s.WriteI32(1);
  HandTableField(s);
  return s.Data();
}

// Reading a hand-written table payload fills Settings and the live table alike, and must raise no
// message box.
TEST(DBDataSets, HandWrittenTablePayload) {
  test::ScopedScriptedUi ui;
  const QByteArray bytes = HandTablePayload();
  TKvDBTable t;
  ASSERT_TRUE(Load(t, bytes));
  EXPECT_EQ(t.Settings.FieldFormats, (std::vector<TFieldFormat>{{"Price", "#,##0.00"}}));
  EXPECT_EQ(t.Table()->LockType(), ltPessimistic);
  ASSERT_EQ(t.Settings.CalFields.size(), 1u);
  const TTableCalField& cal = t.Settings.CalFields[0];
  EXPECT_EQ(cal.FieldName, "Calc");
  EXPECT_EQ(cal.FieldType, ftFloat);
  EXPECT_EQ(cal.FieldSize, 8);
  EXPECT_EQ(cal.PlusFields, (std::vector<TCalFieldParam>{{"1", "a", "1"}, {"3", "b", ""}}));
  EXPECT_EQ(cal.MinusFields, (std::vector<TCalFieldParam>{{"", "c", "2"}}));
  EXPECT_EQ(t.Settings.DatabaseName, "Shop");
  EXPECT_TRUE(t.Settings.Active);
  EXPECT_FALSE(t.Table()->Active()) << "reading never opens";
  EXPECT_EQ(t.Table()->Filter(), "name = 'x'");
  EXPECT_TRUE(t.Table()->Filtered());
  EXPECT_EQ(t.Table()->IndexFieldNames(), "name");
  EXPECT_EQ(t.Table()->IndexName(), "ix");
  EXPECT_EQ(t.Table()->MasterFields(), "cid");
  EXPECT_EQ(t.Table()->TableName(), "orders");
  EXPECT_EQ(t.Settings.MasterSource, "Customers");
  ASSERT_EQ(t.Settings.Fields.size(), 1u);
  EXPECT_EQ(t.Settings.Fields[0], (TTableField{"Total", ftInteger, 12, "k", "Lookup1", "lk", "res"}));
  EXPECT_TRUE(ui.requests().empty());

  // Active is written from the live table: closed, it goes out as 0 whatever was read.
  EXPECT_EQ(Save(t), HandTablePayload(0, 0, ftInteger, 0));
}

// The query stays closed after reading, so the stored inactive state is what gets written and the
// bytes match exactly.
TEST(DBDataSets, HandWrittenQueryPayload) {
  TKvDBQuery q;
  ASSERT_TRUE(Load(q, HandQueryPayload()));
  EXPECT_TRUE(q.Settings.FieldFormats.empty());
  EXPECT_EQ(q.Query()->LockType(), ltReadOnly);
  EXPECT_EQ(q.Settings.Params, (std::vector<TSQLParam>{{":ID", "Edit1", ""}, {":C", "Table1", "cid"}}));
  EXPECT_EQ(q.Settings.DatabaseName, "Remote");
  EXPECT_FALSE(q.Settings.Active);
  EXPECT_EQ(q.Settings.SQL, "select * from t where id=:ID");
  EXPECT_TRUE(q.SentSql().isEmpty()) << "the statement is only built when the query is opened";
  EXPECT_EQ(q.Settings.Fields.size(), 1u);
  EXPECT_EQ(Save(q), HandQueryPayload());
}

// The second read leaves no trace of the first: its two calculated fields and its formats are
// gone, not appended to.
TEST(DBDataSets, ReadingReplacesTheListsOfAnEarlierRead) {
  TKvDBQuery q;
  ASSERT_TRUE(Load(q, test::PayloadOf(OddQuery(), kDBQueryCodes)));
  ASSERT_EQ(q.Settings.CalFields.size(), 2u);
  ASSERT_TRUE(Load(q, HandQueryPayload()));
  EXPECT_TRUE(q.Settings.FieldFormats.empty());
  EXPECT_TRUE(q.Settings.CalFields.empty());
  EXPECT_EQ(q.Settings.Params.size(), 2u);
  EXPECT_EQ(q.Settings.Fields.size(), 1u);
}

// The data set itself throws on this text, yet the kind reads it into Settings and writes it back
// unchanged.
TEST(DBDataSets, FilterTheDataSetRefusesIsKeptAsStored) {
  const QString broken = "((name = 'x'";
  EXPECT_THROW(TDataSet().SetFilter(broken), EDatabaseError);
  TDBTableSettings s;
  s.Filter = broken;
  s.Filtered = true;
  TKvDBTable t;
  ASSERT_TRUE(Load(t, test::PayloadOf(s, kDBTableCodes)));
  EXPECT_EQ(Save(t), test::PayloadOf(s, kDBTableCodes));
}

// A record's own version, a field type no file holds and a payload version each end the
// read with exactly one box, and nothing after the bad spot is applied.
TEST(DBDataSets, RecordFailuresReportOnce) {
  // Desktop mode, so failures are shown as boxes; in Web mode the tests further down see none.
  test::ScopedMode mode(test::ScopedMode::Desktop);
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
    QString title;
  };
  // The same payload with its first byte changed, so the payload version no longer reads as 0.
  QByteArray payloadV1 = HandTablePayload();
  payloadV1[0] = 1;
  const QString dataError = QString::fromLatin1(kDataVersionErrorText);
  // Version faults carry the data-version text under "Data Error"; a field type no file holds and
  // a payload cut at 60 bytes carry an error code under "Error".
  const Case cases[] = {
      {"lookup field version 1", HandTablePayload(1), dataError, "Data Error"},
      {"calculated field version 1", HandTablePayload(0, 1), dataError, "Data Error"},
      {"payload version 1", payloadV1, dataError, "Data Error"},
      {"field type 52", HandTablePayload(0, 0, 52), "(Error Code: ", "Error"},
      {"cut short", HandTablePayload().left(60), "(Error Code: ", "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TKvDBTable t;
    EXPECT_FALSE(Load(t, c.bytes));
    const auto boxes = ui.requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(c.text)) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].title, c.title);
    // Lookup fields come last in the payload, and none of these cases gets a record through, so
    // the list stays empty.
    EXPECT_TRUE(t.Settings.Fields.empty());
  }
}

// Every cut of a full payload is refused with exactly one box, and a count far past the
// data allocates nothing.
TEST(DBDataSets, CutOrSwollenPayloadsFailCleanly) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  const QByteArray table = test::PayloadOf(OddTable(), kDBTableCodes);
  const QByteArray query = test::PayloadOf(OddQuery(), kDBQueryCodes);
  // One loop covers both payloads: cuts below table.size() are prefixes of the table payload, the
  // rest are prefixes of the query payload at cut - table.size(); with a 100-byte table payload,
  // cut 103 gives the first 3 query bytes. The full length is never tried, so every stream is
  // short.
  for (int cut = 0; cut < table.size() + query.size(); ++cut) {
    const bool isTable = cut < table.size();
    SCOPED_TRACE((isTable ? "table cut at " : "query cut at ") + std::to_string(cut));
    test::ScopedScriptedUi ui;
    std::unique_ptr<TKvComponent> c;
    if (isTable)
      c = std::make_unique<TKvDBTable>();
    else
      c = std::make_unique<TKvDBQuery>();
    TMemoryStream s(isTable ? table.left(cut) : query.left(cut - table.size()));
    EXPECT_FALSE(c->LoadFromStream(&s));
    EXPECT_EQ(ui.requests().size(), 1u);
  }
  QByteArray swollen = table;
  // Bytes 4 to 7 follow the int32 payload version, so by the payload layout they hold the format
  // count; the read must fail with one box carrying the format list's code rather than reserving
  // room for that many entries.
  swollen.replace(4, 4, QByteArray::fromHex("ffffff7f"));  // the format count
  test::ScopedScriptedUi ui;
  TKvDBTable t;
  EXPECT_FALSE(Load(t, swollen));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.contains("/4062)")) << ui.requests()[0].text.toStdString();
}

// Each record reader and writer reports with a code of its own, so a box tells which record
// failed.
TEST(DBDataSets, RecordCodesNameTheRecord) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  struct Case {
    const char* name;
    std::function<bool(TStream*)> read;
    QString code;
  };
  const Case cases[] = {
      {"lookup field", [](TStream* s) { TTableField f; return ReadTableField(s, f); }, "/4114)"},
      {"calculated field", [](TStream* s) { TTableCalField f; return ReadTableCalField(s, f); }, "/4132)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    // A version word followed by a name length the eight bytes cannot supply.
    TMemoryStream s(QByteArray::fromHex("00000000ffffff7f"));  // a string longer than the data
    EXPECT_FALSE(c.read(&s));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.contains(c.code)) << ui.requests()[0].text.toStdString();
  }
  test::ScopedScriptedUi ui;
  TMemoryStream out;
  EXPECT_TRUE(WriteTableField(&out, SampleTableField()));
  EXPECT_TRUE(WriteTableCalField(&out, SampleCalField()));
  // A null stream makes the writer fail with one box carrying the lookup-field writer's code; the
  // two good writes before it raise nothing.
  EXPECT_FALSE(WriteTableField(nullptr, SampleTableField()));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.contains("/4113)"));
  // Rewound, the same stream reads both records back in the order they were written.
  out.Seek(0);
  TTableField f;
  TTableCalField cal;
  ASSERT_TRUE(ReadTableField(&out, f));
  ASSERT_TRUE(ReadTableCalField(&out, cal));
  EXPECT_EQ(f, SampleTableField());
  EXPECT_EQ(cal, SampleCalField());
}

// Registered data-set kinds come out as fixed 24x24 icon panels that show only in the designer and
// display the stock picture they are given.
TEST(DBDataSets, KindsComeFromTheRegistryAsDesignOnlyIcons) {
  // Must run before FindKindHandler, which looks the kinds up in the registry.
  RegisterComponentKinds();
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(Qt::blue);
  for (TObjectType kind : {otDBQuery, otDBTable}) {
    SCOPED_TRACE(int(kind));
    for (bool designer : {true, false}) {
      test::ScopedMode mode(designer ? test::ScopedMode::Designer : test::ScopedMode::Desktop);
      QWidget host;
      host.resize(100, 100);
      auto object = NewKvObject();
      object->ObjectType = kind;
      object->ObjectControl = FindKindHandler(kind)->Create(*object, nullptr, nullptr);
      auto* w = dynamic_cast<TKvWidgetComponent*>(object->ObjectControl.get());
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->Kind(), kind);
      EXPECT_EQ(w->Widget()->size(), QSize(24, 24));
      EXPECT_EQ(w->Widget()->minimumSize(), QSize(24, 24));
      EXPECT_EQ(w->Widget()->maximumSize(), QSize(24, 24));
      w->SetStockPicture(icon);
      // Parented to a shown host, so isVisible reflects the widget's own rule: in desktop mode it
      // stays hidden even after setVisible(true).
      w->Widget()->setParent(&host);
      w->Widget()->setVisible(true);
      host.show();
      EXPECT_EQ(w->Widget()->isVisible(), designer);
      auto* panel = dynamic_cast<TTimerPanel*>(w->Widget());
      ASSERT_NE(panel, nullptr);
      // The centre pixel of the 16x16 icon must come through as its fill colour.
      EXPECT_EQ(panel->Image()->pixmap().toImage().pixelColor(8, 8), QColor(Qt::blue));
      host.hide();
    }
  }
}

// --- parameter values from form objects ---------------------------------------------------

// The objects of a form, found by name as the runtime form finds them.
class TTestForm {
 public:
  // Builds an object with the given kind and name, links the component back to it through
  // KvObject, and hands ownership to the object; the returned pointer lives as long as the form.
  template <class C>
  C* Add(TObjectType type, const QString& name) {
    auto object = NewKvObject();
    object->ObjectType = type;
    object->ObjectName = name;
    auto component = std::make_unique<C>(type);
    C* raw = component.get();
    component->KvObject = object.get();
    object->ObjectControl = std::move(component);
    objects_.push_back(std::move(object));
    return raw;
  }

  TKvEdit* AddEdit(const QString& name, const QString& text) {
    auto* e = Add<TKvEdit>(otEdit, name);
    e->Edit()->setText(text);
    return e;
  }

  // Scans the objects in insertion order and takes the first name that matches, or null for an
  // unknown name; the lambda holds this, so it must not outlive the form.
  TObjectFinder Finder() {
    return [this](const QString& name) -> TKvObject* {
      for (auto& o : objects_)
        if (o->ObjectName == name) return o.get();
      return nullptr;
    };
  }

 private:
  // Owns every object and, through it, each component.
  std::vector<std::unique_ptr<TKvObject>> objects_;
};

// SQLParamValueText reads every control kind the form can hold; one case per kind, with the value
// lists set up to show when they win over the shown text.
TEST(DBDataSets, ValueTextOfEachControlKind) {
  test::ScopedScriptedUi ui;
  TTestForm form;
  form.AddEdit("Edit1", "5");
  form.Add<TKvMaskEdit>(otMaskEdit, "Mask1")->Edit()->setText("AB-12");
  auto* checkedEmpty = form.Add<TKvCheckBox>(otCheckBox, "Check1");
  // With its checked value cleared, a checked box gives "true"; row 6 of the shop table is named
  // 'true' for the same reason.
  checkedEmpty->Settings.CheckedValue.clear();
  checkedEmpty->Box()->setChecked(true);
  auto* uncheckedEmpty = form.Add<TKvCheckBox>(otCheckBox, "Check2");
  uncheckedEmpty->Settings.UncheckedValue.clear();
  auto* checkedValue = form.Add<TKvCheckBox>(otCheckBox, "Check3");
  checkedValue->Settings.CheckedValue = "Y";
  checkedValue->Box()->setChecked(true);
  auto* radio = form.Add<TKvRadioButton>(otRadioButton, "Radio1");
  radio->Settings.UncheckedValue = "off";
  auto* list = form.Add<TKvListBox>(otListBox, "List1");
  list->List()->addItems({"one", "two", "three"});
  // Row 2 lies past the two values, so the item text "three" is used instead.
  list->Settings.Lists.Values = {"1", "2"};
  list->List()->setCurrentRow(2);
  auto* list2 = form.Add<TKvListBox>(otListBox, "List2");
  list2->List()->addItems({"one", "two", "three"});
  list2->Settings.Lists.Values = {"1", "2"};
  // Row 1 is inside the value list, so it maps to the second value, "2".
  list2->List()->setCurrentRow(1);
  auto* emptyList = form.Add<TKvListBox>(otListBox, "List3");
  // No items and no selection give an empty text, not a failure.
  emptyList->Settings.Lists.Values = {"1"};
  auto* combo = form.Add<TKvComboBox>(otComboBox, "Combo1");
  combo->Combo()->addItems({"red", "green"});
  // Index 1 lies past the one value, so the combo gives its item text "green".
  combo->Settings.Lists.Values = {"r"};
  combo->Combo()->setCurrentIndex(1);
  form.Add<TKvMemo>(otMemo, "Memo1")->Memo()->setPlainText("a\nb\nc");
  auto* spin = form.Add<TKvSpinEdit>(otSpinEdit, "Spin1");
  spin->Spin()->setRange(-100, 100);
  spin->Spin()->setValue(-42);
  // 2024-03-05 13:45:10 is day 45356 and 0.5730324... of a day.
  const QDateTime moment(QDate(2024, 3, 5), QTime(13, 45, 10));
  struct Picker {
    const char* name;
    TDateTimeKind kind;
    const char* valueFormat;
  };
  // Four pickers hold the same moment: no format gives the date or the time by kind, "FLOAT" gives
  // the day number, and any other format is applied as written.
  for (const Picker& p : {Picker{"Date1", dtkDate, ""}, Picker{"Time1", dtkTime, ""}, Picker{"Float1", dtkDate, "FLOAT"},
                          Picker{"Iso1", dtkDate, "yyyy-mm-dd hh:nn"}}) {
    auto* picker = form.Add<TKvDateTimePicker>(otDateTimePicker, p.name);
    picker->Settings.Kind = p.kind;
    picker->Settings.ValueFormat = QString::fromUtf8(p.valueFormat);
    picker->Edit()->setDateTime(moment);
  }
  // Formatted with 15 significant digits; only the prefix is checked because the fraction runs on.
  const QString floatText = QString::number(QDateTimeToDateTime(moment), 'g', 15);
  ASSERT_TRUE(floatText.startsWith("45356.573"));

  const std::pair<const char*, QString> cases[] = {
      {"Edit1", "5"},          {"Mask1", "AB-12"},        {"Check1", "true"},     {"Check2", "false"},
      {"Check3", "Y"},         {"Radio1", "off"},         {"List1", "three"},     {"List2", "2"},
      {"List3", ""},           {"Combo1", "green"},       {"Memo1", "a\r\nb\r\nc"}, {"Spin1", "-42"},
      {"Date1", "05/03/2024"}, {"Time1", "13:45:10"},     {"Float1", floatText},  {"Iso1", "2024-03-05 13:45"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    // Preset so that a call reporting success without writing a value would show.
    QString value = "unset";
    EXPECT_TRUE(SQLParamValueText(form.Finder(), {":P", name, ""}, 1, &value));
    EXPECT_EQ(value, expected);
  }
  // None of these kinds raises a message while giving its value.
  EXPECT_TRUE(ui.requests().empty());
}

// --- opening, statements and messages on real databases ------------------------------------

enum TBackend { kSqlite, kPostgres };

// A shop database with t(id, name, PRICE) and keep(k), reached through a live project
// connection named "Shop", and a second plain connection that checks what is left.
class TShopDb {
 public:
  // A UUID names the checking connection, so fixtures never share an entry in Qt's connection
  // list. PRICE is quoted on PostgreSQL to keep it upper case, since unquoted names are folded to
  // lower case there, and the format test looks the field up as "PRICE".
  explicit TShopDb(TBackend backend) : checker_(QUuid::createUuid().toString()) {
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Shop";
    QSqlDatabase db;
    QString priceType;
    if (backend == kSqlite) {
      const QString file = dir_.filePath("shop.db");
      db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file);
      db.open();
      // The SQLite file is reached through the dctAccess type with its path as the connection
      // string.
      connection->Settings.DBConnectionType = dctAccess;
      connection->Settings.DBConnectionString = file;
      priceType = "PRICE REAL";
    } else {
      const QString database = test::CreatePgTestDatabase("kinds");
      db = test::OpenPgTestDatabase(checker_, database);
      connection->Settings.DBConnectionType = dctString;
      connection->Settings.DBConnectionString = test::PgTestConnectionString(database);
      priceType = "\"PRICE\" double precision";
    }
    EXPECT_TRUE(db.isOpen());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("create table t (id integer primary key, name varchar(40), " + priceType + ")"))
        << q.lastError().text().toStdString();
    // Six rows; ordered by name they run five, four, one, true, three, two, so "name DESC, id"
    // yields ids 2, 6, 3, 1, 4, 5.
    EXPECT_TRUE(q.exec("insert into t values (1, 'one', 1.5), (2, 'two', 2.25), (3, 'three', 3), "
                       "(4, 'four', 4), (5, 'five', 5), (6, 'true', 6)"))
        << q.lastError().text().toStdString();
    // The table "keep" is read only to prove that no statement dropped it or read from it.
    EXPECT_TRUE(q.exec("create table keep (k integer)"));
    EXPECT_TRUE(q.exec("insert into keep values (1)"));
    // The pointer is kept before ownership moves into the global connection list, where data sets
    // look "Shop" up by name.
    Connection = connection.get();
    DBConnections().push_back(std::move(connection));
  }

  // Drops the project connection by pointer first, then closes and removes the checking
  // connection; passing false to database() looks it up without opening it again.
  ~TShopDb() {
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == Connection; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
  }

  // Rows of a table as another connection sees them; -1 when the table is gone.
  int Count(const QString& table) {
    QSqlQuery q(QSqlDatabase::database(checker_, false));
    // A dropped table makes exec fail, and that is reported as -1 rather than as zero rows.
    if (!q.exec("select count(*) from " + table) || !q.next()) return -1;
    return q.value(0).toInt();
  }

  // Runs a statement on the checking connection; false when the database refuses it.
  bool Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(checker_, false));
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
  }

  QString NameOf(int id) {
    QSqlQuery q(QSqlDatabase::database(checker_, false));
    // The id is bound, so this check builds no SQL of its own from the value.
    q.prepare("select name from t where id=?");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return "<none>";
    return q.value(0).toString();
  }

  // Borrowed; the global connection list owns the object until the destructor erases it.
  TKvDBConnection* Connection = nullptr;

 private:
  // Declared before checker_ and destroyed after the destructor body, so the SQLite file outlives
  // the connections that use it.
  QTemporaryDir dir_;
  QString checker_;
};

// A closed data set gives an empty list, so a failed open and an open with no rows both compare
// equal to {}.
std::vector<int> Ids(TDataSet* ds) {
  std::vector<int> ids;
  if (!ds->Active()) return ids;
  for (int row = 0; row < ds->RecordCount(); ++row) ids.push_back(ds->ValueAt(row, "id").toInt());
  return ids;
}

class DBDataSetsOnDatabase : public ::testing::TestWithParam<TBackend> {
 protected:
  // The project connection is opened before each test; the tests that follow need it connected
  // unless they close it themselves.
  void SetUp() override {
    db_ = std::make_unique<TShopDb>(GetParam());
    ASSERT_TRUE(db_->Connection->DoOpen(1));
  }
  // The form's data sets are destroyed before the connection they run on.
  void TearDown() override {
    form_.reset();
    db_.reset();
  }

  TTestForm& Form() { return *form_; }

  TKvDBQuery* AddQuery(const QString& sql, std::vector<TSQLParam> params, const QString& name = "Query1") {
    auto* q = form_->Add<TKvDBQuery>(otDBQuery, name);
    q->Settings.DatabaseName = "Shop";
    q->Settings.SQL = sql;
    q->Settings.Params = std::move(params);
    return q;
  }

  // The table name goes into both Settings and the live table, because opening reads the live one.
  TKvDBTable* AddTable(const QString& table, const QString& name = "Table1") {
    auto* t = form_->Add<TKvDBTable>(otDBTable, name);
    t->Settings.DatabaseName = "Shop";
    t->Settings.TableName = table;
    t->Table()->SetTableName(table);
    return t;
  }

  void ExpectTablesIntact() {
    EXPECT_EQ(db_->Count("t"), 6);
    EXPECT_EQ(db_->Count("keep"), 1);
  }

  // Declared first, so desktop mode is kept until db_ and form_ have gone.
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  std::unique_ptr<TShopDb> db_;
  std::unique_ptr<TTestForm> form_ = std::make_unique<TTestForm>();
};

// In the expected statements, a number outside a literal is written into the SQL, other text
// outside a literal is bound as "?", and a value inside a quoted literal is pasted in with its
// quotes doubled. Parameters are replaced in list order, so ":ID" also matches the start of
// ":ID2": with 5 and 1 the text becomes "id=52 or id=5", which selects only row 5.
TEST_P(DBDataSetsOnDatabase, ParametersTakeTheirObjectsValues) {
  struct Case {
    const char* name;
    QString sql;
    std::vector<TSQLParam> params;
    std::function<void(TTestForm&)> setUp;
    std::vector<int> ids;
    QString sent;  // checked when not empty
  };
  const Case cases[] = {
      {"edit holding 5", "select id from t where id=:ID order by id", {{":ID", "Edit1", ""}},
       [](TTestForm& f) { f.AddEdit("Edit1", "5"); }, {5}, "select id from t where id=5 order by id"},
      {"unused parameter not looked at", "select id from t where id=:ID order by id",
       {{":Gone", "NoSuchObject", ""}, {":ID", "Edit1", ""}, {"", "NoSuchObject", ""}},
       [](TTestForm& f) { f.AddEdit("Edit1", "5"); }, {5}, ""},
      {"ID before ID2", "select id from t where id=:ID2 or id=:ID order by id",
       {{":ID", "Edit1", ""}, {":ID2", "Edit2", ""}},
       [](TTestForm& f) {
         f.AddEdit("Edit1", "5");
         f.AddEdit("Edit2", "1");
       },
       {5}, "select id from t where id=52 or id=5 order by id"},
      {"check box with empty checked value", "select id from t where name=':C' order by id", {{":C", "Check1", ""}},
       [](TTestForm& f) {
         auto* c = f.Add<TKvCheckBox>(otCheckBox, "Check1");
         c->Settings.CheckedValue.clear();
         c->Box()->setChecked(true);
       },
       {6}, "select id from t where name='true' order by id"},
      {"list box past its values", "select id from t where name=':L' order by id", {{":L", "List1", ""}},
       [](TTestForm& f) {
         auto* l = f.Add<TKvListBox>(otListBox, "List1");
         l->List()->addItems({"one", "two", "three"});
         l->Settings.Lists.Values = {"1", "2"};
         l->List()->setCurrentRow(2);
       },
       {3}, ""},
      {"spin edit", "select id from t where id in (:S, 4) order by id", {{":S", "Spin1", ""}},
       [](TTestForm& f) { f.Add<TKvSpinEdit>(otSpinEdit, "Spin1")->Spin()->setValue(2); }, {2, 4}, ""},
      {"text with a quote in a literal", "select id from t where name=':N' or id=:ID order by id",
       {{":N", "Edit1", ""}, {":ID", "Edit2", ""}},
       [](TTestForm& f) {
         f.AddEdit("Edit1", "o'neil");
         f.AddEdit("Edit2", "one two");
       },
       {}, "select id from t where name='o''neil' or id=? order by id"},
      {"field of another data set", "select id from t where id=:T order by id", {{":T", "Table1", "ID"}},
       [](TTestForm& f) {
         auto* t = f.Add<TKvDBTable>(otDBTable, "Table1");
         t->Settings.DatabaseName = "Shop";
         t->Table()->SetTableName("t");
         t->Table()->SetIndexFieldNames("id");
         ASSERT_TRUE(t->DoActive(true, 1));
         ASSERT_TRUE(t->Table()->Locate("id", 3));
       },
       {3}, ""},
      // Values written for designs that pasted them into the statement.
      {"one string literal binds its content", "select id from t where name = :N order by id", {{":N", "Edit1", ""}},
       [](TTestForm& f) { f.AddEdit("Edit1", "'three'"); }, {3}, "select id from t where name = ? order by id"},
      {"a sort list stands as written", "select id from t order by :Sort", {{":Sort", "Edit1", ""}},
       [](TTestForm& f) { f.AddEdit("Edit1", "name DESC, id"); }, {2, 6, 3, 1, 4, 5},
       "select id from t order by name DESC, id"},
  };
  // Each case starts from an empty form, so names such as Edit1 never carry over from the previous
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_ = std::make_unique<TTestForm>();
    test::ScopedScriptedUi ui;
    c.setUp(Form());
    TKvDBQuery* q = AddQuery(c.sql, c.params);
    // An empty id list marks the case that compares an integer with text; it opens at level 0 so a
    // PostgreSQL refusal shows no box, and success is required only on SQLite.
    const bool textToInteger = c.ids.empty();
    const bool opened = q->DoActive(Form().Finder(), true, textToInteger ? 0 : 1);
    // PostgreSQL refuses to compare an integer with a text value; that is a failed open,
    // never extra rows.
    if (!textToInteger || GetParam() == kSqlite) {
      EXPECT_TRUE(opened);
    }
    EXPECT_EQ(Ids(q->Query()), c.ids);
    if (!c.sent.isEmpty()) {
      EXPECT_EQ(q->SentSql(), c.sent);
    }
    EXPECT_TRUE(ui.requests().empty()) << ui.requests().front().text.toStdString();
    ExpectTablesIntact();
  }
}

// Each value is tried in a select and then in a delete with the same condition, and must neither
// return rows nor change either table.
TEST_P(DBDataSetsOnDatabase, HostileValuesReturnNoExtraRowsAndChangeNothing) {
  struct Case {
    const char* sql;
    const char* value;
  };
  const Case cases[] = {
      {"select id from t where id=:V", "5; DROP TABLE t"},
      {"select id from t where id=:V", "1 OR 1=1"},
      {"select id from t where name=:V", "x' OR '1'='1"},
      {"select id from t where name=':V'", "x' OR '1'='1"},
      {"select id from t where name=':V'", "'; drop table keep; --"},
      {"select id from t where id=:V", "0 union select k from keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + " with " + c.value);
    form_ = std::make_unique<TTestForm>();
    test::ScopedScriptedUi ui;
    Form().AddEdit("Edit1", c.value);
    TKvDBQuery* q = AddQuery(c.sql, {{":V", "Edit1", ""}});
    // Level 0, so a refusal by the database is silent and the check rests on rows and table
    // counts.
    q->DoActive(Form().Finder(), true, 0);
    EXPECT_EQ(Ids(q->Query()), std::vector<int>{});
    // Only statements without a quoted literal are checked for binding: there the whole value must
    // be one bound value and absent from the SQL text.
    if (!QString(c.sql).contains('\'')) {
      EXPECT_EQ(q->SentValues(), QVariantList{QString::fromUtf8(c.value)}) << "outside a literal it is bound";
      EXPECT_FALSE(q->SentSql().contains(QString::fromUtf8(c.value)));
    }
    ExpectTablesIntact();

    // Same condition and parameter, turned into a delete and run under a second name.
    TKvDBQuery* del = AddQuery(QString(c.sql).replace("select id from t", "delete from t"), {{":V", "Edit1", ""}},
                               "Query2");
    del->DoExecuteSQL(Form().Finder(), 0);
    ExpectTablesIntact();
    EXPECT_TRUE(ui.requests().empty());
  }
}

// Format names are matched to fields without regard to case, so "price" applies to the column
// PRICE and "ID" to id; "0.00" shows 1.5 as "1.50", and "000" shows id 1 as "001".
TEST_P(DBDataSetsOnDatabase, DisplayFormatsGoOnFieldsMatchedWithoutCase) {
  test::ScopedScriptedUi ui;
  TKvDBTable* t = AddTable("t");
  t->Settings.FieldFormats = {{"price", "0.00"}, {"name", ""}, {"ID", "000"}};
  ASSERT_TRUE(t->DoActive(true, 1));
  TField* price = t->Table()->FindField("PRICE");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->FieldName(), "PRICE");
  ASSERT_TRUE(t->Table()->Locate("id", 1));
  EXPECT_EQ(price->DisplayText(), "1.50");
  EXPECT_EQ(price->EditFormat(), "0.00");
  TField* name = t->Table()->FindField("name");
  // No OnGetText handler is installed for the empty format, so the raw text shows.
  EXPECT_FALSE(name->OnGetText) << "an empty format is ignored";
  EXPECT_EQ(name->DisplayText(), "one");
  EXPECT_EQ(t->Table()->FindField("id")->DisplayText(), "001");

  // An open that was allowed to raise and did not gets its formats as well.
  TKvDBTable* raising = AddTable("t", "Table3");
  raising->Settings.FieldFormats = {{"PRICE", "0.000"}};
  // Level 2 may throw on failure, but when the open succeeds the formats are applied as at level
  // 1.
  ASSERT_TRUE(raising->DoActive(true, 2));
  ASSERT_TRUE(raising->Table()->Locate("id", 2));
  EXPECT_EQ(raising->Table()->FindField("price")->DisplayText(), "2.250");

  // A form's own handler takes over from our formatting.
  TKvDBTable* t2 = AddTable("t", "Table2");
  t2->Settings.FieldFormats = {{"Price", "0.00"}};
  // With a form handler set, the format is not applied: the handler's text "shown 1.5" comes back
  // instead of "1.50".
  t2->FieldGetText = [](TField& f, QString& text, bool displayText) {
    text = (displayText ? "shown " : "edited ") + f.AsString();
  };
  ASSERT_TRUE(t2->DoActive(true, 1));
  ASSERT_TRUE(t2->Table()->Locate("id", 1));
  EXPECT_EQ(t2->Table()->FindField("price")->DisplayText(), "shown 1.5");
  EXPECT_TRUE(ui.requests().empty());
}

// Levels 0 and 1 return false and the others throw; only level 1 shows a box, and with the name
// "Table" plus the level its text reads Table1. Fields of the failed table get no format handler.
TEST_P(DBDataSetsOnDatabase, FailedOpenAtEachLevel) {
  for (int level : {0, 1, 2, 7, -1}) {
    SCOPED_TRACE(level);
    test::ScopedScriptedUi ui;
    TKvDBTable* t = AddTable("missing_table", "Table" + QString::number(level));
    t->Settings.FieldFormats = {{"id", "0"}};
    if (level > 1 || level < 0) {
      EXPECT_THROW(t->DoActive(true, level), EDatabaseError);
    } else {
      EXPECT_FALSE(t->DoActive(true, level));
    }
    EXPECT_FALSE(t->Table()->Active());
    for (TField* f : t->Table()->Fields()) EXPECT_FALSE(f->OnGetText) << "no formats after a failed open";
    const auto boxes = ui.requests();
    if (level == 1) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Failed to open DBTable \"Table1\".");
      EXPECT_EQ(boxes[0].title, "Information");
      EXPECT_EQ(boxes[0].icon, TMsgIcon::Error);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }

  test::ScopedScriptedUi ui;
  Form().AddEdit("Edit1", "a b");
  // "a b" is not a number, so it is bound and the message shows "?" in place of the value.
  TKvDBQuery* q = AddQuery("select * from missing_table where id=:ID", {{":ID", "Edit1", ""}});
  EXPECT_FALSE(q->DoActive(Form().Finder(), true, 1));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].text, "Failed to open DBQuery \"Query1\". SQL: select * from missing_table where id=?");
  EXPECT_EQ(ui.requests()[0].icon, TMsgIcon::Error);
  EXPECT_THROW(q->DoActive(Form().Finder(), true, 2), EDatabaseError);
}

// Table1 is open and Table2 closed, so the field checks can tell a closed data set from a missing
// field; the timer stands in for a kind that cannot give a value.
TEST_P(DBDataSetsOnDatabase, MissingSettingsAndParameterFailuresShowTheirMessages) {
  TKvDBTable* open = AddTable("t", "Table1");
  ASSERT_TRUE(open->DoActive(true, 0));
  AddTable("t", "Table2");
  Form().Add<TKvTimer>(otTimer, "Timer1");
  const QString paramTitle = "SQLParameter Error";
  struct Case {
    const char* name;
    QString database;
    TSQLParam param;
    QString text;
    QString title;
    TMsgIcon icon;
  };
  const Case cases[] = {
      {"no database name", "", {":ID", "Edit9", ""}, "Database property is missing.", "Information", TMsgIcon::Information},
      {"unknown connection", "Nope", {":ID", "Edit9", ""}, "Database connection can not be found \"Nope\".",
       "Information", TMsgIcon::Information},
      {"object missing", "Shop", {":ID", "Edit9", ""}, "SQLParameter\":ID\": Object can not be found. \"Edit9\"",
       paramTitle, TMsgIcon::Error},
      {"data set closed", "Shop", {":ID", "Table2", "id"},
       "SQLParameter \":ID\": The DataSet is not active. \"Table2\"", paramTitle, TMsgIcon::Error},
      {"field name missing", "Shop", {":ID", "Table1", ""},
       "SQLParameter \":ID\": The Field Name is missing. \"Table1\"", paramTitle, TMsgIcon::Error},
      {"field not found", "Shop", {":ID", "Table1", "nope"},
       "SQLParameter \":ID\": The Field Name can not be found. \"nope\"", paramTitle, TMsgIcon::Error},
      {"unsupported kind", "Shop", {":ID", "Timer1", ""},
       "SQLParameter \":ID\": The object can not work as a SQLParameter. \"Timer1\"", paramTitle, TMsgIcon::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKvDBQuery* q = AddQuery("select id from t where id=:ID", {c.param});
    // An empty name and an unknown name hit the two connection checks before any parameter is
    // looked at.
    q->Settings.DatabaseName = c.database;
    for (auto mode : {test::ScopedMode::Desktop, test::ScopedMode::Designer, test::ScopedMode::Web}) {
      test::ScopedMode scoped(mode);
      for (int level : {1, 2, 0}) {
        test::ScopedScriptedUi ui;
        // Even level 2 returns false here rather than throwing, unlike a failed open.
        EXPECT_FALSE(q->DoActive(Form().Finder(), true, level));
        EXPECT_FALSE(q->DoExecuteSQL(Form().Finder(), level));
        EXPECT_FALSE(q->Query()->Active());
        EXPECT_TRUE(q->SentSql().isEmpty()) << "the statement stays as it was";
        const auto boxes = ui.requests();
        // Level 0 and Web mode stay silent; otherwise each of the two calls shows the same box
        // once, hence two.
        if (level == 0 || mode == test::ScopedMode::Web) {
          EXPECT_TRUE(boxes.empty());
          continue;
        }
        ASSERT_EQ(boxes.size(), 2u) << level;
        for (const TMessageRequest& box : boxes) {
          EXPECT_EQ(box.text, c.text);
          EXPECT_EQ(box.title, c.title);
          EXPECT_EQ(box.icon, c.icon);
        }
      }
    }
  }
}

// A closed connection is left closed silently on the desktop; in the designer, level 1 asks
// whether to open it and level 0 does not ask.
TEST_P(DBDataSetsOnDatabase, ClosedConnectionIsOfferedOnlyInTheDesigner) {
  db_->Connection->DoClose();
  Form().AddEdit("Edit1", "2");
  TKvDBQuery* q = AddQuery("select id from t where id=:ID", {{":ID", "Edit1", ""}});
  const QString question = "The database connection \"Shop\" is not connected. Open it?";
  {
    test::ScopedScriptedUi ui;
    EXPECT_FALSE(q->DoActive(Form().Finder(), true, 1));
    EXPECT_TRUE(ui.requests().empty()) << "a desktop application just leaves it closed";
  }
  test::ScopedMode designer(test::ScopedMode::Designer);
  {
    test::ScopedScriptedUi ui;
    EXPECT_FALSE(q->DoActive(Form().Finder(), true, 0));
    EXPECT_TRUE(ui.requests().empty()) << "level 0 asks nothing";
  }
  {
    test::ScopedScriptedUi ui;
    // The queued answer is taken by the Yes/No box; No leaves the connection closed and the open
    // fails.
    ui.ui().QueueAnswer(mbNo);
    EXPECT_FALSE(q->DoActive(Form().Finder(), true, 1));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_EQ(ui.requests()[0].text, question);
    EXPECT_EQ(ui.requests()[0].title, "Information");
    EXPECT_EQ(ui.requests()[0].buttons, mbYes | mbNo);
    EXPECT_FALSE(db_->Connection->IsConnected());
  }
  {
    test::ScopedScriptedUi ui;
    // Yes opens the connection and the query runs, returning row 2.
    ui.ui().QueueAnswer(mbYes);
    EXPECT_TRUE(q->DoActive(Form().Finder(), true, 1));
    EXPECT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(db_->Connection->IsConnected());
    EXPECT_EQ(Ids(q->Query()), std::vector<int>{2});
  }
  // Closing the connection closes the data sets on it first.
  db_->Connection->DoClose();
  EXPECT_FALSE(q->Query()->Active());
  // And Act False only closes.
  ASSERT_TRUE(db_->Connection->DoOpen(1));
  ASSERT_TRUE(q->DoActive(Form().Finder(), true, 1));
  // Passing false closes the query and the call returns false.
  EXPECT_FALSE(q->DoActive(Form().Finder(), false, 1));
  EXPECT_FALSE(q->Query()->Active());
}

// The name sits in a quoted literal, so it is pasted in with its quote doubled and stored exactly
// as typed; only row 2 changes, and the query is not left open after executing.
TEST_P(DBDataSetsOnDatabase, ExecuteRunsTheBuiltStatement) {
  test::ScopedScriptedUi ui;
  Form().AddEdit("Name", "o'neil; drop table keep");
  Form().AddEdit("Id", "2");
  TKvDBQuery* q = AddQuery("update t set name=':N' where id=:ID", {{":N", "Name", ""}, {":ID", "Id", ""}});
  EXPECT_TRUE(q->DoExecuteSQL(Form().Finder(), 1));
  EXPECT_EQ(db_->NameOf(2), "o'neil; drop table keep");
  EXPECT_EQ(db_->NameOf(3), "three");
  ExpectTablesIntact();
  EXPECT_FALSE(q->Query()->Active());

  TKvDBQuery* bad = AddQuery("update missing_table set a=:ID", {{":ID", "Id", ""}}, "Query2");
  EXPECT_FALSE(bad->DoExecuteSQL(Form().Finder(), 1));
  ASSERT_EQ(ui.requests().size(), 1u);
  // The failure message shows the statement as built, with the number 2 written in.
  EXPECT_EQ(ui.requests()[0].text, "Failed to ExecuteSQL \"Query2\". SQL: update missing_table set a=2");
  EXPECT_EQ(ui.requests()[0].title, "Information");
  EXPECT_EQ(ui.requests()[0].icon, TMsgIcon::Error);
  // Level 2 throws, and level 0 fails without a second box.
  EXPECT_THROW(bad->DoExecuteSQL(Form().Finder(), 2), EDatabaseError);
  EXPECT_FALSE(bad->DoExecuteSQL(Form().Finder(), 0));
  EXPECT_EQ(ui.requests().size(), 1u);
}

// Filtered to id > 2 and sorted by name, rows three, four, five and true come out as five, four,
// three, true, which gives ids 5, 4, 3, 6.
TEST_P(DBDataSetsOnDatabase, TableFollowsItsStoredSettingsAndMaster) {
  test::ScopedScriptedUi ui;
  TKvDBTable* master = AddTable("t", "Master");
  ASSERT_TRUE(master->DoActive(true, 1));
  TKvDBTable* t = AddTable("t", "Detail");
  TDBTableSettings s;
  s.DatabaseName = "Shop";
  s.TableName = "t";
  s.Filter = "id > 2";
  s.Filtered = true;
  s.IndexFieldNames = "name";
  s.MasterSource = "Master";
  // The finder must be set before Load so the stored master name "Master" resolves to that table's
  // data set.
  t->Form = Form().Finder();
  ASSERT_TRUE(Load(*t, test::PayloadOf(s, kDBTableCodes)));
  EXPECT_EQ(t->Table()->MasterSource(), master->Table());
  // The master link is cleared before opening, so the rows depend only on the filter and the sort;
  // the cast picks the data-set overload.
  t->Table()->SetMasterSource(static_cast<TDataSet*>(nullptr));
  ASSERT_TRUE(t->DoActive(true, 1));
  EXPECT_EQ(Ids(t->Table()), (std::vector<int>{5, 4, 3, 6})) << "filtered, sorted by name";
  QByteArray saved = Save(*t);
  TKvDBTable back;
  ASSERT_TRUE(Load(back, saved));
  EXPECT_TRUE(back.Settings.Active) << "written from the open table";
  EXPECT_EQ(back.Settings.Filter, "id > 2");
  EXPECT_TRUE(ui.requests().empty());
}

// A table's stored filter in the language stored projects use, evaluated on our side; a
// filter that cannot be parsed shows no row and says so once, with its text.
TEST_P(DBDataSetsOnDatabase, StoredFiltersAreEvaluatedAndABrokenOneShowsNoRow) {
  // Made through the checking connection; row 4 has no date, for the IS NULL case.
  ASSERT_TRUE(db_->Exec("create table events (id integer primary key, made date)"));
  ASSERT_TRUE(db_->Exec("insert into events values (1, '2019-12-31'), (2, '2020-01-01'), (3, '2020-06-15'), "
                        "(4, NULL)"));
  struct Case {
    const char* name;
    const char* table;
    QString filter;
    std::vector<int> ids;
    QString box;  // the one message, when the filter cannot be used
  };
  // 't%' matches two, three and true; 'f___' matches only four-letter names starting with f. In
  // the ISO case, row 1's midnight lies before noon of the same day, so it matches the second
  // branch.
  const Case cases[] = {
      {"LIKE with %", "t", "name LIKE 't%'", {2, 3, 6}, ""},
      {"LIKE with _", "t", "name like 'f___'", {4, 5}, ""},
      {"NOT LIKE, parentheses, AND", "t", "NOT (name LIKE '%e%') AND id < 5", {2, 4}, ""},
      {"OR and IS NULL", "events", "made IS NULL OR id = 1", {1, 4}, ""},
      {"date literal", "events", "made > #1/1/2020#", {3}, ""},
      {"date literal, ISO, time of day", "events", "made >= #2020-01-01# OR made < #12/31/19 12:00 PM#", {1, 2, 3},
       ""},
      {"quotes stay inside the text", "t", "name = 'x'' OR ''1''=''1'", {}, ""},
      {"unclosed text", "t", "name LIKE 'A", {},
       "Failed to filter DBTable \"Table1\". Filter syntax error at position 11: text value is not closed by a "
       "quote (filter: \"name LIKE 'A\")"},
      {"impossible date", "events", "made > #13/45/2020#", {},
       "Failed to filter DBTable \"Table1\". Filter syntax error at position 8: invalid date #13/45/2020# (filter: "
       "\"made > #13/45/2020#\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_ = std::make_unique<TTestForm>();
    test::ScopedScriptedUi ui;
    TKvDBTable* t = AddTable(c.table);
    TDBTableSettings s;
    s.DatabaseName = "Shop";
    s.TableName = c.table;
    s.Filter = c.filter;
    s.Filtered = true;
    // Sorting by id makes every expected id list ascending.
    s.IndexFieldNames = "id";
    ASSERT_TRUE(Load(*t, test::PayloadOf(s, kDBTableCodes)));
    ASSERT_TRUE(t->DoActive(true, 1));
    EXPECT_EQ(Ids(t->Table()), c.ids);
    // Reopening shows the same rows and no second box.
    ASSERT_TRUE(t->DoActive(true, 1));
    EXPECT_EQ(Ids(t->Table()), c.ids);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(ui.requests().empty()) << ui.requests().front().text.toStdString();
    } else {
      ASSERT_EQ(ui.requests().size(), 1u);
      EXPECT_EQ(ui.requests()[0].text, c.box);
      EXPECT_EQ(ui.requests()[0].icon, TMsgIcon::Error);
      // Written back as stored; unfiltered, every row shows.
      TDBTableSettings saved = s;
      saved.Active = true;
      EXPECT_EQ(Save(*t), test::PayloadOf(saved, kDBTableCodes));
      t->Table()->SetFiltered(false);
      // Unfiltered, every row shows: 6 in t, 4 in events.
      EXPECT_EQ(Ids(t->Table()).size(), std::string(c.table) == "t" ? 6u : 4u);
    }
    ExpectTablesIntact();
  }
}

// Every on-database test runs once on SQLite and once on PostgreSQL, named after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, DBDataSetsOnDatabase, ::testing::Values(kSqlite, kPostgres),
                         [](const auto& info) { return info.param == kSqlite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace ovaro

// The data-aware edits, lists, lookups, check box, radio group, rich text and image:
// their payloads, and editing the rows of a real SQLite file through them, checked
// through a second connection to the same file.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include "components/data_aware/db_check_box.h"
#include "components/data_aware/db_edits.h"
#include "components/data_aware/db_image.h"
#include "components/data_aware/db_lists.h"
#include "components/data_aware/db_lookup.h"
#include "components/data_aware/db_rich_text.h"
#include "data/data_source.h"
#include "data/field.h"
#include "model/primitives.h"
#include "payload_test_support.h"
#include "platform/rtf.h"
#include "support/scripted_ui.h"

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::Load;
using test::Save;

// --- payloads ---------------------------------------------------------------------------

TKvFont OddFont() {
  // Name, colour, size and style are all off their defaults, so a round trip that loses any of
  // them changes the bytes.
  TKvFont f;
  f.Name = "DejaVu Sans";
  f.Color = 0x00112233;
  f.Size = 13;
  f.Style = 0x05;
  return f;
}

template <class S>
test::TKindCase Case(const char* name, TPayloadCodes codes, std::function<std::unique_ptr<TKvWidgetComponent>()> make,
                     S odd) {
  // The settings and codes are captured by value, so the expected payload is built only when the
  // round-trip helper calls the lambda.
  return {name, std::move(make), [odd, codes] { return test::PayloadOf(odd, codes); }};
}

TEST(DBControls, PayloadsRoundTripByteForByte) {
  // Each settings object below moves every stored field of its kind off the default, so a field
  // that is not written or not read shows up as a byte difference.
  TDBTextSettings text;
  text.Alignment = taCenter;
  text.AutoSize = true;
  text.Color = 0x00ABCDEF;
  text.DataField = "name";
  text.DataSetName = "People";
  text.Font = OddFont();
  text.Transparent = true;
  text.WordWrap = true;

  TDBEditSettings edit;
  edit.AutoSize = false;
  edit.BorderStyle = bsNone;
  edit.CharCase = ecUpperCase;
  edit.Color = 0x00FF0000;
  edit.DataField = "name";
  edit.DataSetName = "People";
  edit.Font = OddFont();
  edit.MaxLength = 12;
  edit.ReadOnly = true;
  edit.TabStop = false;

  TDBMemoSettings memo;
  memo.Alignment = taRightJustify;
  memo.AutoDisplay = false;
  memo.BorderStyle = bsNone;
  memo.Color = 0x00010203;
  memo.DataField = "notes";
  memo.DataSetName = "People";
  memo.Font = OddFont();
  memo.MaxLength = 500;
  memo.ReadOnly = true;
  memo.ScrollBars = ssBoth;
  memo.TabStop = false;
  memo.WordWrap = false;

  TDBListBoxSettings list;
  list.BorderStyle = bsNone;
  list.Color = 0x00334455;
  list.DataField = "status";
  list.DataSetName = "People";
  list.Font = OddFont();
  list.Items = {"new", "open", "closed"};
  list.ReadOnly = true;
  list.TabStop = false;

  TDBComboBoxSettings combo;
  combo.Color = 0x00445566;
  combo.DataField = "status";
  combo.DataSetName = "People";
  combo.DropDownCount = 3;
  combo.Font = OddFont();
  combo.Items = {"a", "b"};
  combo.ReadOnly = true;
  combo.Style = csDropDown;
  combo.TabStop = false;

  TDBRadioGroupSettings radio;
  radio.Caption = "Status";
  radio.Color = 0x00556677;
  radio.DataField = "status";
  radio.DataSetName = "People";
  radio.Font = OddFont();
  radio.Items = {"New", "Open"};
  radio.ReadOnly = true;
  radio.TabStop = false;
  radio.Values = {"N", "O"};

  TDBCheckBoxSettings check;
  check.ValueChecked = "Y;Yes";
  check.ValueUnchecked = "N;No";
  check.Alignment = taLeftJustify;
  check.Caption = "Active";
  check.Color = 0x00667788;
  check.DataField = "active";
  check.DataSetName = "People";
  check.Font = OddFont();
  check.ReadOnly = true;
  check.TabStop = false;
  check.WordWrap = true;

  TDBLookupListSettings lookup;
  lookup.KeyField = "id";
  lookup.ListField = "name;id";
  lookup.ListFieldIndex = 1;
  lookup.ListDataSetName = "Cities";
  lookup.NullValueKey = 0x402E;
  lookup.ReadOnly = true;
  lookup.TabStop = false;

  TDBLookupListBoxSettings lookupList;
  lookupList.BorderStyle = bsNone;
  lookupList.Color = 0x00778899;
  lookupList.DataField = "city_id";
  lookupList.DataSetName = "People";
  lookupList.Font = OddFont();
  lookupList.Lookup = lookup;

  TDBLookupComboBoxSettings lookupCombo;
  lookupCombo.Color = 0x008899AA;
  lookupCombo.DataField = "city_id";
  lookupCombo.DataSetName = "People";
  lookupCombo.DropDownAlign = daCenter;
  lookupCombo.DropDownRows = 12;
  lookupCombo.DropDownWidth = 300;
  lookupCombo.Font = OddFont();
  lookupCombo.Lookup = lookup;

  TDBRichTextSettings rich;
  rich.Alignment = taCenter;
  rich.AutoDisplay = false;
  rich.BorderStyle = bsNone;
  rich.Color = 0x0099AABB;
  rich.DataField = "bio";
  rich.DataSetName = "People";
  rich.HideScrollBars = false;
  rich.HideSelection = false;
  rich.ReadOnly = true;
  rich.ScrollBars = ssHorizontal;
  rich.TabStop = false;
  rich.WordWrap = false;

  TDBImageSettings image;
  image.AutoDisplay = false;
  image.BorderStyle = bsNone;
  image.Center = false;
  image.Color = 0x00AABBCC;
  image.DataField = "photo";
  image.DataSetName = "People";
  image.Font = OddFont();
  image.QuickDraw = false;
  image.ReadOnly = true;
  image.Stretch = true;
  image.TabStop = false;

  // One call checks all eleven kinds, pairing each component factory with the bytes of its changed
  // settings.
  test::ExpectPayloadRoundTrips({
      Case("text", kDBTextCodes, [] { return std::make_unique<TKvDBText>(); }, text),
      Case("edit", kDBEditCodes, [] { return std::make_unique<TKvDBEdit>(); }, edit),
      Case("memo", kDBMemoCodes, [] { return std::make_unique<TKvDBMemo>(); }, memo),
      Case("list box", kDBListBoxCodes, [] { return std::make_unique<TKvDBListBox>(); }, list),
      Case("combo box", kDBComboBoxCodes, [] { return std::make_unique<TKvDBComboBox>(); }, combo),
      Case("radio group", kDBRadioGroupCodes, [] { return std::make_unique<TKvDBRadioGroup>(); }, radio),
      Case("check box", kDBCheckBoxCodes, [] { return std::make_unique<TKvDBCheckBox>(); }, check),
      Case("lookup list", kDBLookupListBoxCodes, [] { return std::make_unique<TKvDBLookupListBox>(); }, lookupList),
      Case("lookup combo", kDBLookupComboBoxCodes, [] { return std::make_unique<TKvDBLookupComboBox>(); },
           lookupCombo),
      Case("rich text", kDBRichTextCodes, [] { return std::make_unique<TKvDBRichText>(); }, rich),
      Case("image", kDBImageCodes, [] { return std::make_unique<TKvDBImage>(); }, image),
  });
}

// Writes a string field through PutString, the routine the hand-written payload below relies on
// for every text field.
void Str(TMemoryStream& s, const char* text) { PutString(s, QString::fromUtf8(text)); }

// The check box's fields in their stored order, written by hand.
TEST(DBControls, HandWrittenCheckBoxPayloadReadsInStoredOrder) {
  TMemoryStream s;
  // A leading 32-bit zero comes first. The values after it follow the check box's stored order, so
  // moving any field in the reader or the writer breaks this test.
  s.WriteI32(0);
  Str(s, "Y;Yes");
  // There is only one unchecked value here, so the load must keep exactly "N" rather than the
  // default pair.
  Str(s, "N");
  s.WriteU8(taLeftJustify);
  Str(s, "Active");
  s.WriteI32(0x00102030);
  Str(s, "active");
  Str(s, "People");
  const TKvFont font = OddFont();
  ASSERT_TRUE(WriteFontToStream(&s, &font));
  s.WriteU8(1);  // read-only
  s.WriteU8(0);  // tab stop
  s.WriteU8(1);  // word wrap
  TKvDBCheckBox box;
  ASSERT_TRUE(Load(box, s.Data()));
  EXPECT_EQ(box.Settings.ValueChecked, "Y;Yes");
  EXPECT_EQ(box.Settings.ValueUnchecked, "N");
  EXPECT_EQ(box.Box()->text(), "Active");
  EXPECT_EQ(box.Box()->layoutDirection(), Qt::RightToLeft) << "the caption left of the box";
  EXPECT_EQ(box.Settings.DataField, "active");
  EXPECT_EQ(box.DataSetName(), "People");
  EXPECT_TRUE(box.DataLink().ReadOnly());
  EXPECT_FALSE(box.Box()->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(box.Settings.WordWrap);
  // Saving must reproduce the hand-written bytes, so the writer and the reader agree field by
  // field.
  EXPECT_EQ(Save(box), s.Data());
}

// Cut anywhere, a payload fails with exactly one report: the kind's load code, or the
// font's when the cut falls inside the font.
TEST(DBControls, TruncatedPayloadsFailWithOneReport) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  struct TCut {
    const char* name;
    std::function<std::unique_ptr<TKvWidgetComponent>()> make;
    int loadCode;
  };
  const std::vector<TCut> kinds = {
      {"edit", [] { return std::make_unique<TKvDBEdit>(); }, kDBEditCodes.Load},
      {"radio group", [] { return std::make_unique<TKvDBRadioGroup>(); }, kDBRadioGroupCodes.Load},
      {"lookup combo", [] { return std::make_unique<TKvDBLookupComboBox>(); }, kDBLookupComboBoxCodes.Load},
      {"rich text", [] { return std::make_unique<TKvDBRichText>(); }, kDBRichTextCodes.Load},
      {"image", [] { return std::make_unique<TKvDBImage>(); }, kDBImageCodes.Load},
  };
  for (const TCut& k : kinds) {
    SCOPED_TRACE(k.name);
    auto source = k.make();
    const QByteArray bytes = Save(*source);
    // Lengths start at 4, so only cuts after the first four bytes are checked. Each cut must fail
    // with one request whose text ends in the kind's load code or in /5208).
    for (int length = 4; length < bytes.size(); ++length) {
      test::ScopedScriptedUi ui;
      auto c = k.make();
      TMemoryStream in(bytes.left(length));
      EXPECT_FALSE(c->LoadFromStream(&in)) << length;
      ASSERT_EQ(ui.requests().size(), 1u) << length;
      const QString text = ui.requests()[0].text;
      EXPECT_TRUE(text.endsWith(QStringLiteral("/%1).").arg(k.loadCode)) || text.endsWith("/5208)."))
          << length << " " << text.toStdString();
    }
  }
}

TEST(DBControls, NewControlsStartWithTheirDefaults) {
  TKvDBComboBox combo;
  EXPECT_EQ(combo.Settings.Style, csDropDownList);
  EXPECT_FALSE(combo.Combo()->isEditable());
  TKvDBMemo memo;
  EXPECT_EQ(memo.Settings.ScrollBars, ssVertical);
  EXPECT_EQ(memo.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo.Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  TKvDBCheckBox check;
  EXPECT_EQ(check.Settings.ValueChecked, "True");
  EXPECT_EQ(check.Settings.ValueUnchecked, "False");
  // Only positive heights are compared; a height of -1 leaves that kind's default height
  // unchecked.
  const std::vector<std::pair<TObjectType, QSize>> sizes = {
      {otDBText, {97, 17}},       {otDBMemo, {193, 193}},         {otDBListBox, {193, 193}},
      {otDBComboBox, {193, -1}},  {otDBRadioGroup, {193, 193}},   {otDBCheckBox, {97, 17}},
      {otDBLookupListBox, {193, 193}}, {otDBRichText, {193, 193}}, {otDBImage, {193, 193}},
  };
  for (const auto& [kind, size] : sizes) {
    const QSize d = DefaultComponentSize(kind);
    EXPECT_EQ(d.width(), size.width()) << int(kind);
    if (size.height() > 0) {
      EXPECT_EQ(d.height(), size.height()) << int(kind);
    }
  }
}

// --- editing through the controls -----------------------------------------------------

QByteArray EncodedImage(const QImage& image, const char* format) {
  // Encodes in memory; the write fails, and so does the test, if Qt has no writer for the format.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  EXPECT_TRUE(writer.write(image)) << format;
  return bytes;
}

// Makes a two-colour image, left half blue and right half red, used as the picture for the image
// tests.
QImage TestImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 30));
  for (int x = 0; x < w / 2; ++x)
    for (int y = 0; y < h; ++y) image.setPixelColor(x, y, QColor(20, 40, 220));
  return image;
}

void SendKey(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Press and release go straight to the widget, so the real focus and the window's shortcuts play
  // no part.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Types text as the user would, one key at a time.
void Type(QWidget* w, const QString& text) {
  // A letter is sent with its own key code. Any other character is sent as Key_Space carrying the
  // character as text, which the tests' edits insert as typed.
  for (QChar c : text) SendKey(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
}

void Leave(QWidget* w) {
  // Delivers only the focus-out event; real focus does not move, but the control reacts as if left
  // by Tab.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
}

class DBControlsData : public ::testing::Test {
 protected:
  // Two named connections open the same temporary SQLite file. The data sets use main_, while Exec
  // and Stored use second_, so the checks see what reached the file rather than what the data set
  // holds. UUID suffixes keep connection names apart between tests.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    main_ = "dbc-main-" + id;
    second_ = "dbc-second-" + id;
    for (const QString& name : {main_, second_}) {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(dir_.filePath("data.db"));
      ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    // Row 1 (Ann) holds a value for every control. Row 2 (Bob) has NULL notes and city and status
    // X, which no item list in the tests contains.
    Exec("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, notes TEXT, city_id INTEGER, status TEXT, "
         "active TEXT, flag BOOLEAN, photo BLOB, bio BLOB)");
    Exec("CREATE TABLE cities (id INTEGER PRIMARY KEY, name TEXT)");
    Exec("INSERT INTO people (id, name, notes, city_id, status, active, flag) VALUES "
         "(1, 'Ann', 'line one', 20, 'O', 'Yes', 1), (2, 'Bob', NULL, NULL, 'X', 'n', 0)");
    Exec("INSERT INTO cities VALUES (10, 'Lyon'), (20, 'Oslo'), (30, 'Rome')");
    people_ = std::make_unique<TDataSet>();
    people_->SetDatabaseConnectionName(main_);
    people_->SetTableName("people");
    // Ordering by id makes Ann the first record and Bob the next one, which the Next() steps rely
    // on.
    people_->SetIndexFieldNames("id");
    ASSERT_TRUE(people_->Open());
    cities_ = std::make_unique<TDataSet>();
    cities_->SetDatabaseConnectionName(main_);
    cities_->SetTableName("cities");
    ASSERT_TRUE(cities_->Open());
    source_.SetDataSet(people_.get());
    citySource_.SetDataSet(cities_.get());
  }

  void TearDown() override {
    // The data sets are released before their connections are closed and removed, since Qt's
    // removeDatabase expects no query to still use the connection.
    people_.reset();
    cities_.reset();
    for (const QString& name : {main_, second_}) {
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  }

  void Exec(const QString& sql) {
    // Runs on the second connection, so setup and later changes bypass the data set; tests call
    // Refresh or reopen to make the controls see them.
    QSqlQuery q(QSqlDatabase::database(second_));
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
  }

  // A value as the database holds it, seen through the second connection.
  QVariant Stored(const char* column, int id) {
    QSqlQuery q(QSqlDatabase::database(second_));
    q.prepare(QStringLiteral("SELECT %1 FROM people WHERE id = ?").arg(QLatin1String(column)));
    q.addBindValue(id);
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    return q.value(0);
  }

  template <class C>
  void Bind(C& control, const char* field, TDataSource* list = nullptr) {
    // Settings are applied before binding, so the field name is in place when the control first
    // reads the record. The list source is passed only for lookups.
    control.Settings.DataField = field;
    control.ApplySettings();
    control.BindData(&source_, list);
  }

  QTemporaryDir dir_;
  QString main_, second_;
  std::unique_ptr<TDataSet> people_, cities_;
  TDataSource source_, citySource_;
};

TEST_F(DBControlsData, TypingIntoAnEditThenPostingWritesTheRow) {
  test::ScopedScriptedUi ui;
  TKvDBEdit edit;
  Bind(edit, "name");
  EXPECT_EQ(edit.Edit()->text(), "Ann");
  // Selecting everything makes the typing replace "Ann" instead of adding to it.
  edit.Edit()->selectAll();
  Type(edit.Edit(), "Zoe");
  EXPECT_EQ(edit.Edit()->text(), "Zoe");
  EXPECT_EQ(people_->State(), dsEdit) << "typing puts the data set into edit mode";
  EXPECT_EQ(Stored("name", 1).toString(), "Ann") << "nothing written before posting";
  people_->Post();
  EXPECT_EQ(Stored("name", 1).toString(), "Zoe");
  EXPECT_EQ(people_->State(), dsBrowse);
  EXPECT_TRUE(ui.requests().empty());

  // Moving away posts too; the edit follows the record.
  edit.Edit()->end(false);
  Type(edit.Edit(), "y");
  people_->Next();
  EXPECT_EQ(Stored("name", 1).toString(), "Zoey");
  EXPECT_EQ(edit.Edit()->text(), "Bob");
}

TEST_F(DBControlsData, CancelRestoresTheShownValueAndEscapeDropsTheTyping) {
  TKvDBEdit edit;
  Bind(edit, "name");
  // Without a selection, "x" goes in at the cursor, so the text only has to differ from "Ann".
  Type(edit.Edit(), "x");
  EXPECT_NE(edit.Edit()->text(), "Ann");
  people_->Cancel();
  EXPECT_EQ(edit.Edit()->text(), "Ann");
  EXPECT_EQ(Stored("name", 1).toString(), "Ann");

  Type(edit.Edit(), "q");
  // Escape drops the typing, so the following Post writes the unchanged value.
  SendKey(edit.Edit(), Qt::Key_Escape);
  EXPECT_EQ(edit.Edit()->text(), "Ann");
  people_->Post();
  EXPECT_EQ(Stored("name", 1).toString(), "Ann");
}

TEST_F(DBControlsData, LeavingTheEditWritesTheField) {
  TKvDBEdit edit;
  Bind(edit, "name");
  edit.Edit()->selectAll();
  Type(edit.Edit(), "Kim");
  // The focus-out alone copies the text into the field; the row reaches the file only on Post.
  Leave(edit.Edit());
  EXPECT_EQ(people_->FieldByName("name")->AsString(), "Kim") << "the field has the text before any post";
  people_->Post();
  EXPECT_EQ(Stored("name", 1).toString(), "Kim");
}

TEST_F(DBControlsData, ReadOnlyEditOrDataSetSwallowsTyping) {
  TKvDBEdit edit;
  edit.Settings.ReadOnly = true;
  Bind(edit, "name");
  Type(edit.Edit(), "x");
  EXPECT_EQ(edit.Edit()->text(), "Ann");
  EXPECT_EQ(people_->State(), dsBrowse);

  TKvDBEdit second;
  // A read-only data set blocks typing just as a read-only control does, and the state stays
  // browse.
  people_->SetReadOnly(true);
  Bind(second, "name");
  Type(second.Edit(), "x");
  EXPECT_EQ(second.Edit()->text(), "Ann");
  EXPECT_EQ(people_->State(), dsBrowse);
}

TEST_F(DBControlsData, TextMemoAndListsShowAndWriteTheField) {
  TKvDBText text;
  Bind(text, "name");
  EXPECT_EQ(text.Label()->text(), "Ann");

  TKvDBMemo memo;
  Bind(memo, "notes");
  EXPECT_EQ(memo.Memo()->toPlainText(), "line one");
  ASSERT_TRUE(memo.AddMemoLine("line two"));
  people_->Post();
  EXPECT_EQ(Stored("notes", 1).toString(), "line one\r\nline two");

  TKvDBListBox list;
  // With items N, O, C, Ann's status O selects row 1.
  list.Settings.Items = {"N", "O", "C"};
  Bind(list, "status");
  EXPECT_EQ(list.List()->currentRow(), 1);
  list.List()->setCurrentRow(2);
  people_->Post();
  EXPECT_EQ(Stored("status", 1).toString(), "C");

  TKvDBComboBox combo;
  combo.Settings.Items = {"N", "O", "C"};
  Bind(combo, "status");
  // The combo shows C because the list box's choice was posted before the combo was bound.
  EXPECT_EQ(combo.Combo()->currentText(), "C");
  people_->Next();
  EXPECT_EQ(combo.Combo()->currentIndex(), -1) << "X is no item";
  EXPECT_EQ(list.List()->currentRow(), -1);
  combo.Combo()->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, since Qt sends that only for user choices, so the
  // test emits it to stand for a pick by the user.
  emit combo.Combo()->activated(0);
  people_->Post();
  EXPECT_EQ(Stored("status", 2).toString(), "N");
  EXPECT_EQ(text.Label()->text(), "Bob");
}

TEST_F(DBControlsData, RadioGroupMapsValuesBothWays) {
  TKvDBRadioGroup radio;
  radio.Settings.Items = {"New", "Open", "Closed"};
  radio.Settings.Values = {"N", "O"};  // "Closed" stores its own caption
  Bind(radio, "status");
  // Ann's O is the second value, so index 1 is checked.
  EXPECT_EQ(radio.ItemIndex(), 1);
  // With only two values for three items, the third button's value is its caption.
  EXPECT_EQ(radio.ButtonValue(2), "Closed");

  const auto buttons = radio.Group()->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 3);
  // Clicking the third button writes its caption, because no value exists at index 2.
  buttons[2]->click();
  people_->Post();
  EXPECT_EQ(Stored("status", 1).toString(), "Closed");
  buttons[0]->click();
  people_->Post();
  EXPECT_EQ(Stored("status", 1).toString(), "N");

  people_->Next();
  EXPECT_EQ(radio.ItemIndex(), -1) << "X matches no value";
  for (QRadioButton* b : buttons) {
    EXPECT_FALSE(b->isChecked());
  }
}

TEST_F(DBControlsData, CheckBoxWithSeveralValues) {
  TKvDBCheckBox box;
  box.Settings.ValueChecked = "Y;Yes";
  box.Settings.ValueUnchecked = "N;No";
  Bind(box, "active");
  struct TRowCase {
    const char* stored;
    Qt::CheckState shown;
  };
  // "y" shows checked, so matching against "Y;Yes" ignores case. A value in neither list shows
  // partially checked.
  for (const TRowCase& c : std::vector<TRowCase>{{"Yes", Qt::Checked}, {"y", Qt::Checked}, {"No", Qt::Unchecked},
                                                 {"N", Qt::Unchecked}, {"maybe", Qt::PartiallyChecked}}) {
    Exec(QStringLiteral("UPDATE people SET active = '%1' WHERE id = 1").arg(QLatin1String(c.stored)));
    people_->Refresh();
    EXPECT_EQ(box.Box()->checkState(), c.shown) << c.stored;
  }
  Exec("UPDATE people SET active = NULL WHERE id = 1");
  people_->Refresh();
  EXPECT_EQ(box.Box()->checkState(), Qt::PartiallyChecked) << "NULL shows grey";

  box.Box()->click();  // grey -> checked: the first checked value
  EXPECT_EQ(box.Box()->checkState(), Qt::Checked);
  people_->Post();
  // The field gets "Y", the first entry of "Y;Yes".
  EXPECT_EQ(Stored("active", 1).toString(), "Y");
  // From checked, a click unchecks and writes "N", the first entry of "N;No".
  box.Box()->click();
  people_->Post();
  EXPECT_EQ(Stored("active", 1).toString(), "N");

  // A read-only box keeps its state.
  TKvDBCheckBox locked;
  locked.Settings.ReadOnly = true;
  // Row 1 now stores "N", so this box starts unchecked. Being read-only, it ignores the click and
  // the data set never enters edit mode.
  locked.Settings.ValueUnchecked = "N";
  Bind(locked, "active");
  EXPECT_EQ(locked.Box()->checkState(), Qt::Unchecked);
  locked.Box()->click();
  EXPECT_EQ(locked.Box()->checkState(), Qt::Unchecked);
  EXPECT_EQ(people_->State(), dsBrowse);
}

TEST_F(DBControlsData, LookupControlsWriteTheKeyOfTheChosenRow) {
  TKvDBLookupComboBox combo;
  combo.Settings.Lookup.KeyField = "id";
  combo.Settings.Lookup.ListField = "name";
  combo.Settings.Lookup.NullValueKey = 0x2E;  // Delete
  Bind(combo, "city_id", &citySource_);
  // The combo lists the three cities and shows the name whose id matches Ann's city_id of 20.
  ASSERT_EQ(combo.Combo()->count(), 3);
  EXPECT_EQ(combo.Combo()->currentText(), "Oslo");
  // Activating row 2 picks Rome, and its key 30 is the value written.
  emit combo.Combo()->activated(2);
  people_->Post();
  EXPECT_EQ(Stored("city_id", 1).toInt(), 30);
  EXPECT_EQ(combo.Combo()->currentText(), "Rome");

  TKvDBLookupListBox list;
  list.Settings.Lookup.KeyField = "id";
  list.Settings.Lookup.ListField = "id;name";
  // Of the two listed fields, index 1 names the shown column, so key 30 shows as Rome.
  list.Settings.Lookup.ListFieldIndex = 1;
  Bind(list, "city_id", &citySource_);
  EXPECT_EQ(list.List()->currentItem()->text(), "Rome");
  // Row 0 is Lyon with key 10. The combo bound to the same field updates after the post.
  list.List()->setCurrentRow(0);
  people_->Post();
  EXPECT_EQ(Stored("city_id", 1).toInt(), 10);
  EXPECT_EQ(combo.Combo()->currentText(), "Lyon") << "the combo follows the field";

  // The null-value shortcut clears the field.
  SendKey(combo.Combo(), Qt::Key_Delete);
  people_->Post();
  EXPECT_TRUE(Stored("city_id", 1).isNull());
  EXPECT_EQ(combo.Combo()->currentIndex(), -1);

  // The list follows its source's rows.
  Exec("INSERT INTO cities VALUES (40, 'Graz')");
  // Refreshing the list source rebuilds the combo's items.
  cities_->Refresh();
  EXPECT_EQ(combo.Combo()->count(), 4);
}

TEST_F(DBControlsData, JpegLoadedIntoImageIsStoredAsBitmapAndShowsAfterReload) {
  const QString jpeg = dir_.filePath("photo.jpg");
  {
    QFile f(jpeg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodedImage(TestImage(40, 30), "JPEG"));
  }
  TKvDBImage image;
  Bind(image, "photo");
  EXPECT_TRUE(image.Picture().IsEmpty());
  // Loading puts the data set into edit mode. The posted blob is BMP bytes, though the file was
  // JPEG.
  image.LoadImageFromFile(jpeg);
  EXPECT_EQ(people_->State(), dsEdit);
  people_->Post();
  const QByteArray blob = Stored("photo", 1).toByteArray();
  ASSERT_TRUE(blob.startsWith("BM")) << "a bitmap, whatever the file was";
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(blob, "BMP"));
  EXPECT_EQ(decoded.size(), QSize(40, 30));

  // Reopened, the control shows it again.
  people_->Close();
  // Reopening reads the blob back into the control as a TBitmap of the same size.
  ASSERT_TRUE(people_->Open());
  EXPECT_EQ(image.Picture().ClassName(), "TBitmap");
  EXPECT_EQ(image.Picture().Image().size(), QSize(40, 30));

  // A file that is no picture changes nothing, silently.
  const QString junk = dir_.filePath("junk.jpg");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  test::ScopedScriptedUi ui;
  // An undecodable file and a missing file both leave the data set in browse state and raise no
  // request.
  image.LoadImageFromFile(junk);
  image.LoadImageFromFile(dir_.filePath("missing.png"));
  EXPECT_EQ(people_->State(), dsBrowse);
  EXPECT_TRUE(ui.requests().empty());
}

TEST_F(DBControlsData, ImageAcceptsEveryBlobForm) {
  const QImage picture = TestImage(12, 8);
  TKvPicture png;
  // A picture record written by WritePictureToStream is one of the four blob forms, beside raw
  // BMP, PNG and JPEG bytes.
  png.AssignImage(picture);
  TMemoryStream record;
  ASSERT_TRUE(WritePictureToStream(&record, &png));
  struct TBlobCase {
    const char* name;
    QByteArray bytes;
  };
  const std::vector<TBlobCase> cases = {
      {"bitmap bytes", EncodedImage(picture, "BMP")},
      {"picture record", record.Data()},
      {"png", EncodedImage(picture, "PNG")},
      {"jpeg", EncodedImage(picture, "JPEG")},
  };
  TKvDBImage image;
  Bind(image, "photo");
  for (const TBlobCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each form is written through the second connection and the data set refreshed; the control
    // must decode every one to 12 by 8.
    QSqlQuery q(QSqlDatabase::database(second_));
    q.prepare("UPDATE people SET photo = ? WHERE id = 1");
    q.addBindValue(c.bytes);
    ASSERT_TRUE(q.exec());
    people_->Refresh();
    EXPECT_EQ(image.Picture().Image().size(), QSize(12, 8));
  }
  // Bytes that are no picture at all show nothing.
  Exec("UPDATE people SET photo = X'00010203' WHERE id = 1");
  people_->Refresh();
  EXPECT_TRUE(image.Picture().Image().isNull());
}

TEST_F(DBControlsData, ImageMenuFollowsReadOnlyPictureAndClipboard) {
  TKvDBImage image;
  Bind(image, "photo");
  QMenu* menu = image.PopMenu();
  ASSERT_NE(menu, nullptr);
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 5);
  // The expected text, shortcut and data id for each action. The separator has empty text and id
  // 0, and the ids match the mt values MenuClick takes.
  const std::vector<std::tuple<QString, QString, int>> expected = {
      {"Load from File...", "Ctrl+L", 1}, {"", "", 0}, {"Cut", "Ctrl+X", 2}, {"Copy", "Ctrl+C", 3},
      {"Paste", "Ctrl+V", 4}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(actions[i]->text(), std::get<0>(expected[i]));
    EXPECT_EQ(actions[i]->shortcut().toString(), std::get<1>(expected[i]));
    EXPECT_EQ(actions[i]->data().toInt(), std::get<2>(expected[i]));
  }
  EXPECT_TRUE(actions[1]->isSeparator());

  // An image on the clipboard enables Paste; Copy and Cut need a picture in the field.
  QGuiApplication::clipboard()->setImage(TestImage(6, 5));
  EXPECT_TRUE(image.MenuItemEnabled(mtPaste));
  EXPECT_FALSE(image.MenuItemEnabled(mtCopy)) << "no picture yet";
  EXPECT_FALSE(image.MenuItemEnabled(mtCut));
  // Paste writes BMP bytes, seen after the post, and the picture now in the field enables Copy and
  // Cut.
  image.MenuClick(mtPaste);
  people_->Post();
  EXPECT_TRUE(Stored("photo", 1).toByteArray().startsWith("BM"));
  EXPECT_TRUE(image.MenuItemEnabled(mtCopy));
  EXPECT_TRUE(image.MenuItemEnabled(mtCut));

  TKvDBImage locked;
  // The locked control is bound to the same row, which now holds the pasted picture. So Copy is
  // enabled, while Paste, Load and Cut are not.
  locked.Settings.ReadOnly = true;
  Bind(locked, "photo");
  emit menu->aboutToShow();
  EXPECT_FALSE(locked.MenuItemEnabled(mtPaste)) << "even with a picture on the clipboard";
  EXPECT_FALSE(locked.MenuItemEnabled(mtLoadFromFile));
  EXPECT_FALSE(locked.MenuItemEnabled(mtCut));
  EXPECT_TRUE(locked.MenuItemEnabled(mtCopy));
  // Showing the locked control's menu syncs its actions: index 4 (Paste) is disabled and index 3
  // (Copy) enabled.
  emit locked.PopMenu()->aboutToShow();
  EXPECT_FALSE(locked.PopMenu()->actions()[4]->isEnabled());
  EXPECT_TRUE(locked.PopMenu()->actions()[3]->isEnabled());
  // Paste on the read-only control does nothing and leaves browse state.
  locked.MenuClick(mtPaste);
  EXPECT_EQ(people_->State(), dsBrowse);

  // Cut empties the field.
  image.MenuClick(mtCut);
  people_->Post();
  EXPECT_TRUE(Stored("photo", 1).isNull());
}

TEST_F(DBControlsData, RichTextKeepsFieldBytesAndLoadsFiles) {
  // A small RTF document whose plain text is "Hello bold".
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello \\b bold\\b0\\par}";
  {
    QSqlQuery q(QSqlDatabase::database(second_));
    q.prepare("UPDATE people SET bio = ? WHERE id = 1");
    q.addBindValue(rtf);
    ASSERT_TRUE(q.exec());
  }
  people_->Refresh();
  TKvDBRichText rich;
  Bind(rich, "bio");
  EXPECT_EQ(rich.Edit()->toPlainText(), "Hello bold");
  EXPECT_EQ(rich.RichText(), rtf) << "unedited bytes stay as stored";

  const QString file = dir_.filePath("letter.rtf");
  const QByteArray letter = "{\\rtf1\\ansi Dear reader\\par}";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(letter);
  }
  // Loading puts the data set into edit mode, and the file's bytes reach the field unchanged, as
  // the post shows.
  rich.LoadRichTextFromFile(file);
  EXPECT_EQ(people_->State(), dsEdit) << "loading puts the data set into edit mode";
  people_->Post();
  EXPECT_EQ(Stored("bio", 1).toByteArray(), letter);
  EXPECT_EQ(rich.Edit()->toPlainText(), "Dear reader");

  const QString out = dir_.filePath("out.rtf");
  // Saving writes the field's bytes, so the file equals the one loaded.
  rich.SaveRichTextToFile(out);
  QFile saved(out);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), letter);
  // A missing file throws, whereas the image control ignores one silently.
  EXPECT_THROW(rich.LoadRichTextFromFile(dir_.filePath("none.rtf")), std::runtime_error);

  // Typing edits the document; the field gets RTF of what is shown.
  QTextCursor c = rich.Edit()->textCursor();
  // With the cursor at the end, the typed "s" gives "Dear readers". The field then holds RTF
  // generated from the document, checked through its plain text.
  c.movePosition(QTextCursor::End);
  rich.Edit()->setTextCursor(c);
  Type(rich.Edit(), "s");
  people_->Post();
  const QByteArray typed = Stored("bio", 1).toByteArray();
  EXPECT_TRUE(LooksLikeRtf(typed));
  EXPECT_EQ(RtfToPlainText(typed).trimmed(), "Dear readers");

  QMenu* menu = rich.PopMenu();
  // The rich text menu has only Load from File, with the same shortcut and id 1 as the image's.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Load from File...");
  EXPECT_EQ(menu->actions()[0]->shortcut().toString(), "Ctrl+L");
  EXPECT_EQ(menu->actions()[0]->data().toInt(), 1);
}

TEST_F(DBControlsData, MemoWithoutAutoDisplayWaitsToBeAsked) {
  TKvDBMemo memo;
  memo.Settings.AutoDisplay = false;
  Bind(memo, "notes");
  // Until asked, the memo shows the field name in brackets instead of the text.
  EXPECT_EQ(memo.Memo()->toPlainText(), "(notes)");
  // Return asks for the text to be shown.
  SendKey(memo.Memo(), Qt::Key_Return, "\r");
  EXPECT_EQ(memo.Memo()->toPlainText(), "line one");
  EXPECT_EQ(people_->State(), dsBrowse) << "asking to see the text changes nothing";
  people_->Next();
  EXPECT_EQ(memo.Memo()->toPlainText(), "(notes)") << "each record waits again";
}

// The control's own menu opens on a context-menu request unless the form gave the
// widget a stored popup menu with items.
TEST_F(DBControlsData, StoredPopupMenuReplacesTheOwnMenu) {
  TKvDBImage image;
  Bind(image, "photo");
  // The widget is sized and shown so that the context-menu request opens a visible popup.
  image.Widget()->resize(100, 100);
  image.Widget()->show();
  emit image.Widget()->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(image.PopMenu()->isVisible());
  image.PopMenu()->hide();

  // A child QMenu with this object name and at least one action replaces the control's own menu.
  auto* stored = new QMenu(image.Widget());
  stored->setObjectName("ovaroPopupMenu");
  stored->addAction("Stored item");
  emit image.Widget()->customContextMenuRequested(QPoint(5, 5));
  EXPECT_FALSE(image.PopMenu()->isVisible());
}

// MaxLength limits what is typed, pasted or composed (a line break counts as the CR LF it
// is stored as); text the program sets is not cut.
TEST_F(DBControlsData, MemoMaxLengthLimitsTyping) {
  TKvDBMemo memo;
  memo.Settings.MaxLength = 12;
  Bind(memo, "notes");
  QPlainTextEdit* edit = memo.Memo();
  edit->moveCursor(QTextCursor::End);
  Type(edit, "abcdef");
  // "line one" has 8 characters, so only "abcd" fits under the limit of 12.
  EXPECT_EQ(edit->toPlainText(), "line oneabcd");
  SendKey(edit, Qt::Key_Backspace, "\b");
  EXPECT_EQ(edit->toPlainText(), "line oneabc");
  // After the backspace there are 11 characters. A line break stored as CR LF needs 2, and 13
  // would exceed 12.
  SendKey(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(edit->toPlainText(), "line oneabc") << "a line break needs two characters";
  // "x" fills the twelfth place, and "y" is refused.
  Type(edit, "xy");
  EXPECT_EQ(edit->toPlainText(), "line oneabcx");

  QInputMethodEvent composed;
  composed.setCommitString("zz");
  edit->selectAll();
  QApplication::sendEvent(edit, &composed);
  EXPECT_EQ(edit->toPlainText(), "zz") << "replacing the selection frees its room";

  edit->selectAll();
  // The paste is cut to fit: ten digits plus a newline counted as 2 make 12, so "abcdef" is
  // dropped.
  QGuiApplication::clipboard()->setText("0123456789\nabcdef");
  edit->paste();
  EXPECT_EQ(edit->toPlainText(), "0123456789\n");
  people_->Post();
  EXPECT_EQ(Stored("notes", 1).toString(), "0123456789\r\n");

  // Text set by the program is not limited; all 36 characters are stored.
  ASSERT_TRUE(memo.SetMemoText("a text longer than twelve characters"));
  people_->Post();
  EXPECT_EQ(Stored("notes", 1).toString(), "a text longer than twelve characters");

  // Without a limit the memo takes everything.
  TKvDBMemo open;
  // The second memo is bound to the same row and shows the posted long text. Cancel discards the
  // "more" typed into it.
  Bind(open, "notes");
  open.Memo()->moveCursor(QTextCursor::End);
  Type(open.Memo(), "more");
  EXPECT_EQ(open.Memo()->toPlainText(), "a text longer than twelve charactersmore");
  people_->Cancel();
}

// The image's and rich text's menu keys work with their menus closed, before the
// window's own shortcuts, and only when the item would be enabled.
TEST_F(DBControlsData, MenuShortcutsWorkWithTheMenuClosed) {
  test::ScopedScriptedUi ui;
  QWidget window;
  window.resize(400, 300);
  int windowCopies = 0;
  // A window-level Ctrl+C counts its triggers, to show whether a key reached the window instead of
  // the control.
  auto* windowCopy = new QAction(&window);
  windowCopy->setShortcut(QKeySequence("Ctrl+C"));
  QObject::connect(windowCopy, &QAction::triggered, &window, [&] { ++windowCopies; });
  window.addAction(windowCopy);

  TKvDBImage image;
  Bind(image, "photo");
  image.Widget()->setParent(&window);
  image.Widget()->setGeometry(0, 0, 100, 100);
  TKvDBRichText rich;
  Bind(rich, "bio");
  rich.Widget()->setParent(&window);
  rich.Widget()->setGeometry(100, 0, 200, 100);
  window.show();
  // QTest key clicks go through Qt's shortcut handling, which needs the window active.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  image.Widget()->setFocus();
  QGuiApplication::clipboard()->setImage(TestImage(6, 5));
  QTest::keyClick(image.Widget(), Qt::Key_V, Qt::ControlModifier);
  people_->Post();
  EXPECT_TRUE(Stored("photo", 1).toByteArray().startsWith("BM"));

  QGuiApplication::clipboard()->clear();
  // Copy puts the field's picture on the cleared clipboard, and the window's action does not run.
  QTest::keyClick(image.Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(6, 5));
  EXPECT_EQ(windowCopies, 0) << "the control's key goes first";

  // Cut empties the field, which is stored as NULL.
  QTest::keyClick(image.Widget(), Qt::Key_X, Qt::ControlModifier);
  people_->Post();
  EXPECT_TRUE(Stored("photo", 1).isNull());

  // A disabled item does nothing: nothing to copy now.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(image.Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

  // Ctrl+L opens the file dialog of each.
  const QString file = dir_.filePath("note.rtf");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi From a file\\par}");
  }
  // The scripted UI answers the next file dialog with this path, so Ctrl+L on the rich text loads
  // it.
  ui.ui().QueueFile(file);
  rich.Widget()->setFocus();
  QTest::keyClick(rich.Widget(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(ui.ui().FileRequests().size(), 1u);
  EXPECT_EQ(rich.Edit()->toPlainText(), "From a file");
  people_->Post();
  EXPECT_TRUE(Stored("bio", 1).toByteArray().startsWith("{\\rtf1"));
  // nullopt answers the next dialog with no file; the image still asks, so the request count
  // becomes 2.
  ui.ui().QueueFile(std::nullopt);
  image.Widget()->setFocus();
  QTest::keyClick(image.Widget(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(ui.ui().FileRequests().size(), 2u);

  // A stored popup menu replaces the menu and its keys: the window's shortcut runs.
  auto* stored = new QMenu(image.Widget());
  // Once the stored menu exists, the control's keys stop: Ctrl+V pastes nothing, and Ctrl+C
  // reaches the window's action.
  stored->setObjectName("ovaroPopupMenu");
  stored->addAction("Stored item");
  QGuiApplication::clipboard()->setImage(TestImage(3, 3));
  QTest::keyClick(image.Widget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(people_->State(), dsBrowse);
  QTest::keyClick(image.Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(windowCopies, 1);
}

// A lookup whose ListField names several fields shows them as columns: the combo's
// drop-down as a table, the list box row by row; the combo's drop-down takes its stored
// alignment when it is wider than the box.
TEST_F(DBControlsData, LookupListFieldsShowAsColumnsAndTheDropDownAligns) {
  // A second column lets ListField name two fields.
  Exec("ALTER TABLE cities ADD COLUMN country TEXT");
  Exec("UPDATE cities SET country = CASE id WHEN 10 THEN 'France' WHEN 20 THEN 'Norway' ELSE 'Italy' END");
  // The data set is reopened so it sees the new column.
  cities_->Close();
  ASSERT_TRUE(cities_->Open());

  TKvDBLookupComboBox combo;
  combo.Settings.Lookup.KeyField = "id";
  combo.Settings.Lookup.ListField = "name;country";
  combo.Settings.DropDownWidth = 300;
  Bind(combo, "city_id", &citySource_);
  QComboBox* box = combo.Combo();
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentText(), "Oslo");
  // Two list fields give two model columns and a table view as the drop-down.
  ASSERT_EQ(box->model()->columnCount(), 2);
  EXPECT_EQ(box->model()->index(1, 1).data().toString(), "Norway");
  EXPECT_NE(qobject_cast<QTableView*>(box->view()), nullptr);
  combo.Settings.Lookup.ListFieldIndex = 1;
  combo.ApplySettings();
  EXPECT_EQ(box->currentText(), "Norway") << "the text is the column at ListFieldIndex";

  QWidget window;
  window.resize(600, 300);
  box->setParent(&window);
  // A 120-wide box at x 250 in a 600-wide window leaves room on both sides for a popup at least
  // 300 wide.
  box->setGeometry(250, 10, 120, 24);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
  for (TDropDownAlign align : {daLeft, daRight, daCenter}) {
    SCOPED_TRACE(int(align));
    combo.Settings.DropDownAlign = align;
    combo.ApplySettings();
    box->showPopup();
    QWidget* popup = box->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QRect shown = popup->geometry();
    // The popup is at least DropDownWidth wide. Left alignment matches left edges, right alignment
    // matches right edges, and center puts the centres within one pixel.
    EXPECT_GE(shown.width(), 300);
    if (align == daLeft) {
      EXPECT_EQ(shown.left(), boxOnScreen.left());
    } else if (align == daRight) {
      EXPECT_EQ(shown.right(), boxOnScreen.right());
    } else {
      EXPECT_LE(std::abs(shown.center().x() - boxOnScreen.center().x()), 1);
    }
    box->hidePopup();
  }

  TKvDBLookupListBox list;
  list.Settings.Lookup.KeyField = "id";
  list.Settings.Lookup.ListField = "name;country";
  Bind(list, "city_id", &citySource_);
  QListWidget* rows = list.List();
  rows->resize(240, 100);
  ASSERT_EQ(rows->count(), 3);
  EXPECT_EQ(rows->item(0)->text(), "Lyon");
  // The second column is drawn: ink right of the first column on the first row only
  // where its text stands.
  const QImage shot = rows->grab().toImage();
  const int rowHeight = rows->visualItemRect(rows->item(0)).height();
  // Counts dark pixels on the first row between x0 and x1, skipping two pixels at its top and
  // bottom.
  auto inkBetween = [&](int x0, int x1) {
    int ink = 0;
    for (int y = 2; y < rowHeight - 2; ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(shot.pixel(x, y)) < 128) ++ink;
    return ink;
  };
  const int firstWidth = QFontMetrics(rows->font()).horizontalAdvance("Lyon");
  // Scanning starts 12 pixels past the width of "Lyon" to skip the first column's text. More than
  // 40 dark pixels means the second column was drawn.
  EXPECT_GT(inkBetween(firstWidth + 12, 200), 40) << "the country shows beside the name";
  shot.save(dir_.filePath("lookup_list.png"));
}

TEST_F(DBControlsData, ControlsEmptyWhenTheDataSetCloses) {
  TKvDBEdit edit;
  Bind(edit, "name");
  TKvDBCheckBox box;
  Bind(box, "flag");
  // The flag column holds 1, and the box shows checked even though the default ValueChecked is
  // "True".
  EXPECT_EQ(box.Box()->checkState(), Qt::Checked) << "a Boolean field checks by its value";
  // Closing empties the bound controls and blocks typing; reopening shows the first record again.
  people_->Close();
  EXPECT_EQ(edit.Edit()->text(), "");
  Type(edit.Edit(), "x");
  EXPECT_EQ(edit.Edit()->text(), "") << "nothing to edit";
  ASSERT_TRUE(people_->Open());
  EXPECT_EQ(edit.Edit()->text(), "Ann");
}

}  // namespace
}  // namespace ovaro

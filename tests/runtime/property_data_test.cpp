// Property access on tables and queries over a real SQLite file: the data-set properties,
// field values read beside another operand, writes into fields by kind, and pictures and
// rich text through BLOB fields.
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QUuid>
#include <gtest/gtest.h>

#include "components/data_aware/db_rich_text.h"
#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/display/image_ex.h"
#include "components/kind_registry.h"
#include "components/inputs/rich_text.h"
#include "components/display/simple_text.h"
#include "data/data_errors.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/primitives.h"
#include "model/project_body.h"
#include "platform/byte_stream.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "runtime/property_access.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeAction;

class PropertyDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    // Keeps the application running when a form's window closes during a test, since Qt would
    // otherwise quit when its last window is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Resets the project before the fixture is built. TearDown resets it again, so no test sees
    // another test's objects.
    ResetProject(false, atNormal);
    // The database file lives in the temporary directory, so it is removed together with the
    // fixture.
    file_ = dir_.filePath("shop.db");
    {
      // A second, independent Qt connection, registered under the unique checker_ name, creates
      // the schema. Later it reads BLOBs back, so those checks do not go through the data layer
      // under test. The inner scope releases the handle, and the connection stays registered until
      // TearDown removes it.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // There is one column per kind the tests write: text, integer, real, a date held as text, a
      // 0/1 flag and two BLOBs. img and doc are left null in every row.
      ASSERT_TRUE(q.exec("create table items (id integer primary key, name varchar(40), n integer, f real, "
                         "d varchar(30), b integer, img blob, doc blob)"))
          << q.lastError().text().toStdString();
      // Three rows with ids 1 to 3. Row 1's date carries a time and row 2's does not. Rows 1 and 3
      // have b = 1.
      ASSERT_TRUE(q.exec("insert into items (id, name, n, f, d, b) values "
                         "(1, 'one', 11, 1.5, '2024-01-01 12:00:00', 1), (2, 'two', 22, 2.5, '2024-01-02', 0), "
                         "(3, 'three', 33, 3.5, '2024-01-03', 1)"));
    }
    // The table and the query reach this connection by its name, Shop. The list in DBConnections()
    // owns it. The raw pointer kept in connection_ lets TearDown remove exactly this entry.
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Shop";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    ASSERT_TRUE(connection_->DoOpen(1));

    form_ = std::make_unique<TKivoForm>();
    form_->InitForm("Data");
    TKvObject& root = *form_->PanelObject;
    // Every added object is named, because actions, Finder and Comp all find objects by name.
    auto add = [&](TObjectType kind, const char* name) {
      TKvObject* o = AddKvObject(root, kind, 8, form_.get(), 8);
      EXPECT_NE(o, nullptr);
      o->ObjectName = name;
      return o;
    };
    // ObjectControl holds the component. dynamic_cast yields null on a wrong kind, and the
    // assertion below catches that before any test runs.
    table_ = dynamic_cast<TKvDBTable*>(add(otDBTable, "Table1")->ObjectControl.get());
    query_ = dynamic_cast<TKvDBQuery*>(add(otDBQuery, "Query1")->ObjectControl.get());
    // Two images and two rich texts let a value go out through a BLOB and come back into a
    // different component.
    for (const char* n : {"Image1", "Image2"}) add(otImage, n);
    for (const char* n : {"Rich1", "Rich2"}) add(otRichText, n);
    add(otDBRichText, "DBRich1");
    add(otSimpleText, "Label1");
    ASSERT_TRUE(table_ && query_);
    table_->Settings.DatabaseName = "Shop";
    table_->Settings.TableName = "items";
    table_->Settings.IndexFieldNames = "id";
    // The settings are applied before DoActive, so the table opens on items ordered by id.
    table_->ApplySettings();
    ASSERT_TRUE(table_->DoActive(true, 1));
    query_->Settings.DatabaseName = "Shop";
    // The descending order makes the query's first row id 3. The field tests rely on this.
    query_->Settings.SQL = "select id, name from items order by id desc";
    ASSERT_TRUE(query_->DoActive(Finder(), true, 1));
  }

  // The form goes first, so its data sets close before their connection leaves the list. The
  // checker connection is then closed through a temporary handle, and that handle is gone before
  // removeDatabase runs.
  void TearDown() override {
    form_.reset();
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // Gives query opening a way to resolve names to objects on this form.
  TObjectFinder Finder() {
    return [this](const QString& name) { return form_->GetKvObjectFromName(name); };
  }

  // Builds and runs one ctSetPropertyValue action. The target object and property receive the
  // value read from the source object and property. A source such as "[Constant String]" carries
  // its constant in the source-property text.
  void SetAction(const QString& target, const QString& targetProperty, const QString& source,
                 const QString& sourceProperty) {
    auto a = MakeAction(ctSetPropertyValue, target, source, targetProperty, sourceProperty);
    form_->DoSetPropertyValueAction(*a);
  }

  // Returns the named object's component as type C. A wrong name or kind dereferences null, so
  // tests pass only names added in SetUp.
  template <class C>
  C& Comp(const char* name) {
    return *dynamic_cast<C*>(form_->GetKvObjectFromName(name)->ObjectControl.get());
  }

  // The BLOB as another connection reads it from the file.
  QByteArray StoredBlob(const char* column, int id) {
    QSqlQuery q(QSqlDatabase::database(checker_, false));
    // The column name is spliced into the text because placeholders bind values only, not
    // identifiers.
    q.prepare(QString("select %1 from items where id=?").arg(column));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return "<none>";
    return q.value(0).toByteArray();
  }

  // Reopens the table so what follows is read from the file.
  void Reopen() {
    // Reopening refetches the rows, so field values come from the file rather than the data set's
    // buffer. Locate then puts the cursor on row 1.
    ASSERT_TRUE(table_->DoActive(true, 1));
    ASSERT_TRUE(table_->Table()->Locate("id", 1));
  }

  // Records the requests that reach the scripted UI. Tests expect none, except one after a refused
  // picture.
  test::ScopedScriptedUi ui_;
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  QTemporaryDir dir_;
  QString file_;
  // A fresh UUID per fixture keeps this connection name from colliding with any other registered
  // Qt connection.
  QString checker_ = QUuid::createUuid().toString();
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  TKvDBTable* table_ = nullptr;
  TKvDBQuery* query_ = nullptr;
};

TEST_F(PropertyDataTest, DataSetProperties) {
  // Dereferences the optional, so only names known to resolve are read this way. Absent names are
  // checked with has_value.
  auto read = [&](const char* object, const char* property) { return *form_->GetKvObjectValue(object, property); };
  EXPECT_EQ(read("Table1", "[RecordCount]").Integer, 3);
  EXPECT_TRUE(read("Table1", "[IsActive]").Boolean);
  table_->Table()->First();
  EXPECT_TRUE(read("Table1", "[IsFirstRecord]").Boolean);
  table_->Table()->Last();
  // Next after Last leaves the cursor at the end, where IsLastRecord holds.
  table_->Table()->Next();
  EXPECT_TRUE(read("Table1", "[IsLastRecord]").Boolean);
  EXPECT_EQ(read("Query1", "[SQL]").String, "select id, name from items order by id desc");
  // [Filter] belongs to tables and [SQL] to queries, so each is absent on the other kind.
  EXPECT_FALSE(form_->GetKvObjectValue("Query1", "[Filter]").has_value());
  EXPECT_FALSE(form_->GetKvObjectValue("Table1", "[SQL]").has_value());

  // A new statement is kept for the next open.
  SetAction("Query1", "[SQL]", "[Constant String]", "select id from items where n > 20");
  EXPECT_EQ(query_->Settings.SQL, "select id from items where n > 20");
  // The open result is unchanged: still 3 rows. Only the reopen below runs n > 20, which leaves
  // the rows with n 22 and 33.
  EXPECT_EQ(read("Query1", "[RecordCount]").Integer, 3);
  ASSERT_TRUE(query_->DoActive(Finder(), true, 1));
  EXPECT_EQ(read("Query1", "[RecordCount]").Integer, 2);

  // A new filter applies at once to a filtered table.
  table_->Table()->SetFiltered(true);
  SetAction("Table1", "[Filter]", "[Constant String]", "n > 15");
  EXPECT_EQ(read("Table1", "[Filter]").String, "n > 15");
  // Filtering is on, so n > 15 applies without a reopen: rows 22 and 33 remain. The filter is also
  // kept in the settings.
  EXPECT_EQ(read("Table1", "[RecordCount]").Integer, 2);
  EXPECT_EQ(table_->Settings.Filter, "n > 15");

  // A write to a read-only property is ignored. It does not change the count or raise a UI
  // request.
  SetAction("Table1", "[RecordCount]", "[Constant Integer]", "9");  // read-only
  EXPECT_EQ(read("Table1", "[RecordCount]").Integer, 2);
  table_->DoActive(false, 1);
  EXPECT_FALSE(read("Table1", "[IsActive]").Boolean);
  // A closed data set has no fields, so a field name no longer resolves.
  EXPECT_FALSE(form_->GetKvObjectValue("Table1", "name").has_value());  // closed: no fields
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyDataTest, FieldsReadBesideAnotherOperandTakeItsKind) {
  ASSERT_TRUE(table_->Table()->Locate("id", 1));
  const auto field = form_->GetKvObjectValue("Table1", "name");
  ASSERT_TRUE(field.has_value());
  // A field is returned as a reference to the data set's own field, with Id vkField. The target of
  // an action then decides which kind to read it as.
  EXPECT_EQ(field->Id, vkField);
  EXPECT_EQ(field->Field, table_->Table()->FindField("name"));
  EXPECT_FALSE(form_->GetKvObjectValue("Table1", "nosuch").has_value());

  auto& label = Comp<TKvSimpleText>("Label1");
  // Each label variable reads the field in its own kind. name gives 'one', n gives 11, f gives
  // 1.5. d, stored as '2024-01-01 12:00:00', gives 45292.5: a day count plus 0.5 for noon. b = 1
  // gives true, and n is also taken as the colour 11.
  SetAction("Label1", "[VariableString]", "Table1", "name");
  EXPECT_EQ(label.StringValue, "one");
  SetAction("Label1", "[VariableInteger]", "Table1", "n");
  EXPECT_EQ(label.IntegerValue, 11);
  SetAction("Label1", "[VariableFloat]", "Table1", "f");
  EXPECT_DOUBLE_EQ(label.FloatValue, 1.5);
  SetAction("Label1", "[VariableDateTime]", "Table1", "d");
  EXPECT_NEAR(label.DateTimeValue, 45292.5, 1e-6);
  SetAction("Label1", "[VariableBoolean]", "Table1", "b");
  EXPECT_TRUE(label.BooleanValue);
  SetAction("Label1", "[VariableColor]", "Table1", "n");
  EXPECT_EQ(label.ColorValue, 11);
  // The query's first row is the last id.
  SetAction("Label1", "[VariableString]", "Query1", "NAME");
  EXPECT_EQ(label.StringValue, "three");
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyDataTest, WritesGoIntoFieldsByTheValuesKind) {
  ASSERT_TRUE(table_->Table()->Locate("id", 2));
  // Browsing: the data layer refuses, and the action list will end with its message.
  EXPECT_THROW(SetAction("Table1", "name", "[Constant String]", "deux"), EDatabaseError);
  table_->Table()->Edit();
  auto& label = Comp<TKvSimpleText>("Label1");
  // The label's variables are the sources for a date-time and a boolean: 45300.25, which is a
  // quarter day past midnight, and true.
  label.DateTimeValue = 45300.25;
  label.BooleanValue = true;
  SetAction("Table1", "name", "[Constant String]", "deux");
  SetAction("Table1", "n", "[Constant Integer]", "-5");
  SetAction("Table1", "f", "[Constant Float]", "0.125");
  SetAction("Table1", "d", "Label1", "[VariableDateTime]");
  SetAction("Table1", "b", "Label1", "[VariableBoolean]");
  // An unknown field name makes the action do nothing, with no exception and no request.
  SetAction("Table1", "nosuch", "[Constant String]", "x");  // no such field: nothing
  table_->Table()->Post();
  // The values are reopened from the file, so the checks below see what Post stored rather than
  // the edit buffer.
  Reopen();
  ASSERT_TRUE(table_->Table()->Locate("id", 2));
  TDataSet* t = table_->Table();
  EXPECT_EQ(t->FindField("name")->AsString(), "deux");
  EXPECT_EQ(t->FindField("n")->AsInteger(), -5);
  EXPECT_DOUBLE_EQ(t->FindField("f")->AsFloat(), 0.125);
  EXPECT_NEAR(t->FindField("d")->AsDateTime(), 45300.25, 1e-6);
  EXPECT_TRUE(t->FindField("b")->AsBoolean());

  // A field copied from another field, through its value.
  t->Edit();
  // The query's current row is id 3, so name takes 'three' through its value. Cancel then discards
  // the edit.
  SetAction("Table1", "name", "Query1", "NAME");
  EXPECT_EQ(t->FindField("name")->AsString(), "three");
  t->Cancel();
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyDataTest, APictureThroughABlobComesBackPixelIdentical) {
  // A picture with distinct pixels, so any change of order or format shows.
  QImage source(7, 5, QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgba(x * 30, y * 50, (x + y) * 10, 255));
  TKvPicture picture;
  picture.AssignImage(source);
  Comp<TKvImage>("Image1").Settings.Picture = picture;
  Comp<TKvImage>("Image1").ApplySettings();

  ASSERT_TRUE(table_->Table()->Locate("id", 1));
  table_->Table()->Edit();
  SetAction("Table1", "img", "Image1", "[Image]");
  table_->Table()->Post();
  // The stored BLOB must equal, byte for byte, the record WritePictureToStream writes for the same
  // picture.
  TMemoryStream record;
  ASSERT_TRUE(WritePictureToStream(&record, &picture));
  EXPECT_EQ(StoredBlob("img", 1), record.Data());

  Reopen();
  SetAction("Image2", "[Image]", "Table1", "img");
  // Converting to ARGB32 makes the comparison independent of the format the picture loaded into.
  const QImage back = Comp<TKvImage>("Image2").Image()->Picture().Image().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(back.size(), source.size());
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) ASSERT_EQ(back.pixel(x, y), source.pixel(x, y)) << x << "," << y;

  // A null BLOB clears the picture.
  ASSERT_TRUE(table_->Table()->Locate("id", 2));
  SetAction("Image2", "[Image]", "Table1", "img");
  EXPECT_TRUE(Comp<TKvImage>("Image2").Image()->Picture().IsEmpty());
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyDataTest, APictureRecordLongerThanItsBlobIsRefusedOnce) {
  // The picture Image2 shows beforehand. After the refused load it must still be this one.
  TKvPicture kept = test::MakeBitmapPicture(3, 3, 0xFF112233);
  Comp<TKvImage>("Image2").Settings.Picture = kept;
  Comp<TKvImage>("Image2").ApplySettings();
  TKvPicture big = test::MakeBitmapPicture(8, 8, 0xFF445566);
  TMemoryStream record;
  ASSERT_TRUE(WritePictureToStream(&record, &big));
  // The record is cut by ten bytes and written with SetAsBytes directly, without going through the
  // picture path.
  QByteArray cut = record.Data();
  cut.chop(10);  // the size still claims the whole graphic
  ASSERT_TRUE(table_->Table()->Locate("id", 3));
  table_->Table()->Edit();
  table_->Table()->FindField("img")->SetAsBytes(cut);
  table_->Table()->Post();
  Reopen();
  ASSERT_TRUE(table_->Table()->Locate("id", 3));
  SetAction("Image2", "[Image]", "Table1", "img");
  // The load is refused: Image2 keeps kept, and exactly one UI request reports the failure.
  EXPECT_EQ(Comp<TKvImage>("Image2").Image()->Picture(), kept);
  EXPECT_EQ(ui_.requests().size(), 1u);
}

TEST_F(PropertyDataTest, RichTextThroughABlobKeepsItsFormats) {
  auto& source = Comp<TKvRichText>("Rich2");
  // An RTF document with three runs: plain, bold and italic.
  source.Settings.Document = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} {\\i slanted}\\par}";
  source.ApplySettings();
  ASSERT_TRUE(table_->Table()->Locate("id", 1));
  table_->Table()->Edit();
  SetAction("Table1", "doc", "Rich2", "[RichText]");
  table_->Table()->Post();
  // The BLOB holds the RTF text itself, checked by its prefix through the checker connection.
  EXPECT_TRUE(StoredBlob("doc", 1).startsWith("{\\rtf"));

  Reopen();
  SetAction("Rich1", "[RichText]", "Table1", "doc");
  QTextEdit* e = Comp<TKvRichText>("Rich1").Edit();
  EXPECT_EQ(e->toPlainText().trimmed(), "plain bold slanted");
  // QTextCursor::charFormat gives the format of the character before the position. So 3 tests the
  // 'a' of plain, "plain b" (7) tests the 'b' of bold, and "plain bold s" (12) tests the 's' of
  // slanted.
  auto formatAt = [&](int position) {
    QTextCursor c(e->document());
    c.setPosition(position);
    return c.charFormat();
  };
  EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatAt(QString("plain b").size()).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatAt(QString("plain bold s").size()).fontItalic());

  // A null BLOB clears the text.
  ASSERT_TRUE(table_->Table()->Locate("id", 2));
  // Row 2's doc is null, so the text is cleared.
  SetAction("Rich1", "[RichText]", "Table1", "doc");
  EXPECT_TRUE(e->toPlainText().isEmpty());
  EXPECT_TRUE(ui_.requests().empty());
}

// A rich text takes its content from every rich kind: a data-aware rich text's text
// arrives with its formats, as from a plain rich text or a BLOB field.
TEST_F(PropertyDataTest, RichTextCopiesFromADataAwareRichText) {
  auto& source = Comp<TKvRichText>("Rich2");
  source.Settings.Document = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 from {\\b the grid} row\\par}";
  source.ApplySettings();
  // The first copy goes from the plain rich text into the data-aware one.
  SetAction("DBRich1", "[RichText]", "Rich2", "[RichText]");
  auto& between = Comp<TKvDBRichText>("DBRich1");
  ASSERT_EQ(between.Edit()->toPlainText().trimmed(), "from the grid row");

  SetAction("Rich1", "[RichText]", "DBRich1", "[RichText]");
  QTextEdit* e = Comp<TKvRichText>("Rich1").Edit();
  EXPECT_EQ(e->toPlainText().trimmed(), "from the grid row");
  QTextCursor c(e->document());
  // "from t" is 6 characters, so the format tested is that of the 't' in "the grid", inside the
  // bold run.
  c.setPosition(QString("from t").size());
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  // The copied content keeps its formats, so Rich1 is not switched to plain text.
  EXPECT_FALSE(Comp<TKvRichText>("Rich1").Settings.PlainText);
  // Its own content onto itself changes nothing.
  SetAction("Rich1", "[RichText]", "Rich1", "[RichText]");
  EXPECT_EQ(e->toPlainText().trimmed(), "from the grid row");
  EXPECT_TRUE(ui_.requests().empty());
}

}  // namespace
}  // namespace ovaro

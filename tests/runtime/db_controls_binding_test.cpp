// The data-aware controls on a stored form: after loading, the binding pass hands each
// control the data source its stored data-set names give, and the named properties of
// actions reach the fields through them. A picture of the form is saved for a look.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/data_aware/db_check_box.h"
#include "components/data_aware/db_edits.h"
#include "components/data_aware/db_image.h"
#include "components/data_aware/db_lists.h"
#include "components/data_aware/db_lookup.h"
#include "components/data_sets/db_query.h"
#include "components/data_aware/db_rich_text.h"
#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "platform/byte_stream.h"
#include "runtime/action_hooks.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/load_save_action.h"
#include "runtime/object_factory.h"
#include "runtime/property_controls.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

// Lets gtest print QString values in failure messages as quoted text rather than as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

// Builds a SQLite file with a people table and a cities table, and registers an open "Main"
// connection to it. A second Qt connection named by checker_ reads rows back without going through
// the data sets under test.
class DBControlsBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    // Keeps the event loop running when the window shown by the first test is later closed or
    // destroyed.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    // TearDown clears the DoDBObjects and CloseDataSets hooks back to null.
    InstallDataBindingHooks();
    file_ = dir_.filePath("people.db");
    {
      // Opened straight through Qt under the checker_ name, apart from TKvDBConnection. The handle
      // goes out of scope at the brace, so removeDatabase in TearDown finds no open copies.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // The expected values come from these rows. Ann has city 20, Oslo, status O and active Y.
      // Bob has city 10, Lyon, status N and active N. Both photos start as NULL.
      for (const char* sql :
           {"create table people (id integer primary key, name text, notes text, city_id integer, status text, "
            "active text, photo blob)",
            "create table cities (id integer primary key, name text)",
            "insert into people values (1, 'Ann', 'first line', 20, 'O', 'Y', NULL), "
            "(2, 'Bob', NULL, 10, 'N', 'N', NULL)",
            "insert into cities values (10, 'Lyon'), (20, 'Oslo'), (30, 'Rome')"})
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    auto connection = std::make_unique<TKvDBConnection>();
    // "Main" is the name the tables' DatabaseName refers to in DesignAndLoad.
    connection->Settings.DBConnectionName = "Main";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    // The raw pointer is kept so TearDown can erase exactly this entry once DBConnections() owns
    // it.
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    // The connection must be open before DesignAndLoad activates the tables on it.
    ASSERT_TRUE(connection_->DoOpen(1));
  }

  void TearDown() override {
    // The form is destroyed first, while its connection is still listed and the hooks are still
    // set. The checker database is closed before it is removed.
    form_.reset();
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // Builds the form in a scoped design form, saves it to bytes and destroys the design. A fresh
  // form_ is then loaded from those bytes, so every binding the tests see comes from the stored
  // data-set names and not from the pointers set here.
  void DesignAndLoad() {
    QByteArray bytes;
    {
      TKivoForm design;
      design.InitForm("People");
      TKvObject& root = *design.PanelObject;
      int y = 8;
      // Places each object at (x, y), reading the current y through the reference. Geometry is set
      // only when the control is a widget component that has a widget.
      auto add = [&](TObjectType kind, const char* name, int x, int width, int height) {
        TKvObject* o = AddKvObject(root, kind, x, &design, y);
        EXPECT_NE(o, nullptr);
        o->ObjectName = name;
        if (auto* c = dynamic_cast<TKvWidgetComponent*>(o->ObjectControl.get()); c && c->Widget())
          c->Widget()->setGeometry(x, y, width, height);
        return o;
      };
      // Both tables go in the column at x = 400, People at y = 8 and Cities at y = 38. Each is
      // activated at design time with rows ordered by id.
      auto table = [&](const char* name, const char* tableName) {
        auto* t = dynamic_cast<TKvDBTable*>(add(otDBTable, name, 400, 24, 24)->ObjectControl.get());
        EXPECT_NE(t, nullptr);
        t->Settings.DatabaseName = "Main";
        t->Settings.TableName = tableName;
        t->Settings.IndexFieldNames = "id";
        t->ApplySettings();
        EXPECT_TRUE(t->DoActive(true, 1));
        y += 30;
      };
      table("People", "people");
      table("Cities", "cities");
      // Restarts y for the left column. Each step below adds the control's height plus a small
      // gap.
      y = 8;
      auto* name = dynamic_cast<TKvDBEdit*>(add(otDBEdit, "NameEdit", 8, 180, 24)->ObjectControl.get());
      name->Settings.DataSetName = "People";
      name->Settings.DataField = "name";
      y += 32;
      auto* label = dynamic_cast<TKvDBText*>(add(otDBText, "NameText", 8, 180, 20)->ObjectControl.get());
      label->Settings.DataSetName = "People";
      label->Settings.DataField = "name";
      y += 28;
      auto* memo = dynamic_cast<TKvDBMemo*>(add(otDBMemo, "Notes", 8, 180, 60)->ObjectControl.get());
      memo->Settings.DataSetName = "People";
      memo->Settings.DataField = "notes";
      y += 68;
      auto* city = dynamic_cast<TKvDBLookupComboBox*>(add(otDBLookupComboBox, "City", 8, 180, 24)->ObjectControl.get());
      city->Settings.DataSetName = "People";
      city->Settings.DataField = "city_id";
      // The stored city_id is shown as the Cities name of the row with the same id, so Ann's 20
      // shows as Oslo.
      city->Settings.Lookup.ListDataSetName = "Cities";
      city->Settings.Lookup.KeyField = "id";
      city->Settings.Lookup.ListField = "name";
      y += 32;
      auto* status = dynamic_cast<TKvDBRadioGroup*>(add(otDBRadioGroup, "Status", 8, 180, 90)->ObjectControl.get());
      status->Settings.DataSetName = "People";
      status->Settings.DataField = "status";
      status->Settings.Caption = "Status";
      // Items and Values pair by index: "N" is item 0 ("New") and "O" is item 1 ("Open"). Ann's O
      // therefore gives ItemIndex 1.
      status->Settings.Items = {"New", "Open"};
      status->Settings.Values = {"N", "O"};
      y += 98;
      auto* active = dynamic_cast<TKvDBCheckBox*>(add(otDBCheckBox, "Active", 8, 180, 20)->ObjectControl.get());
      active->Settings.DataSetName = "People";
      active->Settings.DataField = "active";
      active->Settings.Caption = "Active";
      // Semicolon-separated lists. The test expects Ann's "Y" to check the box and Bob's "N" to
      // uncheck it.
      active->Settings.ValueChecked = "Y;Yes";
      active->Settings.ValueUnchecked = "N;No";
      y = 8;
      // The photo starts a second column at x = 200, back at y = 8.
      auto* photo = dynamic_cast<TKvDBImage*>(add(otDBImage, "Photo", 200, 120, 120)->ObjectControl.get());
      photo->Settings.DataSetName = "People";
      photo->Settings.DataField = "photo";
      photo->Settings.Stretch = true;
      // Applied once every Settings field is filled. The tables already applied theirs inside the
      // table lambda.
      for (TKvWidgetComponent* c : std::initializer_list<TKvWidgetComponent*>{name, label, memo, city, status, active, photo})
        c->ApplySettings();
      TMemoryStream out;
      EXPECT_TRUE(design.SaveToStream(&out));
      // The bytes are copied out before the design form leaves scope.
      bytes = out.Data();
    }
    form_ = std::make_unique<TKivoForm>();
    form_->FadeStepDelayMs = 0;
    TMemoryStream in(bytes);
    ASSERT_TRUE(form_->LoadFromStream(&in, false));
  }

  // Returns null both for an unknown name and for a control of another type. The tests' ASSERTs
  // catch either case.
  template <class C>
  C* Control(const char* name) {
    TKvObject* o = form_->GetKvObjectFromName(name);
    return o ? dynamic_cast<C*>(o->ObjectControl.get()) : nullptr;
  }
  TDataSet* People() { return DataSetOfObject(form_->GetKvObjectFromName("People")); }

  // Reads one column of the row with the given id through the checker connection, so it sees only
  // what was posted to the file. The column name goes into the SQL text because placeholders bind
  // only values; the id is bound.
  QVariant Stored(const char* column, int id) {
    QSqlQuery q(QSqlDatabase::database(checker_));
    q.prepare(QStringLiteral("select %1 from people where id = ?").arg(QLatin1String(column)));
    q.addBindValue(id);
    // If no row matches, the expectation fails and q.value(0) yields an invalid QVariant.
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0);
  }

  // Keeps desktop mode for the fixture's whole lifetime.
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  // Holds the database file and every file the tests write.
  QTemporaryDir dir_;
  QString file_;
  const QString checker_ = "db-controls-checker";
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
};

TEST_F(DBControlsBindingTest, LoadedControlsAreBoundByTheirStoredNames) {
  DesignAndLoad();
  auto* name = Control<TKvDBEdit>("NameEdit");
  auto* label = Control<TKvDBText>("NameText");
  auto* memo = Control<TKvDBMemo>("Notes");
  auto* city = Control<TKvDBLookupComboBox>("City");
  auto* status = Control<TKvDBRadioGroup>("Status");
  auto* active = Control<TKvDBCheckBox>("Active");
  ASSERT_TRUE(name && label && memo && city && status && active);
  ASSERT_NE(People(), nullptr);
  ASSERT_TRUE(People()->Active());
  // These are Ann's row values; the form shows the first row after loading.
  EXPECT_EQ(name->Edit()->text(), "Ann");
  EXPECT_EQ(label->Label()->text(), "Ann");
  EXPECT_EQ(memo->Memo()->toPlainText(), "first line");
  EXPECT_EQ(city->Combo()->currentText(), "Oslo");
  EXPECT_EQ(status->ItemIndex(), 1);
  EXPECT_EQ(active->Box()->checkState(), Qt::Checked);

  // Moving People to Bob's row updates every bound control without any call on the controls
  // themselves.
  People()->Next();
  EXPECT_EQ(name->Edit()->text(), "Bob");
  EXPECT_EQ(city->Combo()->currentText(), "Lyon");
  EXPECT_EQ(status->ItemIndex(), 0);
  EXPECT_EQ(active->Box()->checkState(), Qt::Unchecked);

  QWidget* window = form_->RootComponent()->Widget()->window();
  window->resize(420, 300);
  window->show();
  // Lets the shown window lay out and paint before it is grabbed.
  QApplication::processEvents();
  // OVARO_BINARY_DIR is defined by the build. The ".png" suffix chooses the format for save.
  const QString shot = QDir(QStringLiteral(OVARO_BINARY_DIR)).filePath("db_controls_form.png");
  EXPECT_TRUE(window->grab().save(shot));
}

TEST_F(DBControlsBindingTest, PropertiesReachTheFieldsThroughTheControls) {
  // Records every user-facing request. The last check expects none from these property reads and
  // writes.
  test::ScopedScriptedUi ui;
  DesignAndLoad();
  auto* name = Control<TKvDBEdit>("NameEdit");
  auto* memo = Control<TKvDBMemo>("Notes");
  auto* status = Control<TKvDBRadioGroup>("Status");
  auto* photo = Control<TKvDBImage>("Photo");
  ASSERT_TRUE(name && memo && status && photo);

  // Writing the edit's text property changes the field and puts People into dsEdit.
  WriteControlProperty(*name, "[Text]", TKvValue::OfString("Anna"));
  EXPECT_EQ(People()->State(), dsEdit) << "the edit's data set goes into edit mode";
  // The appended line is joined with CRLF: "first line" + "\r\n" + "second line" gives two lines.
  WriteControlProperty(*memo, "[Add Line]", TKvValue::OfString("second line"));
  // A single Post writes both pending changes to row 1.
  People()->Post();
  EXPECT_EQ(Stored("name", 1).toString(), "Anna");
  EXPECT_EQ(Stored("notes", 1).toString(), "first line\r\nsecond line");
  TKvValue out;
  ASSERT_TRUE(ReadControlProperty(*memo, "[LineCount]", out));
  EXPECT_EQ(out.Integer, 2);

  // The text is split into lines, and the trailing CRLF adds no empty value, giving "N" and
  // "OPEN". Ann's "O" matches neither value, so ItemIndex becomes -1.
  WriteControlProperty(*status, "[Values]", TKvValue::OfString("N\r\nOPEN\r\n"));
  EXPECT_EQ(status->ItemIndex(), -1) << "O is no value any more";
  ASSERT_TRUE(ReadControlProperty(*status, "[ValueCount]", out));
  EXPECT_EQ(out.Integer, 2);

  // The read-only flag reaches the control's data link as well as the property.
  WriteControlProperty(*name, "[ReadOnly]", TKvValue::OfBoolean(true));
  ASSERT_TRUE(ReadControlProperty(*name, "[ReadOnly]", out));
  EXPECT_TRUE(out.Boolean);
  EXPECT_TRUE(name->DataLink().ReadOnly());

  // A 16x9 picture is written through the image property. After Post, the blob starts with the BMP
  // "BM" signature, and reading the property back keeps the 16x9 size.
  QImage picture(16, 9, QImage::Format_ARGB32);
  picture.fill(QColor(0, 128, 0));
  TKvPicture png;
  png.AssignImage(picture);
  WriteControlProperty(*photo, "[Image]", TKvValue::OfImage(png));
  // Posts again so the picture reaches row 1.
  People()->Post();
  const QByteArray blob = Stored("photo", 1).toByteArray();
  EXPECT_TRUE(blob.startsWith("BM"));
  ASSERT_TRUE(ReadControlProperty(*photo, "[Image]", out));
  EXPECT_EQ(out.Image.Image().size(), QSize(16, 9));
  EXPECT_TRUE(ui.requests().empty());
}

// The file actions: loading puts the control's data set into edit mode and the field
// takes the file's content; saving writes what the control shows.
TEST_F(DBControlsBindingTest, FileActionsLoadAndSaveThroughTheControls) {
  test::ScopedScriptedUi ui;
  DesignAndLoad();
  // Builds a load or save action that names a control, its property and a file path, then runs it
  // on the loaded form.
  auto run = [this](TCommandType command, const char* object, const char* property, const QString& file) {
    auto a = test::MakeAction(command, QString::fromLatin1(object), QStringLiteral("[Constant String]"),
                              QString::fromLatin1(property), file);
    DoLoadSaveFileAction(*form_, *a);
  };
  // An ASSERT inside this void lambda returns only from the lambda, so the test goes on after a
  // failed open.
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  // If the file cannot be opened, readAll returns an empty array, so the comparison after it fails
  // as well.
  auto read = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  };

  const QString notes = dir_.filePath("notes.txt");
  write(notes, "alpha\nbeta\n");
  run(ctLoadFromFile, "Notes", "[Text]", notes);
  EXPECT_EQ(People()->State(), dsEdit);
  People()->Post();
  // The file's "\n" line ends become CRLF in the field, and the final newline does not add an
  // empty line.
  EXPECT_EQ(Stored("notes", 1).toString(), "alpha\r\nbeta");
  const QString savedNotes = dir_.filePath("saved");
  // The path is given without an extension; the test expects ".txt" to be appended for text.
  run(ctSaveToFile, "Notes", "[Text]", savedNotes);
  // Saving writes LF line ends and a final newline, so the saved file matches the one that was
  // loaded.
  EXPECT_EQ(read(savedNotes + ".txt"), QByteArray("alpha\nbeta\n"));

  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(QColor(250, 200, 0));
  const QString png = dir_.filePath("sun.png");
  ASSERT_TRUE(picture.save(png, "PNG"));
  // A PNG file is loaded, but the field stores BMP bytes, and saving appends ".bmp".
  run(ctLoadFromFile, "Photo", "[Image]", png);
  People()->Post();
  EXPECT_TRUE(Stored("photo", 1).toByteArray().startsWith("BM"));
  const QString savedPhoto = dir_.filePath("photo");
  run(ctSaveToFile, "Photo", "[Image]", savedPhoto);
  EXPECT_TRUE(read(savedPhoto + ".bmp").startsWith("BM"));

  const QString values = dir_.filePath("values.txt");
  write(values, "X\nO\n");
  // The values become X and O. The row's status is still Ann's "O", so the selection moves to
  // index 1.
  run(ctLoadFromFile, "Status", "[Values]", values);
  auto* status = Control<TKvDBRadioGroup>("Status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Settings.Values, QStringList({"X", "O"}));
  EXPECT_EQ(status->ItemIndex(), 1);

  // A missing file gives one reported request and does not put the data set into edit mode.
  run(ctLoadFromFile, "Notes", "[Text]", dir_.filePath("missing.txt"));
  EXPECT_EQ(ui.requests().size(), 1u) << "an unreadable file is reported once";
  EXPECT_EQ(People()->State(), dsBrowse);
}

}  // namespace
}  // namespace ovaro

/*
 * Builds web-test projects in code. TWebProjectFixture writes an SQLite items table, starts a web
 * stand-alone project with one connection named Db, and adds forms designed through TFormDesign.
 * Save writes the project file and reads it back, and BuildApplication copies a program, with the
 * project appended, into a folder. The calls are used in the order CreateDatabase, BeginProject,
 * AddForm, Save, then BuildApplication, and they share the global KivoProject() and
 * DBConnections(). Any failing step throws through Check, so the benchmark and the tests both see
 * it.
 */
#include "web/web_fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QImage>

#include "components/data_aware/db_edits.h"
#include "components/data_aware/db_lists.h"
#include "components/data_aware/db_navigator.h"
#include "components/display/image_ex.h"
#include "components/inputs/check_box.h"
#include "components/inputs/combo_box.h"
#include "components/inputs/list_box.h"
#include "components/inputs/memo.h"
#include "components/inputs/radio_button.h"
#include "components/data_aware/db_grid.h"
#include "components/data_sets/db_query.h"
#include "components/display/simple_text.h"
#include "components/display/standard_button.h"
#include "components/inputs/edit.h"
#include "components/kind_registry.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"

namespace ovaro::test {

namespace {

// The fixture is shared with the benchmark, which has no test framework: a step that
// fails throws, and the test reports the exception.
void Check(bool ok, const QString& what) {
  if (!ok) throw std::runtime_error(what.toStdString());
}

}  // namespace

// The object is placed on the form's panel, and only the left and top are passed to AddKvObject.
// The full bounds, size included, are set through setGeometry, and only for components that have a
// widget. A null object throws instead of returning.
TKvObject& TFormDesign::Add(TObjectType kind, const QString& name, const QRect& bounds) {
  TKvObject* o = AddKvObject(*form_.PanelObject, kind, bounds.x(), &form_, bounds.y());
  Check(o != nullptr, QStringLiteral("cannot add a ") + GetObjectTypeName(kind));
  o->ObjectName = name;
  if (auto* c = dynamic_cast<TKvWidgetComponent*>(o->ObjectControl.get()); c && c->Widget())
    c->Widget()->setGeometry(bounds);
  return *o;
}

// Component kinds and the data layer are registered before any project is built. The database path
// lies inside the fixture's own folder, dir_.
TWebProjectFixture::TWebProjectFixture() {
  RegisterComponentKinds();
  RegisterDataLayer();
  database_ = dir_.filePath(QStringLiteral("items.db"));
}

// Puts the global project back to a normal application, so the next user does not inherit this web
// project.
TWebProjectFixture::~TWebProjectFixture() { ResetProject(false, atNormal); }

// Rows get ids 1 to rows, with name "Item i" and qty i*10; row 3, for example, is (3, "Item 3",
// 30). All rows go in one transaction. The handle lives in the inner block so that it is destroyed
// before removeDatabase, as Qt requires for a named connection.
void TWebProjectFixture::CreateDatabase(int rows) {
  const QString name = QStringLiteral("fixture-items");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(database_);
    Check(db.open(), QStringLiteral("cannot open ") + database_);
    QSqlQuery q(db);
    Check(q.exec("create table items (id integer primary key, name varchar(40), qty integer)"), q.lastError().text());
    db.transaction();
    q.prepare("insert into items values (?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
      q.addBindValue(i);
      q.addBindValue(QStringLiteral("Item %1").arg(i));
      q.addBindValue(i * 10);
      Check(q.exec(), q.lastError().text());
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Resets the global project to web stand-alone and adds one connection, Db. It points at the
// fixture's database unless another path is given.
void TWebProjectFixture::BeginProject(bool connected, const QString& databasePath) {
  ResetProject(false, atWebStandAlone);
  KivoProject().ApplicationType = atWebStandAlone;
  KivoProject().AppTitle = QStringLiteral("Web Fixture");
  auto connection = std::make_unique<TKvDBConnection>();
  connection->Settings.DBConnectionName = QStringLiteral("Db");
  connection->Settings.DBConnectionType = dctAccess;
  connection->Settings.DBConnectionString = databasePath.isEmpty() ? database_ : databasePath;
  // The writer stores the live state: a connection stored connected is open now.
  if (connected) Check(connection->DoOpen(1), QStringLiteral("cannot open the connection"));
  // DBConnections takes ownership of the connection.
  DBConnections().push_back(std::move(connection));
}

// The form is designed on a local TKivoForm and only its stored record is kept in the project. The
// live design is gone when this returns.
void TWebProjectFixture::AddForm(const QString& name, const std::function<void(TFormDesign&)>& build) {
  TKivoForm design;
  design.InitForm(name);
  TFormDesign d(design);
  build(d);
  auto record = std::make_unique<TFormData>();
  record->FormName = name;
  Check(SaveToFormData(design, *record), QStringLiteral("cannot store form ") + name);
  KivoProject().Forms.push_back(std::move(record));
}

// The project is saved and loaded back, so the returned web project is built from what went
// through the file format.
std::shared_ptr<const TWebProject> TWebProjectFixture::Save() {
  const QString file = ProjectFile();
  Check(SaveProjectFile(file, QString()), QStringLiteral("cannot save ") + file);
  Check(LoadProjectFile(file), QStringLiteral("cannot load ") + file);
  return TWebProject::FromProject(KivoProject(), file, ConnectionSectionOffset(), false);
}

// Old copies are removed first because QFile::copy does not overwrite an existing file. The port
// and the connection path are changed to the copied database before the project file is appended,
// and the copy is made executable for its owner.
QString TWebProjectFixture::BuildApplication(const QString& program, const QString& folder, const QString& name,
                                            uint32_t webPort) {
  const QString out = QDir(folder).absolutePath();
  Check(QDir().mkpath(out), QStringLiteral("cannot make ") + out);
  const QString database = out + QStringLiteral("/items.db");
  const QString built = out + QLatin1Char('/') + name;
  QFile::remove(database);
  QFile::remove(built);
  Check(QFile::copy(database_, database), QStringLiteral("cannot copy the database"));
  KivoProject().WebPort = webPort;
  DBConnections().front()->Settings.DBConnectionString = database;
  Check(QFile::copy(program, built), QStringLiteral("cannot copy ") + program);
  QFile::setPermissions(built, QFile::permissions(built) | QFileDevice::ExeOwner);
  Check(AppendProjectToExecutable(built, ProjectFile()), QStringLiteral("cannot build ") + built);
  return built;
}

// Items is added and opened first; the grid, the data-aware edit and the others name it through
// DataSetName. Its lookup callback returns nullptr for every name. The Go button shows a message
// of "hi" when clicked.
void BuildItemsForm(TFormDesign& form, int rowLimit) {
  auto& query = form.Add<TKvDBQuery>(otDBQuery, QStringLiteral("Items"), QRect(560, 8, 24, 24));
  query.Settings.DatabaseName = QStringLiteral("Db");
  query.Settings.SQL = QStringLiteral("select id, name, qty from items order by id");
  query.Settings.Active = true;
  query.ApplySettings();
  Check(query.DoActive([](const QString&) { return nullptr; }, true, 1), QStringLiteral("cannot open Items"));

  auto& grid = form.Add<TKvDBGrid>(otDBGrid, QStringLiteral("Grid"), QRect(8, 8, 400, 200));
  grid.Settings.DataSetName = QStringLiteral("Items");
  grid.Settings.WebRowLimit = rowLimit;
  grid.Settings.WebFromStart = false;
  grid.ApplySettings();

  auto& name = form.Add<TKvDBEdit>(otDBEdit, QStringLiteral("NameEdit"), QRect(8, 220, 200, 24));
  name.Settings.DataSetName = QStringLiteral("Items");
  name.Settings.DataField = QStringLiteral("name");
  name.ApplySettings();

  auto& input = form.Add<TKvEdit>(otEdit, QStringLiteral("Input"), QRect(8, 252, 200, 24));
  input.Settings.Text = QStringLiteral("typed");
  input.ApplySettings();

  TKvObject& go = form.Add(otStandardButton, QStringLiteral("Go"), QRect(216, 252, 80, 24));
  auto* button = dynamic_cast<TKvStandardButton*>(go.ObjectControl.get());
  button->Settings.Caption = QStringLiteral("Go");
  button->ApplySettings();
  go.OnClickActions.Actions.push_back(MakeAction(ctMessage, QStringLiteral("[Constant String]"), QStringLiteral("hi")));

  auto& caption = form.Add<TKvSimpleText>(otSimpleText, QStringLiteral("Caption"), QRect(8, 284, 200, 20));
  caption.Settings.Caption = QStringLiteral("Items");
  caption.ApplySettings();
}

// Adds most remaining kinds to the items form, mostly in a column at x 440. The two radios sit at
// y 40 + 28*i, so at 40 and 68, and the first is checked. A 40x20 picture is centred in a 100x50
// image. The radio group's caption is not shown on a page.
void BuildShowcaseForm(TFormDesign& form) {
  BuildItemsForm(form, 10);

  auto& check = form.Add<TKvCheckBox>(otCheckBox, QStringLiteral("Agree"), QRect(440, 8, 160, 24));
  check.Settings.Caption = QStringLiteral("I &agree <really>");
  check.Settings.Checked = true;
  check.Settings.State = cbChecked;
  check.ApplySettings();

  const QString sizes[] = {QStringLiteral("Small"), QStringLiteral("Large")};
  for (int i = 0; i < 2; ++i) {
    auto& radio = form.Add<TKvRadioButton>(otRadioButton, sizes[i], QRect(440, 40 + 28 * i, 160, 24));
    radio.Settings.Caption = sizes[i];
    radio.Settings.Checked = i == 0;
    radio.ApplySettings();
  }

  auto& list = form.Add<TKvListBox>(otListBox, QStringLiteral("Colours"), QRect(440, 104, 160, 72));
  list.Settings.Lists.Items = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
  list.ApplySettings();

  auto& combo = form.Add<TKvComboBox>(otComboBox, QStringLiteral("Country"), QRect(440, 184, 160, 24));
  combo.Settings.Lists.Items = {QStringLiteral("France"), QStringLiteral("Japan"), QStringLiteral("Peru")};
  combo.ApplySettings();

  auto& memo = form.Add<TKvMemo>(otMemo, QStringLiteral("Notes"), QRect(440, 216, 160, 64));
  memo.Settings.Text = QStringLiteral("First line\r\nSecond <line> & more");
  memo.ApplySettings();

  auto& password = form.Add<TKvEdit>(otEdit, QStringLiteral("Password"), QRect(8, 312, 200, 24));
  password.Settings.Text = QStringLiteral("secret");
  password.Settings.Box.PasswordChar = '*';
  password.ApplySettings();

  auto& picture = form.Add<TKvImage>(otImage, QStringLiteral("Logo"), QRect(216, 284, 100, 50));
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(qRgb(0x20, 0x60, 0xC0));
  picture.Settings.Picture.AssignImage(image);
  picture.Settings.Center = true;
  picture.ApplySettings();

  form.Add(otBevel, QStringLiteral("Rule"), QRect(8, 344, 592, 4));

  auto& nav = form.Add<TKvDBNavigator>(otDBNavigator, QStringLiteral("Nav"), QRect(8, 356, 240, 25));
  nav.Settings.DataSetName = QStringLiteral("Items");
  nav.ApplySettings();

  auto& qty = form.Add<TKvDBText>(otDBText, QStringLiteral("Qty"), QRect(256, 356, 80, 24));
  qty.Settings.DataSetName = QStringLiteral("Items");
  qty.Settings.DataField = QStringLiteral("qty");
  qty.ApplySettings();

  auto& group = form.Add<TKvDBRadioGroup>(otDBRadioGroup, QStringLiteral("QtyGroup"), QRect(344, 356, 256, 80));
  group.Settings.Caption = QStringLiteral("never shown on a page");
  group.Settings.DataSetName = QStringLiteral("Items");
  group.Settings.DataField = QStringLiteral("qty");
  group.Settings.Items = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
  group.ApplySettings();
}

}  // namespace ovaro::test

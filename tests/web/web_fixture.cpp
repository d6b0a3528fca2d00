#include "web/web_fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "components/data_aware/db_edits.h"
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

TKvObject& TFormDesign::Add(TObjectType kind, const QString& name, const QRect& bounds) {
  TKvObject* o = AddKvObject(*form_.PanelObject, kind, bounds.x(), &form_, bounds.y());
  Check(o != nullptr, QStringLiteral("cannot add a ") + GetObjectTypeName(kind));
  o->ObjectName = name;
  if (auto* c = dynamic_cast<TKvWidgetComponent*>(o->ObjectControl.get()); c && c->Widget())
    c->Widget()->setGeometry(bounds);
  return *o;
}

TWebProjectFixture::TWebProjectFixture() {
  RegisterComponentKinds();
  RegisterDataLayer();
  database_ = dir_.filePath(QStringLiteral("items.db"));
}

TWebProjectFixture::~TWebProjectFixture() { ResetProject(false, atNormal); }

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
  DBConnections().push_back(std::move(connection));
}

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

std::shared_ptr<const TWebProject> TWebProjectFixture::Save() {
  const QString file = ProjectFile();
  Check(SaveProjectFile(file, QString()), QStringLiteral("cannot save ") + file);
  Check(LoadProjectFile(file), QStringLiteral("cannot load ") + file);
  return TWebProject::FromProject(KivoProject(), file, ConnectionSectionOffset(), false);
}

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

}  // namespace ovaro::test

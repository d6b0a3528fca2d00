// The sample application: the generator's database and project, and the committed copy
// in assets/sample, loaded and run in-process as a desktop application runs them:
// the start list opens the connection, form 0 shows the first customer with the
// calculated available credit, the buttons move and open the orders of that customer.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/db_query.h"
#include "components/edit.h"
#include "components/kind_registry.h"
#include "components/list_box.h"
#include "components/simple_text.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/action_hooks.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "sample_database.h"
#include "sample_project.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

QString Assets() { return QStringLiteral(OVARO_SOURCE_DIR "/assets/sample"); }

struct TSampleRows {
  int customers = 0;
  int orders = 0;
  int months = 0;
  int customersWithoutOrders = 0;
};

TSampleRows ReadRows(const QString& file) {
  TSampleRows rows;
  const QString name = QStringLiteral("sample-rows");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec("select count(*) from customers") && q.next()) rows.customers = q.value(0).toInt();
      if (q.exec("select count(*), count(distinct substr(order_date, 1, 7)) from orders") && q.next()) {
        rows.orders = q.value(0).toInt();
        rows.months = q.value(1).toInt();
      }
      if (q.exec("select count(*) from customers c where not exists "
                 "(select 1 from orders o where o.customer_id = c.id)") &&
          q.next())
        rows.customersWithoutOrders = q.value(0).toInt();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return rows;
}

template <class C>
C* Component(TKivoForm& form, const char* name) {
  TKvObject* o = form.GetKvObjectFromName(QString::fromLatin1(name));
  return o ? dynamic_cast<C*>(o->ObjectControl.get()) : nullptr;
}

QString EditText(TKivoForm& form, const char* name) {
  auto* e = Component<TKvEdit>(form, name);
  return e ? e->Edit()->text() : QStringLiteral("<missing>");
}

QString LabelText(TKivoForm& form, const char* name) {
  auto* l = Component<TKvSimpleText>(form, name);
  return l ? l->Label()->text() : QStringLiteral("<missing>");
}

void Click(TKivoForm& form, const char* name) {
  TKvObject* o = form.GetKvObjectFromName(QString::fromLatin1(name));
  ASSERT_NE(o, nullptr) << name;
  form.RunActions(o->OnClickActions);
}

TKivoForm* OpenWindowCaptioned(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = qobject_cast<TKivoForm*>(w);
    if (f && !f->Closed && w->isVisible() && f->windowTitle() == caption) return f;
  }
  return nullptr;
}

class SampleAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    RegisterDataLayer();
    InstallDataBindingHooks();
    InstallActionInterpreter();
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(dir_.isValid());
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TKivoForm*>(w); f && f != main_.get()) delete f;
    main_.reset();
    SetMainKivoForm(nullptr);
    ResetProject(false, atNormal);
    SetDoActionHook(nullptr);
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    TProcessState& st = ProcessState();
    st.sourceFilePath.clear();
    st.programFolder.clear();
  }

  // The application as a built copy runs it: the project read from the project file,
  // the database found beside the "program", the start list, then form 0.
  void Run(const QString& projectFile, const QString& programFolder) {
    TProcessState& st = ProcessState();
    st.designerMode = false;
    st.sourceFilePath = projectFile;
    ASSERT_TRUE(LoadProjectFile(projectFile));
    st.programFolder = programFolder;
    RunStartActions(KivoProject().OnStartActions);
    main_.reset(OpenMainRuntimeForm(0));
    ASSERT_NE(main_, nullptr);
    main_->FadeStepDelayMs = 0;
    main_->show();
    QApplication::processEvents();
  }

  test::ScopedMode mode_{test::ScopedMode::Desktop};
  test::ScopedScriptedUi ui_;
  QTemporaryDir dir_;
  std::unique_ptr<TKivoForm> main_;
};

TEST_F(SampleAppTest, GeneratorWritesCustomersAndOrdersOverSeveralMonths) {
  QString error;
  ASSERT_TRUE(sample::WriteSampleApplication(dir_.path(), &error)) << error.toStdString();
  for (const QString& folder : {dir_.path(), Assets()}) {
    SCOPED_TRACE(folder.toStdString());
    const TSampleRows rows = ReadRows(folder + QStringLiteral("/sample.db"));
    EXPECT_EQ(rows.customers, sample::kSampleCustomers);
    EXPECT_EQ(rows.orders, sample::kSampleOrders);
    EXPECT_GE(rows.months, 5);
    EXPECT_EQ(rows.customersWithoutOrders, 0);
    QString title;
    EXPECT_EQ(ReadProjectFileInfo(folder + QStringLiteral("/sample.ovprj"), title), 0);
    EXPECT_EQ(title, "Ovaro Sample");
  }
  // Writing again replaces both files and leaves nothing else behind.
  ASSERT_TRUE(sample::WriteSampleApplication(dir_.path(), &error)) << error.toStdString();
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"sample.db", "sample.ovprj"}));
}

// Run for the committed assets and for a fresh generation: the committed copy must be
// what the generator makes.
TEST_F(SampleAppTest, FirstFormShowsTheCustomerWithItsAvailableCreditAndOpensTheOrders) {
  QString error;
  const QString fresh = dir_.filePath(QStringLiteral("fresh"));
  ASSERT_TRUE(sample::WriteSampleApplication(fresh, &error)) << error.toStdString();
  for (const QString& source : {Assets(), fresh}) {
    SCOPED_TRACE(source.toStdString());
    // The program's folder holds a copy of the database, as run.sh lays it out.
    const QString program = dir_.filePath(source == fresh ? QStringLiteral("run-fresh") : QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(source + QStringLiteral("/sample.db"), program + QStringLiteral("/sample.db")));
    const size_t boxes = ui_.requests().size();
    Run(source + QStringLiteral("/sample.ovprj"), program);
    if (HasFatalFailure()) return;
    EXPECT_EQ(ui_.requests().size(), boxes) << ui_.requests().back().text.toStdString();

    EXPECT_EQ(main_->windowTitle(), "Customers");
    TDataSet* customers = DataSetOfObject(main_->GetKvObjectFromName("Customers"));
    ASSERT_TRUE(customers && customers->Active());
    EXPECT_EQ(customers->RecordCount(), sample::kSampleCustomers);
    const TField* available = customers->FindField("Available");
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(available->FieldKind(), fkCalculated);
    const double expected = customers->FieldByName("credit_limit")->AsFloat() - customers->FieldByName("balance")->AsFloat();
    EXPECT_NEAR(available->AsCurrency(), expected, 0.00005);
    EXPECT_EQ(EditText(*main_, "EditName"), "Anna Berger");
    EXPECT_EQ(EditText(*main_, "EditCity"), "Vienna");
    EXPECT_FALSE(LabelText(*main_, "AvailableValue").isEmpty());
    EXPECT_EQ(Component<TKvListBox>(*main_, "CustomerList")->List()->count(), sample::kSampleCustomers);

    const QImage shot = main_->grab().toImage();
    EXPECT_GE(shot.width(), 500);
    shot.save(QStringLiteral(OVARO_BINARY_DIR "/sample_customers.png"));

    Click(*main_, "ButtonNext");
    EXPECT_EQ(EditText(*main_, "EditName"), "Carlos Mendes");
    Click(*main_, "ButtonPrior");
    EXPECT_EQ(EditText(*main_, "EditName"), "Anna Berger");
    // The list finds the customer clicked.
    Component<TKvListBox>(*main_, "CustomerList")->List()->setCurrentRow(6);
    Click(*main_, "CustomerList");
    EXPECT_EQ(EditText(*main_, "EditName"), "Hiro Tanaka");
    const int customerId = customers->FieldByName("id")->AsInteger();

    Click(*main_, "ButtonAbout");
    ASSERT_EQ(ui_.requests().size(), boxes + 1);
    EXPECT_TRUE(ui_.requests().back().text.startsWith("Ovaro sample application"));

    Click(*main_, "ButtonOrders");
    QApplication::processEvents();
    TKivoForm* orders = OpenWindowCaptioned("Orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(EditText(*orders, "CustomerId"), QString::number(customerId));
    EXPECT_EQ(LabelText(*orders, "CustomerName"), "Hiro Tanaka");
    TDataSet* rows = DataSetOfObject(orders->GetKvObjectFromName("Orders"));
    ASSERT_TRUE(rows && rows->Active());
    EXPECT_GE(rows->RecordCount(), 2);
    EXPECT_EQ(Component<TKvListBox>(*orders, "OrderList")->List()->count(), rows->RecordCount());
    EXPECT_EQ(rows->RecNo(), 1);
    const double total = rows->FieldByName("quantity")->AsFloat() * rows->FieldByName("unit_price")->AsFloat() -
                         rows->FieldByName("discount")->AsFloat();
    EXPECT_NEAR(rows->FieldByName("Total")->AsCurrency(), total, 0.00005);
    EXPECT_EQ(EditText(*orders, "EditProduct"), rows->FieldByName("product")->AsString());
    orders->grab().toImage().save(QStringLiteral(OVARO_BINARY_DIR "/sample_orders.png"));
    delete orders;
    main_.reset();
    ResetProject(false, atNormal);
  }
}

}  // namespace
}  // namespace ovaro

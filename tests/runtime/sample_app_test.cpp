// The sample application: the generator's database and project, and the committed copy
// in assets/sample, loaded and run in-process as a desktop application runs them:
// the start list opens the connection, form 0 shows the first customer with the
// calculated available credit, the buttons move and open the orders of that customer.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/charts/db_chart.h"
#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_grid_model.h"
#include "components/data_aware/db_lookup.h"
#include "components/data_aware/db_navigator.h"
#include "components/data_sets/db_query.h"
#include "components/reports/report_kinds.h"
#include "components/inputs/edit.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/display/simple_text.h"
#include "data/data_set.h"
#include "data/display_format.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "reporting/page_document.h"
#include "reporting/report_output.h"
#include "reporting/report_preview.h"
#include "runtime/action_hooks.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "sample_database.h"
#include "sample_project.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// Path of the committed sample in the source tree, fixed at build time by OVARO_SOURCE_DIR; tests
// read and run these files directly and never write into this folder.
QString Assets() { return QStringLiteral(OVARO_SOURCE_DIR "/assets/sample"); }

// Counts taken by ReadRows from one database file; each stays 0 when its query returns no row,
// because SqlRows then yields nothing and first() an empty list.
struct TSampleRows {
  int customers = 0;
  int orders = 0;
  // Distinct first seven characters of order_date, which is the year and month of an ISO date.
  int months = 0;
  // Customers that no order refers to through customer_id.
  int customersWithoutOrders = 0;
};

// Every row of a query on the sample database, each row's columns in order.
std::vector<QVariantList> SqlRows(const QString& file, const QString& sql) {
  std::vector<QVariantList> rows;
  // One fixed connection name, added and removed within each call, so calls must not overlap.
  const QString name = QStringLiteral("sample-sql");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    // Opened read-only, so reading the file the application is running on cannot change it.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // A file that will not open or a query that fails gives an empty vector, not an error; callers
    // see this as no rows.
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql))
        while (q.next()) {
          QVariantList row;
          // Columns in the order of the select list, so callers index them by position.
          for (int c = 0; c < q.record().count(); ++c) row << q.value(c);
          rows.push_back(row);
        }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return rows;
}

TSampleRows ReadRows(const QString& file) {
  TSampleRows rows;
  // Only the first row of a result matters here; with no rows the empty list makes value(0) an
  // invalid QVariant, and toInt() then gives 0.
  const auto first = [&file](const char* sql) {
    const std::vector<QVariantList> result = SqlRows(file, QString::fromLatin1(sql));
    return result.empty() ? QVariantList() : result.front();
  };
  rows.customers = first("select count(*) from customers").value(0).toInt();
  const QVariantList orders = first("select count(*), count(distinct substr(order_date, 1, 7)) from orders");
  rows.orders = orders.value(0).toInt();
  rows.months = orders.value(1).toInt();
  rows.customersWithoutOrders =
      first("select count(*) from customers c where not exists (select 1 from orders o where o.customer_id = c.id)")
          .value(0)
          .toInt();
  return rows;
}

// Finds a form object by name and casts its control to C; nullptr when the name is unknown or the
// control is of another kind.
template <class C>
C* Component(TKivoForm& form, const char* name) {
  TKvObject* o = form.GetKvObjectFromName(QString::fromLatin1(name));
  return o ? dynamic_cast<C*>(o->ObjectControl.get()) : nullptr;
}

QString EditText(TKivoForm& form, const char* name) {
  auto* e = Component<TKvEdit>(form, name);
  // A placeholder text instead of nullptr, so a missing edit shows up as a mismatch in the
  // expectation's message.
  return e ? e->Edit()->text() : QStringLiteral("<missing>");
}

QString LabelText(TKivoForm& form, const char* name) {
  auto* l = Component<TKvSimpleText>(form, name);
  return l ? l->Label()->text() : QStringLiteral("<missing>");
}

// Runs the object's click action list, as the button's click would, without sending a click to a
// widget; the ASSERT leaves only Click, so the calling test goes on after it.
void Click(TKivoForm& form, const char* name) {
  TKvObject* o = form.GetKvObjectFromName(QString::fromLatin1(name));
  ASSERT_NE(o, nullptr) << name;
  form.RunActions(o->OnClickActions);
}

// The first top-level TKivoForm that is visible, not marked Closed and titled caption; nullptr
// when none matches.
TKivoForm* OpenWindowCaptioned(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = qobject_cast<TKivoForm*>(w);
    if (f && !f->Closed && w->isVisible() && f->windowTitle() == caption) return f;
  }
  return nullptr;
}

class SampleAppTest : public ::testing::Test {
 protected:
  // Component kinds, data layer and both hooks are installed before any project is loaded; quit on
  // last window closed is off, so deleting the test's windows does not ask the application to
  // quit.
  void SetUp() override {
    RegisterComponentKinds();
    RegisterDataLayer();
    InstallDataBindingHooks();
    InstallActionInterpreter();
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(dir_.isValid());
  }

  // Secondary forms are deleted before main_ is reset, and the f != main_ check keeps the main
  // form from being deleted twice; the hooks, project and paths are then cleared so the next test
  // starts from an empty process state.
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
    // No delay between fade steps, so show() and the processEvents after it finish without
    // waiting.
    main_->FadeStepDelayMs = 0;
    main_->show();
    // Handles the events queued by show() before the test inspects the form.
    QApplication::processEvents();
  }

  // A freshly generated sample in the temporary folder; empty when it could not be written.
  QString FreshSample() {
    QString error;
    const QString fresh = dir_.filePath(QStringLiteral("fresh"));
    // The generator writes into the subfolder "fresh", keeping the temporary folder's root free
    // for the program folders.
    if (sample::WriteSampleApplication(fresh, &error)) return fresh;
    // A non-fatal failure; callers must check for the empty result themselves.
    ADD_FAILURE() << error.toStdString();
    return {};
  }

  // The program's folder holds a writable copy of the database, as run.sh lays it out.
  // Returns the copy's path, empty when it could not be made.
  QString ProgramFolderFor(const QString& source, const QString& program) {
    const QString db = program + QStringLiteral("/sample.db");
    // Each step runs only if the one before it succeeded; QFile::copy does not overwrite an
    // existing file, so every source gets its own program folder, and the owner is given write
    // access so posting can store into the copy.
    if (QDir().mkpath(program) && QFile::copy(source + QStringLiteral("/sample.db"), db) &&
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner))
      return db;
    ADD_FAILURE() << "cannot copy the database of " << source.toStdString() << " to " << program.toStdString();
    return {};
  }

  // ui_ records every message box the application asks for; tests compare requests().size() before
  // and after a step to show that the step raised no box.
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  test::ScopedScriptedUi ui_;
  QTemporaryDir dir_;
  std::unique_ptr<TKivoForm> main_;
};

// Checks the freshly written files and the committed copy against the same numbers.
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
    // The project file's header must read with status 0 and give the sample's title.
    EXPECT_EQ(ReadProjectFileInfo(folder + QStringLiteral("/sample.ovprj"), title), 0);
    EXPECT_EQ(title, "Ovaro Sample");
  }
  // Writing again replaces both files and leaves nothing else behind.
  ASSERT_TRUE(sample::WriteSampleApplication(dir_.path(), &error)) << error.toStdString();
  // entryList sorts by name, so exactly these two files and nothing else may be in the folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"sample.db", "sample.ovprj"}));
}

// Run for the committed assets and for a fresh generation: the committed copy must be
// what the generator makes.
TEST_F(SampleAppTest, FirstFormShowsTheCustomerWithItsAvailableCreditAndOpensTheOrders) {
  const QString fresh = FreshSample();
  ASSERT_FALSE(fresh.isEmpty());
  // The committed copy first, then the fresh one, each in its own program folder ("run" and
  // "run-fresh").
  for (const QString& source : {Assets(), fresh}) {
    SCOPED_TRACE(source.toStdString());
    const QString program = dir_.filePath(source == fresh ? QStringLiteral("run-fresh") : QStringLiteral("run"));
    ASSERT_FALSE(ProgramFolderFor(source, program).isEmpty());
    // Number of boxes before the run; an equal count afterwards means start-up raised none.
    const size_t boxes = ui_.requests().size();
    Run(source + QStringLiteral("/sample.ovprj"), program);
    // Run's ASSERTs return only from Run; this stops the test when one of them failed.
    if (HasFatalFailure()) return;
    // The streamed message is built only when the expectation fails, that is, when a box was
    // added, so back() is the box that start-up raised.
    EXPECT_EQ(ui_.requests().size(), boxes) << ui_.requests().back().text.toStdString();

    EXPECT_EQ(main_->windowTitle(), "Customers");
    TDataSet* customers = DataSetOfObject(main_->GetKvObjectFromName("Customers"));
    ASSERT_TRUE(customers && customers->Active());
    EXPECT_EQ(customers->RecordCount(), sample::kSampleCustomers);
    const TField* available = customers->FindField("Available");
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(available->FieldKind(), fkCalculated);
    // The calculated field should equal the current record's credit_limit minus balance, e.g. 5000
    // and 1200 give 3800.
    const double expected = customers->FieldByName("credit_limit")->AsFloat() - customers->FieldByName("balance")->AsFloat();
    EXPECT_NEAR(available->AsCurrency(), expected, 0.00005);
    EXPECT_EQ(EditText(*main_, "EditName"), "Anna Berger");
    EXPECT_EQ(EditText(*main_, "EditCity"), "Vienna");
    EXPECT_FALSE(LabelText(*main_, "AvailableValue").isEmpty());
    // The list holds one entry per customer record.
    EXPECT_EQ(Component<TKvListBox>(*main_, "CustomerList")->List()->count(), sample::kSampleCustomers);

    // grab() renders the form without a display; the width shows that it was laid out, and the
    // image is kept in the build folder for a look.
    const QImage shot = main_->grab().toImage();
    EXPECT_GE(shot.width(), 500);
    shot.save(QStringLiteral(OVARO_BINARY_DIR "/sample_customers.png"));

    // Next goes to the second customer and Prior back to the first, each refreshing the bound
    // edits.
    Click(*main_, "ButtonNext");
    EXPECT_EQ(EditText(*main_, "EditName"), "Carlos Mendes");
    Click(*main_, "ButtonPrior");
    EXPECT_EQ(EditText(*main_, "EditName"), "Anna Berger");
    // The list finds the customer clicked.
    Component<TKvListBox>(*main_, "CustomerList")->List()->setCurrentRow(6);
    Click(*main_, "CustomerList");
    EXPECT_EQ(EditText(*main_, "EditName"), "Hiro Tanaka");
    // Read after the list moved, so this is the id of the customer just chosen, which the orders
    // form must receive.
    const int customerId = customers->FieldByName("id")->AsInteger();

    // The about action raises exactly one box, whose text is checked.
    Click(*main_, "ButtonAbout");
    ASSERT_EQ(ui_.requests().size(), boxes + 1);
    EXPECT_TRUE(ui_.requests().back().text.startsWith("Ovaro sample application"));

    // Lets the new window show before it is searched for by its caption.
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
    // The orders data set opens on its first record.
    EXPECT_EQ(rows->RecNo(), 1);
    // What the calculated Total should hold: quantity times unit_price minus discount, e.g. 3 × 10
    // − 5 = 25.
    const double total = rows->FieldByName("quantity")->AsFloat() * rows->FieldByName("unit_price")->AsFloat() -
                         rows->FieldByName("discount")->AsFloat();
    EXPECT_NEAR(rows->FieldByName("Total")->AsCurrency(), total, 0.00005);
    EXPECT_EQ(EditText(*orders, "EditProduct"), rows->FieldByName("product")->AsString());
    orders->grab().toImage().save(QStringLiteral(OVARO_BINARY_DIR "/sample_orders.png"));
    // The orders form, main form and project are cleared so the next source loads its own project
    // from scratch.
    delete orders;
    main_.reset();
    ResetProject(false, atNormal);
  }
}

// Column whose horizontal header equals title, ignoring case; -1 when no header matches.
int ColumnOf(const QAbstractItemModel& model, const QString& title) {
  for (int c = 0; c < model.columnCount(); ++c)
    if (model.headerData(c, Qt::Horizontal).toString().compare(title, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// The grid, its navigator and the customer lookup work on every order; the chart sums
// the orders' amounts by month as SQL does.
TEST_F(SampleAppTest, OrderGridListsEveryOrderWritesTheChosenCustomerAndChartsTheMonths) {
  const QString fresh = FreshSample();
  ASSERT_FALSE(fresh.isEmpty());
  for (const QString& source : {Assets(), fresh}) {
    SCOPED_TRACE(source.toStdString());
    const QString program = dir_.filePath(source == fresh ? QStringLiteral("run-fresh") : QStringLiteral("run"));
    // The writable copy the application runs on; SqlRows below reads this same file to check what
    // the application shows and stores.
    const QString db = ProgramFolderFor(source, program);
    ASSERT_FALSE(db.isEmpty());
    const size_t boxes = ui_.requests().size();
    Run(source + QStringLiteral("/sample.ovprj"), program);
    if (HasFatalFailure()) return;
    Click(*main_, "ButtonAllOrders");
    QApplication::processEvents();
    TKivoForm* form = OpenWindowCaptioned("All orders");
    ASSERT_NE(form, nullptr);
    // No box was raised while starting and opening the form.
    EXPECT_EQ(ui_.requests().size(), boxes) << ui_.requests().back().text.toStdString();

    // The grid: one row an order, in id order, in the columns set up for it.
    auto* grid = Component<TKvDBGrid>(*form, "OrderRows");
    ASSERT_TRUE(grid && grid->Model());
    const QAbstractItemModel& model = *grid->Model();
    const std::vector<QVariantList> orders =
        SqlRows(db, QStringLiteral("select id, product, customer_id from orders order by id"));
    ASSERT_EQ(orders.size(), size_t(sample::kSampleOrders));
    ASSERT_EQ(model.rowCount(), sample::kSampleOrders);
    const int idColumn = ColumnOf(model, QStringLiteral("No."));
    const int productColumn = ColumnOf(model, QStringLiteral("Product"));
    ASSERT_GE(idColumn, 0);
    ASSERT_GE(productColumn, 0);
    // Checks the first, second, middle and last rows; with 40 orders these would be 0, 1, 20 and
    // 39.
    for (int row : {0, 1, sample::kSampleOrders / 2, sample::kSampleOrders - 1}) {
      SCOPED_TRACE(row);
      EXPECT_EQ(model.data(model.index(row, idColumn)).toString(), orders[row][0].toString());
      EXPECT_EQ(model.data(model.index(row, productColumn)).toString(), orders[row][1].toString());
    }

    // The navigator moves the grid's data set.
    TDataSet* rows = DataSetOfObject(form->GetKvObjectFromName("AllOrders"));
    ASSERT_TRUE(rows && rows->Active());
    auto* navigator = Component<TKvDBNavigator>(*form, "OrderNavigator");
    ASSERT_NE(navigator, nullptr);
    // Next moves from record 1 to 2, which is the second order by id, orders[1].
    navigator->Button(nbNext)->click();
    EXPECT_EQ(rows->RecNo(), 2);
    EXPECT_EQ(rows->FieldByName("id")->AsString(), orders[1][0].toString());

    // The lookup lists the customers by name and shows the current order's customer.
    auto* lookup = Component<TKvDBLookupComboBox>(*form, "OrderCustomer");
    ASSERT_TRUE(lookup && lookup->Combo());
    const std::vector<QVariantList> customers =
        SqlRows(db, QStringLiteral("select id, name from customers order by id"));
    QStringList expectedNames, shownNames;
    for (const QVariantList& c : customers) expectedNames << c[1].toString();
    for (int i = 0; i < lookup->Combo()->count(); ++i) shownNames << lookup->Combo()->itemText(i);
    EXPECT_EQ(shownNames, expectedNames);
    // Customer id of the second order; customers is indexed by id − 1, which holds while ids run
    // 1, 2, … without gaps.
    const int owner = orders[1][2].toInt();
    EXPECT_EQ(lookup->Combo()->currentText(), customers[owner - 1][1].toString());
    // Choosing another customer writes its number into the order, and posting stores it.
    const int other = owner % sample::kSampleCustomers;  // the next customer's row
    // Sends the combo's activated signal as a user choice would, which should write the chosen id
    // into the current order.
    emit lookup->Combo()->activated(other);
    EXPECT_EQ(rows->FieldByName("customer_id")->AsInteger(), customers[other][0].toInt());
    // Post stores the edit; it is then read back through a separate read-only connection to the
    // same file.
    navigator->Button(nbPost)->click();
    EXPECT_EQ(ui_.requests().size(), boxes) << ui_.requests().back().text.toStdString();
    const std::vector<QVariantList> stored =
        SqlRows(db, QStringLiteral("select customer_id from orders where id = %1").arg(orders[1][0].toInt()));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].toInt(), customers[other][0].toInt());

    // The chart: one bar a month, each the month's total as SQL sums it.
    auto* chart = Component<TKvDBChart>(*form, "MonthlyChart");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Chart().SeriesCount(), 1);
    // Monthly totals from SQL, ascending by year and month, which is the order the chart's points
    // must follow.
    const std::vector<QVariantList> months = SqlRows(
        db, QStringLiteral("select substr(order_date, 1, 7), sum(quantity * unit_price - discount) from orders "
                           "group by substr(order_date, 1, 7) order by 1"));
    ASSERT_GE(months.size(), 5u);
    const auto& points = chart->Chart().SeriesAt(0)->Points;
    ASSERT_EQ(points.size(), months.size());
    for (size_t i = 0; i < months.size(); ++i) {
      SCOPED_TRACE(months[i][0].toString().toStdString());
      // The first day of the month gives the label, in the C locale so it does not depend on the
      // machine, e.g. month 03 gives "Mar" followed by the year.
      const QDate first = QDate::fromString(months[i][0].toString() + QStringLiteral("-01"), Qt::ISODate);
      EXPECT_EQ(points[i].Label, QLocale::c().toString(first, QStringLiteral("MMM yyyy")));
      EXPECT_NEAR(points[i].Y, months[i][1].toDouble(), 1e-6);
    }

    // Only the committed sample's grid is saved as an image.
    if (source == Assets()) form->grab().toImage().save(QStringLiteral(OVARO_BINARY_DIR "/sample_order_grid.png"));
    delete form;
    main_.reset();
    ResetProject(false, atNormal);
  }
}

// The customer list report saved as PDF and previewed: a line a customer and the balances' total,
// which is SQL's sum.
TEST_F(SampleAppTest, CustomerReportExportsAndPreviewsEveryCustomerAndTheBalanceTotal) {
  // Only the committed sample is used here.
  const QString program = dir_.filePath(QStringLiteral("run"));
  const QString db = ProgramFolderFor(Assets(), program);
  ASSERT_FALSE(db.isEmpty());
  Run(Assets() + QStringLiteral("/sample.ovprj"), program);
  if (HasFatalFailure()) return;
  // Counted after Run, so only boxes raised by the report steps count.
  const size_t boxes = ui_.requests().size();
  Click(*main_, "ButtonReports");
  QApplication::processEvents();
  TKivoForm* form = OpenWindowCaptioned("Reports");
  ASSERT_NE(form, nullptr);
  auto* report = Component<TKvReport>(*form, "CustomerReport");
  ASSERT_NE(report, nullptr);
  // Kept beside the screenshots for a look.
  const QString pdf = QStringLiteral(OVARO_BINARY_DIR "/sample_customer_report.pdf");
  // Removes an earlier export, so the text read below comes only from this run.
  QFile::remove(pdf);
  ASSERT_TRUE(report->ExportReport(roPDF, pdf));
  EXPECT_EQ(ui_.requests().size(), boxes) << ui_.requests().back().text.toStdString();
  QProcess text;
  // -layout keeps each report line on one text line, so a customer's name and city stay together;
  // "-" sends the text to standard output.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // waitForFinished is also false when pdftotext could not be started, so a missing tool fails
  // here.
  ASSERT_TRUE(text.waitForFinished(30000));
  // The PDF's text may join "fi" and the like into one ligature character.
  const QString words = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  EXPECT_TRUE(words.contains(QStringLiteral("Customer list"))) << words.toStdString();
  EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("Name\\s+City\\s+Credit limit\\s+Balance"))))
      << words.toStdString();
  // Each customer's name followed by whitespace and its city, both escaped so their characters
  // match literally.
  for (const QVariantList& c : SqlRows(db, QStringLiteral("select name, city from customers order by id")))
    EXPECT_TRUE(words.contains(QRegularExpression(QRegularExpression::escape(c[0].toString()) + QStringLiteral("\\s+") +
                                                  QRegularExpression::escape(c[1].toString()))))
        << c[0].toString().toStdString() << "\n" << words.toStdString();
  const std::vector<QVariantList> sum = SqlRows(db, QStringLiteral("select sum(balance) from customers"));
  ASSERT_EQ(sum.size(), 1u);
  // The SQL sum formatted with the pattern the report is expected to use, so it can be compared as
  // text.
  const QString total = FormatFloatPattern(QStringLiteral("#,##0.00"), sum[0][0].toDouble());
  EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("Total:\\s+") + QRegularExpression::escape(total))))
      << total.toStdString() << "\n" << words.toStdString();
  form->grab().toImage().save(QStringLiteral(OVARO_BINARY_DIR "/sample_reports.png"));

  // The preview button shows the same report in a window of its own.
  Click(*form, "ButtonPreview");
  QApplication::processEvents();
  // Keeps the last visible preview form found among the top-level widgets.
  TRepPreviewForm* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<TRepPreviewForm*>(w); p && p->isVisible()) preview = p;
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->Document() && preview->Document()->Finished);
  EXPECT_EQ(preview->PageCount, 1);
  QStringList details;
  QString shownTotal;
  for (const TReportPage& page : preview->Document()->Pages)
    for (const TReportTextItem& t : page.texts) {
      // Detail texts left of x = 100 are taken as the first column, one per customer; any summary
      // text other than the "Total:" caption is taken as the shown total.
      if (t.bandType == rbDetail && t.rect.left() < 100) details << t.text;
      if (t.bandType == rbSummary && t.text != QStringLiteral("Total:")) shownTotal = t.text;
    }
  EXPECT_EQ(details.size(), sample::kSampleCustomers);
  EXPECT_EQ(shownTotal, total);
  EXPECT_EQ(ui_.requests().size(), boxes) << ui_.requests().back().text.toStdString();
  // The preview is deleted before the form that opened it.
  delete preview;
  delete form;
}

}  // namespace
}  // namespace ovaro

/*
 * Builds the sample application's project in code: a database connection, a start action that
 * opens it, and four forms whose controls, data sets and actions are set up the way the designer
 * would leave them, then saved to a project file beside the SQLite database. Act, SetValue and
 * DataSet build action records. TDesign wraps one form, adds named objects at given positions and
 * stores the finished form as a record. Each Design function returns that record, or null with
 * *error set. WriteSampleProject runs them inside a TDesignerScope, between two project resets,
 * and WriteSampleApplication writes the database before the project, because building the project
 * opens it.
 */
#include "sample_project.h"

#include <QDir>
#include <QFileInfo>
#include <initializer_list>
#include <memory>

#include "components/charts/db_chart.h"
#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_lookup.h"
#include "components/data_aware/db_navigator.h"
#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "kinds/reports/report_settings.h"
#include "reporting/report_output.h"
#include "components/inputs/edit.h"
#include "components/core/kv_component.h"
#include "components/inputs/list_box.h"
#include "components/display/simple_text.h"
#include "components/display/standard_button.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "sample_database.h"

namespace ovaro::sample {
namespace {

// Builds one action record from a command, up to four string parameters and an integer option.
// Unused ones default to empty or zero, so callers pass only what a command reads. The record is
// returned as a unique_ptr, and pushing it into an action list moves ownership there.
std::unique_ptr<TKvAction> Act(TCommandType command, const QString& p1 = {}, const QString& p2 = {},
                               const QString& p3 = {}, const QString& p4 = {}, int32_t optionInt = 0) {
  auto a = std::make_unique<TKvAction>();
  a->Command = command;
  a->Param1 = p1;
  a->Param2 = p2;
  a->Param3 = p3;
  a->Param4 = p4;
  a->OptionInt = optionInt;
  return a;
}

// target.property := source.property
std::unique_ptr<TKvAction> SetValue(const QString& target, const QString& property, const QString& source,
                                    const QString& sourceProperty) {
  // The parameter order differs from this function's own. Target, source, property and
  // sourceProperty go to Param1 to Param4. So SetValue("EditName", "[Text]", "Customers", "name")
  // gives Param1 EditName, Param2 Customers, Param3 [Text] and Param4 name.
  return Act(ctSetPropertyValue, target, source, property, sourceProperty);
}

// Only the operations this file uses are named. Each value travels as the action's OptionInt, so
// it has to match what ctDataSet reads there.
enum TDataSetOperation : int32_t { dsoOpen = 0, dsoFirst = 2, dsoPrior = 4, dsoNext = 5 };

// The data set's name goes in Param1 and the operation in OptionInt. For example,
// DataSet("Orders", dsoNext) gives Param1 "Orders" and OptionInt 5.
std::unique_ptr<TKvAction> DataSet(const QString& name, TDataSetOperation operation) {
  return Act(ctDataSet, name, {}, {}, {}, operation);
}

// Every font built here shares one family, and only size and boldness vary. Style is 1 for bold
// and 0 otherwise.
TKvFont Font(int size, bool bold = false) {
  TKvFont f;
  f.Name = QStringLiteral("DejaVu Sans");
  f.Size = size;
  f.Style = bold ? 1 : 0;  // fsBold
  return f;
}

// A form being designed: objects are added as the designer adds them, then placed.
class TDesign {
 public:
  // The form is centred on screen and given its outer size in pixels, for example 600 by 430 for
  // Customers.
  TDesign(const QString& caption, int width, int height) {
    form_.InitForm(caption);
    form_.SetCaption(caption);
    form_.Settings.FormPosition = fpCenter;
    form_.SetOuterSize(QSize(width, height));
  }

  // Exposes the form for callers that need its settings, such as OnShowActions, or its lookup of
  // objects by name.
  TKivoForm& Form() { return form_; }

  // Creates an object of the given kind on the form's panel, names it and returns its control cast
  // to C. It returns null if creation fails or the control is not a C. Note that AddKvObject takes
  // x before the form and y after it. Geometry is set only when both w and h are positive, so data
  // sets added with a size of 0 by 0 keep only the position given at creation.
  template <class C>
  C* Add(TObjectType kind, const QString& name, int x, int y, int w, int h) {
    TKvObject* object = AddKvObject(*form_.PanelObject, kind, x, &form_, y);
    if (!object) return nullptr;
    object->ObjectName = name;
    auto* component = dynamic_cast<C*>(object->ObjectControl.get());
    if (!component) return nullptr;
    if (QWidget* widget = component->Widget(); widget && w > 0 && h > 0) widget->setGeometry(x, y, w, h);
    return component;
  }

  // The label's height is the font size plus 12, so a 16-point title is 28 pixels tall. Settings
  // take effect through ApplySettings, which is called after they are written.
  TKvSimpleText* Label(const QString& name, const QString& caption, int x, int y, int w, int size = 10,
                       bool bold = false) {
    auto* label = Add<TKvSimpleText>(otSimpleText, name, x, y, w, size + 12);
    if (!label) return nullptr;
    label->Settings.Caption = caption;
    label->Settings.Font = Font(size, bold);
    label->ApplySettings();
    return label;
  }

  // Edits are 24 pixels high, start with empty text, and have AutoSize switched off alongside that
  // fixed height.
  TKvEdit* Edit(const QString& name, int x, int y, int w) {
    auto* edit = Add<TKvEdit>(otEdit, name, x, y, w, 24);
    if (!edit) return nullptr;
    edit->Settings.Text.clear();
    edit->Settings.Box.Font = Font(10);
    edit->Settings.Box.AutoSize = false;
    edit->ApplySettings();
    return edit;
  }

  // Returns the button's KvObject rather than its control, so callers can chain straight onto its
  // OnClickActions.
  TKvObject* Button(const QString& name, const QString& caption, int x, int y, int w) {
    auto* button = Add<TKvStandardButton>(otStandardButton, name, x, y, w, 30);
    if (!button) return nullptr;
    button->Settings.Caption = caption;
    button->Settings.Font = Font(10);
    button->ApplySettings();
    return button->KvObject;
  }

  // The stored form record, as the designer keeps it after an edit.
  std::unique_ptr<TFormData> Store(const QString& formName) {
    // Serialises the form as it stands into a new record named formName, and returns null when
    // SaveToFormData fails. Every setting and any data set that should be open must be in place
    // before this call. The names given here ("Customers", "Orders", "OrderGrid", "Reports") are
    // the ones the ctShowForm actions use.
    auto record = std::make_unique<TFormData>();
    record->FormName = formName;
    if (!SaveToFormData(form_, *record)) return nullptr;
    return record;
  }

 private:
  TKivoForm form_;
};

// One caption and edit per field, filled from the data set after every move.
struct TFieldRow {
  // The edit's name must begin with "Edit", because the caption label is named "Label" followed by
  // the rest of the name from its fifth character.
  const char* edit;
  const char* caption;
  // The data set field that is copied into the edit's text.
  const char* field;
};

// For each row, adds a caption label at x 16 and an edit at x 140, with rows 34 pixels apart. It
// also appends to afterScroll an action that copies the row's field into the edit's [Text]. It
// returns the y below the last row: five rows starting at 56 end at 56 + 5 × 34 = 226.
int AddFieldRows(TDesign& d, std::initializer_list<TFieldRow> rows, const QString& dataSet, TKvActions& afterScroll,
                 int y) {
  for (const TFieldRow& row : rows) {
    // "EditCity".mid(4) is "City", so the label is named "LabelCity". It sits 4 pixels below the
    // edit's top.
    d.Label(QStringLiteral("Label") + QString::fromLatin1(row.edit).mid(4), QString::fromLatin1(row.caption), 16,
            y + 4, 120);
    d.Edit(QString::fromLatin1(row.edit), 140, y, 210);
    afterScroll.Actions.push_back(
        SetValue(QString::fromLatin1(row.edit), QStringLiteral("[Text]"), dataSet, QString::fromLatin1(row.field)));
    y += 34;
  }
  return y;
}

// Builds a calculated-field term from a multiplier field and a field, leaving the third member
// empty. An empty multiplier gives a plain term such as balance alone.
TCalFieldParam Term(const QString& multiply, const QString& field) { return TCalFieldParam{multiply, field, {}}; }

// Customers form: a table of customers shown one row at a time in edits, with a computed available
// credit. A name list locates a customer on click, and buttons step through the rows, open the
// other forms or show an About message.
std::unique_ptr<TFormData> DesignCustomers(QString* error) {
  TDesign d(QStringLiteral("Customers"), 600, 430);
  d.Label("Title", QStringLiteral("Customers"), 16, 10, 300, 16, true);

  // Added with a zero size, so no geometry is set. It is placed at 560, 8 near the form's right
  // edge.
  auto* table = d.Add<TKvDBTable>(otDBTable, QStringLiteral("Customers"), 560, 8, 0, 0);
  if (!table) {
    *error = QStringLiteral("The table kind is missing.");
    return nullptr;
  }
  table->Settings.DatabaseName = QString::fromLatin1(kSampleConnectionName);
  table->Settings.TableName = QStringLiteral("customers");
  table->Settings.IndexFieldNames = QStringLiteral("id");
  // Available is a currency calculated field built from two term lists, credit_limit in the first
  // and balance in the second. Its "#,##0.00" format adds thousands separators and two decimals,
  // so 3800 shows as 3,800.00.
  table->Settings.CalFields = {
      TTableCalField{QStringLiteral("Available"), ftCurrency, 0, {Term({}, QStringLiteral("credit_limit"))},
                     {Term({}, QStringLiteral("balance"))}}};
  table->Settings.FieldFormats = {{QStringLiteral("Available"), QStringLiteral("#,##0.00")}};
  table->ApplySettings();

  // The copy actions go into the table's OnMouseUpActions, the list held below as afterScroll.
  // Starting at y 56, the five rows end at 226.
  const int y = AddFieldRows(d,
                             {{"EditName", "Name:", "name"},
                              {"EditCity", "City:", "city"},
                              {"EditPhone", "Phone:", "phone"},
                              {"EditCredit", "Credit limit:", "credit_limit"},
                              {"EditBalance", "Balance:", "balance"}},
                             QStringLiteral("Customers"), table->KvObject->OnMouseUpActions, 56);
  // The same list as the one the rows were added to, so the Available copy runs after the five
  // field copies.
  TKvActions& afterScroll = table->KvObject->OnMouseUpActions;
  d.Label(QStringLiteral("LabelAvailable"), QStringLiteral("Available credit:"), 16, y + 3, 120, 10, true);
  // Starts with an empty caption, which the action below fills from the calculated field.
  d.Label(QStringLiteral("AvailableValue"), QString(), 140, y + 3, 210, 10, true);
  afterScroll.Actions.push_back(
      SetValue(QStringLiteral("AvailableValue"), QStringLiteral("[Caption]"), QStringLiteral("Customers"),
               QStringLiteral("Available")));

  d.Label(QStringLiteral("ListTitle"), QStringLiteral("All customers (click one):"), 372, 36, 210);
  // The items are fixed at build time from SampleCustomerNames, in id order, rather than read from
  // the table.
  auto* list = d.Add<TKvListBox>(otListBox, QStringLiteral("CustomerList"), 372, 60, 210, 252);
  if (!list) {
    *error = QStringLiteral("The list box kind is missing.");
    return nullptr;
  }
  list->Settings.Lists.Items = SampleCustomerNames();
  list->Settings.Font = Font(10);
  list->ApplySettings();
  // A click locates the row of Customers whose name field equals the list's current [Text].
  list->KvObject->OnClickActions.Actions.push_back(Act(ctDataSetLocate, QStringLiteral("Customers"),
                                                       QStringLiteral("CustomerList"), QStringLiteral("name"),
                                                       QStringLiteral("[Text]")));

  // Every button on this form shares the row at y 336.
  const int buttons = 336;
  d.Button(QStringLiteral("ButtonPrior"), QStringLiteral("< Prior"), 16, buttons, 90)
      ->OnClickActions.Actions.push_back(DataSet(QStringLiteral("Customers"), dsoPrior));
  d.Button(QStringLiteral("ButtonNext"), QStringLiteral("Next >"), 114, buttons, 90)
      ->OnClickActions.Actions.push_back(DataSet(QStringLiteral("Customers"), dsoNext));
  // The Orders form reads Customers.id and Customers.name from its parent form when it is shown,
  // so it depends on being opened from this form.
  d.Button(QStringLiteral("ButtonOrders"), QStringLiteral("Orders..."), 212, buttons, 84)
      ->OnClickActions.Actions.push_back(Act(ctShowForm, QStringLiteral("Orders")));
  d.Button(QStringLiteral("ButtonAllOrders"), QStringLiteral("All orders..."), 302, buttons, 96)
      ->OnClickActions.Actions.push_back(Act(ctShowForm, QStringLiteral("OrderGrid")));
  d.Button(QStringLiteral("ButtonReports"), QStringLiteral("Report..."), 404, buttons, 72)
      ->OnClickActions.Actions.push_back(Act(ctShowForm, QStringLiteral("Reports")));
  // The message text sits in Param3, and Param1 marks it as a constant string.
  d.Button(QStringLiteral("ButtonAbout"), QStringLiteral("About"), 482, buttons, 100)
      ->OnClickActions.Actions.push_back(
          Act(ctMessage, QStringLiteral("[Constant String]"), {},
              QStringLiteral("Ovaro sample application: customers and their orders in an SQLite database."), {},
              1));

  // The design surface opens it, so the stored state is open, as a designer would leave it.
  if (!table->DoActive(true, 1)) {
    *error = QStringLiteral("The customers table did not open.");
    return nullptr;
  }
  // The name "Customers" matches the table object's name and is the form name the Orders form's
  // parent lookups use.
  return d.Store(QStringLiteral("Customers"));
}

// Orders form: the orders of the customer shown in the window that opened it, with a computed
// total. It has a list of the products ordered, buttons to step through the orders, and a close
// button.
std::unique_ptr<TFormData> DesignOrders(QString* error) {
  TDesign d(QStringLiteral("Orders"), 600, 430);
  d.Label(QStringLiteral("Title"), QStringLiteral("Orders of"), 16, 10, 110, 16, true);
  d.Label(QStringLiteral("CustomerName"), QString(), 130, 10, 300, 16, true);
  d.Label(QStringLiteral("LabelCustomerId"), QStringLiteral("Customer no.:"), 16, 59, 120);
  // This edit is the source of the query's :CustomerId parameter, and it is filled when the form
  // is shown.
  d.Edit(QStringLiteral("CustomerId"), 140, 56, 60);

  auto* query = d.Add<TKvDBQuery>(otDBQuery, QStringLiteral("Orders"), 560, 8, 0, 0);
  if (!query) {
    *error = QStringLiteral("The query kind is missing.");
    return nullptr;
  }
  query->Settings.DatabaseName = QString::fromLatin1(kSampleConnectionName);
  // Ordering by date and then by id keeps orders with the same date in a fixed order.
  query->Settings.SQL = QStringLiteral(
      "select id, order_date, product, quantity, unit_price, discount from orders "
      "where customer_id = :CustomerId order by order_date, id");
  // Binds :CustomerId to the control named CustomerId. The third member is left empty.
  query->Settings.Params = {TSQLParam{QStringLiteral(":CustomerId"), QStringLiteral("CustomerId"), QString()}};
  // Total holds quantity × unit_price in its first term list and discount in its second, the same
  // parts that OrderAmounts on the grid form combines as quantity * unit_price - discount.
  query->Settings.CalFields = {TTableCalField{QStringLiteral("Total"), ftCurrency, 0,
                                              {Term(QStringLiteral("quantity"), QStringLiteral("unit_price"))},
                                              {Term({}, QStringLiteral("discount"))}}};
  query->ApplySettings();

  // The rows start at y 96 and end at 266, leaving the top for the title and the customer number.
  const int y = AddFieldRows(d,
                             {{"EditDate", "Date:", "order_date"},
                              {"EditProduct", "Product:", "product"},
                              {"EditQuantity", "Quantity:", "quantity"},
                              {"EditPrice", "Unit price:", "unit_price"},
                              {"EditDiscount", "Discount:", "discount"}},
                             QStringLiteral("Orders"), query->KvObject->OnMouseUpActions, 96);
  TKvActions& afterScroll = query->KvObject->OnMouseUpActions;
  d.Label(QStringLiteral("LabelTotal"), QStringLiteral("Total:"), 16, y + 3, 120, 10, true);
  d.Label(QStringLiteral("TotalValue"), QString(), 140, y + 3, 210, 10, true);
  afterScroll.Actions.push_back(SetValue(QStringLiteral("TotalValue"), QStringLiteral("[Caption]"),
                                         QStringLiteral("Orders"), QStringLiteral("Total")));

  d.Label(QStringLiteral("ListTitle"), QStringLiteral("Products ordered:"), 372, 36, 210);
  // The list is empty when the form is designed, and the on-show loop fills it.
  auto* list = d.Add<TKvListBox>(otListBox, QStringLiteral("OrderList"), 372, 60, 210, 252);
  if (!list) {
    *error = QStringLiteral("The list box kind is missing.");
    return nullptr;
  }
  list->Settings.Font = Font(10);
  list->ApplySettings();
  // The loop's counter: a label's integer variable, never shown.
  TKvSimpleText* counter = d.Label(QStringLiteral("Counter"), QString(), 16, 300, 40);
  // Hidden from view; its integer variable holds the record count that drives the loop.
  counter->KvObject->Visible = false;

  const int buttons = 336;
  d.Button(QStringLiteral("ButtonPrior"), QStringLiteral("< Prior"), 16, buttons, 90)
      ->OnClickActions.Actions.push_back(DataSet(QStringLiteral("Orders"), dsoPrior));
  d.Button(QStringLiteral("ButtonNext"), QStringLiteral("Next >"), 114, buttons, 90)
      ->OnClickActions.Actions.push_back(DataSet(QStringLiteral("Orders"), dsoNext));
  d.Button(QStringLiteral("ButtonClose"), QStringLiteral("Close"), 482, buttons, 100)
      ->OnClickActions.Actions.push_back(Act(ctCloseForm));

  // On show: the customer of the window that opened this one, then the orders, listed
  // one by one with the label's counter, and back to the first.
  TKvActions& onShow = d.Form().Settings.OnShowActions;
  // [ParentForm] names the form that opened this one, and "Customers.id" reads the id field of its
  // Customers data set.
  onShow.Actions.push_back(SetValue(QStringLiteral("CustomerId"), QStringLiteral("[Text]"),
                                    QStringLiteral("[ParentForm]"), QStringLiteral("Customers.id")));
  onShow.Actions.push_back(SetValue(QStringLiteral("CustomerName"), QStringLiteral("[Caption]"),
                                    QStringLiteral("[ParentForm]"), QStringLiteral("Customers.name")));
  // The query opens only after CustomerId has been filled, so its parameter takes that customer's
  // id. Opening it earlier would bind an empty value.
  onShow.Actions.push_back(DataSet(QStringLiteral("Orders"), dsoOpen));
  // The counter takes the record count. For example, a customer with 3 orders gives 3 passes, each
  // adding the current product to the list and moving to the next order.
  onShow.Actions.push_back(SetValue(QStringLiteral("Counter"), QStringLiteral("[VariableInteger]"),
                                    QStringLiteral("Orders"), QStringLiteral("[RecordCount]")));
  // The loop is named by the Counter label, whose variable sets how many passes it makes. The loop
  // body goes in Actions1.
  auto loop = Act(ctLoop, QStringLiteral("Counter"));
  loop->Actions1.Actions.push_back(SetValue(QStringLiteral("OrderList"), QStringLiteral("[Add Item]"),
                                            QStringLiteral("Orders"), QStringLiteral("product")));
  loop->Actions1.Actions.push_back(DataSet(QStringLiteral("Orders"), dsoNext));
  onShow.Actions.push_back(std::move(loop));
  // Returns to the first order after the loop has moved past the last one.
  onShow.Actions.push_back(DataSet(QStringLiteral("Orders"), dsoFirst));

  // Stored closed: its parameter comes from the customer shown when the window opens.
  return d.Store(QStringLiteral("Orders"));
}

// Adds a table with no size at x along the top row at y 8, on the sample connection and indexed by
// id. It returns null if the kind is missing. Callers give each table its own x, such as 680 and
// 710.
TKvDBTable* AddTable(TDesign& d, const QString& name, const QString& table, int x) {
  auto* t = d.Add<TKvDBTable>(otDBTable, name, x, 8, 0, 0);
  if (!t) return nullptr;
  t->Settings.DatabaseName = QString::fromLatin1(kSampleConnectionName);
  t->Settings.TableName = table;
  t->Settings.IndexFieldNames = QStringLiteral("id");
  t->ApplySettings();
  return t;
}

// Every order in a grid with a navigator, the customer of the current order chosen by
// name, and the amounts ordered each month in a bar chart.
std::unique_ptr<TFormData> DesignOrderGrid(QString* error) {
  TDesign d(QStringLiteral("All orders"), 760, 640);
  d.Label(QStringLiteral("Title"), QStringLiteral("All orders"), 16, 10, 300, 16, true);

  // AllOrders feeds the grid, the navigator and the lookup, while CustomerNames only supplies the
  // lookup's list.
  TKvDBTable* orders = AddTable(d, QStringLiteral("AllOrders"), QStringLiteral("orders"), 680);
  TKvDBTable* customers = AddTable(d, QStringLiteral("CustomerNames"), QStringLiteral("customers"), 710);
  auto* amounts = d.Add<TKvDBQuery>(otDBQuery, QStringLiteral("OrderAmounts"), 650, 8, 0, 0);
  if (!orders || !customers || !amounts) {
    *error = QStringLiteral("The table or query kind is missing.");
    return nullptr;
  }
  // Unit price and discount are shown with two decimals and no thousands separator.
  orders->Settings.FieldFormats = {{QStringLiteral("unit_price"), QStringLiteral("0.00")},
                                   {QStringLiteral("discount"), QStringLiteral("0.00")}};
  orders->ApplySettings();
  amounts->Settings.DatabaseName = QString::fromLatin1(kSampleConnectionName);
  // The amount of each order is computed in SQL. For example, 3 items at 12.50 less 2.00 gives
  // 35.50.
  amounts->Settings.SQL = QStringLiteral(
      "select id, order_date, quantity * unit_price - discount as amount from orders order by order_date, id");
  amounts->ApplySettings();

  auto* grid = d.Add<TKvDBGrid>(otDBGrid, QStringLiteral("OrderRows"), 16, 44, 728, 230);
  // The navigator and the lookup share the row below the grid, at y 282 to 284.
  auto* navigator = d.Add<TKvDBNavigator>(otDBNavigator, QStringLiteral("OrderNavigator"), 16, 282, 300, 28);
  auto* lookup = d.Add<TKvDBLookupComboBox>(otDBLookupComboBox, QStringLiteral("OrderCustomer"), 464, 284, 280, 24);
  auto* chart = d.Add<TKvDBChart>(otDBChart, QStringLiteral("MonthlyChart"), 16, 320, 728, 270);
  if (!grid || !navigator || !lookup || !chart) {
    *error = QStringLiteral("A data-aware kind is missing.");
    return nullptr;
  }
  grid->Settings.DataSetName = QStringLiteral("AllOrders");
  grid->Settings.Font = Font(9);
  grid->Settings.TitleFont = Font(9, true);
  struct TGridColumn {
    const char* field;
    const char* title;
    int width;
    TAlignment alignment;
  };
  // The column widths add up to 634 (44 + 72 + 96 + 190 + 72 + 84 + 76), which fits inside the
  // 728-pixel grid.
  for (const TGridColumn& c : {TGridColumn{"id", "No.", 44, taRightJustify},
                               TGridColumn{"customer_id", "Customer", 72, taRightJustify},
                               TGridColumn{"order_date", "Date", 96, taLeftJustify},
                               TGridColumn{"product", "Product", 190, taLeftJustify},
                               TGridColumn{"quantity", "Quantity", 72, taRightJustify},
                               TGridColumn{"unit_price", "Unit price", 84, taRightJustify},
                               TGridColumn{"discount", "Discount", 76, taRightJustify}}) {
    TDBGridColumn column;
    column.FieldName = QString::fromLatin1(c.field);
    column.TitleCaption = QString::fromLatin1(c.title);
    column.Width = c.width;
    column.Alignment = c.alignment;
    column.Font = Font(9);
    column.TitleFont = Font(9, true);
    grid->Settings.Columns.push_back(column);
  }
  grid->ApplySettings();
  navigator->Settings.DataSetName = QStringLiteral("AllOrders");
  navigator->ApplySettings();

  d.Label(QStringLiteral("LabelCustomer"), QStringLiteral("Customer:"), 392, 287, 70);
  // The combo box is bound to AllOrders.customer_id, and it shows the CustomerNames name whose id
  // equals that value.
  lookup->Settings.DataSetName = QStringLiteral("AllOrders");
  lookup->Settings.DataField = QStringLiteral("customer_id");
  lookup->Settings.Font = Font(10);
  lookup->Settings.DropDownRows = 12;
  lookup->Settings.Lookup.ListDataSetName = QStringLiteral("CustomerNames");
  lookup->Settings.Lookup.KeyField = QStringLiteral("id");
  lookup->Settings.Lookup.ListField = QStringLiteral("name");
  lookup->ApplySettings();

  TChartModel& model = chart->Chart();
  model.Title.Text = QStringLiteral("Orders per month");
  model.View3D = false;
  model.Legend.Visible = false;
  model.GradientVisible = false;
  model.Color = clChartWhite;
  // The series reads OrderAmounts rather than AllOrders, because only the query has an amount
  // column.
  TChartSeries* perMonth = chart->AddChartSeries(stBar);
  perMonth->DataSourceType = dstDataSet;
  perMonth->DataSetName = QStringLiteral("OrderAmounts");
  perMonth->Common.YValues.ValueSource = QStringLiteral("#SUM#amount");
  perMonth->Common.XLabelsSource = QStringLiteral("#MONTH#order_date");
  chart->ApplySettings();

  // The tables open with the same call the other forms use. The query's open takes a finder
  // instead, which resolves object names on this form.
  for (TKvDBTable* t : {orders, customers})
    if (!t->DoActive(true, 1)) {
      *error = QStringLiteral("A table of the order grid did not open.");
      return nullptr;
    }
  const TObjectFinder finder = [&d](const QString& name) { return d.Form().GetKvObjectFromName(name); };
  if (!amounts->DoActive(finder, true, 1)) {
    *error = QStringLiteral("The order amounts did not open.");
    return nullptr;
  }
  // Stored with all three data sets open.
  return d.Store(QStringLiteral("OrderGrid"));
}

// A customer list report: title, column captions, one line a customer and the balances'
// total; previewed, printed or saved as PDF from the buttons.
std::unique_ptr<TFormData> DesignReports(QString* error) {
  // Reports form: a table of customers, a report built from four stacked bands over it, and
  // buttons to preview it, print it, save it as PDF or close the form.
  TDesign d(QStringLiteral("Reports"), 600, 150);
  d.Label(QStringLiteral("Title"), QStringLiteral("Customer list"), 16, 10, 300, 16, true);
  TKvDBTable* customers = AddTable(d, QStringLiteral("ReportCustomers"), QStringLiteral("customers"), 560);
  // Added through AddKvObject so that the report's own object is at hand as the parent of its
  // bands.
  TKvObject* reportObject = AddKvObject(*d.Form().PanelObject, otReport, 16, &d.Form(), 200);
  if (!customers || !reportObject) {
    *error = QStringLiteral("The report kind is missing.");
    return nullptr;
  }
  reportObject->ObjectName = QStringLiteral("CustomerReport");
  auto* report = dynamic_cast<TKvReport*>(reportObject->ObjectControl.get());
  if (!report) {
    *error = QStringLiteral("The report kind is missing.");
    return nullptr;
  }
  report->Settings.DataSetName = QStringLiteral("ReportCustomers");
  report->Settings.ReportTitle = QStringLiteral("Customer list");
  report->ApplySettings();

  struct TColumn {
    const char* field;
    const char* caption;
    int x;
    int width;
    TAlignment alignment;
  };
  // Each column starts 8 pixels after the previous one ends: 8 + 200 + 8 = 216, 216 + 130 + 8 =
  // 354, and 354 + 110 + 8 = 472.
  const TColumn columns[] = {{"name", "Name", 8, 200, taLeftJustify},
                             {"city", "City", 216, 130, taLeftJustify},
                             {"credit_limit", "Credit limit", 354, 110, taRightJustify},
                             {"balance", "Balance", 472, 110, taRightJustify}};
  // Bands stack down from here: title 0 to 40, header 40 to 64, detail 64 to 86, summary 86 to
  // 116.
  int bandY = 0;
  // Adds a band of the given type under the report at the running bandY, 700 pixels wide, then
  // moves bandY below it. It returns null when the band object or its control cannot be made.
  auto band = [&](const char* name, uint8_t type, int height) {
    TKvObject* b = AddKvObject(*reportObject, otRepBand, 0, &d.Form(), bandY);
    if (!b) return static_cast<TKvObject*>(nullptr);
    b->ObjectName = QString::fromLatin1(name);
    auto* c = dynamic_cast<TKvRepBand*>(b->ObjectControl.get());
    if (!c) return static_cast<TKvObject*>(nullptr);
    c->Settings.BandType = type;
    c->ApplySettings();
    c->Widget()->setGeometry(0, bandY, 700, height);
    bandY += height;
    return b;
  };
  // Adds a report control under a band, 18 pixels high at y 2, with a 10-point font. It returns
  // null when the object cannot be made or is not a report control.
  auto control = [&](TKvObject& parent, TObjectType kind, const QString& name, int x, int width,
                     bool bold = false) -> TKvRepControl* {
    TKvObject* o = AddKvObject(parent, kind, x, &d.Form(), 2);
    if (!o) return nullptr;
    o->ObjectName = name;
    auto* c = dynamic_cast<TKvRepControl*>(o->ObjectControl.get());
    if (!c) return nullptr;
    c->Settings.Font = Font(10, bold);
    c->ApplySettings();
    c->Widget()->setGeometry(x, 2, width, 18);
    return c;
  };

  TKvObject* title = band("TitleBand", rbTitle, 40);
  TKvObject* header = band("HeaderBand", rbColumnHeader, 24);
  TKvObject* detail = band("DetailBand", rbDetail, 22);
  TKvObject* summary = band("SummaryBand", rbSummary, 30);
  if (!title || !header || !detail || !summary) {
    *error = QStringLiteral("The report bands are missing.");
    return nullptr;
  }
  // The heading is made like the others and then resized to 26 pixels high at y 6, to fit its
  // 14-point font.
  TKvRepControl* heading = control(*title, otRepLabel, QStringLiteral("Heading"), 8, 400, true);
  if (!heading) {
    *error = QStringLiteral("The report controls are missing.");
    return nullptr;
  }
  heading->Settings.Caption = QStringLiteral("Customer list");
  heading->Settings.Font = Font(14, true);
  heading->ApplySettings();
  heading->Widget()->setGeometry(8, 6, 400, 26);
  // Each column gets a caption in the header band and a data text in the detail band, named
  // Caption_ and Text_ followed by the field name.
  for (const TColumn& column : columns) {
    const QString field = QString::fromLatin1(column.field);
    TKvRepControl* caption = control(*header, otRepLabel, QStringLiteral("Caption_") + field, column.x,
                                     column.width, true);
    TKvRepControl* text = control(*detail, otRepDBText, QStringLiteral("Text_") + field, column.x, column.width);
    if (!caption || !text) {
      *error = QStringLiteral("The report controls are missing.");
      return nullptr;
    }
    caption->Settings.Caption = QString::fromLatin1(column.caption);
    caption->Settings.Alignment = column.alignment;
    caption->ApplySettings();
    text->Settings.DataSetName = QStringLiteral("ReportCustomers");
    text->Settings.DataField = field;
    text->Settings.Alignment = column.alignment;
    // Right alignment is what selects the money mask, so any right-aligned column added to the
    // table above is also formatted as #,##0.00.
    if (column.alignment == taRightJustify) text->Settings.Mask = QStringLiteral("#,##0.00");
    text->ApplySettings();
  }
  TKvRepControl* totalCaption = control(*summary, otRepLabel, QStringLiteral("TotalCaption"), 354, 110, true);
  // An expression control over balance in the summary band, placed at x 472 with width 110, under
  // the Balance column.
  TKvRepControl* total = control(*summary, otRepExpr, QStringLiteral("BalanceTotal"), 472, 110, true);
  if (!totalCaption || !total) {
    *error = QStringLiteral("The report controls are missing.");
    return nullptr;
  }
  totalCaption->Settings.Caption = QStringLiteral("Total:");
  totalCaption->Settings.Alignment = taRightJustify;
  totalCaption->ApplySettings();
  total->Settings.DataSetName = QStringLiteral("ReportCustomers");
  total->Settings.DataField = QStringLiteral("balance");
  total->Settings.Mask = QStringLiteral("#,##0.00");
  total->Settings.Alignment = taRightJustify;
  total->ApplySettings();

  // The buttons sit at y 60 on this 150-pixel-high form.
  const int buttons = 60;
  d.Button(QStringLiteral("ButtonPreview"), QStringLiteral("Preview"), 16, buttons, 100)
      ->OnClickActions.Actions.push_back(Act(ctPreviewPreport, QStringLiteral("CustomerReport")));
  d.Button(QStringLiteral("ButtonPrint"), QStringLiteral("Print..."), 124, buttons, 100)
      ->OnClickActions.Actions.push_back(Act(ctPrintReport, QStringLiteral("CustomerReport"), {}, {}, {}, roPrint));
  d.Button(QStringLiteral("ButtonPdf"), QStringLiteral("Save as PDF..."), 232, buttons, 130)
      ->OnClickActions.Actions.push_back(Act(ctPrintReport, QStringLiteral("CustomerReport"), {}, {}, {}, roPDF));
  d.Button(QStringLiteral("ButtonClose"), QStringLiteral("Close"), 482, buttons, 100)
      ->OnClickActions.Actions.push_back(Act(ctCloseForm));

  // Opened so that the report's data set is stored open, like the other forms' data sets.
  if (!customers->DoActive(true, 1)) {
    *error = QStringLiteral("The report's customers did not open.");
    return nullptr;
  }
  return d.Store(QStringLiteral("Reports"));
}

// Designer mode and the project's path for the life of the build: relative connection
// names are read against the project's folder, as in the designer.
class TDesignerScope {
 public:
  // Saves the current designer flag and source file path, then sets designer mode and the
  // project's path. The destructor puts both back, including when a function returns early on
  // failure.
  explicit TDesignerScope(const QString& projectPath) {
    TProcessState& st = ProcessState();
    designer_ = st.designerMode.load();
    source_ = st.sourceFilePath;
    st.designerMode = true;
    st.sourceFilePath = projectPath;
  }
  ~TDesignerScope() {
    TProcessState& st = ProcessState();
    st.designerMode = designer_;
    st.sourceFilePath = source_;
  }

 private:
  bool designer_;
  QString source_;
};

}  // namespace

// Uses the absolute path, so the relative connection string resolves against the project's folder
// whatever the working directory is. The project is reset first so that the build starts from an
// empty project.
bool WriteSampleProject(const QString& projectPath, QString* error) {
  const QString path = QFileInfo(projectPath).absoluteFilePath();
  TDesignerScope scope(path);
  ResetProject(false, atNormal);
  TKivoProject& project = KivoProject();
  project.AppTitle = QStringLiteral("Ovaro Sample");
  project.AppFileDescription = QStringLiteral("Customers and orders");
  project.AppCompanyName = QStringLiteral("Tessaly");
  project.AppFileName = QStringLiteral("sample");

  auto connection = NewDBConnection();
  connection->Settings.DBConnectionName = QString::fromLatin1(kSampleConnectionName);
  connection->Settings.DBConnectionType = dctAccess;
  // ".\\" followed by the database file name makes the path relative to the project's folder,
  // which the scope has set.
  connection->Settings.DBConnectionString = QStringLiteral(".\\") + QString::fromLatin1(kSampleDatabaseFile);
  auto* live = dynamic_cast<TKvDBConnection*>(connection.get());
  // Pushed into the project's connection list before opening, and the reset on failure clears it
  // again.
  DBConnections().push_back(std::move(connection));
  // Opening fails unless the database already exists beside the project path, which is why
  // WriteSampleApplication writes it first.
  if (!live || !live->DoOpen(1) || !live->IsConnected()) {
    *error = QStringLiteral("Cannot open %1 beside %2.").arg(QString::fromLatin1(kSampleDatabaseFile), path);
    ResetProject(false, atNormal);
    return false;
  }
  // A start action opens the connection by name when the application runs.
  project.OnStartActions.Actions.push_back(Act(ctDatabase, QString::fromLatin1(kSampleConnectionName)));

  bool ok = true;
  // The forms are added to the project in this order. The first failure stops the loop and skips
  // saving.
  for (auto design : {DesignCustomers, DesignOrders, DesignOrderGrid, DesignReports}) {
    std::unique_ptr<TFormData> form = design(error);
    if (!form) {
      // A Design function's own message is kept; the generic message is used only when it left
      // error empty.
      if (error->isEmpty()) *error = QStringLiteral("A form could not be stored.");
      ok = false;
      break;
    }
    project.Forms.push_back(std::move(form));
  }
  // Stored closed: the start actions open it where the application runs.
  live->DoClose();
  if (ok && !SaveProjectFile(path, QString())) {
    *error = QStringLiteral("Cannot save %1.").arg(path);
    ok = false;
  }
  // Reset again so the global project does not keep the sample after return, whether the build
  // succeeded or failed.
  ResetProject(false, atNormal);
  return ok;
}

// mkpath also succeeds when the folder already exists. The && writes the database before the
// project, because the project step opens it, and it stops at the first failure with *error set.
bool WriteSampleApplication(const QString& folder, QString* error) {
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("Cannot create %1.").arg(folder);
    return false;
  }
  const QDir dir(folder);
  return WriteSampleDatabase(dir.filePath(QString::fromLatin1(kSampleDatabaseFile)), error) &&
         WriteSampleProject(dir.filePath(QString::fromLatin1(kSampleProjectFile)), error);
}

// The scope makes relative names read against the project's folder while the project is loaded and
// appended. The project is reset afterwards, whatever the outcome.
bool AppendSampleToExecutable(const QString& executablePath, const QString& projectPath, QString* error) {
  TDesignerScope scope(QFileInfo(projectPath).absoluteFilePath());
  bool ok = LoadProjectFile(projectPath);
  if (!ok) *error = QStringLiteral("Cannot read %1.").arg(projectPath);
  if (ok && !AppendProjectToExecutable(executablePath, projectPath)) {
    *error = QStringLiteral("Cannot append the project to %1.").arg(executablePath);
    ok = false;
  }
  ResetProject(false, atNormal);
  return ok;
}

}  // namespace ovaro::sample

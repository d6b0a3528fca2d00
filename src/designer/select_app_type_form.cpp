/*
 * Builds the modal "New Project" dialog as a two-column tree: one bold heading row, and under it
 * one row per application type, each child storing its type as an int under kTypeRole. The OK
 * button, the accepted handler and double-click all require the chosen row to carry that role
 * data, so the heading can never be accepted. UpdateOk keeps OK's enabled state in step with the
 * selection. SelectAppType runs the dialog through the UI services and reads the type back from
 * the selected row, and ShowSelectAppType wraps one dialog for one question.
 */
#include "select_app_type_form.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer_icons.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

// Marks a row as a choosable type. The heading row has no data under this role, so isValid() on it
// tells entries apart from the heading.
constexpr int kTypeRole = Qt::UserRole + 1;

}  // namespace

TSelectAppTypeForm::TSelectAppTypeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectAppTypeForm"));
  setWindowTitle(QStringLiteral("New Project"));
  setModal(true);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("Application Type Name"), QString()});
  list_->header()->resizeSection(0, 180);
  list_->header()->resizeSection(1, 250);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setIconSize(QSize(24, 24));

  auto* group = new QTreeWidgetItem(list_, {QStringLiteral("Select Application Type")});
  // Enabled but not selectable, so clicking the heading cannot make it the selection.
  group->setFlags(Qt::ItemIsEnabled);
  group->setFirstColumnSpanned(true);
  QFont bold = group->font(0);
  bold.setBold(true);
  group->setFont(0, bold);
  struct TRow {
    TApplicationType type;
    const char* name;
    const char* description;
    const char* icon;
  };
  const TRow rows[] = {
      {atNormal, "Desktop Application", "Desktop application with database", "project"},
      {atWebStandAlone, "Web Application", "Standalone web server with database for intranet", "webproject"},
  };
  for (const TRow& row : rows) {
    auto* item = new QTreeWidgetItem(group, {QString::fromLatin1(row.name), QString::fromLatin1(row.description)});
    item->setIcon(0, DesignerIcon(QString::fromLatin1(row.icon)));
    // Stored as an int; Entry and SelectAppType compare against int(type).
    item->setData(0, kTypeRole, int(row.type));
  }
  group->setExpanded(true);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok_->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The heading can still be the current item, so the dialog closes only on a row that carries a
    // type; otherwise OK does nothing.
    if (list_->currentItem() && list_->currentItem()->data(0, kTypeRole).isValid()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, kTypeRole).isValid()) accept();
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TSelectAppTypeForm::UpdateOk);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(540, 200);

  // Opens with the desktop entry current. UpdateOk is called once more so OK's state is right even
  // if no selection change fired.
  list_->setCurrentItem(Entry(atNormal));
  UpdateOk();
}

QTreeWidgetItem* TSelectAppTypeForm::Entry(TApplicationType type) const {
  // Only the children of the single top-level heading are searched; nullptr when no row holds the
  // type.
  QTreeWidgetItem* group = list_->topLevelItem(0);
  for (int i = 0; group && i < group->childCount(); ++i)
    if (group->child(i)->data(0, kTypeRole).toInt() == int(type)) return group->child(i);
  return nullptr;
}

void TSelectAppTypeForm::UpdateOk() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  ok_->setEnabled(!selected.isEmpty() && selected.front()->data(0, kTypeRole).isValid());
}

bool TSelectAppTypeForm::SelectAppType(TApplicationType& type) {
  if (Ui().ExecDialog(this) != kDialogAccepted) return false;
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  // The selection is read again after the dialog closes. A cancel or a heading-only selection
  // returns false and leaves type untouched.
  if (selected.isEmpty() || !selected.front()->data(0, kTypeRole).isValid()) return false;
  // Any stored value other than the web type maps to atNormal.
  type = selected.front()->data(0, kTypeRole).toInt() == int(atWebStandAlone) ? atWebStandAlone : atNormal;
  return true;
}

bool ShowSelectAppType(TApplicationType& type, QWidget* parent) {
  TSelectAppTypeForm dialog(parent);
  return dialog.SelectAppType(type);
}

}  // namespace ovaro

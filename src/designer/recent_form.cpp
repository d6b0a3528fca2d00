/*
 * Shows a modal dialog that lists recent projects and demos in a two-column tree under bold group
 * rows, and returns the file of the chosen entry. Each entry row stores its path in a user role.
 * Group rows have none, so OK and double-click accept only a row with a path. UpdateOk keeps the
 * OK button in step with the selection, and Run reads the path from the selection once the dialog
 * is accepted.
 */
#include "recent_form.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer_icons.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

constexpr int kFileRole = Qt::UserRole + 1;
constexpr int kFirstColumnWidth = 200;

// Only the enabled flag is set, so header rows cannot be selected; they span both columns.
QTreeWidgetItem* AddGroup(QTreeWidget* list, const QString& title) {
  auto* group = new QTreeWidgetItem(list, {title});
  group->setFlags(Qt::ItemIsEnabled);
  group->setFirstColumnSpanned(true);
  QFont bold = group->font(0);
  bold.setBold(true);
  group->setFont(0, bold);
  return group;
}

}  // namespace

TRecentForm::TRecentForm(const std::vector<TRecentEntry>& entries, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RecentForm"));
  setWindowTitle(QApplication::applicationDisplayName());
  setModal(true);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("Project [Application Title]"), QStringLiteral("File Name")});
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setIconSize(QSize(20, 20));
  list_->header()->setStretchLastSection(false);

  // A group row is created when the first entry of its group appears, so a list of demos only has
  // no recent header. Index 1 is for demos and 0 for all else.
  QTreeWidgetItem* groups[2] = {nullptr, nullptr};
  const QString titles[2] = {QStringLiteral("Recently Saved Projects"),
                             QStringLiteral("Demos (Projects in the folder \"Demos\")")};
  for (const TRecentEntry& e : entries) {
    QTreeWidgetItem*& group = groups[e.Group == TRecentEntry::Demos ? 1 : 0];
    if (!group) group = AddGroup(list_, titles[e.Group == TRecentEntry::Demos ? 1 : 0]);
    auto* item = new QTreeWidgetItem(group, {e.Caption, e.FileName});
    // Group rows never get this role, so an empty EntryFileName marks a row that cannot be chosen.
    item->setData(0, kFileRole, e.FileName);
    item->setToolTip(1, e.FileName);
    // Icon 0 or 1 picks the desktop or web icon; -1 leaves the row without one.
    if (e.Icon == 0) item->setIcon(0, DesignerIcon(QStringLiteral("project")));
    if (e.Icon == 1) item->setIcon(0, DesignerIcon(QStringLiteral("webproject")));
  }
  list_->expandAll();

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok_->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  // Pressing OK is ignored while the current item is a group row or nothing.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (!EntryFileName(list_->currentItem()).isEmpty()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!EntryFileName(item).isEmpty()) accept();
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TRecentForm::UpdateOk);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(640, 360);

  // Selecting the first entry row rather than the first top-level row puts the selection on a row
  // that can be chosen.
  const std::vector<QTreeWidgetItem*> items = EntryItems();
  if (!items.empty()) list_->setCurrentItem(items.front());
  UpdateOk();
  FitColumns();
}

std::vector<QTreeWidgetItem*> TRecentForm::EntryItems() const {
  std::vector<QTreeWidgetItem*> out;
  for (int g = 0; g < list_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = list_->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) out.push_back(group->child(i));
  }
  return out;
}

QString TRecentForm::EntryFileName(const QTreeWidgetItem* item) {
  return item ? item->data(0, kFileRole).toString() : QString();
}

void TRecentForm::UpdateOk() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  ok_->setEnabled(!selected.isEmpty() && !EntryFileName(selected.front()).isEmpty());
}

void TRecentForm::FitColumns() {
  list_->header()->resizeSection(0, kFirstColumnWidth);
  // The second column takes what is left of the viewport after the first column and a margin, but
  // at least 40 pixels; e.g. a 600-pixel viewport gives 600 - 200 - 30 = 370.
  list_->header()->resizeSection(1, std::max(40, list_->viewport()->width() - kFirstColumnWidth - 30));
}

void TRecentForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitColumns();
}

QString TRecentForm::Run() {
  // Any result other than kDialogAccepted gives an empty path.
  if (Ui().ExecDialog(this) != kDialogAccepted) return {};
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? QString() : EntryFileName(selected.front());
}

QString GetRecentProjectFile(const TRecentProjects& recent, const QString& demosFolder, QWidget* parent) {
  // With no entries no dialog is built, and the result is empty as for a cancel.
  const std::vector<TRecentEntry> entries = RecentDialogEntries(recent, demosFolder);
  if (entries.empty()) return {};
  TRecentForm dialog(entries, parent);
  return dialog.Run();
}

}  // namespace ovaro

/*
 * Shows a read-only name/value table for the node selected in the tree: the project, a form or an
 * object. Each Show method first clears the table, then appends its rows through AddRow in a fixed
 * order, so for a given kind of node every row sits at the same index. Cells never enter edit
 * mode, and a click selects one whole row. The base CommitPendingEdit has nothing pending and
 * always returns true.
 */
#include "value_edit_pane.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/component.h"
#include "runtime/kivo_form.h"

namespace ovaro {

TValueEditPane::TValueEditPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ValueEditPane"));
  grid_ = new QTableWidget(0, 2, this);
  grid_->setObjectName(QStringLiteral("ValueEdit"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  grid_->horizontalHeader()->resizeSection(0, 109);
  grid_->horizontalHeader()->resizeSection(1, 102);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(20);
  // No edit triggers: in this class the grid only displays values.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
}

void TValueEditPane::AddRow(const QString& name, const QString& value) {
  // The row count before the insert is the new row's index, e.g. 0 on an empty grid.
  const int row = grid_->rowCount();
  grid_->insertRow(row);
  grid_->setItem(row, 0, new QTableWidgetItem(name));
  grid_->setItem(row, 1, new QTableWidgetItem(value));
}

// Setting the count to 0 drops every row and its items in one step.
void TValueEditPane::ClearRows() { grid_->setRowCount(0); }

void TValueEditPane::ShowProjectRows(const TKivoProject& project) {
  ClearRows();
  AddRow(QStringLiteral("Title"), project.AppTitle);
  AddRow(QStringLiteral("Type"), project.ApplicationType == atWebStandAlone ? QStringLiteral("Web Application")
                                                                            : QStringLiteral("Desktop Application"));
  // Counts the entries in the project's Forms list.
  AddRow(QStringLiteral("Forms"), QString::number(project.Forms.size()));
}

void TValueEditPane::ShowFormRows(const TFormData& form, const TKivoForm& liveForm) {
  ClearRows();
  AddRow(QStringLiteral("FormName"), form.FormName);
  AddRow(QStringLiteral("Caption"), liveForm.Caption());
  // Width and Height come from the live form's outer size, not from the stored form data.
  const QSize outer = liveForm.OuterSize();
  AddRow(QStringLiteral("Width"), QString::number(outer.width()));
  AddRow(QStringLiteral("Height"), QString::number(outer.height()));
}

void TValueEditPane::ShowObjectRows(const TKvObject& object) {
  ClearRows();
  AddRow(QStringLiteral("Name"), object.ObjectName);
  AddRow(QStringLiteral("Type"), GetObjectTypeName(object.ObjectType));
  // Starts from the stored bounds. When the object has a live control, LiveBounds is handed these
  // bounds so it can supply the control's current values.
  TLiveBounds bounds{object.Left, object.Top, object.Width, object.Height, object.Align};
  if (object.ObjectControl) object.ObjectControl->LiveBounds(bounds);
  AddRow(QStringLiteral("Left"), QString::number(bounds.Left));
  AddRow(QStringLiteral("Top"), QString::number(bounds.Top));
  AddRow(QStringLiteral("Width"), QString::number(bounds.Width));
  AddRow(QStringLiteral("Height"), QString::number(bounds.Height));
}

}  // namespace ovaro

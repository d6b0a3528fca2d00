#pragma once
// The recent-projects dialog offered when the designer starts without a project: the
// recently saved projects and the demos, one to open.

#include <QDialog>
#include <vector>

#include "recent_projects.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovaro {

class TRecentForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRecentForm(const std::vector<TRecentEntry>& entries, QWidget* parent = nullptr);

  // Runs the dialog (through the UI services seam): the path of the entry chosen, or
  // empty when it was cancelled.
  QString Run();

  QTreeWidget* List() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  // Entry rows in display order (group headers left out).
  std::vector<QTreeWidgetItem*> EntryItems() const;
  static QString EntryFileName(const QTreeWidgetItem* item);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateOk();
  void FitColumns();

  QTreeWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Lists the recent projects and the demos of demosFolder and lets the person choose one:
// its path, or empty when cancelled. With nothing to list, nothing is shown.
QString GetRecentProjectFile(const TRecentProjects& recent, const QString& demosFolder, QWidget* parent = nullptr);

}  // namespace ovaro

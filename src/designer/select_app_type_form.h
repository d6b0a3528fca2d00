#pragma once
// "New Project": the choice between a desktop and a web application.

#include <QDialog>

#include "model/enums.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovaro {

class TSelectAppTypeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectAppTypeForm(QWidget* parent = nullptr);

  // Runs the dialog (through the UI services seam); true with the chosen type when it was
  // accepted with an entry selected.
  bool SelectAppType(TApplicationType& type);

  QTreeWidget* List() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  // The entry of a type (its row in the list).
  QTreeWidgetItem* Entry(TApplicationType type) const;

 private:
  void UpdateOk();

  QTreeWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// One dialog for one question; false when cancelled.
bool ShowSelectAppType(TApplicationType& type, QWidget* parent = nullptr);

}  // namespace ovaro

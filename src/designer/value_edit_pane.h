#pragma once
// The lower half of the left pane: the name/value grid of the node selected in the tree
// (the project, a form or an object). Here it lists what the node is, read-only; the
// property grid replaces the rows with editable ones. Commands commit a pending edit
// through CommitPendingEdit before they run.

#include <QWidget>

#include "model/records.h"

class QTableWidget;

namespace ovaro {

class TKivoForm;

class TValueEditPane : public QWidget {
  Q_OBJECT

 public:
  explicit TValueEditPane(QWidget* parent = nullptr);

  // Validates and applies the value being typed; false when it cannot be converted (the
  // grid has said why) and the commands that asked must not run.
  virtual bool CommitPendingEdit() { return true; }

  virtual void ClearRows();
  virtual void ShowProjectRows(const TKivoProject& project);
  virtual void ShowFormRows(const TFormData& form, const TKivoForm& liveForm);
  virtual void ShowObjectRows(const TKvObject& object);

  QTableWidget* Grid() const { return grid_; }

 private:
  void AddRow(const QString& name, const QString& value);

  QTableWidget* grid_ = nullptr;
};

}  // namespace ovaro

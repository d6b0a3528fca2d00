#pragma once
// The data navigator kind: a row of buttons that move the cursor of the bound data set
// and edit, post, cancel and refresh its records. Each button is enabled only when its
// command can do something in the data set's state. The navigator has no events.

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "kinds/data_aware/db_navigator_settings.h"
#include "components/core/kv_component.h"
#include "data/data_source.h"

namespace ovaro {

class TKvDBNavigator : public TKvSettingsComponent<TDBNavigatorSettings> {
 public:
  explicit TKvDBNavigator(TObjectType type = otDBNavigator);
  ~TKvDBNavigator() override;

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return source_; }

  QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }
  // What a click on the button does; a refused command is reported in a box. Deleting
  // asks first when ConfirmDelete is set. False when nothing was done.
  bool BtnClick(TNavigateBtn button);
  // Enables each button by the data set's state (all off without an open data set).
  void UpdateButtons();

  // The hint a button shows when the stored hints give none.
  static QString DefaultHint(TNavigateBtn button);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<QWidget> bar_;
  std::array<QPointer<QToolButton>, kNavigateButtonCount> buttons_;
  QPointer<TDataSource> source_;
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace ovaro

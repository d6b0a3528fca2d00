#pragma once
// What the table and query kinds share: the data set link (kinds/data_sets/data_set_link.h,
// with the reporting levels every data command uses) and the icon panel that only the
// design surface shows.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "components/core/kv_component.h"
#include "components/inputs/timer.h"  // TTimerPanel: the same 24 x 24 design-only icon panel
#include "kinds/data_sets/data_set_link.h"

namespace ovaro {

// The component side both kinds share: settings S, the icon panel and the data set.
template <class S>
class TKvDBDataSetComponent : public TKvSettingsComponent<S> {
 public:
  TKvDBDataSetComponent(TObjectType type, TPayloadCodes codes) : TKvSettingsComponent<S>(type, codes) {
    auto* panel = new TTimerPanel();
    panel->Component = this;
    panel_ = panel;
    this->SetWidget(panel);
    panel->setFixedSize(24, 24);
  }

  TTimerPanel* Panel() const { return panel_; }
  TDataSource* DataSource() const { return link_.DataSource(); }

  // The form's display handler for formatted fields; our own formatting when unset.
  TFieldGetText FieldGetText;

  void SetStockPicture(const QImage& picture) override {
    if (panel_) panel_->Image()->setPixmap(QPixmap::fromImage(picture));
  }

 protected:
  QString ObjectName() const { return this->KvObject ? this->KvObject->ObjectName : QString(); }

  TDBDataSetLink link_;

 private:
  QPointer<TTimerPanel> panel_;
};

}  // namespace ovaro

#pragma once
// What every data-aware control shares: the names of the data sets it is bound to and
// the link to its field. The form resolves the names once it has loaded (the control
// cannot: its data set may come later in the file) and hands over the sources.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "kinds/data_aware/db_controls_settings.h"
#include "components/data_aware/field_data_link.h"
#include "components/inputs/input_widgets.h"

namespace ovaro {

class TDataAwareControl {
 public:
  virtual ~TDataAwareControl() = default;

  virtual QString DataSetName() const = 0;
  // The data set the lookup controls take their list from; empty for the others.
  virtual QString ListDataSetName() const { return {}; }
  // Binds the control: source feeds the field shown, listSource the lookup list.
  virtual void BindData(TDataSource* source, TDataSource* listSource);

  TFieldDataLink& DataLink() { return link_; }
  const TFieldDataLink& DataLink() const { return link_; }

 protected:
  TFieldDataLink link_;
};

// A data-aware component over settings S (which carry DataField, DataSetName and, for
// the kinds that have it, ReadOnly). Apply points the link at the stored field.
template <class S>
class TKvDBControl : public TKvSettingsComponent<S>, public TDataAwareControl {
 public:
  TKvDBControl(TObjectType type, TPayloadCodes codes) : TKvSettingsComponent<S>(type, codes) {}
  ~TKvDBControl() override {
    // The widget may outlive this component for a moment; nothing may call back.
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
    link_.OnEditingChange = nullptr;
  }

  QString DataSetName() const override { return this->Settings.DataSetName; }

 protected:
  void ApplyLink(bool readOnly) {
    link_.SetReadOnly(readOnly);
    link_.SetFieldName(this->Settings.DataField);
  }
};

}  // namespace ovaro

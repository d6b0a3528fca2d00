#pragma once
// The report controls: label, data text, system data, SUM expression, memo, rich text,
// data rich text, data image and shape share one widget that shows on the design surface
// what the control prints; the report image and the report container are image
// controls. None of them takes mouse events.

#include <QImage>
#include <QPointer>

#include "components/display/image_ex.h"
#include "components/core/kv_component.h"
#include "kinds/reports/report_settings.h"

namespace ovaro {

class TDataSet;

class TRepControlWidget : public TKvControl<QWidget> {
 public:
  explicit TRepControlWidget(QWidget* parent = nullptr);
  const TRepControlSettings* Look = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// What a report control prints by, set by the run-time binding.
struct TRepControlBinding {
  QPointer<TDataSet> DataSet;
  QString Expression;  // "SUM(object.field)" for an expression over a query or table
};

class TKvRepControl : public TKvSettingsComponent<TRepControlSettings> {
 public:
  explicit TKvRepControl(TObjectType type);
  TRepControlBinding Binding;
  // The first content a new control shows: its name as caption, memo line or field.
  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TRepControlWidget* widget_;
};

// The report image and the report container (the container's picture is never stored;
// it is painted from the object it names while the report is made).
class TKvRepImage : public TKvSettingsComponent<TRepControlSettings> {
 public:
  explicit TKvRepImage(TObjectType type);
  TImageEx* Image() const { return image_; }
  TRepControlBinding Binding;
  QImage ContainerPicture;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TImageEx* image_;
};

// The design-time text of a control (what it shows on the form).
QString RepControlDesignText(const TRepControlSettings& settings);

}  // namespace ovaro

/*
 * Binds report objects during the form's binding pass. A report gets its data set and band
 * masters; a sub-detail band and each data report control get their data sets, all looked up by
 * stored name on the form. The report also gets a painter that renders a live panel or chart of
 * the form into an image. The painter holds the form through a QPointer, so once the form is gone
 * it returns an empty image.
 */
#include "runtime/binding_reports.h"

#include <QImage>
#include <QPointer>

#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "data/data_source.h"
#include "platform/process_state.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/load_save_reports.h"

namespace ovaro {

namespace {

TDataSet* DataSetNamed(TKivoForm& form, const QString& name) {
  TDataSource* source = form.GetDataSourceFromName(name);
  return source ? source->DataSet() : nullptr;
}

// In the designer, only a test run counts as run time.
bool RunTimeOrTestRun(const TKivoForm& form) { return !ProcessState().designerMode.load() || form.IsTestRun(); }

void BindReport(TKivoForm& form, TKvObject& object) {
  auto* report = dynamic_cast<TKvReport*>(object.ObjectControl.get());
  if (!report) return;
  // Only the report's direct children are checked. Without a detail band the report's data set
  // stays null, even when a name is stored.
  bool hasDetail = false;
  for (const auto& child : object.Objects) {
    if (child->ObjectType != otRepBand) continue;
    if (auto* band = dynamic_cast<TKvRepBand*>(child->ObjectControl.get()))
      hasDetail = hasDetail || band->Settings.BandType == rbDetail;
  }
  report->DataSet = hasDetail ? DataSetNamed(form, report->Settings.DataSetName) : nullptr;
  report->RuntimeTitleBand = RunTimeOrTestRun(form);
  // A sub-detail band follows the report's sub-detail band its master name gives; without
  // one, the report itself.
  for (const auto& child : object.Objects) {
    auto* band = dynamic_cast<TKvRepBand*>(child->ObjectControl.get());
    if (!band || child->ObjectType != otRepSubDetailBand) continue;
    const QString& master = band->Settings.MasterBandName;
    // A name that matches no sub-detail band of the report is cleared rather than kept.
    band->MasterBand = report->GetSubDetailBandFromName(master) ? master : QString();
  }
  // Containers show a panel or a chart of this form as it looks when the report asks
  // for data; anything else prints an empty picture.
  QPointer<TKivoForm> guard(&form);
  report->ContainerPainter = [guard](const QString& name) -> QImage {
    if (!guard) return {};
    const TKvObject* shown = guard->GetKvObjectFromName(name);
    if (!shown || (shown->ObjectType != otPanel && shown->ObjectType != otDBChart)) return {};
    auto* component = dynamic_cast<TKvWidgetComponent*>(shown->ObjectControl.get());
    QWidget* widget = component ? component->Widget() : nullptr;
    if (!widget || widget->size().isEmpty()) return {};
    // Premultiplied ARGB filled with transparency, so areas the widget does not paint stay clear.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
  };
}

void BindSubDetailBand(TKivoForm& form, TKvObject& object) {
  auto* band = dynamic_cast<TKvRepBand*>(object.ObjectControl.get());
  if (!band) return;
  band->DataSet = DataSetNamed(form, band->Settings.DataSetName);
}

void BindReportControl(TKivoForm& form, TKvObject& object) {
  auto* control = dynamic_cast<TKvRepControl*>(object.ObjectControl.get());
  if (!control) return;
  // The binding is reset first, so a control that fails a check below keeps nothing from an
  // earlier pass.
  control->Binding = {};
  if (object.ObjectType != otRepExpr) {
    control->Binding.DataSet = DataSetNamed(form, control->Settings.DataSetName);
    return;
  }
  const TKvObject* source = form.GetKvObjectFromName(control->Settings.DataSetName);
  // For an expression, the stored name must be a query or table object on the form; otherwise the
  // binding stays empty.
  if (!source || (source->ObjectType != otDBQuery && source->ObjectType != otDBTable)) return;
  control->Binding.DataSet = DataSetNamed(form, control->Settings.DataSetName);
  // For example, source object Orders with data field Total gives SUM(Orders.Total).
  control->Binding.Expression =
      QStringLiteral("SUM(%1.%2)").arg(source->ObjectName, control->Settings.DataField);
}

}  // namespace

void RegisterReportBinders() {
  // The memo and rich text also take part in the file actions; they join both together.
  RegisterReportFileRows();
  RegisterObjectBinder(otReport, &BindReport);
  RegisterObjectBinder(otRepSubDetailBand, &BindSubDetailBand);
  for (TObjectType kind : {otRepDBText, otRepDBRichText, otRepDBImage, otRepExpr})
    RegisterObjectBinder(kind, &BindReportControl);
}

}  // namespace ovaro

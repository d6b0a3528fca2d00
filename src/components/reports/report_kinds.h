#pragma once
// The report and its bands on a form. A report is a page with its bands stacked on it;
// it is never shown at run time, only previewed, printed and exported. It implements the
// report commands by running the banded engine over a copy of its tree.

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "components/core/kv_component.h"
#include "components/reports/report_commands.h"
#include "kinds/reports/report_settings.h"
#include "platform/ui_services.h"
#include "reporting/report_model.h"

namespace ovaro {

class TDataSet;
class TPageDocument;

class TRepPageWidget : public TKvControl<QWidget> {
 public:
  explicit TRepPageWidget(QWidget* parent = nullptr);
  const TReportSettings* Look = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TRepBandWidget : public TKvControl<QWidget> {
 public:
  explicit TRepBandWidget(QWidget* parent = nullptr);
  const TRepBandSettings* Look = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// A band or a sub-detail band (the kind decides the stored layout).
class TKvRepBand : public TKvSettingsComponent<TRepBandSettings> {
 public:
  explicit TKvRepBand(TObjectType type);
  // Sub-detail bands: the data set they walk and the sub-detail band whose records they
  // follow (empty: the report's), set by the run-time binding.
  QPointer<TDataSet> DataSet;
  QString MasterBand;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TRepBandWidget* widget_;
};

class TKvReport : public TKvSettingsComponent<TReportSettings>, public TReportCommands {
 public:
  explicit TKvReport(TObjectType type = otReport);
  ~TKvReport() override;

  // Set by the run-time binding.
  QPointer<TDataSet> DataSet;
  bool RuntimeTitleBand = false;
  // Paints the picture of a container's named object; unset, containers print empty.
  std::function<QImage(const QString& containedObject)> ContainerPainter;

  // The first sub-detail band child named exactly name; nullptr when none.
  TKvRepBand* GetSubDetailBandFromName(const QString& name) const;
  // The names of the sub-detail band children in child order, except excluded.
  void GetSubDetailBandNames(QStringList& list, const QString& excluded) const;

  // A copy of the report's tree for the engine.
  TReportModel BuildModel() const;
  // Runs the engine; OnPage (when set) follows every page.
  std::shared_ptr<TPageDocument> MakeDocument(const std::function<void(TPageDocument&)>& onPage = {});

  void PreviewReport(QWidget* owner) override;
  bool PrintReport(QWidget* owner) override;
  bool ExportReport(TReportOutput output, const QString& fileName) override;
  void PrinterSetup(QWidget* owner) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TRepPageWidget* widget_;
  std::weak_ptr<TPageDocument> generating_;
  TPrintRequest printSettings_;
  bool hasPrintSettings_ = false;
};

// Above zero while a report is being constructed (the designer's tree keeps its selection).
int ReportsUnderConstruction();

}  // namespace ovaro

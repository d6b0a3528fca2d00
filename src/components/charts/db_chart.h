#pragma once
// The database chart: a widget that paints its chart model, the cursors that actions use
// on the chart's named properties, and the series it makes for the designer.

#include <QImage>
#include <QWidget>

#include "charting/chart_payload.h"
#include "components/containers/container_widgets.h"
#include "components/core/kv_component.h"

namespace ovaro {

inline constexpr TPayloadCodes kDBChartCodes{kCodeChartSave, kCodeChartLoad};

class TDBChartWidget : public TClickArea<TKvControl<QWidget>> {
 public:
  explicit TDBChartWidget(const TChartModel* chart, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const TChartModel* chart_;
};

class TKvDBChart : public TKvSettingsComponent<TDBChartSettings> {
 public:
  explicit TKvDBChart(TObjectType type = otDBChart);
  ~TKvDBChart() override;

  TChartModel& Chart() { return Settings.Chart; }
  const TChartModel& Chart() const { return Settings.Chart; }
  TDBChartWidget* ChartWidget() const { return widget_; }

  // Not stored.
  QString DataSetName;
  // The series and the point the named properties act on; -1 when none.
  int SeriesIndex = -1;
  int ValueIndex = -1;

  TChartSeries* AddChartSeries(int seriesType);

  // The chart as it shows at the widget's size (or the size given), drawn off screen.
  QImage ChartImage(QSize size = QSize()) const;

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override {}  // the model is the live chart: nothing to bring back

 private:
  TDBChartWidget* widget_;
};

}  // namespace ovaro

/*
 * Shows a chart model in a widget, passes the widget's clicks to the component, and repaints when
 * the model reports a change. The model lives in the component's settings, and the widget only
 * holds a pointer to it.
 */
#include "db_chart.h"

#include <QPainter>

#include "charting/chart_renderer.h"
#include "charting/chart_series_data.h"

namespace ovaro {

TDBChartWidget::TDBChartWidget(const TChartModel* chart, QWidget* parent)
    : TClickArea<TKvControl<QWidget>>(parent), chart_(chart) {
  // The chart covers every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDBChartWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintChart(p, *chart_, rect());
}

TKvDBChart::TKvDBChart(TObjectType type) : TKvSettingsComponent(type, kDBChartCodes) {
  widget_ = new TDBChartWidget(&Settings.Chart);
  widget_->Component = this;
  widget_->ClickTarget = this;
  SetWidget(widget_);
  // The guarded pointer makes a change that arrives after the widget is gone do nothing.
  QPointer<TDBChartWidget> shown(widget_);
  Settings.Chart.OnChange = [shown] {
    if (shown) shown->update();
  };
  Apply();
}

// Clears the callback so no later change runs it.
TKvDBChart::~TKvDBChart() { Settings.Chart.OnChange = nullptr; }

TChartSeries* TKvDBChart::AddChartSeries(int seriesType) {
  TChartSeries* s = ovaro::AddChartSeries(Settings.Chart, seriesType);
  // Changed() runs OnChange, which repaints. An invalid kind signals nothing.
  if (s) Settings.Chart.Changed();
  return s;
}

QImage TKvDBChart::ChartImage(QSize size) const {
  // An invalid or empty size falls back to the widget's size, or to a fixed size when there is no
  // widget.
  if (!size.isValid() || size.isEmpty()) size = widget_ ? widget_->size() : QSize(361, 201);
  return RenderChart(Settings.Chart, size);
}

void TKvDBChart::SetDesignContent(const QString& name) {
  Settings.Chart.Title.Text = name;
  Settings.Chart.Changed();
}

void TKvDBChart::Apply() {
  if (widget_) widget_->update();
}

}  // namespace ovaro

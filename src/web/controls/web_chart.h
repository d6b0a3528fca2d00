#pragma once
// The page's database chart: the chart model read from the chart payload, its series
// filled from the page's data sets, drawn by the widget-free chart renderer into a PNG
// at the control's size each time the page is rendered.

#include "charting/chart_payload.h"
#include "web/controls/web_control.h"

namespace ovaro {

inline constexpr TPayloadCodes kWebDBChartCodes{kCodeChartSave, kCodeChartLoad};

class TWebDBChart : public TWebSettingsControl<TDBChartSettings> {
 public:
  TWebDBChart() : TWebSettingsControl(otDBChart, kWebDBChartCodes) {}

  TChartModel& Chart() { return Settings.Chart; }
  const TChartModel& Chart() const { return Settings.Chart; }

  // Fills every series: a series of its own data text from that text (a bad line stops
  // it, without a message), the others from the rows or current row of the page's table
  // or query their data set name gives (nothing when there is none).
  void LoadData();
  void DataBound() override { LoadData(); }
  QByteArray Resource(QByteArray* contentType) const override;

 protected:
  const char* CssClass() const override { return "kv-chart"; }
  void RenderContent(THtmlBuilder& out) const override;

 private:
  mutable QByteArray png_;
};

}  // namespace ovaro

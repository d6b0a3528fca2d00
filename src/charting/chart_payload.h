#pragma once
// The chart payload after its version: the chart's look, then every series with its data
// fields and its kind's record. Each inner record (legend, title, wall, axis, the series
// kinds and their common part) carries its own version and location codes.

#include "charting/chart_model.h"
#include "platform/byte_stream.h"

namespace ovaro {

inline constexpr int kCodeChartSave = 4031;
inline constexpr int kCodeChartLoad = 4032;

// Write the fields after the payload version; false when an inner record failed (it has
// reported). Stream failures of the chart's own fields throw for the caller's trap.
bool WriteChartModel(TStream& stream, const TChartModel& chart);
// Reads into chart, replacing its series. Each series is made by AddChartSeries first,
// so it carries default points until its data is loaded; a series whose data is its own
// text takes its points from that text at once.
bool ReadChartModel(TStream& stream, TChartModel& chart);

}  // namespace ovaro

namespace ovaro {

// The chart kind's stored settings: the whole chart. Widget-free, so the web control
// reads the same payload.
struct TDBChartSettings {
  TChartModel Chart;
  bool Write(TStream& stream) const { return WriteChartModel(stream, Chart); }
  bool Read(TStream& stream) { return ReadChartModel(stream, Chart); }
};

}  // namespace ovaro

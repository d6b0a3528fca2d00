#pragma once
// The named properties of database charts that actions read and write: titles and their
// fonts, colours, and the points of the series the chart's two cursors select.

#include <QString>

#include "runtime/property_value.h"

namespace ovaro {

class TKvDBChart;

// False when the name is none of the chart's own or the cursors are out of range for it.
bool ReadChartProperty(TKvDBChart& chart, const QString& name, TKvValue& out);
// Writes only what the name and the cursors allow; the chart repaints after a change.
void WriteChartProperty(TKvDBChart& chart, const QString& name, const TKvValue& value);

}  // namespace ovaro

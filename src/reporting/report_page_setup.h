#pragma once
// Paper, orientation, margins and columns in the page document's units (design pixels at
// 96 per inch).

#include <QRectF>
#include <QSizeF>

#include "kinds/reports/report_settings.h"

namespace ovaro {

inline constexpr double kPixelsPerMillimetre = 96.0 / 25.4;

struct TPageSetup {
  QSizeF PageSize;      // orientation applied
  QRectF Content;       // inside the margins
  int Columns = 1;
  double ColumnWidth = 0;
  double ColumnSpace = 0;
  double DesignScale = 1;  // paper pixels per design pixel (100 / zoom)
  bool Landscape = false;
};

// The size of a known paper ordinal in millimetres, portrait; false for Default, Custom
// and any ordinal this table does not know (those use the stored page width and length).
bool PaperSizeMillimetres(int ordinal, QSizeF& size);

// The page layout of the stored settings. Columns and zoom are brought into range (at
// least one column, never narrower than one pixel; zoom 10 to 1000 percent).
TPageSetup MakePageSetup(const TReportSettings& settings);

}  // namespace ovaro

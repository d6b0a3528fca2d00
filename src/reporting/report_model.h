#pragma once
// What the engine lays out: a widget-free copy of a report's tree (settings, geometry in
// design pixels) with the data sets the run-time binding resolved. The report component
// builds it from its objects; tests build it directly.

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "kinds/reports/report_settings.h"
#include "data/data_set.h"
#include "platform/date_time.h"

namespace ovaro {

struct TRepItemModel {
  QString ObjectName;
  TRepControlSettings Settings;  // Settings.Kind is the control's kind
  QRect Bounds;                  // inside the band, design pixels
  QPointer<TDataSet> DataSet;    // data text, rich text, image, expression
  // "SUM(object.field)" once the binding turned the expression's data set into one.
  QString Expression;
  // A container's picture, painted from the object it names at need-data time.
  QImage ContainerPicture;
};

struct TRepBandModel {
  QString ObjectName;
  int Kind = otRepBand;  // otRepBand or otRepSubDetailBand
  TRepBandSettings Settings;
  int Height = 0;  // design pixels
  std::vector<TRepItemModel> Items;
  // Sub-detail bands: the data set walked, and the sub-detail band whose records it
  // follows (an index into TReportModel::Bands), -1 for the report's own data set.
  QPointer<TDataSet> DataSet;
  int Master = -1;

  bool IsSubDetail() const { return Kind == otRepSubDetailBand; }
  // The type the engine lays the band out as.
  uint8_t Type() const { return IsSubDetail() ? uint8_t(rbSubDetail) : Settings.BandType; }
};

struct TReportModel {
  TReportSettings Settings;
  QPointer<TDataSet> DataSet;
  std::vector<TRepBandModel> Bands;  // in child order
  // Run time adds a title band one pixel high in front of everything.
  bool RuntimeTitleBand = false;
  // Called once before the first page: paints the container pictures.
  std::function<void(TReportModel&)> OnNeedData;
  // The moment system data shows; taken when the run starts when zero.
  TDateTime Now = 0;
};

}  // namespace ovaro

/*
 * Draws a report page and its bands on the design surface, and turns the report's object tree into
 * a TReportModel that TReportEngine runs into a TPageDocument for preview, print and export. The
 * report and each band own a widget whose Look points at their own Settings, so Apply only has to
 * repaint. Every command builds a fresh model and a fresh document. generating_ holds the latest
 * document weakly, so that destroying the report can stop a run still in progress. A global
 * counter is raised while a report is being constructed.
 */
#include "report_kinds.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

#include "components/reports/rep_controls.h"
#include "model/records.h"
#include "reporting/page_document.h"
#include "reporting/report_band_painter.h"
#include "reporting/report_engine.h"
#include "reporting/report_output.h"
#include "reporting/report_page_setup.h"
#include "reporting/report_preview.h"

namespace ovaro {

namespace {

// Raised and lowered around the body of each TKvReport constructor, so it is above zero only while
// Apply and the first resize run.
int g_constructing = 0;

const char* BandTypeName(uint8_t type) {
  static const char* const names[] = {"Title",       "PageHeader",  "Detail",       "PageFooter",
                                      "Summary",     "GroupHeader", "GroupFooter",  "SubDetail",
                                      "ColumnHeader", "Overlay",    "Wild",         "Child"};
  // An index past the table yields an empty label rather than reading out of range.
  return type < std::size(names) ? names[type] : "";
}

// A component with a live widget reports its current geometry; otherwise the object's stored Left,
// Top, Width and Height are used.
QRect BoundsOf(const TKvObject& object) {
  if (auto* c = dynamic_cast<TKvWidgetComponent*>(object.ObjectControl.get()))
    if (QWidget* w = c->Widget()) return w->geometry();
  return QRect(object.Left, object.Top, object.Width, object.Height);
}

}  // namespace

int ReportsUnderConstruction() { return g_constructing; }

TRepPageWidget::TRepPageWidget(QWidget* parent) : TKvControl<QWidget>(parent) {}

void TRepPageWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!Look) return;
  // The margins and the report's frame around them, at the design zoom.
  const TPageSetup setup = MakePageSetup(*Look);
  // Page setup is kept unscaled and the widget shows it divided by DesignScale; for example, with
  // a DesignScale of 2, a content left of 100 is drawn at 50.
  const double k = 1.0 / setup.DesignScale;
  const QRectF content(setup.Content.left() * k, setup.Content.top() * k, setup.Content.width() * k,
                       setup.Content.height() * k);
  if (DesignOutlineVisible()) {
    QPen pen(QColor(0x80, 0x80, 0x80));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawRect(content);
  }
  PaintFrame(p, Look->Frame, content);
}

TRepBandWidget::TRepBandWidget(QWidget* parent) : TKvControl<QWidget>(parent) {}

void TRepBandWidget::paintEvent(QPaintEvent*) {
  if (!Look) return;
  QPainter p(this);
  p.fillRect(rect(), ToQColor(Look->Color));
  PaintFrame(p, Look->Frame, rect());
  // The fill and frame are what the band prints; the outline and label below appear only while
  // outlines are shown.
  if (!DesignOutlineVisible()) return;
  // The band's type in small grey letters at its foot, and a dashed line under it.
  QPen pen(QColor(0x80, 0x80, 0x80));
  pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  p.drawLine(0, height() - 1, width(), height() - 1);
  QFont f = p.font();
  f.setPixelSize(9);
  p.setFont(f);
  p.drawText(rect().adjusted(2, 0, -2, -2), Qt::AlignLeft | Qt::AlignBottom,
             QLatin1String(Look->SubDetail ? "SubDetail" : BandTypeName(Look->BandType)));
}

TKvRepBand::TKvRepBand(TObjectType type)
    : TKvSettingsComponent(type, type == otRepSubDetailBand ? kRepSubDetailBandCodes : kRepBandCodes) {
  // A sub-detail band is always given the sub-detail band type, whatever the stored settings held.
  Settings.SubDetail = type == otRepSubDetailBand;
  if (Settings.SubDetail) Settings.BandType = rbSubDetail;
  widget_ = new TRepBandWidget();
  widget_->Component = this;
  widget_->Look = &Settings;
  SetWidget(widget_);
  // The widget gets a default size of 718 by 40 until the stored layout resizes it.
  widget_->resize(718, 40);
  Apply();
}

void TKvRepBand::Apply() { widget_->update(); }

void TKvRepBand::Refresh() {}

TKvReport::TKvReport(TObjectType type) : TKvSettingsComponent(type, kReportCodes) {
  ++g_constructing;
  widget_ = new TRepPageWidget();
  widget_->Component = this;
  widget_->Look = &Settings;
  SetWidget(widget_);
  Apply();
  const TPageSetup setup = MakePageSetup(Settings);
  // The widget is sized only after Apply, from the page size at design zoom, so the page on the
  // form matches the current paper settings.
  widget_->resize((setup.PageSize / setup.DesignScale).toSize());
  --g_constructing;
}

TKvReport::~TKvReport() {
  // A preview still being filled keeps the pages made so far.
  if (auto doc = generating_.lock()) doc->CancelRequested = true;
}

void TKvReport::Apply() { widget_->update(); }

void TKvReport::Refresh() {}

TKvRepBand* TKvReport::GetSubDetailBandFromName(const QString& name) const {
  if (!KvObject) return nullptr;
  for (const auto& child : KvObject->Objects)
    if (child->ObjectType == otRepSubDetailBand && child->ObjectName == name)
      return dynamic_cast<TKvRepBand*>(child->ObjectControl.get());
  return nullptr;
}

void TKvReport::GetSubDetailBandNames(QStringList& list, const QString& excluded) const {
  list.clear();
  if (!KvObject) return;
  for (const auto& child : KvObject->Objects)
    if (child->ObjectType == otRepSubDetailBand && child->ObjectName != excluded) list << child->ObjectName;
}

// Bands are the children whose control is a TKvRepBand, kept in child order, and items are their
// children that are report controls or report images; anything else is skipped.
TReportModel TKvReport::BuildModel() const {
  TReportModel m;
  m.Settings = Settings;
  m.DataSet = DataSet;
  m.RuntimeTitleBand = RuntimeTitleBand;
  if (!KvObject) return m;
  // Filled in step with m.Bands, so masters[i] is the master name of m.Bands[i].
  std::vector<QString> masters;
  for (const auto& child : KvObject->Objects) {
    auto* band = dynamic_cast<TKvRepBand*>(child->ObjectControl.get());
    if (!band) continue;
    TRepBandModel b;
    b.ObjectName = child->ObjectName;
    b.Kind = child->ObjectType;
    b.Settings = band->Settings;
    b.Height = BoundsOf(*child).height();
    b.DataSet = band->DataSet;
    for (const auto& object : child->Objects) {
      TRepItemModel item;
      item.ObjectName = object->ObjectName;
      item.Bounds = BoundsOf(*object);
      if (auto* control = dynamic_cast<TKvRepControl*>(object->ObjectControl.get())) {
        item.Settings = control->Settings;
        item.DataSet = control->Binding.DataSet;
        item.Expression = control->Binding.Expression;
      } else if (auto* image = dynamic_cast<TKvRepImage*>(object->ObjectControl.get())) {
        // The copy is taken after RefreshSettings, so the model gets the image's settings as they
        // stand after that call.
        image->RefreshSettings();
        item.Settings = image->Settings;
        item.ContainerPicture = image->ContainerPicture;
      } else {
        continue;
      }
      b.Items.push_back(std::move(item));
    }
    masters.push_back(band->MasterBand);
    m.Bands.push_back(std::move(b));
  }
  // Each sub-detail band with a master name gets the index of the sub-detail band of that name.
  // Example: bands Title, SubA and SubB (master "SubA") give SubB a Master of 1. When no band
  // matches, Master is left as it was built; when several match, the last one wins.
  for (size_t i = 0; i < m.Bands.size(); ++i) {
    if (!m.Bands[i].IsSubDetail() || masters[i].isEmpty()) continue;
    for (size_t j = 0; j < m.Bands.size(); ++j)
      if (j != i && m.Bands[j].IsSubDetail() && m.Bands[j].ObjectName == masters[i]) m.Bands[i].Master = int(j);
  }
  if (ContainerPainter) {
    // Containers are painted when the report asks for data, from what their objects
    // show at that moment.
    m.OnNeedData = [painter = ContainerPainter](TReportModel& model) {
      for (TRepBandModel& band : model.Bands)
        for (TRepItemModel& item : band.Items)
          if (item.Settings.Kind == otRepContainer) item.ContainerPicture = painter(item.Settings.ContainedObject);
    };
  }
  return m;
}

std::shared_ptr<TPageDocument> TKvReport::MakeDocument(const std::function<void(TPageDocument&)>& onPage) {
  TReportModel model = BuildModel();
  auto document = std::make_shared<TPageDocument>();
  // Set before Run, so a report destroyed while the engine is still running can flag the document
  // to stop.
  generating_ = document;
  TReportEngine engine(model, document);
  engine.OnPage = onPage;
  engine.Run();
  return document;
}

void TKvReport::PreviewReport(QWidget* owner) {
  TReportModel model = BuildModel();
  auto document = std::make_shared<TPageDocument>();
  generating_ = document;
  // A QPointer, because the user may close the window, destroying it, while the engine is still
  // filling the pages.
  const QPointer<TRepPreviewForm> preview = ShowReportPreview(document, owner);
  TReportEngine engine(model, document);
  // The preview shows each page as soon as it is made (its own poll would lag behind a
  // fast report) and may ask to stop; the user may also close it meanwhile.
  engine.OnPage = [preview](TPageDocument&) {
    if (preview) preview->Refresh();
    // Lets the window repaint and take the user's input between pages; this is also where a close
    // or a cancel can happen.
    QCoreApplication::processEvents();
  };
  try {
    engine.Run();
  } catch (...) {
    // The failure is the caller's to show; the window ends with what was made, and a
    // window with nothing to show goes.
    if (preview && document->PageCount() == 0) preview->close();
    else if (preview) preview->Refresh();
    throw;
  }
  if (preview) preview->Refresh();
}

bool TKvReport::PrintReport(QWidget* owner) {
  const auto document = MakeDocument();
  const bool ok = PrintPageDocumentWithDialog(*document, owner, &printSettings_);
  // Once a print succeeds, the flag stays set.
  hasPrintSettings_ = hasPrintSettings_ || ok;
  return ok;
}

bool TKvReport::ExportReport(TReportOutput output, const QString& fileName) {
  // Printing has its own command, so roPrint is refused before any data is read.
  if (output == roPrint) return false;
  const auto document = MakeDocument();
  return ExportPageDocument(*document, output, fileName);
}

void TKvReport::PrinterSetup(QWidget* owner) {
  if (ReportPrinterSetup(&printSettings_, owner)) hasPrintSettings_ = true;
}

}  // namespace ovaro

/*
 * Shows a shared page document in a main window whose toolbar holds exclusive zoom actions, page
 * navigation, a page cell, a load cell and a progress bar above a scroll area holding one
 * TPreviewPageView. PreviewReport attaches the document. A 100 ms timer then calls Refresh until
 * the document is Finished. Refresh adopts new pages and progress. Every change of page, page
 * count, zoom mode or window size goes through ApplyZoom, which resizes and repaints the view.
 * Closing or destroying the window sets CancelRequested on an unfinished document, which the
 * generator reads after each page.
 */
#include "reporting/report_preview.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "reporting/export_pdf.h"
#include "reporting/report_output.h"

namespace ovaro {

namespace {

constexpr int kPollMs = 100;
constexpr int kViewMargin = 16;  // room around the page inside the scroll area

// Without a document or with a non-positive page size, a fixed size is used, so the zoom factors
// never divide by zero.
QSizeF ShownPageSize(const TPageDocument* document) {
  if (!document || document->PageSize.width() <= 0 || document->PageSize.height() <= 0) return QSizeF(794, 1123);
  return document->PageSize;
}

}  // namespace

// Paints one page of the document, scaled, on white paper.
class TPreviewPageView : public QWidget {
 public:
  explicit TPreviewPageView(QWidget* parent) : QWidget(parent) {}
  // The view keeps a raw pointer; the form's shared ownership keeps the document alive while the
  // view exists. The fixed size is at least 1 by 1 pixel.
  void Show(const TPageDocument* document, int page, double zoom) {
    document_ = document;
    page_ = page;
    zoom_ = zoom;
    const QSizeF size = ShownPageSize(document) * zoom;
    setFixedSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Page 0, before any page exists, or a number past the pages made so far shows blank paper.
    if (!document_ || page_ < 1 || page_ > document_->PageCount()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Page numbers are 1-based; the document's Pages vector is 0-based.
    DrawPagePicture(painter, document_->Pages[static_cast<size_t>(page_ - 1)].picture, zoom_);
  }

 private:
  const TPageDocument* document_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
};

TRepPreviewForm::TRepPreviewForm(QWidget* parent) : QMainWindow(parent) {
  // Closing deletes the form, so its destructor runs right after closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Report Preview"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* bar = addToolBar(QStringLiteral("Preview"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* zoomGroup = new QActionGroup(this);
  zoomGroup->setExclusive(true);
  const struct {
    const char* text;
    TZoomMode mode;
  } zooms[] = {{"Zoom to fit", zmFit}, {"100%", zmFull}, {"Zoom to width", zmWidth}};
  for (const auto& z : zooms) {
    QAction* action = bar->addAction(QString::fromLatin1(z.text));
    action->setCheckable(true);
    action->setChecked(z.mode == zmFit);
    zoomGroup->addAction(action);
    // The mode is copied into each lambda, so every action sets its own mode.
    const TZoomMode mode = z.mode;
    connect(action, &QAction::triggered, this, [this, mode] { SetZoomMode(mode); });
  }
  bar->addSeparator();
  connect(bar->addAction(QStringLiteral("First page")), &QAction::triggered, this, [this] { FirstPage(); });
  connect(bar->addAction(QStringLiteral("Previous page")), &QAction::triggered, this, [this] { PreviousPage(); });
  connect(bar->addAction(QStringLiteral("Next page")), &QAction::triggered, this, [this] { NextPage(); });
  connect(bar->addAction(QStringLiteral("Last page")), &QAction::triggered, this, [this] { LastPage(); });
  bar->addSeparator();
  pageCell_ = new QLabel(bar);
  pageCell_->setMinimumWidth(110);
  bar->addWidget(pageCell_);
  loadCell_ = new QLabel(bar);
  loadCell_->setMinimumWidth(120);
  bar->addWidget(loadCell_);
  progress_ = new QProgressBar(bar);
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(160);
  bar->addWidget(progress_);
  bar->addSeparator();
  connect(bar->addAction(QStringLiteral("Close")), &QAction::triggered, this, &QWidget::close);

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new TPreviewPageView(scroll_);
  scroll_->setWidget(view_);
  setCentralWidget(scroll_);

  poll_ = new QTimer(this);
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, &TRepPreviewForm::Refresh);

  UpdatePageCell();
  UpdateLoadState(0);
}

// Also covers deletion without a close event, such as application shutdown.
TRepPreviewForm::~TRepPreviewForm() {
  // However the window goes, a generator still at work for it has no reader left.
  if (document_ && !document_->Finished) document_->CancelRequested = true;
}

// PageCount is reset to 0, so the first Refresh always sees a change, applies the zoom and moves
// to page 1 once pages exist.
void TRepPreviewForm::PreviewReport(std::shared_ptr<TPageDocument> document) {
  document_ = std::move(document);
  PageCount = 0;
  current_ = 0;
  zoomMode_ = zmFit;
  if (QAction* fit = ActionNamed(QStringLiteral("Zoom to fit"))) fit->setChecked(true);
  // Maximised as the window manager does it; where none acts on the request (a bare X
  // server), the window has taken the screen's free area itself, never its minimum size.
  if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  showMaximized();
  Refresh();
  // A document already finished needs no polling; otherwise Refresh stops the timer once Finished
  // is seen.
  if (document_ && !document_->Finished) poll_->start();
}

void TRepPreviewForm::Refresh() {
  if (!document_) return;
  const int available = document_->PageCount();
  // The page being read is kept while pages arrive; only the first arrival moves from 0 to page 1.
  if (available != PageCount) {
    PageCount = available;
    if (current_ == 0 && PageCount > 0) current_ = 1;
    ApplyZoom();
  }
  UpdatePageCell();
  // A cancelled document keeps showing the generator's last Percent rather than 100.
  const int percent = document_->Finished && !document_->Cancelled ? 100 : std::clamp(document_->Percent, 0, 100);
  UpdateLoadState(percent);
  if (document_->Finished) poll_->stop();
}

void TRepPreviewForm::GoToPage(int number) {
  // Re-choosing the current page returns early, so no repaint happens.
  if (number < 1 || number > PageCount || number == current_) return;
  current_ = number;
  ApplyZoom();
  UpdatePageCell();
}

void TRepPreviewForm::SetZoomMode(TZoomMode mode) {
  zoomMode_ = mode;
  const char* names[] = {"Zoom to fit", "100%", "Zoom to width"};
  if (QAction* action = ActionNamed(QString::fromLatin1(names[mode]))) action->setChecked(true);
  ApplyZoom();
}

double TRepPreviewForm::ZoomFactor() const {
  const QSizeF page = ShownPageSize(document_.get());
  // For example, a viewport of 816 by 600 px with a 794 by 1123 px page gives byWidth 800/794 ≈
  // 1.01 and byHeight 584/1123 ≈ 0.52, so fit uses 0.52. The 0.05 floor keeps the factor positive
  // in tiny viewports.
  const QSize room = scroll_->viewport()->size() - QSize(kViewMargin, kViewMargin);
  const double byWidth = std::max(0.05, room.width() / page.width());
  const double byHeight = std::max(0.05, room.height() / page.height());
  switch (zoomMode_) {
    case zmFull: return 1.0;
    case zmWidth: return byWidth;
    case zmFit:
    default: return std::min(byWidth, byHeight);
  }
}

void TRepPreviewForm::ApplyZoom() { view_->Show(document_.get(), current_, ZoomFactor()); }

QString TRepPreviewForm::PageCellText() const { return pageCell_->text(); }
QString TRepPreviewForm::LoadCellText() const { return loadCell_->text(); }
int TRepPreviewForm::ProgressValue() const { return progress_->value(); }

// Searches every child action by its visible text and returns the first match, or null.
QAction* TRepPreviewForm::ActionNamed(const QString& text) const {
  for (QAction* action : findChildren<QAction*>()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

void TRepPreviewForm::UpdatePageCell() {
  pageCell_->setText(QStringLiteral("Page %1 of %2").arg(current_).arg(PageCount));
}

// Only 100 or more shows the loaded text; the bar gets the same value.
void TRepPreviewForm::UpdateLoadState(int percent) {
  loadCell_->setText(percent >= 100 ? QStringLiteral("Loaded (100%)")
                                    : QStringLiteral("Loading... (%1%)").arg(percent));
  progress_->setValue(percent);
}

// The timer stops first, so no Refresh runs on a window being closed.
void TRepPreviewForm::closeEvent(QCloseEvent* event) {
  poll_->stop();
  if (document_ && !document_->Finished) document_->CancelRequested = true;
  event->accept();
}

// Fit and width zoom depend on the viewport, so every resize recomputes the factor.
void TRepPreviewForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyZoom();
}

// The owner argument is unused.
TRepPreviewForm* ShowReportPreview(std::shared_ptr<TPageDocument> document, QWidget* /*owner*/) {
  // No parent: the window belongs to the application and outlives the form that asked.
  auto* form = new TRepPreviewForm(nullptr);
  form->PreviewReport(std::move(document));
  return form;
}

}  // namespace ovaro

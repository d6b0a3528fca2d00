#pragma once
// The "Report Preview" window: one page of a page document at a time, zoomed to fit, to
// 100% or to the window's width, with page navigation, the page and load cells and a
// progress bar. It shares ownership of the document, so it keeps showing its pages after
// the form and report that made them are gone, and follows the document while the
// generator is still adding pages. Closing it asks the generator to stop and frees the
// window.

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "reporting/page_document.h"

class QAction;
class QLabel;
class QProgressBar;
class QScrollArea;
class QTimer;

namespace ovaro {

class TPreviewPageView;

class TRepPreviewForm : public QMainWindow {
  Q_OBJECT

 public:
  enum TZoomMode : uint8_t { zmFit, zmFull, zmWidth };

  explicit TRepPreviewForm(QWidget* parent = nullptr);
  ~TRepPreviewForm() override;

  // Attaches the document, starts following it, shows the window maximised (not modal)
  // and zooms to fit the page.
  void PreviewReport(std::shared_ptr<TPageDocument> document);

  // The pages the document has made available so far.
  int PageCount = 0;

  int CurrentPage() const { return current_; }
  // Shows page number; a number below 1 or above PageCount changes nothing.
  void GoToPage(int number);
  void FirstPage() { GoToPage(1); }
  void PreviousPage() { GoToPage(current_ - 1); }
  void NextPage() { GoToPage(current_ + 1); }
  void LastPage() { GoToPage(PageCount); }

  void SetZoomMode(TZoomMode mode);
  TZoomMode ZoomMode() const { return zoomMode_; }
  // Page pixels per design pixel as shown now.
  double ZoomFactor() const;

  QString PageCellText() const;
  QString LoadCellText() const;
  int ProgressValue() const;
  const std::shared_ptr<TPageDocument>& Document() const { return document_; }
  QAction* ActionNamed(const QString& text) const;

  // Takes in the pages and progress the generator has reached (the window also does this
  // on a timer while the document is unfinished).
  void Refresh();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdatePageCell();
  void UpdateLoadState(int percent);
  void ApplyZoom();

  std::shared_ptr<TPageDocument> document_;
  TPreviewPageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* pageCell_ = nullptr;
  QLabel* loadCell_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* poll_ = nullptr;
  int current_ = 0;
  TZoomMode zoomMode_ = zmFit;
};

}  // namespace ovaro

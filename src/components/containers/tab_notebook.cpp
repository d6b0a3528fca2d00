/*
 * Implements the tab notebook and its sheets. The notebook's frame holds a QTabWidget sized to
 * fill it; children that are sheets become its pages, and other children are parented to the
 * frame. Clicks reach the notebook both through the frame and through an event filter on the tab
 * bar. Tab icons are rebuilt into a per-notebook list of fixed-size pixmaps when the notebook
 * applies its settings, when it finishes its children, and when a sheet's icon changes. A sheet
 * finds its notebook by walking up from its page through the tab widget's stack.
 */
#include "tab_notebook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>
#include <algorithm>

namespace ovaro {

namespace {

// The notebook's widget: the page control over the whole area. Presses the page control
// leaves alone (beside the tabs) fall through to it and are the notebook's clicks.
class TNotebookFrame : public TKvControl<TClickArea<QFrame>> {
 public:
  TNotebookFrame() {
    tabs_ = new QTabWidget(this);
    tabs_->setAttribute(Qt::WA_AlwaysShowToolTips, true);
    setAutoFillBackground(true);
  }
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    tabs_->setGeometry(rect());
  }

 private:
  QTabWidget* tabs_;
};

// Left clicks and double clicks on the tab bar, which handles (and so keeps) its own
// mouse events, are the notebook's too.
class TTabBarClicks : public QObject {
 public:
  TTabBarClicks(QTabBar* bar, TKvWidgetComponent* target) : QObject(bar), target_(target) {
    // Parented to the bar, so the filter is deleted together with the bar.
    bar->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        // Only a left press arms a click.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) pressed_ = true;
        break;
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) break;
        // A release counts as a click only after a left press on the bar, and only while the
        // pointer is still inside the bar's rect.
        const bool click = pressed_ && static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint());
        pressed_ = false;
        if (click) target_->NotifyClick();
        break;
      }
      case QEvent::MouseButtonDblClick:
        // A double click disarms the press, so the release that follows is not counted as another
        // click.
        pressed_ = false;
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) target_->NotifyDblClick();
        break;
      default:
        break;
    }
    // Returning false lets the tab bar handle every event as usual.
    return false;
  }

 private:
  TKvWidgetComponent* target_;
  bool pressed_ = false;
};

QTabWidget* TabsOfPage(const QWidget* page) {
  if (!page) return nullptr;
  // A page sits in the tab widget's stack.
  QWidget* stack = page->parentWidget();
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  // The index check rejects a widget whose grandparent is a tab widget but that is not one of its
  // pages.
  return tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0 ? tabs : nullptr;
}

}  // namespace

// ---- TKvTabNotebook ----

TKvTabNotebook::TKvTabNotebook(TObjectType type) : TKvContainer(type, kTabNotebookCodes) {
  auto* frame = new TNotebookFrame();
  frame->Component = this;
  frame->ClickTarget = this;
  frame->setFrameStyle(QFrame::NoFrame);
  frame->setFocusPolicy(Qt::NoFocus);
  frame_ = frame;
  tabs_ = frame->Tabs();
  // The filter object is owned by the tab bar, so no pointer to it is kept.
  new TTabBarClicks(tabs_->tabBar(), this);
  SetWidget(frame);
  tabs_->setGeometry(frame->rect());
  Apply();
}

void TKvTabNotebook::AdoptChild(TKvWidgetComponent& child) {
  auto* sheet = dynamic_cast<TKvTabSheet*>(&child);
  if (!sheet || !tabs_ || !child.Widget()) {
    // Children that are not sheets, or any child once the tab widget is gone, are placed on the
    // frame instead of becoming pages.
    if (frame_ && child.Widget()) child.Widget()->setParent(frame_);
    return;
  }
  tabs_->addTab(child.Widget(), sheet->Settings.Caption);
}

void TKvTabNotebook::EndChildren(bool isRoot) {
  TKvContainer::EndChildren(isRoot);
  if (!tabs_) return;
  // Icons are rebuilt now that every sheet has been added.
  RebuildIcons();
  // The original selects the first two pages in turn before the stored one: the
  // program's page-change handling sees the same order here.
  if (tabs_->count() > 0) tabs_->setCurrentIndex(0);
  if (tabs_->count() > 1) tabs_->setCurrentIndex(1);
  SetActivePageIndex(Settings.DefaultActivePageIndex);
}

int TKvTabNotebook::PageCount() const { return tabs_ ? tabs_->count() : 0; }

TKvTabSheet* TKvTabNotebook::Sheet(int index) const {
  // Out-of-range indexes and pages that are not sheets give nullptr.
  if (!tabs_ || index < 0 || index >= tabs_->count()) return nullptr;
  return dynamic_cast<TKvTabSheet*>(TKvWidgetComponent::FromWidget(tabs_->widget(index)));
}

int TKvTabNotebook::PageImageIndex(int index) const {
  // Gives -1 for indexes beyond the last rebuild and for pages whose sheet had no icon.
  if (index < 0 || index >= static_cast<int>(imageIndexes_.size())) return -1;
  return imageIndexes_[static_cast<size_t>(index)];
}

void TKvTabNotebook::RebuildIcons() {
  images_.clear();
  imageIndexes_.clear();
  if (!tabs_) return;
  // Example: an ImageWidth of 0 becomes 1, and widths above kMaxTabIconSide are capped.
  const int w = std::clamp(Settings.ImageWidth, 1, kMaxTabIconSide);
  const int h = std::clamp(Settings.ImageHeight, 1, kMaxTabIconSide);
  QPixmap bitmap(w, h);
  for (int i = 0; i < tabs_->count(); ++i) {
    // Refilled white for each page so the previous page's icon does not show through a transparent
    // one.
    bitmap.fill(Qt::white);
    int index = -1;
    const TKvTabSheet* sheet = Sheet(i);
    if (sheet && !sheet->Icon().IsEmpty()) {
      QPainter p(&bitmap);
      const QImage icon = sheet->Icon().Image();
      // The icon is scaled into the whole w by h rect.
      if (!icon.isNull()) p.drawImage(QRect(0, 0, w, h), icon);
      index = i;
    }
    // A copy is stored because the same bitmap is repainted for the next page; pages without an
    // icon still get an entry, so list positions match tab indexes.
    images_.push_back(bitmap.copy());
    imageIndexes_.push_back(index);
    tabs_->setTabIcon(i, index >= 0 ? QIcon(images_.back()) : QIcon());
  }
  tabs_->setIconSize(QSize(w, h));
}

int TKvTabNotebook::ActivePageIndex() const { return tabs_ ? tabs_->currentIndex() : -1; }

void TKvTabNotebook::SetActivePageIndex(int index) {
  // Out-of-range indexes are ignored and the current page stays.
  if (tabs_ && index >= 0 && index < tabs_->count()) tabs_->setCurrentIndex(index);
}

void TKvTabNotebook::SetColor(TColor color) { color_.Apply(frame_, color); }
void TKvTabNotebook::SetFont(const TKvFont& font) { font_.Apply(tabs_, font); }

// Without the tab widget, the stored setting is reported.
bool TKvTabNotebook::TabStop() const { return tabs_ ? tabs_->focusPolicy() != Qt::NoFocus : Settings.TabStop; }

void TKvTabNotebook::SetTabStop(bool on) {
  if (!tabs_) return;
  tabs_->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
  // The tab bar takes focus separately from the tab widget, so both are switched.
  tabs_->tabBar()->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void TKvTabNotebook::Apply() {
  SetFont(Settings.Font);
  SetColor(Settings.Color);
  SetTabStop(Settings.TabStop);
  RebuildIcons();
}

void TKvTabNotebook::Refresh() {
  Settings.Font = Font();
  Settings.Color = Color();
  Settings.TabStop = TabStop();
}

// ---- TKvTabSheet ----

namespace {

// A sheet's page. Only the page control decides which page shows: a page made visible
// from outside (the record's Visible applied to every object) while another page is
// current would lie over it, so it hides again.
class TSheetPage : public TKvControl<TClickArea<QWidget>> {
 protected:
  bool event(QEvent* e) override {
    const bool result = TKvControl<TClickArea<QWidget>>::event(e);
    // Checked after the base handling, once the page has become visible to its parent.
    if (e->type() == QEvent::ShowToParent) {
      QTabWidget* tabs = TabsOfPage(this);
      // Only a page that belongs to a tab widget and is not its current page hides again.
      if (tabs && tabs->currentWidget() != this) hide();
    }
    return result;
  }
};

}  // namespace

TKvTabSheet::TKvTabSheet(TObjectType type) : TKvContainer(type, kTabSheetCodes) {
  auto* page = new TSheetPage();
  page->Component = this;
  page->ClickTarget = this;
  SetWidget(page);
  SetAutoRealign(page);
  Apply();
}

TKvTabNotebook* TKvTabSheet::Notebook() const {
  QTabWidget* tabs = TabsOfPage(Widget());
  // The tab widget's parent is the notebook's frame, whose component is the notebook.
  return tabs ? dynamic_cast<TKvTabNotebook*>(TKvWidgetComponent::FromWidget(tabs->parentWidget())) : nullptr;
}

int TKvTabSheet::PageIndex() const {
  QTabWidget* tabs = TabsOfPage(Widget());
  return tabs ? tabs->indexOf(Widget()) : -1;
}

QString TKvTabSheet::Caption() const {
  QWidget* page = Widget();
  // Inside a tab widget the tab text is read; otherwise the window title set by SetCaption is
  // used, or Settings when there is no page.
  if (QTabWidget* tabs = TabsOfPage(page)) return tabs->tabText(tabs->indexOf(page));
  return page ? page->windowTitle() : Settings.Caption;
}

void TKvTabSheet::SetCaption(const QString& caption) {
  QWidget* page = Widget();
  if (!page) return;
  // The window title keeps the caption for a page that is not yet in a tab widget.
  page->setWindowTitle(caption);
  if (QTabWidget* tabs = TabsOfPage(page)) tabs->setTabText(tabs->indexOf(page), caption);
}

void TKvTabSheet::SetIcon(const TKvPicture& icon) {
  Settings.Icon = icon;
  // A sheet outside a notebook only stores the icon.
  if (TKvTabNotebook* notebook = Notebook()) notebook->RebuildIcons();
}

void TKvTabSheet::Apply() { SetCaption(Settings.Caption); }

void TKvTabSheet::Refresh() { Settings.Caption = Caption(); }

}  // namespace ovaro

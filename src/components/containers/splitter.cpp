/*
 * Implements the splitter: a bar widget that paints the splitter's look and turns left-button
 * drags into calls on the owning TKvSplitter. MouseDown finds the neighbouring control and
 * computes how far it may grow. MouseMove turns the pointer offset into a clamped new size and,
 * depending on ResizeStyle, either resizes at once or moves a rubber-band line. MouseUp removes
 * the line and commits the size. A non-null control_ marks a drag in progress; MouseMove and
 * MouseUp do nothing without it.
 */
#include "splitter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "components/core/align_engine.h"
#include "kinds/containers/panel_back_paint.h"

namespace ovaro {

namespace {

// Besides dragging, a press and release on the bar is the splitter's click.
class TSplitterBar : public TKvControl<TClickArea<QWidget>> {
 public:
  explicit TSplitterBar(TKvSplitter* owner) : owner_(owner) {
    setAutoFillBackground(true);
    setCursor(Qt::SplitHCursor);
    // Clicks on the bar are delivered to the splitter component.
    ClickTarget = owner;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (owner_->Settings.Beveled) {
      // A raised bar two pixels shorter than the splitter's length on each end.
      int l = 0, t = 0, r = width(), b = height();
      if (owner_->Horizontal()) {
        l += 1, r -= 1, t -= 2, b += 2;
      } else {
        l -= 2, r += 2, t += 1, b -= 1;
      }
      const QPalette& app = QGuiApplication::palette();
      // A highlight frame shifted one pixel down-right and a shadow frame shifted one pixel
      // up-left give the raised look; both colours are resolved against the application palette.
      FrameRectangle(p, l + 1, t + 1, r + 1, b + 1, ColorToRgb(clBtnHighlight, app));
      FrameRectangle(p, l - 1, t - 1, r - 1, b - 1, ColorToRgb(clBtnShadow, app));
    }
    if (DesignOutlineVisible()) PaintDesignOutline(p, rect());
  }

  void enterEvent(QEnterEvent* e) override {
    // The alignment may have changed since construction, so the cursor is rechecked on entry.
    UpdateCursor();
    TKvControl<TClickArea<QWidget>>::enterEvent(e);
  }

  void mousePressEvent(QMouseEvent* e) override {
    // The base handler runs first so every press, whatever the button, reaches click tracking.
    TKvControl<TClickArea<QWidget>>::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    UpdateCursor();
    owner_->MouseDown(e->position().toPoint());
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    // Accepted so the move is not passed on to the parent.
    e->accept();
    if (e->buttons() & Qt::LeftButton) owner_->MouseMove(e->position().toPoint());
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    // A press that found no neighbour leaves control_ null, so only a real drag reaches MouseUp.
    if (e->button() == Qt::LeftButton && owner_->Dragging()) owner_->MouseUp(e->position().toPoint());
    // The click comes last: its actions may free the splitter.
    TKvControl<TClickArea<QWidget>>::mouseReleaseEvent(e);
  }

 private:
  // The split cursor follows the alignment unless someone set another cursor.
  void UpdateCursor() {
    const Qt::CursorShape shape = cursor().shape();
    // WA_SetCursor is also set by this widget's own setCursor calls, so a split shape still counts
    // as the widget's own cursor.
    const bool ours = !testAttribute(Qt::WA_SetCursor) || shape == Qt::SplitHCursor || shape == Qt::SplitVCursor;
    const Qt::CursorShape want = owner_->Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor;
    if (ours && shape != want) setCursor(want);
  }

  TKvSplitter* owner_;
};

}  // namespace

TKvSplitter::TKvSplitter(TObjectType type) : TKvSettingsComponent(type, kSplitterCodes) {
  auto* bar = new TSplitterBar(this);
  bar->Component = this;
  SetWidget(bar);
  Alignment = alLeft;
  Apply();
}

void TKvSplitter::Apply() {
  SetColor(Settings.Color);
  // Repaint so a changed Beveled setting shows.
  if (Widget()) Widget()->update();
}

void TKvSplitter::Refresh() { Settings.Color = Color(); }

void TKvSplitter::SetColor(TColor color) { color_.Apply(Widget(), color); }

QWidget* TKvSplitter::FindControl() const {
  QWidget* self = Widget();
  QWidget* parent = self ? self->parentWidget() : nullptr;
  // Only the four side alignments have a neighbour to resize; any other alignment gives no
  // control.
  if (!parent || !(Alignment == alLeft || Alignment == alRight || Alignment == alTop || Alignment == alBottom))
    return nullptr;
  const std::vector<QWidget*> order = AlignOrder(parent, Alignment);
  // Starts at 1 because the first entry has no predecessor; the entry just before the splitter is
  // its neighbour, returned only when enabled.
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i] == self) return order[i - 1]->isEnabled() ? order[i - 1] : nullptr;
  return nullptr;
}

void TKvSplitter::CalcSplitSize(const QPoint& pos, int& newSize, int& split) const {
  // split is the pointer's travel along the axis since the press, positive to the right or
  // downward.
  split = Horizontal() ? pos.x() - downPos_.x() : pos.y() - downPos_.y();
  int s = 0;
  switch (Alignment) {
    case alLeft:
      s = control_->width() + split;
      break;
    // For alRight the neighbour lies past the splitter, so dragging right shrinks it: width 100
    // with split 20 gives 80.
    case alRight:
      s = control_->width() - split;
      break;
    case alTop:
      s = control_->height() + split;
      break;
    case alBottom:
      s = control_->height() - split;
      break;
    default:
      break;
  }
  newSize = s;
  // Example: s 30 with MinSize 40 gives newSize 40, and for alLeft split grows by 10, so the line
  // stops where the edge stops.
  if (s < Settings.MinSize)
    newSize = Settings.MinSize;
  else if (s > maxSize_)
    newSize = maxSize_;
  // The line follows the size actually given, not the pointer.
  if (s != newSize) split += (Alignment == alRight || Alignment == alBottom) ? s - newSize : newSize - s;
}

void TKvSplitter::MouseDown(const QPoint& pos) {
  control_ = FindControl();
  downPos_ = pos;
  if (!control_) return;
  QWidget* parent = Widget()->parentWidget();
  const bool horizontal = Horizontal();
  // The neighbour may grow until every other control on the same axis (the splitter
  // too) keeps its size and MinSize is left over.
  maxSize_ = (horizontal ? parent->contentsRect().width() : parent->contentsRect().height()) - Settings.MinSize;
  for (QObject* o : parent->children()) {
    if (!o->isWidgetType()) continue;
    auto* w = static_cast<QWidget*>(o);
    const TKvWidgetComponent* c = TKvWidgetComponent::FromWidget(w);
    if (!c || w->isHidden()) continue;
    if (horizontal && (c->Alignment == alLeft || c->Alignment == alRight)) maxSize_ -= w->width();
    if (!horizontal && (c->Alignment == alTop || c->Alignment == alBottom)) maxSize_ -= w->height();
  }
  // The neighbour's own size was subtracted in the loop and is added back, because it is the size
  // being chosen.
  maxSize_ += horizontal ? control_->width() : control_->height();
  // oldSize_ also makes UpdateControlSize skip the resize when the drop lands back at the starting
  // size.
  oldSize_ = horizontal ? control_->width() : control_->height();
  newSize_ = oldSize_;
  split_ = 0;
}

void TKvSplitter::MouseMove(const QPoint& pos) {
  if (!control_) return;
  int newSize = 0;
  int split = 0;
  CalcSplitSize(pos, newSize, split);
  // Snapping closes the neighbour once it is dragged down to its minimum.
  if (Settings.AutoSnap && newSize <= Settings.MinSize) newSize = 0;
  newSize_ = newSize;
  split_ = split;
  switch (Settings.ResizeStyle) {
    case rsUpdate:
      // rsUpdate resizes live; the line styles only move the rubber band until MouseUp.
      UpdateControlSize();
      break;
    case rsLine:
    case rsPattern:
      ShowLine();
      break;
    default:
      break;
  }
}

void TKvSplitter::MouseUp(const QPoint&) {
  if (!control_) return;
  // Deleting through data() does nothing when no line was shown, and the QPointer becomes null for
  // the next drag.
  delete line_.data();
  // Commits the last computed size; under rsUpdate this returns early when MouseMove already
  // applied it.
  UpdateControlSize();
  // Clearing control_ ends the drag that Dragging reports.
  control_ = nullptr;
}

void TKvSplitter::UpdateControlSize() {
  QWidget* c = control_;
  if (!c || newSize_ == oldSize_) return;
  QWidget* parent = c->parentWidget();
  switch (Alignment) {
    case alLeft:
      c->resize(newSize_, c->height());
      // For left and top, the width or height changes in place and the parent realigns from this
      // control.
      RealignChildren(parent, c);
      break;
    case alTop:
      c->resize(c->width(), newSize_);
      RealignChildren(parent, c);
      break;
    case alRight: {
      // Right and bottom move the near edge and keep the far edge fixed, with TAlignLock held
      // across the geometry change.
      TAlignLock lock(parent);
      c->setGeometry(c->x() + (c->width() - newSize_), c->y(), newSize_, c->height());
      break;
    }
    case alBottom: {
      TAlignLock lock(parent);
      c->setGeometry(c->x(), c->y() + (c->height() - newSize_), c->width(), newSize_);
      break;
    }
    default:
      break;
  }
  oldSize_ = newSize_;
}

void TKvSplitter::ShowLine() {
  QWidget* self = Widget();
  if (!self || !self->parentWidget()) return;
  // Created once as a child of the parent, so it uses the same coordinates as the splitter's
  // geometry.
  if (!line_) line_ = new QRubberBand(QRubberBand::Line, self->parentWidget());
  QRect g = self->geometry();
  // The line is the splitter's own rect shifted by split_ along the drag axis.
  g.translate(Horizontal() ? split_ : 0, Horizontal() ? 0 : split_);
  line_->setGeometry(g);
  line_->show();
}

}  // namespace ovaro

#include "kv_component.h"

#include <QHash>
#include <QPainter>

#include "platform/process_state.h"

namespace ovaro {

namespace {

// The component of each widget. The align engine asks for it on every move, resize and
// child event of a watched container, so it is a hash lookup rather than a property
// looked up by name (which walks the widget class's whole property table first).
// Widgets live on the GUI thread only. The table is never freed: widgets may still go
// down during static destruction.
QHash<const QObject*, TKvWidgetComponent*>& Owners() {
  static auto* owners = new QHash<const QObject*, TKvWidgetComponent*>();
  return *owners;
}

void Forget(const QObject* widget, const TKvWidgetComponent* owner) {
  auto it = Owners().find(widget);
  if (it != Owners().end() && it.value() == owner) Owners().erase(it);
}

}  // namespace

TKvWidgetComponent::TKvWidgetComponent(TObjectType type) : type_(type) {}

TKvWidgetComponent::~TKvWidgetComponent() {
  if (widget_) Forget(widget_, this);
  // Our children's components have gone already (the record frees children first);
  // the widget goes with us unless its window took it down before.
  delete widget_.data();
}

TKvWidgetComponent* TKvWidgetComponent::FromWidget(const QObject* widget) {
  if (!widget) return nullptr;
  return Owners().value(widget, nullptr);
}

void TKvWidgetComponent::AdoptChild(TKvWidgetComponent& child) {
  QWidget* container = ChildContainer();
  if (container && child.Widget()) child.Widget()->setParent(container);
}

void TKvWidgetComponent::SetWidget(QWidget* widget) {
  if (widget_) Forget(widget_, this);
  widget_ = widget;
  if (!widget) return;
  Owners().insert(widget, this);
  // A widget its window took down before us leaves no entry an unrelated object could
  // later be mistaken for.
  QObject::connect(widget, &QObject::destroyed, [](QObject* gone) { Owners().remove(gone); });
  widget->setMinimumSize(1, 1);
  widget->setAttribute(Qt::WA_AlwaysShowToolTips, true);
  const QSize size = DefaultComponentSize(type_);
  const QSize hint = widget->sizeHint();
  widget->resize(size.width() >= 0 ? size.width() : qMax(1, hint.width()),
                 size.height() >= 0 ? size.height() : qMax(1, hint.height()));
}

bool TKvWidgetComponent::LiveBounds(TLiveBounds& out) const {
  if (!widget_) return false;
  const QRect g = widget_->geometry();
  out.Left = g.x();
  out.Top = g.y();
  out.Width = g.width();
  out.Height = g.height();
  out.Align = Alignment;
  return true;
}

bool TKvWidgetComponent::HasMouseEnter(int type) {
  switch (type) {
    case otSimpleText:
    case otTimer:
    case otDBQuery:
    case otDBTable:
    case otDBNavigator:
    case otTrackBar:
    case otProgressBar:
    case otMonthCalendar:
    case otColorBox:
    case otScrollBar:
      return false;
    default:
      // Reports and their controls carry neither event.
      return IsValidObjectType(type) && !(type >= otReport && type <= otRepContainer);
  }
}

bool TKvWidgetComponent::HasMouseLeave(int type) { return type != otImageButton && HasMouseEnter(type); }

void TKvWidgetComponent::NotifyMouseEnter() {
  if (OnMouseEnter && HasMouseEnter(type_)) OnMouseEnter(this);
}

void TKvWidgetComponent::NotifyMouseLeave() {
  if (OnMouseLeave && HasMouseLeave(type_)) OnMouseLeave(this);
}

bool DesignOutlineVisible() {
  const TProcessState& st = ProcessState();
  return st.designerMode.load() && !st.previewRunning.load();
}

void PaintDesignOutline(QPainter& painter, const QRect& clientRect) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  QPen pen(QColor(0x80, 0x80, 0x80));
  pen.setStyle(Qt::DotLine);
  pen.setWidth(1);
  painter.setPen(pen);
  // The rectangle covers the client area: its right and bottom edges are the last
  // pixel column and row.
  painter.drawRect(clientRect.adjusted(0, 0, -1, -1));
  painter.restore();
}

}  // namespace ovaro

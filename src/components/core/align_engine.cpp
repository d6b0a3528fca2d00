#include "align_engine.h"

#include <QChildEvent>
#include <QEvent>

#include "components/core/kv_component.h"

namespace ovaro {

namespace {

constexpr const char* kLocksProperty = "ovaroAlignLocks";
constexpr const char* kBusyProperty = "ovaroAligning";
constexpr const char* kWatcherName = "ovaroAlignWatcher";

TAlign AlignOf(const QWidget* w) {
  const TKvWidgetComponent* c = TKvWidgetComponent::FromWidget(w);
  return c ? c->Alignment : alNone;
}

bool TakesPart(const QWidget* w, TAlign align) { return !w->isWindow() && !w->isHidden() && AlignOf(w) == align; }

// Most containers hold no aligned child, and then a realign has nothing to move: one
// look at the children instead of a pass per alignment on every child event.
bool HasAlignedChild(const QWidget* container) {
  for (const QObject* o : container->children())
    if (o->isWidgetType() && AlignOf(static_cast<const QWidget*>(o)) != alNone) return true;
  return false;
}

// Whether c1 goes before c2 in its group (the sort runs as an insertion, so the strict
// comparisons keep earlier-stacked children first and the others put later ones first).
bool InsertBefore(const QRect& c1, const QRect& c2, TAlign align) {
  switch (align) {
    case alTop:
      return c1.y() < c2.y();
    case alBottom:
      return c1.y() + c1.height() >= c2.y() + c2.height();
    case alLeft:
      return c1.x() < c2.x();
    case alRight:
      return c1.x() + c1.width() >= c2.x() + c2.width();
    default:
      return false;
  }
}

// The rectangle still free, with exclusive right and bottom edges.
struct TFree {
  int left, top, right, bottom;
};

void Position(QWidget* w, TAlign align, TFree& r) {
  int newWidth = r.right - r.left;
  if (newWidth < 0 || align == alLeft || align == alRight) newWidth = w->width();
  int newHeight = r.bottom - r.top;
  if (newHeight < 0 || align == alTop || align == alBottom) newHeight = w->height();
  int newLeft = r.left;
  int newTop = r.top;
  switch (align) {
    case alTop:
      r.top += newHeight;
      break;
    case alBottom:
      r.bottom -= newHeight;
      newTop = r.bottom;
      break;
    case alLeft:
      r.left += newWidth;
      break;
    case alRight:
      r.right -= newWidth;
      newLeft = r.right;
      break;
    default:
      break;
  }
  const QSize before = w->size();
  w->setGeometry(newLeft, newTop, newWidth, newHeight);
  // A child that could not take the size (its minimum) moves the free rectangle on.
  const int dw = newWidth - w->width();
  const int dh = newHeight - w->height();
  if (dw != 0 || dh != 0) {
    switch (align) {
      case alTop:
        r.top -= dh;
        break;
      case alBottom:
        r.bottom += dh;
        break;
      case alLeft:
        r.left -= dw;
        break;
      case alRight:
        r.right += dw;
        break;
      case alClient:
        r.right += dw;
        r.bottom += dh;
        break;
      default:
        break;
    }
  }
  // A hidden widget hears of its new size only when shown; its own children are laid
  // out now so the geometry is right before anything is painted or read.
  if (w->size() != before && !w->isVisible() && HasAutoRealign(w)) RealignChildren(w);
}

class TAlignWatcher : public QObject {
 public:
  explicit TAlignWatcher(QWidget* container) : QObject(container), container_(container) {
    setObjectName(QLatin1String(kWatcherName));
    container->installEventFilter(this);
    for (QObject* child : container->children())
      if (child->isWidgetType()) child->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    QWidget* container = container_.data();
    if (!container) return false;
    if (watched == container) {
      switch (e->type()) {
        case QEvent::Resize:
        case QEvent::ContentsRectChange:
        case QEvent::ChildRemoved:
          RealignChildren(container);
          break;
        case QEvent::ChildAdded: {
          QObject* child = static_cast<QChildEvent*>(e)->child();
          if (child && child->isWidgetType()) {
            child->installEventFilter(this);
            if (AlignOf(static_cast<QWidget*>(child)) != alNone) RealignChildren(container);
          }
          break;
        }
        default:
          break;
      }
      return false;
    }
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->parentWidget() != container) return false;
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        if (AlignOf(w) != alNone) RealignChildren(container, w);
        break;
      // Only the child's own show and hide: those of an ancestor change nothing here.
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        if (AlignOf(w) != alNone) RealignChildren(container);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QWidget> container_;
};

}  // namespace

std::vector<QWidget*> AlignOrder(QWidget* container, TAlign align, QWidget* changed) {
  std::vector<QWidget*> list;
  if (!container) return list;
  if (changed && changed->parentWidget() == container && TakesPart(changed, align)) list.push_back(changed);
  for (QObject* o : container->children()) {
    if (!o->isWidgetType() || o == changed) continue;
    auto* w = static_cast<QWidget*>(o);
    if (!TakesPart(w, align)) continue;
    size_t j = 0;
    while (j < list.size() && !InsertBefore(w->geometry(), list[j]->geometry(), align)) ++j;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), w);
  }
  return list;
}

void RealignChildren(QWidget* container, QWidget* changed) {
  if (!container || !HasAlignedChild(container) || AlignLocked(container) ||
      container->property(kBusyProperty).toBool())
    return;
  QPointer<QWidget> guard(container);
  container->setProperty(kBusyProperty, true);
  const QRect cr = container->contentsRect();
  TFree free{cr.left(), cr.top(), cr.left() + cr.width(), cr.top() + cr.height()};
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
    for (QWidget* w : AlignOrder(container, align, changed)) Position(w, align, free);
  if (guard) container->setProperty(kBusyProperty, QVariant());
}

bool AlignLocked(const QWidget* container) {
  return container && container->property(kLocksProperty).toInt() > 0;
}

TAlignLock::TAlignLock(QWidget* container) : container_(container) {
  if (container) container->setProperty(kLocksProperty, container->property(kLocksProperty).toInt() + 1);
}

TAlignLock::~TAlignLock() {
  QWidget* c = container_.data();
  if (!c) return;
  const int locks = c->property(kLocksProperty).toInt() - 1;
  c->setProperty(kLocksProperty, locks > 0 ? QVariant(locks) : QVariant());
  if (locks <= 0) RealignChildren(c);
}

void SetAutoRealign(QWidget* container) {
  if (!container || HasAutoRealign(container)) return;
  new TAlignWatcher(container);
}

bool HasAutoRealign(const QWidget* container) {
  return container &&
         container->findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly) != nullptr;
}

void SetComponentAlignment(TKvWidgetComponent& component, TAlign align) {
  component.Alignment = align;
  QWidget* w = component.Widget();
  if (w && w->parentWidget()) RealignChildren(w->parentWidget(), w);
}

}  // namespace ovaro

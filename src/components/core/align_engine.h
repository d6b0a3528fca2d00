#pragma once
// Stored alignment (top, bottom, left, right, client) for the widgets of components.
// Qt has no such layout, so containers run this one: it places every aligned child in
// the container's contents rectangle, in the original order.
//
// A child takes part when its widget belongs to a component (TKvWidgetComponent::
// FromWidget) whose Alignment is one of alTop .. alClient and the widget is not hidden.
// The groups are placed in the order alTop, alBottom, alLeft, alRight, alClient; within
// a group:
//   alTop    by top edge, ties in stacking order (bottom of the stack first);
//   alBottom by bottom edge, lowest first, ties with the later-stacked child first;
//   alLeft   by left edge, ties in stacking order;
//   alRight  by right edge, rightmost first, ties with the later-stacked child first;
//   alClient in stacking order (each takes the whole remaining rectangle).
// Top and bottom children keep their heights, left and right children their widths;
// a child whose minimum size makes it larger than given pushes the rectangle on.
// alNone and alCustom children are never moved.

#include <QPointer>
#include <QWidget>
#include <vector>

#include "model/enums.h"

namespace ovaro {

class TKvWidgetComponent;

// Places the aligned children of container. changed, when given, is the child whose
// bounds just changed: it goes first among the children of its group that do not sort
// before it (so a child just aligned or resized keeps the place it asked for). Nothing
// happens while the container is locked (the lock realigns when it ends) or while it is
// already being aligned.
void RealignChildren(QWidget* container, QWidget* changed = nullptr);

// The visible children of container aligned to align, in the order they are placed.
std::vector<QWidget*> AlignOrder(QWidget* container, TAlign align, QWidget* changed = nullptr);

// Holds realigning off while children are added; realigns once when the last lock of
// the container ends. Survives the container going first.
class TAlignLock {
 public:
  explicit TAlignLock(QWidget* container);
  ~TAlignLock();
  TAlignLock(const TAlignLock&) = delete;
  TAlignLock& operator=(const TAlignLock&) = delete;

 private:
  QPointer<QWidget> container_;
};

bool AlignLocked(const QWidget* container);

// Realigns container when it is resized or its contents rectangle changes, when a child
// is added or removed, and when an aligned child is moved, resized, shown or hidden.
// Qt reports no size changes of a widget that is not visible: a hidden container
// realigns when it is shown, or at once when its own parent realigns it. Installing it
// twice does nothing more.
void SetAutoRealign(QWidget* container);
bool HasAutoRealign(const QWidget* container);

// Sets a component's alignment and realigns the container its widget sits in.
void SetComponentAlignment(TKvWidgetComponent& component, TAlign align);

}  // namespace ovaro

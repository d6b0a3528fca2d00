#pragma once
// The splitter: an aligned bar that, dragged with the left button, resizes the sibling
// aligned on the same side just before it in the align order (the control it touches),
// then lets the container realign. It never resizes anything on its other side.

#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

#include "kinds/containers/container_settings.h"
#include "components/containers/container_widgets.h"

namespace ovaro {

class TKvSplitter : public TKvSettingsComponent<TKvSplitterSettings> {
 public:
  // A new splitter is aligned to the left, like the platform's.
  explicit TKvSplitter(TObjectType type = otSplitter);

  // The visible, enabled sibling aligned like the splitter and placed just before it;
  // nullptr when the splitter is not aligned to a side or has no such neighbour.
  QWidget* FindControl() const;

  TColor Color() const { return color_.Read(Widget()); }
  void SetColor(TColor color);
  bool Horizontal() const { return Alignment == alLeft || Alignment == alRight; }

  // The drag, in the splitter's own coordinates (its widget calls these).
  void MouseDown(const QPoint& pos);
  void MouseMove(const QPoint& pos);
  void MouseUp(const QPoint& pos);
  bool Dragging() const { return !control_.isNull(); }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void CalcSplitSize(const QPoint& pos, int& newSize, int& split) const;
  void UpdateControlSize();
  void ShowLine();

  TLiveColor color_{clBtnFace};
  QPointer<QWidget> control_;
  QPoint downPos_;
  int maxSize_ = 0;
  int newSize_ = 0;
  int oldSize_ = -1;
  int split_ = 0;
  QPointer<QRubberBand> line_;
};

}  // namespace ovaro

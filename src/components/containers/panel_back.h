#pragma once
// TPanelBack: the painted background of a panel. A child widget that covers the
// panel's client area below every child object; it paints through panel_back_paint and
// its clicks are the panel's.

#include <QImage>
#include <QWidget>

#include "components/containers/container_widgets.h"
#include "kinds/containers/panel_back_paint.h"

namespace ovaro {

// The designer's dot grid as the root panel of the edited form draws it: the spacing
// (settings GRIDSIZEX / GRIDSIZEY), and the flag the designer sets around its refreshes
// while it drags objects, during which the composed grid image is reused unchanged.
struct TPanelBackGrid {
  int X = 8;
  int Y = 8;
  bool Dragging = false;
};
TPanelBackGrid& PanelBackGrid();

class TPanelBack : public TClickArea<QWidget> {
 public:
  explicit TPanelBack(QWidget* panel);

  const TPanelBackSettings& Settings() const { return settings_; }
  // Takes every stored field at once and repaints once (the payload reader's way).
  void SetSettings(const TPanelBackSettings& settings);

  // Each setter stores the value and repaints only when it changed.
  void SetCaption(const QString& caption);
  void SetPicture(const TKvPicture& picture);
  void SetAlignment(TAlignment value);
  void SetLayout(TTextLayout value);
  void SetBackImageStyle(TPictureStyle value);
  void SetGradientStyle(TGradientStyle value);
  void SetGradientColor(TColor value);
  void SetBorder(TPanelBackBorder value);
  void SetBorderStyle(TPanelBackBorderStyle value);
  void SetHighlightColor(TColor value);
  void SetShadowColor(TColor value);
  void SetPaintGrid(bool value);
  bool PaintGrid() const { return paintGrid_; }

  // The panel's colour and font, which the background paints with.
  void SetLook(TColor color, const TKvFont& font);
  TPanelBackLook Look() const;

  // The grid mode's off-screen image (BmpForGrid): null until the grid is first painted.
  const QImage& GridBitmap() const { return gridBitmap_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  template <class T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    update();
  }

  TPanelBackSettings settings_;
  TColor color_ = clBtnFace;
  TKvFont font_;
  bool paintGrid_ = false;
  QImage gridBitmap_;
};

}  // namespace ovaro

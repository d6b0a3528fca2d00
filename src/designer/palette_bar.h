#pragma once
// The object palette at the end of the main tool bar: a strip of grouped toggle buttons,
// the selection tool first (pressed at start), then one button per object kind with its
// hint. When the strip is wider than its place two small buttons scroll it sideways by
// one button per click.

#include <QWidget>
#include <vector>

#include "model/enums.h"

class QAction;
class QActionGroup;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace ovaro {

inline constexpr int kToolButtonWidth = 31;
inline constexpr int kToolButtonHeight = 30;
inline constexpr int kPaletteScrollButtonWidth = 15;

class TPaletteBar : public QWidget {
  Q_OBJECT

 public:
  explicit TPaletteBar(QWidget* parent = nullptr);

  // Shows the buttons the application type offers (a web project fewer) and scrolls the
  // strip back to its start.
  void DoPalette(TApplicationType type);
  // The kind of the pressed button, or -1 for the selection tool.
  int PressedKind() const;
  void PressSelectionTool();

  QAction* SelectAction() const { return select_; }
  // The button of a kind; nullptr for the tab sheet and values outside TObjectType.
  QAction* KindAction(int kind) const;
  QToolBar* Strip() const { return strip_; }
  QToolButton* ScrollLeftButton() const { return left_; }
  QToolButton* ScrollRightButton() const { return right_; }
  // How far the strip is scrolled, in pixels.
  int ScrollOffset() const;
  // One click of a scroll button: steps buttons to the right (negative: to the left).
  void ScrollBy(int steps);

 signals:
  void ToolChanged(int kind);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollButtons();

  QScrollArea* view_ = nullptr;
  QToolBar* strip_ = nullptr;
  QToolButton* left_ = nullptr;
  QToolButton* right_ = nullptr;
  QActionGroup* group_ = nullptr;
  QAction* select_ = nullptr;
  std::vector<QAction*> kinds_;  // by TObjectType
};

}  // namespace ovaro

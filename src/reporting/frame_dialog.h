#pragma once
// The "Frame" dialog: edits the frame of a report band or report control (colour, pen
// style, width and the four sides). The pen style is shown in a hidden list, so it passes
// through unchanged unless the caller's value was already one of the seven styles. The
// colour box's first row, "Custom", takes any colour through the colour dialog.

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/color.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace ovaro {

class TCustomColorPick;

struct TFrameColorEntry {
  QString Name;  // as shown ("Black", "Btn Face")
  TColor Color;
};

// The named colours the dialog's colour box lists. The component layer, which owns the
// colour box kind and its names, installs them; without a provider the box lists the
// given colour only.
void SetFrameColorProvider(std::function<std::vector<TFrameColorEntry>()> provider);

class TReportFrameForm : public QDialog {
  Q_OBJECT

 public:
  explicit TReportFrameForm(QWidget* parent = nullptr);

  bool Ok = false;

  // Shows the values and runs modally. On OK with any value changed writes all seven back
  // and returns true; OK without a change, or Cancel, writes nothing and returns false.
  bool EditReportFrame(TColor& frameColor, int& frameStyle, int& frameSize, bool& drawLeft, bool& drawRight,
                       bool& drawTop, bool& drawBottom);

  QComboBox* ColorBox() const { return color_; }
  QComboBox* StyleList() const { return style_; }
  QLabel* StyleLabel() const { return styleLabel_; }
  QSpinBox* WidthEdit() const { return width_; }
  QCheckBox* SideBox(int index) const { return sides_[index]; }  // left, right, top, bottom

 private:
  void SelectColor(TColor color);
  void ShowCustomColor(TColor color);

  QComboBox* color_ = nullptr;
  TCustomColorPick* pick_ = nullptr;
  QComboBox* style_ = nullptr;
  QLabel* styleLabel_ = nullptr;
  QSpinBox* width_ = nullptr;
  QCheckBox* sides_[4] = {};
};

// Creates the dialog, runs it and frees it.
bool EditReportFrame(TColor& frameColor, int& frameStyle, int& frameSize, bool& drawLeft, bool& drawRight,
                     bool& drawTop, bool& drawBottom);

}  // namespace ovaro

#pragma once
// TProgressForm: the small window shown while a project is saved or built. No border
// icons, centred on the screen, the label "Progress:" above a bar. Nothing runs the
// event loop during a write, so every change is painted at once with repaint().

#include <QWidget>

#include "progress.h"

class QLabel;
class QProgressBar;

namespace ovaro {

class TProgressForm : public QWidget, public TProgressView {
 public:
  explicit TProgressForm(QWidget* parent = nullptr);
  ~TProgressForm() override;

  void ShowProgress(const QString& cap, int maxPosition) override;
  void DoProgressPosition(int position) override;

  QLabel* Label1() const { return label_; }
  QProgressBar* ProgressBar1() const { return bar_; }

 private:
  void CenterOnScreen();
  void WaitUntilExposed();
  static constexpr int kExposeWaitMs = 200;

  QLabel* label_;
  QProgressBar* bar_;
  int maxPosition_ = 0;
};

// Makes OpenProgress show a TProgressForm from now on. Start-up of the designer and of
// desktop applications calls it; web applications do not.
void InstallProgressWindow();

}  // namespace ovaro

#include "progress_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace ovaro {

TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label_(new QLabel(QStringLiteral("Progress:"), this)),
      bar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("ProgressForm"));
  label_->setObjectName(QStringLiteral("Label1"));
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 12);
  layout->setSpacing(6);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  setFixedSize(360, 72);
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::WaitUntilExposed() {
  // A window paints only once the window system has mapped it, and that news arrives
  // through the event loop, which does not run during a write. Take just that news:
  // no input, no timers, no sockets, and only briefly.
  QWindow* window = windowHandle();
  if (!window || window->isExposed()) return;
  constexpr auto kFlags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                          QEventLoop::X11ExcludeTimers;
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::processEvents(kFlags, 10);
  } while (!window->isExposed() && clock.elapsed() < kExposeWaitMs);
}

void TProgressForm::CenterOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void TProgressForm::ShowProgress(const QString& cap, int maxPosition) {
  setWindowTitle(cap);
  // A bar whose minimum equals its maximum is Qt's busy indicator; an empty range is a
  // write with nothing to count, so it shows an empty bar that stays empty.
  maxPosition_ = std::max(0, maxPosition);
  bar_->setRange(0, std::max(1, maxPosition_));
  bar_->setValue(0);
  CenterOnScreen();
  show();
  WaitUntilExposed();
  repaint();
}

void TProgressForm::DoProgressPosition(int position) {
  bar_->setValue(std::clamp(position, 0, maxPosition_));
  WaitUntilExposed();
  repaint();
  bar_->repaint();
}

void InstallProgressWindow() {
  SetProgressFactory([]() -> std::unique_ptr<TProgressView> { return std::make_unique<TProgressForm>(); });
}

}  // namespace ovaro

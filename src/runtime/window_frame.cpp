#include "window_frame.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "runtime/frame_metrics.h"

namespace ovaro {

namespace {

// How often and how long a shown window is asked for its frame (a busy window manager
// may take seconds to frame it).
constexpr int kPollMs = 25;
constexpr int kPollCount = 1200;

}  // namespace

QMargins TableFrame(TFormBorderStyle style) {
  const TFrameMetrics m = FrameMetrics(style);
  return {m.Border, m.Border + m.TitleHeight, m.Border, m.Border};
}

std::optional<QMargins> ReportedFrame(const QWidget* window) {
  // Only X11 lets a program place its windows and tells it the frame; elsewhere (the
  // offscreen platform's made-up frame, Wayland) the table is the better guess.
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  const QWindow* handle = window->windowHandle();
  if (!handle || !handle->isVisible()) return std::nullopt;
  const QMargins frame = handle->frameMargins();
  // None: no window manager has framed the window (yet).
  if (frame.isNull()) return std::nullopt;
  return frame;
}

QMargins WindowFrame(const QWidget* window, TFormBorderStyle style) {
  return ReportedFrame(window).value_or(TableFrame(style));
}

void WhenFrameKnown(QWidget* window, std::function<void()> known) {
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* timer = new QTimer(window);
  timer->setInterval(kPollMs);
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, window, [timer, window, polls, known = std::move(known)] {
    const bool reported = ReportedFrame(window).has_value();
    if (!reported && ++*polls < kPollCount) return;
    timer->stop();
    timer->deleteLater();
    if (reported) known();
  });
  timer->start();
}

}  // namespace ovaro

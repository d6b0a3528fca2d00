#pragma once
// The frame the window system draws around a top-level window. Placement needs the outer
// rectangle, and only the window manager knows how wide its frame is: once the window is
// mapped under X11 it says so; before that, and on systems that do not say or that place
// windows themselves, the frame table of the border style stands in (frame_metrics.h).

#include <QMargins>
#include <functional>
#include <optional>

#include "model/form_stream.h"

class QWidget;

namespace ovaro {

// The frame as the table gives it for a border style.
QMargins TableFrame(TFormBorderStyle style);

// The frame the window manager reports for a shown top-level window; nullopt while it is
// not known (not mapped yet, no window manager framing it, not X11).
std::optional<QMargins> ReportedFrame(const QWidget* window);

// The reported frame, else the table's.
QMargins WindowFrame(const QWidget* window, TFormBorderStyle style);

// Calls known once, with the window, after the window manager has reported the frame of
// a just-shown window (it frames a window some time after mapping it). Nothing is called
// when no frame is reported within half a minute or the window goes first.
void WhenFrameKnown(QWidget* window, std::function<void()> known);

}  // namespace ovaro

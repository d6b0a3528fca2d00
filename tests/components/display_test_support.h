#pragma once
// Pictures and mouse events shared by the display kinds' tests.

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QMouseEvent>
#include <QWidget>

#include "platform/picture.h"

namespace ovaro::test {

// The image in a file format's bytes, as another program would have written them.
inline QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return bytes;
}

inline QImage SolidImage(int w, int h, Qt::GlobalColor color) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

inline TKvPicture SolidPicture(int w, int h, Qt::GlobalColor color, const char* cls = "TPngImage",
                               const char* format = "png") {
  TKvPicture p;
  p.Assign(cls, Encode(SolidImage(w, h, color), format));
  return p;
}

// A mouse event of the type at the widget's centre (or at).
inline void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton,
                      QPointF at = QPointF(-1, -1)) {
  if (at.x() < 0) at = QPointF(w->width() / 2.0, w->height() / 2.0);
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonPress, button);
  SendMouse(w, QEvent::MouseButtonRelease, button);
}

}  // namespace ovaro::test

/*
 * Paints a snapshot of the designer's live form into a stored image. The image holds a border and
 * a caption bar drawn in the widget's palette, with the form's own grab placed inside. UpdateForm
 * must run again whenever the form changes; paintEvent only copies the stored image.
 */
#include "form_picture.h"

#include <QPainter>
#include <QPixmap>

#include "runtime/frame_metrics.h"
#include "runtime/kivo_form.h"

namespace ovaro {

TFormPicture::TFormPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditForm"));
  // Every paint covers the whole widget, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFormPicture::UpdateForm(TKivoForm& form) {
  // The layout settles first, so that the size read and the grab taken below match the form's
  // current state.
  form.SettleLayout();
  const QSize client = form.size();
  const TFrameMetrics frame = FrameMetrics(form.Settings.BorderStyle);
  // The outer size is the client size plus the frame sizes FrameMetrics reports for the form's
  // border style.
  const QSize outer(client.width() + frame.Horizontal(), client.height() + frame.Vertical());
  QImage image(outer, QImage::Format_ARGB32_Premultiplied);
  const QPalette pal = palette();
  image.fill(pal.color(QPalette::Window));
  QPainter p(&image);
  // The frame: a border line and the caption bar in the selection colour.
  p.setPen(pal.color(QPalette::Dark));
  p.drawRect(0, 0, outer.width() - 1, outer.height() - 1);
  // With a zero title height only the border line is drawn around the grab.
  if (frame.TitleHeight > 0) {
    const QRect title(frame.Border, frame.Border, client.width(), frame.TitleHeight);
    p.fillRect(title, pal.color(QPalette::Active, QPalette::Highlight));
    int x = title.left() + 4;
    if (!form.windowIcon().isNull()) {
      // The icon is at most 16 pixels and two smaller than the bar; for example, a 14-pixel bar
      // gives a 12-pixel icon.
      const int s = std::min(16, title.height() - 2);
      p.drawPixmap(x, title.top() + (title.height() - s) / 2, form.windowIcon().pixmap(s, s));
      x += s + 4;
    }
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
    p.drawText(QRect(x, title.top(), title.right() - x, title.height()), Qt::AlignVCenter | Qt::AlignLeft,
               form.Caption());
  }
  p.drawPixmap(frame.Border, frame.Border + frame.TitleHeight, form.grab());
  p.end();
  picture_ = image;
  // The widget takes the picture's exact size, so the scroll area can centre it or scroll it.
  setFixedSize(outer);
  update();
}

void TFormPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull()) p.fillRect(rect(), palette().color(QPalette::Window));
  else p.drawImage(0, 0, picture_);
}

}  // namespace ovaro

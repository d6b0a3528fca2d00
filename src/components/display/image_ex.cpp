/*
 * Shows a picture scaled into a destination rectangle, plays multi-frame GIFs through a QMovie,
 * and lets code draw on a bitmap copy. Every setter ends in PictureChanged, which auto-sizes the
 * control, decides whether Qt may skip clearing the background, and repaints. Only SetPicture
 * stops and restarts the animation and drops the editing canvas; GetCanvas builds that canvas
 * lazily and CanvasChanged encodes it back into the picture as BMP. The component's Apply and
 * Refresh copy picture, auto size, centre, stretch and transparency between Settings and the
 * widget.
 */
#include "image_ex.h"

#include <QImageWriter>
#include <QMovie>
#include <QPainter>
#include <stdexcept>

#include "kinds/display/display_layout.h"

namespace ovaro {

TImageEx::TImageEx(QWidget* parent) : TClickArea<TKvControl<QWidget>>(parent) { resize(105, 105); }

TImageEx::~TImageEx() { StopAnimation(); }

void TImageEx::SetPicture(const TKvPicture& picture) {
  StopAnimation();
  picture_ = picture;
  // Dropping the canvas makes the next GetCanvas start from the new picture instead of from edits
  // to the old one.
  canvas_ = QImage();
  // Only a new picture restarts the animation; other settings let it run on.
  if (picture_.Animate && picture_.GraphicClass() == TGraphicClass::GIFImage) StartAnimation();
  PictureChanged();
}

void TImageEx::SetStretch(bool on) {
  stretch_ = on;
  PictureChanged();
}

void TImageEx::SetCenter(bool on) {
  center_ = on;
  PictureChanged();
}

void TImageEx::SetTransparent(bool on) {
  transparent_ = on;
  PictureChanged();
}

void TImageEx::SetProportional(bool on) {
  proportional_ = on;
  PictureChanged();
}

void TImageEx::SetAutoSize(bool on) {
  autoSize_ = on;
  // Turning auto size off keeps the current size; only turning it on resizes.
  if (on) PictureChanged();
}

QImage TImageEx::CurrentImage() const {
  if (movie_) {
    const QImage frame = movie_->currentImage();
    // A movie with no decoded frame yet falls back to the still picture.
    if (!frame.isNull()) return frame;
  }
  return picture_.Image();
}

bool TImageEx::IsAnimating() const { return movie_ && movie_->state() == QMovie::Running; }

QRect TImageEx::DestRect() const {
  return ImageDestRect(CurrentImage().size(), size(), stretch_, proportional_, center_);
}

bool TImageEx::CanAutoSize(QSize& size) const {
  const QSize pictureSize = picture_.Size();
  const TKvWidgetComponent* owner = TKvWidgetComponent::FromWidget(this);
  const TAlign align = owner ? owner->Alignment : alNone;
  // With alNone a 64 x 32 picture makes the control 64 x 32; aligned to the top, only the height
  // becomes 32 and the width stays as the alignment set it.
  if (align == alNone || align == alLeft || align == alRight) size.setWidth(pictureSize.width());
  if (align == alNone || align == alTop || align == alBottom) size.setHeight(pictureSize.height());
  return true;
}

void TImageEx::PictureChanged() {
  const QImage image = picture_.Image();
  // A null or zero-sized picture never resizes the control.
  if (autoSize_ && image.width() > 0 && image.height() > 0) {
    QSize s = size();
    if (CanAutoSize(s)) resize(s);
  }
  // Qt may skip clearing the background only when the picture fills the control and
  // nothing of it is see-through.
  bool opaque = false;
  if (!image.isNull()) {
    const bool seeThrough = image.hasAlphaChannel() ||
                            (transparent_ && picture_.GraphicClass() == TGraphicClass::Bitmap);
    // For example, an opaque bitmap stretched over the control is opaque; the same bitmap centred
    // in a larger control leaves uncovered edges, so the background is cleared.
    opaque = !seeThrough && DestRect().contains(rect());
  }
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  // During paintEvent drawing_ is set, so a change made then queues no further repaint.
  if (!drawing_) update();
}

void TImageEx::StartAnimation() {
  // The buffer reads movieBytes_ in place, so the bytes and the buffer must outlive the movie.
  movieBytes_ = picture_.Data();
  movieBuffer_.setBuffer(&movieBytes_);
  if (!movieBuffer_.open(QIODevice::ReadOnly)) return;
  auto movie = std::make_unique<QMovie>(&movieBuffer_, QByteArrayLiteral("gif"));
  // A single frame has nothing to play.
  if (!movie->isValid() || movie->frameCount() <= 1) {
    movieBuffer_.close();
    return;
  }
  QObject::connect(movie.get(), &QMovie::frameChanged, this, [this] { update(); });
  movie_ = std::move(movie);
  movie_->start();
}

void TImageEx::StopAnimation() {
  if (movie_) {
    movie_->stop();
    movie_.reset();
  }
  if (movieBuffer_.isOpen()) movieBuffer_.close();
}

QImage& TImageEx::GetCanvas() {
  if (picture_.IsEmpty()) {
    if (canvas_.isNull()) {
      // qMax keeps a zero-sized control from getting a null canvas, which would be rebuilt on
      // every call.
      canvas_ = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
      canvas_.fill(Qt::white);
    }
    return canvas_;
  }
  if (picture_.GraphicClass() != TGraphicClass::Bitmap)
    throw std::runtime_error("Can only modify an image if it contains a bitmap");
  if (canvas_.isNull()) canvas_ = picture_.Image().convertToFormat(QImage::Format_RGB32);
  return canvas_;
}

void TImageEx::CanvasChanged() {
  if (canvas_.isNull()) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  // If encoding fails the picture is left as it was and the canvas keeps its edits.
  if (!writer.write(canvas_)) return;
  buffer.close();
  picture_.Assign(GraphicClassName(TGraphicClass::Bitmap), bytes);
  PictureChanged();
}

void TImageEx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool wasDrawing = drawing_;
  drawing_ = true;
  const QImage image = CurrentImage();
  if (!image.isNull()) {
    p.drawImage(DestRect(), transparent_ ? TransparentGraphic(image, picture_) : image);
  } else if (!picture_.IsEmpty()) {
    // A graphic we keep but cannot draw (a metafile): a crossed box in its place.
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    // Shrunk by one so the right and bottom lines fall inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
  }
  drawing_ = wasDrawing;
  if (!DesignOutlineVisible()) return;
  if (IsRepImage)
    PaintPixelRuns(p, CornerMarks(size()), palette());
  else
    PaintDesignOutline(p, rect());
}

TKvImage::TKvImage(TObjectType type) : TKvSettingsComponent(type, kImageCodes) {
  image_ = new TImageEx();
  image_->Component = this;
  image_->ClickTarget = this;
  SetWidget(image_);
  Apply();
}

void TKvImage::Apply() {
  image_->SetPicture(Settings.Picture);
  image_->SetAutoSize(Settings.AutoSize);
  image_->SetCenter(Settings.Center);
  image_->SetStretch(Settings.Stretch);
  image_->SetTransparent(Settings.Transparent);
}

void TKvImage::Refresh() {
  Settings.Picture = image_->Picture();
  Settings.AutoSize = image_->AutoSize();
  Settings.Center = image_->Center();
  Settings.Stretch = image_->Stretch();
  Settings.Transparent = image_->Transparent();
}

}  // namespace ovaro

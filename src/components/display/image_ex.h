#pragma once
// TImageEx: the picture control of the image kind and of the report image kinds. It
// draws its picture into DestRect (stretched, proportional, centred as set) and plays
// animated GIF pictures.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <memory>

#include "components/containers/container_widgets.h"
#include "kinds/display/display_settings.h"
#include "components/core/kv_component.h"

class QMovie;

namespace ovaro {

class TImageEx : public TClickArea<TKvControl<QWidget>> {
 public:
  explicit TImageEx(QWidget* parent = nullptr);
  ~TImageEx() override;

  // True for the report image kinds: corner marks instead of an outline on the design
  // surface.
  bool IsRepImage = false;

  const TKvPicture& Picture() const { return picture_; }
  void SetPicture(const TKvPicture& picture);  // keeps a copy
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool on);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  // Where the picture is drawn, in client coordinates.
  QRect DestRect() const;
  // The size auto size gives the control for the picture: the width follows the picture
  // unless the control is aligned to the top or bottom, the height unless aligned left
  // or right. Always agrees.
  bool CanAutoSize(QSize& size) const;
  // An editable bitmap of the picture: an empty one of the control's size when there is
  // no picture. Throws std::runtime_error when the picture is not a bitmap. After drawing
  // on it, CanvasChanged stores it back as the picture.
  QImage& GetCanvas();
  void CanvasChanged();

  // The picture now shown: the current frame of an animation, else the picture itself.
  QImage CurrentImage() const;
  bool IsAnimating() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  // Applies a new picture or setting: auto size, opacity, animation, repaint.
  void PictureChanged();

 private:
  void StartAnimation();
  void StopAnimation();

  TKvPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
  bool drawing_ = false;
  bool proportional_ = false;
  bool autoSize_ = false;
  QImage canvas_;
  QByteArray movieBytes_;
  QBuffer movieBuffer_;
  std::unique_ptr<QMovie> movie_;
};

class TKvImage : public TKvSettingsComponent<TImageSettings> {
 public:
  explicit TKvImage(TObjectType type = otImage);
  TImageEx* Image() const { return image_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TImageEx* image_;
};

}  // namespace ovaro

#include "image_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <atomic>

#include "kinds/display/display_layout.h"
#include "model/records.h"

namespace ovaro {

namespace {

std::atomic<bool> gThemedFaces{true};

// A one-pixel frame: top row and left column in one colour, bottom row and right column
// (with both far corners) in the other.
void FrameEdge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  if (r.width() < 1 || r.height() < 1) return;
  p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

}  // namespace

bool ThemedFacesEnabled() { return gThemedFaces.load(); }
void SetThemedFacesEnabled(bool on) { gThemedFaces = on; }

TImageButton::TImageButton(QWidget* parent) : TKvControl<QAbstractButton>(parent) {
  // Like the platform's speed button it never takes the keyboard focus.
  setFocusPolicy(Qt::NoFocus);
  fontOver_.Color = clBlue;
}

void TImageButton::SetImage(const TKvPicture& picture) {
  image_ = picture;
  update();
}

void TImageButton::SetImageOver(const TKvPicture& picture) {
  imageOver_ = picture;
  update();
}

void TImageButton::SetFontOver(const TKvFont& font) {
  fontOver_ = font;
  update();
}

void TImageButton::SetButtonStyle(TButtonStyle style) {
  style_ = style;
  update();
}

void TImageButton::SetLayout(TImageLayout layout) {
  layout_ = layout;
  update();
}

void TImageButton::SetMargin(int margin) {
  margin_ = margin;
  update();
}

void TImageButton::SetSpace(int space) {
  space_ = space;
  update();
}

void TImageButton::SetSlide(bool slide) {
  slide_ = slide;
  update();
}

void TImageButton::DoMouseLeave() {
  mouseInControl_ = false;
  update();
}

void TImageButton::enterEvent(QEnterEvent* e) {
  mouseInControl_ = true;
  update();
  TKvControl<QAbstractButton>::enterEvent(e);
}

void TImageButton::leaveEvent(QEvent* e) {
  DoMouseLeave();
  TKvControl<QAbstractButton>::leaveEvent(e);
}

void TImageButton::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base treats the second press as a press, so its release clicks once more, as
  // the platform's buttons do; the double click comes between the two clicks.
  TKvControl<QAbstractButton>::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton && Component) Component->NotifyDblClick();
}

void TImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (style_ != bsTransparent) {
    if (style_ == bsNormal || style_ == bsNormalFlat || !ThemedFacesEnabled())
      PaintClassicFace(p);
    else
      PaintThemedFace(p);
  }
  if (Flat() && DesignOutlineVisible()) PaintDesignOutline(p, rect());
  PaintContent(p);
}

void TImageButton::PaintClassicFace(QPainter& p) const {
  const QPalette& pal = palette();
  const QColor face = ToQColor(clBtnFace, pal), light = ToQColor(cl3DLight, pal);
  const QColor highlight = ToQColor(clBtnHighlight, pal), shadow = ToQColor(clBtnShadow, pal);
  const QColor dark = ToQColor(cl3DDkShadow, pal);
  const bool down = isDown();
  const QRect r = rect();
  if (Flat()) {
    // A flat face shows a thin edge only while it is under the pointer, held down, or on
    // the design surface; otherwise the parent shows through.
    const QRect inner = r;
    if (down)
      FrameEdge(p, inner, shadow, highlight);
    else if ((mouseInControl_ && isEnabled()) || DesignOutlineVisible())
      FrameEdge(p, inner, highlight, shadow);
    return;
  }
  p.fillRect(r, face);
  if (down) {
    FrameEdge(p, r, shadow, highlight);
    FrameEdge(p, r.adjusted(1, 1, -1, -1), dark, light);
  } else {
    FrameEdge(p, r, highlight, dark);
    FrameEdge(p, r.adjusted(1, 1, -1, -1), light, shadow);
  }
}

void TImageButton::PaintThemedFace(QPainter& p) {
  const bool enabled = isEnabled();
  const bool down = isDown();
  const bool hot = mouseInControl_ && enabled;
  if (style_ == bsThemes) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (hot) opt.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    return;
  }
  // A toolbar button raises its panel only under the pointer or while held down.
  if (!down && !hot) return;
  QStyleOption opt;
  opt.initFrom(this);
  opt.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
  opt.state |= QStyle::State_AutoRaise;
  opt.state |= down ? QStyle::State_Sunken : (QStyle::State_Raised | QStyle::State_MouseOver);
  style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
}

void TImageButton::PaintContent(QPainter& p) const {
  const bool enabled = isEnabled();
  const bool down = isDown();
  const bool up = enabled && !down;
  const bool over = up && mouseInControl_;

  const TKvPicture& picked = (over && !imageOver_.IsEmpty()) ? imageOver_ : image_;
  const QImage graphic = TransparentGraphic(picked.Image(), picked);
  const int slide = (down && slide_) ? 2 : 0;

  QFont font = this->font();
  QColor color = palette().color(QPalette::WindowText);  // where the stored font's colour is kept
  if (over) {
    font = fontOver_.ToQFont();
    color = ToQColor(fontOver_.Color, palette());
  }
  const QString caption = text();
  QSize captionSize;
  if (!caption.isEmpty()) {
    const QFontMetrics fm(font);
    captionSize = QSize(fm.horizontalAdvance(caption), fm.height());
  }

  const std::optional<QSize> pictureSize = graphic.isNull() ? std::nullopt : std::optional<QSize>(graphic.size());
  const TImageButtonContent at =
      LayoutImageButton(layout_, size(), margin_, space_, captionSize, pictureSize, slide);
  if (pictureSize) {
    if (at.StretchedPicture.isValid())
      p.drawImage(at.StretchedPicture, graphic);
    else
      p.drawImage(at.Picture, graphic);
  }
  if (caption.isEmpty()) return;
  p.save();
  p.setClipRect(at.CaptionClip);
  p.setFont(font);
  p.setPen(color);
  // Drawn as plain text: an ampersand is an ampersand.
  p.drawText(at.Caption + QPoint(0, QFontMetrics(font).ascent()), caption);
  p.restore();
}

TKvImageButton::TKvImageButton(TObjectType type) : TKvSettingsComponent(type, kImageButtonCodes) {
  button_ = new TImageButton();
  button_->Component = this;
  QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { NotifyClick(); });
  SetWidget(button_);
  Apply();
}

void TKvImageButton::SetDesignContent(const QString& name) { button_->setText(name); }

void TKvImageButton::Apply() {
  button_->setText(Settings.Caption);
  button_->SetKvFont(Settings.Font);
  button_->SetFontOver(Settings.FontOver);
  button_->SetImage(Settings.Image);
  button_->SetImageOver(Settings.ImageOver);
  button_->setToolTip(Settings.Hint);
  button_->SetButtonStyle(Settings.ButtonStyle);
  button_->SetMargin(Settings.Margin);
  button_->SetLayout(Settings.ImageLayout);
  button_->SetSpace(Settings.Space);
  button_->SetSlide(Settings.Slide);
}

void TKvImageButton::Refresh() {
  Settings.Caption = button_->text();
  Settings.Font = button_->KvFont();
  Settings.FontOver = button_->FontOver();
  Settings.Image = button_->Image();
  Settings.ImageOver = button_->ImageOver();
  Settings.Hint = button_->toolTip();
  // The cursor the control shows is the record's (the creator applies it over the
  // payload's); shapes do not map back to ids one to one, so the id is taken from there.
  if (KvObject) Settings.Cursor = KvObject->Cursor;
  Settings.ButtonStyle = button_->ButtonStyle();
  Settings.Margin = button_->Margin();
  Settings.ImageLayout = button_->Layout();
  Settings.Space = button_->Space();
  Settings.Slide = button_->Slide();
}

}  // namespace ovaro

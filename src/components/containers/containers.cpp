/*
 * Builds the panel, group box and scroll box containers. Each constructor makes its widget. Apply
 * pushes Settings onto that widget through TLiveColor, TLiveFont and the border helpers, and
 * Refresh reads the widget's current state back into Settings. The panel stacks a background
 * widget under its children, the group box paints its own caption and frame, and the scroll box
 * puts its children on a content widget sized to fit them.
 */
#include "containers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace ovaro {

namespace {

// The panel's widget: its border (when it has one) and, over the whole client area,
// the painted background, kept below every child object.
class TPanelFrame : public TKvControl<TClickArea<QFrame>> {
 public:
  // Created before any child and lowered, so the background starts at the bottom of the stack.
  TPanelFrame() {
    back_ = new TPanelBack(this);
    back_->lower();
    setAutoFillBackground(true);
  }
  TPanelBack* Back() const { return back_; }

  void PlaceBack() {
    // Covers only the contents rectangle, so the frame's border stays visible around it.
    if (back_) back_->setGeometry(contentsRect());
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    PlaceBack();
  }

  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::ContentsRectChange:
        // A change of frame width moves the contents rectangle without any resize.
        PlaceBack();
        break;
      case QEvent::ChildAdded: {
        // A child restacked below the background would vanish behind it: the background
        // goes back down whenever a child is added or changes its place in the stack.
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (back_ && child != back_ && child->isWidgetType()) {
          // The filter is what catches a later raise or lower of that child.
          child->installEventFilter(this);
          back_->lower();
        }
        break;
      }
      default:
        break;
    }
    return TKvControl<TClickArea<QFrame>>::event(e);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    // Returns false so the child still handles its own event.
    if (e->type() == QEvent::ZOrderChange && back_ && watched != back_ && watched->parent() == this) back_->lower();
    return false;
  }

 private:
  // Guarded so the frame never touches a background that has already been destroyed.
  QPointer<TPanelBack> back_;
};

// bsSingle gives a sunken line two pixels wide in the given shape, and any other value gives no
// frame.
void ApplyBorderStyle(QFrame* frame, uint8_t style, QFrame::Shape single) {
  if (style == bsSingle) {
    frame->setFrameStyle(single | QFrame::Sunken);
    frame->setLineWidth(2);
  } else {
    frame->setFrameStyle(QFrame::NoFrame);
  }
}

// The stored style when the frame still shows it (so unknown stored values survive),
// else what the frame shows now.
uint8_t LiveBorderStyle(const QFrame* frame, uint8_t stored) {
  // Example: a stored value that is neither bsNone nor bsSingle shows as no frame. While the frame
  // still has none, that stored value comes back unchanged; once the frame gets a shape by other
  // means, bsSingle comes back.
  const uint8_t shown = frame->frameShape() == QFrame::NoFrame ? bsNone : bsSingle;
  const uint8_t storedShown = stored == bsSingle ? bsSingle : bsNone;
  return shown == storedShown ? stored : shown;
}

// Resolves a colour, system colours included, against the application palette.
QColor SystemRgb(TColor c) { return ColorToRgb(c, QGuiApplication::palette()); }

}  // namespace

// ---- TKvPanel ----

TKvPanel::TKvPanel(TObjectType type) : TKvContainer(type, kPanelCodes) {
  auto* frame = new TPanelFrame();
  frame->Component = this;
  frame->ClickTarget = this;
  // The background covers the client area, so its clicks must reach the component too.
  frame->Back()->ClickTarget = this;
  frame_ = frame;
  back_ = frame->Back();
  SetWidget(frame);
  SetAutoRealign(frame);
  Apply();
}

void TKvPanel::Apply() {
  if (!frame_) return;
  // Order matters. SetColor hands the background the font read from the frame, which is still the
  // old one. SetFont then hands it the new font together with the new colour, so the background
  // ends up with both.
  back_->SetSettings(Settings.Back);
  SetColor(Settings.Color);
  SetFont(Settings.Font);
  SetBorderStyle(Settings.BorderStyle);
}

void TKvPanel::Refresh() {
  // Each value is read from what the widgets show now, so changes made on them directly are saved.
  if (!frame_) return;
  Settings.Back = back_->Settings();
  Settings.Color = Color();
  Settings.BorderStyle = BorderStyle();
  Settings.Font = Font();
}

void TKvPanel::SetDesignContent(const QString& name) {
  if (back_) back_->SetCaption(name);
}

void TKvPanel::SetColor(TColor color) {
  if (!frame_) return;
  color_.Apply(frame_, color);
  back_->SetLook(color, Font());
}

void TKvPanel::SetFont(const TKvFont& font) {
  if (!frame_) return;
  font_.Apply(frame_, font);
  back_->SetLook(Color(), font);
}

uint8_t TKvPanel::BorderStyle() const { return frame_ ? LiveBorderStyle(frame_, borderStyle_) : borderStyle_; }

void TKvPanel::SetBorderStyle(uint8_t style) {
  // Kept even without a frame, so BorderStyle still answers.
  borderStyle_ = style;
  if (!frame_) return;
  ApplyBorderStyle(frame_, style, QFrame::Panel);
  // A new frame width moves the contents rectangle, so the background is placed again.
  static_cast<TPanelFrame*>(frame_.data())->PlaceBack();
}

// ---- TKvGroupBox ----

TGroupBoxFrame::TGroupBoxFrame() {
  setAutoFillBackground(true);
  UpdateMargins();
}

void TGroupBoxFrame::SetTitle(const QString& title) {
  // An unchanged title skips the repaint.
  if (title == title_) return;
  title_ = title;
  update();
}

void TGroupBoxFrame::UpdateMargins() {
  // The client area the original gave its children: the caption's text height plus 2
  // from the top, 2 from the other sides.
  const int h = fontMetrics().height();
  setContentsMargins(2, h + 2, 2, 2);
}

void TGroupBoxFrame::changeEvent(QEvent* e) {
  TKvControl<TClickArea<QWidget>>::changeEvent(e);
  // The top margin follows every font change through the caption height.
  if (e->type() == QEvent::FontChange) UpdateMargins();
}

void TGroupBoxFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // DesignOutlineVisible() selects the hand-drawn look; otherwise the current style draws the box.
  if (DesignOutlineVisible())
    PaintDesignLook(p);
  else
    PaintStyledLook(p);
}

void TGroupBoxFrame::PaintDesignLook(QPainter& p) {
  const int w = width();
  const int h = height();
  const QColor color = palette().color(QPalette::Window);
  p.fillRect(rect(), color);
  p.setFont(font());
  const QFontMetrics fm(font());
  // The frame's top edge sits at half the caption height, so the caption sits across the line.
  const int th = fm.height();
  // The three-dimensional frame: a light one a pixel down and right, a dark one over it.
  FrameRectangle(p, 1, th / 2, w, h, SystemRgb(clBtnHighlight));
  FrameRectangle(p, 0, th / 2 - 1, w - 1, h - 1, SystemRgb(clBtnShadow));
  if (title_.isEmpty()) return;
  // TextShowMnemonic draws "&x" as an underlined x rather than showing the ampersand.
  const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
  const QSize ts = fm.size(flags, title_);
  // The caption starts 8 pixels in, from the right in right-to-left layouts. Its rectangle is
  // filled with the window colour so the frame line is hidden behind the text.
  QRect tr(8, 0, ts.width(), ts.height());
  if (layoutDirection() == Qt::RightToLeft) tr.moveLeft(w - 8 - ts.width());
  p.fillRect(tr, color);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(tr, flags | Qt::AlignLeft | Qt::AlignTop, title_);
}

void TGroupBoxFrame::PaintStyledLook(QPainter& p) {
  QStyleOptionGroupBox opt;
  opt.initFrom(this);
  opt.text = title_;
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  opt.textColor = palette().color(QPalette::WindowText);
  opt.subControls = QStyle::SC_GroupBoxFrame;
  // The label is drawn only for a non-empty title, and no check box part is requested.
  if (!title_.isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
  opt.features = QStyleOptionFrame::None;
  style()->drawComplexControl(QStyle::CC_GroupBox, &opt, &p, this);
}

TKvGroupBox::TKvGroupBox(TObjectType type) : TKvContainer(type, kGroupBoxCodes) {
  auto* box = new TGroupBoxFrame();
  box->Component = this;
  box->ClickTarget = this;
  box_ = box;
  SetWidget(box);
  SetAutoRealign(box);
  Apply();
}

void TKvGroupBox::Apply() {
  SetCaption(Settings.Caption);
  SetFont(Settings.Font);
  SetColor(Settings.Color);
}

void TKvGroupBox::Refresh() {
  Settings.Caption = Caption();
  Settings.Font = Font();
  Settings.Color = Color();
}

// Without a widget the stored caption answers.
QString TKvGroupBox::Caption() const { return box_ ? box_->Title() : Settings.Caption; }
void TKvGroupBox::SetCaption(const QString& caption) {
  if (box_) box_->SetTitle(caption);
}
TColor TKvGroupBox::Color() const { return color_.Read(box_); }
void TKvGroupBox::SetColor(TColor color) { color_.Apply(box_, color); }
TKvFont TKvGroupBox::Font() const { return font_.Read(box_); }
void TKvGroupBox::SetFont(const TKvFont& font) { font_.Apply(box_, font); }

// ---- TKvScrollBox ----

namespace {

// The scroll box's widget. Children live on a content widget that is at least as large
// as the view and grows to hold every child that is not aligned; aligned children
// align in it.
class TScrollBoxArea : public TKvControl<QScrollArea> {
 public:
  TScrollBoxArea() {
    content_ = new TClickArea<QWidget>();
    content_->setAutoFillBackground(true);
    setWidget(content_);
    // The content is not stretched to the viewport; only UpdateContentSize sets its size.
    setWidgetResizable(false);
    viewport()->installEventFilter(this);
  }
  TClickArea<QWidget>* Content() const { return content_; }

  // Example: a 300 by 200 viewport with one unaligned child at (250, 180), sized 100 by 50, gives
  // a 350 by 230 content, so both scroll bars can appear. Hidden and aligned children do not
  // count.
  void UpdateContentSize() {
    if (!content_) return;
    int w = viewport()->width();
    int h = viewport()->height();
    for (QObject* o : content_->children()) {
      if (!o->isWidgetType()) continue;
      auto* child = static_cast<QWidget*>(o);
      if (child->isHidden() || !Extends(child)) continue;
      w = std::max(w, child->x() + child->width());
      h = std::max(h, child->y() + child->height());
    }
    // Resizing only when the size differs avoids a needless resize event.
    if (content_->size() != QSize(w, h)) content_->resize(w, h);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    UpdateContentSize();
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == viewport()) {
      if (e->type() == QEvent::Resize) UpdateContentSize();
    } else if (watched == content_) {
      if (e->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        // Each new child gets the filter so its moves, resizes and visibility changes can be
        // followed.
        if (child && child->isWidgetType()) child->installEventFilter(this);
      } else if (e->type() == QEvent::ChildRemoved) {
        UpdateContentSize();
      }
    } else if (watched->isWidgetType() && watched->parent() == content_) {
      switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
          // Aligned children are ignored here because they follow the content's size.
          if (Extends(static_cast<QWidget*>(watched))) UpdateContentSize();
          break;
        default:
          break;
      }
      // Returning false lets the child handle the event itself.
      return false;
    }
    return QScrollArea::eventFilter(watched, e);
  }

 private:
  // Aligned children follow the content's size; only the others set the scroll range.
  static bool Extends(const QWidget* child) {
    const TKvWidgetComponent* c = TKvWidgetComponent::FromWidget(child);
    // A widget that belongs to no component never extends the content.
    return c && (c->Alignment == alNone || c->Alignment == alCustom);
  }

  QPointer<TClickArea<QWidget>> content_;
};

}  // namespace

TKvScrollBox::TKvScrollBox(TObjectType type) : TKvContainer(type, kScrollBoxCodes) {
  auto* area = new TScrollBoxArea();
  area->Component = this;
  // Clicks come from the content, which is at least as large as the view; the scroll area itself
  // gets no ClickTarget.
  area->Content()->ClickTarget = this;
  // Scrolling follows the children at run time; on the designer's surface the box
  // shows exactly its own area.
  const Qt::ScrollBarPolicy policy = DesignOutlineVisible() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
  area->setHorizontalScrollBarPolicy(policy);
  area->setVerticalScrollBarPolicy(policy);
  // With tracking on, the view scrolls while a bar is being dragged.
  area->horizontalScrollBar()->setTracking(true);
  area->verticalScrollBar()->setTracking(true);
  area_ = area;
  SetWidget(area);
  // Children align inside the content, not inside the scroll area.
  SetAutoRealign(area->Content());
  Apply();
}

QWidget* TKvScrollBox::ChildContainer() const {
  return area_ ? static_cast<TScrollBoxArea*>(area_.data())->Content() : nullptr;
}

void TKvScrollBox::Apply() {
  SetColor(Settings.Color);
  SetBorderStyle(Settings.BorderStyle);
  SetFont(Settings.Font);
}

void TKvScrollBox::Refresh() {
  Settings.Color = Color();
  Settings.BorderStyle = BorderStyle();
  Settings.Font = Font();
}

TColor TKvScrollBox::Color() const { return color_.Read(ChildContainer()); }

void TKvScrollBox::SetColor(TColor color) {
  QWidget* content = ChildContainer();
  if (!content) return;
  color_.Apply(content, color);
  // The view shows through where the content does not reach (while it is laid out).
  QPalette pal = area_->viewport()->palette();
  // Copies the content's resolved window colour, so a system colour set on the content also shows
  // on the viewport.
  pal.setColor(QPalette::Window, content->palette().color(QPalette::Window));
  area_->viewport()->setPalette(pal);
}

// The font is set on the scroll area, and the colour is set on the content.
TKvFont TKvScrollBox::Font() const { return font_.Read(area_); }
void TKvScrollBox::SetFont(const TKvFont& font) { font_.Apply(area_, font); }

uint8_t TKvScrollBox::BorderStyle() const { return area_ ? LiveBorderStyle(area_, borderStyle_) : borderStyle_; }

void TKvScrollBox::SetBorderStyle(uint8_t style) {
  borderStyle_ = style;
  // Follows the same rule as the panel, with a styled panel shape for the single border.
  if (area_) ApplyBorderStyle(area_, style, QFrame::StyledPanel);
}

}  // namespace ovaro

/*
 * Wraps a plain-text QLabel as a component whose Apply and Refresh copy caption, font, alignment,
 * background colour and transparency between Settings and the label, plus six typed variables that
 * live on the component and are only carried through Settings.
 */
#include "simple_text.h"

#include <QPainter>

namespace ovaro {

namespace {

// Any alignment other than right or centre maps to left, and any layout other than centre or
// bottom maps to top.
Qt::Alignment ToQtAlignment(TAlignment alignment, TTextLayout layout) {
  Qt::Alignment a = alignment == taRightJustify ? Qt::AlignRight
                    : alignment == taCenter     ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
  a |= layout == tlCenter ? Qt::AlignVCenter : layout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

}  // namespace

TSimpleTextLabel::TSimpleTextLabel(QWidget* parent) : TClickArea<TKvControl<QLabel>>(parent) {
  // Plain text and no buddy: "&" is not a mnemonic and markup is not interpreted.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  // No margin or indent, so the text starts at the label's own edge.
  setMargin(0);
  setIndent(0);
}

void TSimpleTextLabel::paintEvent(QPaintEvent* e) {
  // The base paints the text first so the design outline is drawn over it.
  TClickArea<TKvControl<QLabel>>::paintEvent(e);
  if (!DesignOutlineVisible()) return;
  QPainter p(this);
  PaintDesignOutline(p, rect());
}

TKvSimpleText::TKvSimpleText(TObjectType type) : TKvSettingsComponent(type, kSimpleTextCodes) {
  label_ = new TSimpleTextLabel();
  label_->Component = this;
  label_->ClickTarget = this;
  SetWidget(label_);
  Apply();
}

void TKvSimpleText::SetDesignContent(const QString& name) { label_->setText(name); }

void TKvSimpleText::Apply() {
  label_->setText(Settings.Caption);
  font_.Apply(label_, Settings.Font);
  label_->setAlignment(ToQtAlignment(Settings.Alignment, Settings.Layout));
  color_.Apply(label_, Settings.Color, {QPalette::Window});
  // A transparent label fills no background, so the parent shows through; otherwise the Window
  // colour set above fills it.
  label_->setAutoFillBackground(!Settings.Transparent);
  StringValue = Settings.StringValue;
  IntegerValue = Settings.IntegerValue;
  FloatValue = Settings.FloatValue;
  DateTimeValue = Settings.DateTimeValue;
  BooleanValue = Settings.BooleanValue;
  ColorValue = Settings.ColorValue;
}

void TKvSimpleText::Refresh() {
  Settings.Caption = label_->text();
  Settings.Font = font_.Read(label_);
  const Qt::Alignment a = label_->alignment();
  // Right is tested before centre and centre before bottom; a label aligned right and bottom reads
  // back as taRightJustify and tlBottom.
  Settings.Alignment = (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
  Settings.Layout = (a & Qt::AlignVCenter) ? tlCenter : (a & Qt::AlignBottom) ? tlBottom : tlTop;
  Settings.Color = color_.Read(label_);
  Settings.Transparent = !label_->autoFillBackground();
  Settings.StringValue = StringValue;
  Settings.IntegerValue = IntegerValue;
  Settings.FloatValue = FloatValue;
  Settings.DateTimeValue = DateTimeValue;
  Settings.BooleanValue = BooleanValue;
  Settings.ColorValue = ColorValue;
}

}  // namespace ovaro

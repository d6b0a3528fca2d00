/*
 * Draws report controls on the design surface. TKvRepControl points its widget at its own
 * settings, so every paint reads them as they are then and Apply only needs to schedule a repaint.
 * The text drawn comes from RepControlDesignText, chosen by kind. TKvRepImage instead passes its
 * settings to an image widget and reads them back.
 */
#include "rep_controls.h"

#include <QPainter>
#include <QTextDocument>

#include "kinds/core/payload.h"
#include "platform/rtf.h"
#include "reporting/report_band_painter.h"

namespace ovaro {

namespace {

const char* SysDataName(uint8_t data) {
  static const char* const names[] = {"Time", "Date", "DateTime", "PageNumber", "ReportTitle", "DetailCount",
                                      "DetailNo"};
  // An index past the table gives an empty name. Example: SysData 3 gives "PageNumber", SysData 9
  // gives "".
  return data < std::size(names) ? names[data] : "";
}

int HorizontalFlags(TAlignment a) {
  if (a == taRightJustify) return Qt::AlignRight;
  if (a == taCenter) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

}  // namespace

QString RepControlDesignText(const TRepControlSettings& s) {
  switch (s.Kind) {
    case otRepLabel: return s.Caption;
    case otRepDBText:
    case otRepDBRichText:
    case otRepDBImage: return s.DataField;
    // Example: Text "Page " with SysData 3 shows "Page (PageNumber)".
    case otRepSysData: return s.Text + QStringLiteral("(%1)").arg(QLatin1String(SysDataName(s.SysData)));
    // An empty field shows nothing; DataField "Amount" shows "SUM(Amount)".
    case otRepExpr: return s.DataField.isEmpty() ? QString() : QStringLiteral("SUM(%1)").arg(s.DataField);
    case otRepMemo: return SplitTextList(s.Text).join(QLatin1Char('\n'));
    // The bytes are converted from RTF when they look like RTF, and otherwise decoded as plain
    // text.
    case otRepRichText: return LooksLikeRtf(s.RichText) ? RtfToPlainText(s.RichText) : DecodePlainTextBytes(s.RichText);
    default: return {};
  }
}

TRepControlWidget::TRepControlWidget(QWidget* parent) : TKvControl<QWidget>(parent) {}

void TRepControlWidget::paintEvent(QPaintEvent*) {
  if (!Look) return;
  QPainter p(this);
  const QRectF r = rect();
  if (Look->Kind == otRepShape) {
    PaintRepShape(p, *Look, r);
  } else {
    // Transparent controls and image fields get no background fill, so whatever is under them
    // shows through.
    if (!Look->Transparent && Look->Kind != otRepDBImage) p.fillRect(r, ToQColor(Look->Color));
    p.setFont(Look->Font.ToQFont());
    p.setPen(ToQColor(Look->Font.Color));
    const int flags = HorizontalFlags(Look->Alignment) | Qt::AlignTop | (Look->WordWrap ? Qt::TextWordWrap : 0);
    p.drawText(r, flags, RepControlDesignText(*Look));
  }
  PaintFrame(p, Look->Frame, r);
  // The design outline is drawn only where no frame side is set, and never around shapes, so a
  // visible frame is not doubled.
  if (DesignOutlineVisible() && !Look->Frame.AnySide() && Look->Kind != otRepShape) PaintDesignOutline(p, rect());
}

TKvRepControl::TKvRepControl(TObjectType type) : TKvSettingsComponent(type, ReportKindCodes(type)) {
  Settings.Kind = type;
  widget_ = new TRepControlWidget();
  widget_->Component = this;
  // The widget keeps a pointer to these settings rather than a copy, so later changes show on the
  // next paint.
  widget_->Look = &Settings;
  SetWidget(widget_);
  Apply();
}

void TKvRepControl::SetDesignContent(const QString& name) {
  switch (Kind()) {
    case otRepLabel:
    case otRepDBText: Settings.Caption = name; break;
    // The design name becomes a text list of one line.
    case otRepMemo: Settings.Text = JoinTextList({name}); break;
    default: break;
  }
  Apply();
}

void TKvRepControl::Apply() { widget_->update(); }

// The widget only displays the settings and holds no state of its own, so there is nothing to read
// back.
void TKvRepControl::Refresh() {}

TKvRepImage::TKvRepImage(TObjectType type) : TKvSettingsComponent(type, ReportKindCodes(type)) {
  Settings.Kind = type;
  image_ = new TImageEx();
  image_->IsRepImage = true;
  image_->Component = this;
  SetWidget(image_);
  Apply();
}

void TKvRepImage::Apply() {
  // The container kind always gets an empty picture, and Refresh leaves its stored picture
  // untouched.
  image_->SetPicture(Settings.Kind == otRepImage ? Settings.Picture : TKvPicture());
  image_->SetCenter(Settings.Center);
  image_->SetStretch(Settings.Stretch);
  image_->SetAutoSize(Settings.AutoSize);
}

void TKvRepImage::Refresh() {
  if (Settings.Kind == otRepImage) Settings.Picture = image_->Picture();
  Settings.Center = image_->Center();
  Settings.Stretch = image_->Stretch();
  Settings.AutoSize = image_->AutoSize();
}

}  // namespace ovaro

#include "reporting/frame_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <mutex>

namespace ovaro {

namespace {

std::mutex g_providerMutex;
std::function<std::vector<TFrameColorEntry>()> g_provider;

QIcon Swatch(TColor color) {
  QPixmap pixmap(16, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(ToQColor(color));
  painter.drawRect(0, 0, 15, 11);
  return QIcon(pixmap);
}

}  // namespace

void SetFrameColorProvider(std::function<std::vector<TFrameColorEntry>()> provider) {
  std::lock_guard lock(g_providerMutex);
  g_provider = std::move(provider);
}

TReportFrameForm::TReportFrameForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Frame"));
  auto* form = new QFormLayout;
  color_ = new QComboBox(this);
  std::vector<TFrameColorEntry> entries;
  {
    std::lock_guard lock(g_providerMutex);
    if (g_provider) entries = g_provider();
  }
  for (const TFrameColorEntry& entry : entries) color_->addItem(Swatch(entry.Color), entry.Name, QVariant(entry.Color));
  form->addRow(QStringLiteral("Color:"), color_);

  style_ = new QComboBox(this);
  style_->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("DashDot"),
                    QStringLiteral("DashDotDot"), QStringLiteral("Clear"), QStringLiteral("InsideFrame")});
  styleLabel_ = new QLabel(QStringLiteral("Style:"), this);
  form->addRow(styleLabel_, style_);
  // The style is carried, not offered: a frame keeps the style it was given.
  styleLabel_->hide();
  style_->hide();

  width_ = new QSpinBox(this);
  width_->setRange(1, 9999);
  form->addRow(QStringLiteral("Width:"), width_);

  const char* sideNames[] = {"Draw Left", "Draw Right", "Draw Top", "Draw Bottom"};
  for (int i = 0; i < 4; ++i) {
    sides_[i] = new QCheckBox(QString::fromLatin1(sideNames[i]), this);
    form->addRow(sides_[i]);
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TReportFrameForm::SelectColor(TColor color) {
  int index = color_->findData(QVariant(color));
  if (index < 0) {
    // Any colour can be held: one not listed shows on a custom entry at the top.
    color_->insertItem(0, Swatch(color), QStringLiteral("Custom"), QVariant(color));
    index = 0;
  }
  color_->setCurrentIndex(index);
}

bool TReportFrameForm::EditReportFrame(TColor& frameColor, int& frameStyle, int& frameSize, bool& drawLeft,
                                       bool& drawRight, bool& drawTop, bool& drawBottom) {
  SelectColor(frameColor);
  style_->setCurrentIndex(frameStyle >= 0 && frameStyle <= 6 ? frameStyle : -1);
  width_->setValue(frameSize);
  bool* sides[4] = {&drawLeft, &drawRight, &drawTop, &drawBottom};
  for (int i = 0; i < 4; ++i) sides_[i]->setChecked(*sides[i]);

  Ok = false;
  Ok = exec() == QDialog::Accepted;
  if (!Ok) return false;

  const TColor color = color_->currentData().toInt();
  // No entry selected (a style outside the list) gives the style back as it came.
  const int style = style_->currentIndex() >= 0 ? style_->currentIndex() : frameStyle;
  const int size = width_->value();
  bool flags[4];
  for (int i = 0; i < 4; ++i) flags[i] = sides_[i]->isChecked();
  if (color == frameColor && style == frameStyle && size == frameSize && flags[0] == drawLeft &&
      flags[1] == drawRight && flags[2] == drawTop && flags[3] == drawBottom) {
    return false;
  }
  frameColor = color;
  frameStyle = style;
  frameSize = size;
  for (int i = 0; i < 4; ++i) *sides[i] = flags[i];
  return true;
}

bool EditReportFrame(TColor& frameColor, int& frameStyle, int& frameSize, bool& drawLeft, bool& drawRight,
                     bool& drawTop, bool& drawBottom) {
  TReportFrameForm dialog;
  return dialog.EditReportFrame(frameColor, frameStyle, frameSize, drawLeft, drawRight, drawTop, drawBottom);
}

}  // namespace ovaro

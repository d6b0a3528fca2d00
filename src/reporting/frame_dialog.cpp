/*
 * Builds and runs the modal frame editor: a colour box filled from the installed provider, a
 * hidden pen-style list, a width spin box and four side check boxes. The provider is called once,
 * under the mutex, each time a dialog is constructed, so a provider installed later only affects
 * dialogs made after it. EditReportFrame loads the caller's values into the widgets and runs exec.
 * It writes back only when the dialog is accepted and at least one value differs. A colour that is
 * not listed is shown on row 0, the custom row, whose stored colour and swatch are rewritten each
 * time.
 */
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

#include "platform/color_pick.h"

namespace ovaro {

namespace {

// Serialises replacing g_provider and calling it; the constructor holds the lock for the whole
// provider call.
std::mutex g_providerMutex;
std::function<std::vector<TFrameColorEntry>()> g_provider;

// Item data roles on the colour box. kColorRole is Qt::UserRole, so the user data passed to
// addItem lands in it as the colour's int. kCustomRole marks the custom row.
constexpr int kColorRole = Qt::UserRole;
constexpr int kCustomRole = Qt::UserRole + 1;

// A 16×12 icon filled with the colour and outlined in black; with a one-pixel pen, drawRect(0, 0,
// 15, 11) covers exactly the pixmap's last row and column.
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
    // The provider runs with the non-recursive mutex held, so it must not call
    // SetFrameColorProvider itself.
    if (g_provider) entries = g_provider();
  }
  // First the row for a colour of one's own, picked in the colour dialog.
  color_->addItem(Swatch(clBlack), QStringLiteral("Custom"), QVariant(clBlack));
  // Only row 0 gets kCustomRole true; SelectColor skips it, so a named row with the same colour is
  // preferred over the custom row.
  color_->setItemData(0, true, kCustomRole);
  for (const TFrameColorEntry& entry : entries) color_->addItem(Swatch(entry.Color), entry.Name, QVariant(entry.Color));
  // The callback puts whatever colour is picked in the colour dialog onto the custom row through
  // ShowCustomColor.
  pick_ = new TCustomColorPick(color_, kColorRole, kCustomRole, [this](TColor chosen) { ShowCustomColor(chosen); });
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
  // setValue clamps to this range, so a caller's width of 0 comes back as 1 and counts as a
  // change.
  width_->setRange(1, 9999);
  form->addRow(QStringLiteral("Width:"), width_);

  // The left, right, top, bottom order matches the sides array in EditReportFrame and the index of
  // SideBox.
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

// Scans the named rows for an equal int colour; if two names share a colour, the first row wins.
void TReportFrameForm::SelectColor(TColor color) {
  for (int row = 0; row < color_->count(); ++row)
    if (!color_->itemData(row, kCustomRole).toBool() && color_->itemData(row, kColorRole).toInt() == color) {
      color_->setCurrentIndex(row);
      return;
    }
  // Any colour can be held: one not listed shows on the custom row.
  ShowCustomColor(color);
}

void TReportFrameForm::ShowCustomColor(TColor color) {
  // Overwrites row 0's colour and icon, so the custom row shows the last colour put on it rather
  // than its initial black.
  color_->setItemData(0, QVariant(color), kColorRole);
  color_->setItemIcon(0, Swatch(color));
  color_->setCurrentIndex(0);
  pick_->SetRestoreRow(0);
}

bool TReportFrameForm::EditReportFrame(TColor& frameColor, int& frameStyle, int& frameSize, bool& drawLeft,
                                       bool& drawRight, bool& drawTop, bool& drawBottom) {
  SelectColor(frameColor);
  // Styles 0..6 select their entry. Any other value leaves no entry selected (index -1), and the
  // read-back below then returns the original style unchanged.
  style_->setCurrentIndex(frameStyle >= 0 && frameStyle <= 6 ? frameStyle : -1);
  width_->setValue(frameSize);
  bool* sides[4] = {&drawLeft, &drawRight, &drawTop, &drawBottom};
  for (int i = 0; i < 4; ++i) sides_[i]->setChecked(*sides[i]);

  Ok = false;
  Ok = exec() == QDialog::Accepted;
  if (!Ok) return false;

  // currentData reads Qt::UserRole, which is kColorRole, from whichever row is current, including
  // the custom row.
  const TColor color = color_->currentData().toInt();
  // No entry selected (a style outside the list) gives the style back as it came.
  const int style = style_->currentIndex() >= 0 ? style_->currentIndex() : frameStyle;
  const int size = width_->value();
  bool flags[4];
  for (int i = 0; i < 4; ++i) flags[i] = sides_[i]->isChecked();
  // Pressing OK without any change still returns false, but Ok remains true to record the
  // acceptance.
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
  // The dialog is parentless and lives on the stack, so it is destroyed when this function
  // returns.
  TReportFrameForm dialog;
  return dialog.EditReportFrame(frameColor, frameStyle, frameSize, drawLeft, drawRight, drawTop, drawBottom);
}

}  // namespace ovaro

/*
 * Builds a colour drop-down from fixed tables of named colours, chosen by the style's bit flags,
 * and keeps the selected colour matched between the combo rows and Settings.Selected. Each row
 * carries its colour under kColorRole, and the custom row also carries a true flag under
 * kCustomRole. Fill lays out the rows, SetSelected finds a matching row or reuses the custom one,
 * and Selected reads the current row back. Apply must run Fill before SetSelected, because the
 * selection searches the rows Fill created. A TCustomColorPick on the combo reports picks back
 * through SetSelected and NotifyChange.
 */
#include "color_box.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "platform/ui_services.h"

namespace ovaro {

namespace {

// Item data roles: the colour value of a row, and the flag that marks the one custom row able to
// hold any colour.
constexpr int kColorRole = Qt::UserRole;
constexpr int kCustomRole = Qt::UserRole + 1;

// Listed in this order whenever cbStandardColors is set. ColorBoxName searches this table first,
// so a colour found in two tables takes its name from the earlier one.
const TColorBoxEntry kStandard[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},   {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},   {"clWhite", 0xFFFFFF},
};

const TColorBoxEntry kExtended[] = {
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// System entries hold the named colour constants themselves, so selecting one stores that
// constant.
const TColorBoxEntry kSystem[] = {
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
};

// Draws a 16x12 icon that is filled only when ToQColor gives a valid QColor and is otherwise left
// transparent, always with a black outline. The outline rect is shrunk by one pixel on the right
// and bottom so the pen stays inside the pixmap.
QPixmap Swatch(TColor color) {
  QPixmap pm(16, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QColor fill = ToQColor(color);
  if (fill.isValid()) p.fillRect(pm.rect(), fill);
  p.setPen(Qt::black);
  p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
  return pm;
}

}  // namespace

// Entries are appended in flag order. The custom entry starts out as clBlack, and SetSelected
// rewrites its row's colour when it shows an unlisted one.
std::vector<TColorBoxEntry> ColorBoxEntries(uint8_t style) {
  std::vector<TColorBoxEntry> out;
  if (style & cbCustomColor) out.push_back({"Custom", clBlack});
  auto add = [&](const auto& table) {
    for (const TColorBoxEntry& e : table) out.push_back(e);
  };
  if (style & cbStandardColors) add(kStandard);
  if (style & cbExtendedColors) add(kExtended);
  if (style & cbSystemColors) add(kSystem);
  if (style & cbIncludeNone) out.push_back({"clNone", clNone});
  if (style & cbIncludeDefault) out.push_back({"clDefault", clDefault});
  // Strips the first two characters from each name starting with "cl", so "clTeal" becomes "Teal".
  // "Custom" does not start with "cl" and is left as it is.
  if (style & cbPrettyNames)
    for (TColorBoxEntry& e : out)
      if (e.Name.startsWith("cl")) e.Name = e.Name.mid(2);
  return out;
}

// Ignores the style and pretty-name flags and always gives the stored name; a colour in none of
// the tables gives an empty string.
QString ColorBoxName(TColor color) {
  for (const TColorBoxEntry& e : kStandard)
    if (e.Color == color) return e.Name;
  for (const TColorBoxEntry& e : kExtended)
    if (e.Color == color) return e.Name;
  for (const TColorBoxEntry& e : kSystem)
    if (e.Color == color) return e.Name;
  if (color == clNone) return "clNone";
  if (color == clDefault) return "clDefault";
  return {};
}

// Builds the combo and hands it to the pick helper together with both roles. A chosen colour goes
// through SetSelected before NotifyChange, so listeners read the new colour.
TKvColorBox::TKvColorBox(TObjectType type) : TKvSettingsComponent(type, kNoLocationCodes) {
  auto* combo = new TKvControl<QComboBox>();
  combo->Component = this;
  combo->setEditable(false);
  combo_ = combo;
  SetWidget(combo);
  pick_ = new TCustomColorPick(
      combo, kColorRole, kCustomRole,
      [this](TColor chosen) {
        SetSelected(chosen);
        NotifyChange();
      },
      [this] { NotifyChange(); });
  Apply();
}

TKvColorBox::~TKvColorBox() {
  OnChange = nullptr;
  // The widget may outlive the component: its picks reach nobody any more.
  delete pick_.data();
}

// Clearing drops any custom row that SetSelected inserted, which is why Apply calls SetSelected
// after this. addItem's data argument lands in Qt::UserRole, which is kColorRole.
void TKvColorBox::Fill() {
  combo_->clear();
  for (const TColorBoxEntry& e : ColorBoxEntries(Settings.Style)) {
    combo_->addItem(QIcon(Swatch(e.Color)), e.Name, e.Color);
    // The custom row is recognised by its raw name, which pretty names never change.
    if (e.Name == "Custom") combo_->setItemData(combo_->count() - 1, true, kCustomRole);
  }
}

// Gives the first row flagged custom, or -1 when the style lists none and SetSelected has not
// inserted one.
int TKvColorBox::CustomRow() const {
  for (int r = 0; r < combo_->count(); ++r)
    if (combo_->itemData(r, kCustomRole).toBool()) return r;
  return -1;
}

TColor TKvColorBox::Selected() const {
  // With no combo or no current row, the stored colour is returned as it is.
  if (!combo_ || combo_->currentIndex() < 0) return Settings.Selected;
  return combo_->currentData(kColorRole).toInt();
}

void TKvColorBox::SetSelected(TColor color) {
  Settings.Selected = color;
  if (!combo_) return;
  // The custom row is skipped, so a colour it holds never hides a listed entry. For example,
  // selecting clBlack while the custom row also holds clBlack picks the standard row, and the
  // first listed match wins.
  for (int r = 0; r < combo_->count(); ++r)
    if (!combo_->itemData(r, kCustomRole).toBool() && combo_->itemData(r, kColorRole).toInt() == color) {
      combo_->setCurrentIndex(r);
      return;
    }
  // A colour found in no row ends up on the custom row: one is inserted at row 0 when the style
  // gave none, and it is then given the colour and swatch and made current.
  int row = CustomRow();
  if (row < 0) {
    combo_->insertItem(0, "Custom");
    combo_->setItemData(0, true, kCustomRole);
    row = 0;
  }
  combo_->setItemData(row, color, kColorRole);
  combo_->setItemIcon(row, QIcon(Swatch(color)));
  combo_->setCurrentIndex(row);
  // The pick helper is told that the custom row is now its restore row.
  if (pick_) pick_->SetRestoreRow(row);
}

void TKvColorBox::Apply() {
  if (!combo_) return;
  color_.Apply(combo_, Settings.Color, {QPalette::Base, QPalette::Button});
  // Qt refuses counts below one, so a stored zero or negative count is shown as one.
  combo_->setMaxVisibleItems(std::max(1, Settings.DropDownCount));
  font_.Apply(combo_, Settings.Font);
  Fill();
  SetSelected(Settings.Selected);
  combo_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKvColorBox::Refresh() {
  if (!combo_) return;
  Settings.Color = color_.Read(combo_);
  // The count is written back only when it differs from what Apply set, so a stored zero or
  // negative count survives the round trip.
  if (combo_->maxVisibleItems() != std::max(1, Settings.DropDownCount))
    Settings.DropDownCount = combo_->maxVisibleItems();
  Settings.Font = font_.Read(combo_);
  Settings.Selected = Selected();
  // Any focus policy other than ClickFocus or NoFocus reads back as a tab stop.
  Settings.TabStop = combo_->focusPolicy() != Qt::ClickFocus && combo_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

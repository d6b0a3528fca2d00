#include "color.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <array>

namespace ovaro {

namespace {

constexpr TPaletteSlot Slot(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
  TPaletteSlot s;
  s.group = group;
  s.role = role;
  return s;
}

// Indexed by the low byte of a system colour. Where the desktop has no matching role the
// nearest look wins (scroll bar track ~ midlight, captions ~ selection colours).
constexpr std::array<TPaletteSlot, 31> kSystemSlots = {
    Slot(QPalette::Midlight),                               // 0 scroll bar
    Slot(QPalette::Dark),                                   // 1 desktop background
    Slot(QPalette::Highlight),                              // 2 active caption
    Slot(QPalette::Highlight, QPalette::Disabled),          // 3 inactive caption
    Slot(QPalette::Window),                                 // 4 menu
    Slot(QPalette::Base),                                   // 5 window
    Slot(QPalette::Shadow),                                 // 6 window frame
    Slot(QPalette::WindowText),                             // 7 menu text
    Slot(QPalette::Text),                                   // 8 window text
    Slot(QPalette::HighlightedText),                        // 9 caption text
    Slot(QPalette::Mid),                                    // 10 active border
    Slot(QPalette::Midlight),                               // 11 inactive border
    Slot(QPalette::Dark),                                   // 12 application work space
    Slot(QPalette::Highlight),                              // 13 highlight
    Slot(QPalette::HighlightedText),                        // 14 highlight text
    Slot(QPalette::Button),                                 // 15 button face
    Slot(QPalette::Dark),                                   // 16 button shadow
    Slot(QPalette::Text, QPalette::Disabled),               // 17 grey text
    Slot(QPalette::ButtonText),                             // 18 button text
    Slot(QPalette::HighlightedText, QPalette::Disabled),    // 19 inactive caption text
    Slot(QPalette::Light),                                  // 20 button highlight
    Slot(QPalette::Shadow),                                 // 21 3-D dark shadow
    Slot(QPalette::Midlight),                               // 22 3-D light
    Slot(QPalette::ToolTipText),                            // 23 info text
    Slot(QPalette::ToolTipBase),                            // 24 info background
    Slot(QPalette::Window),                                 // 25 unused
    Slot(QPalette::Link),                                   // 26 hot light
    Slot(QPalette::Highlight),                              // 27 gradient active caption
    Slot(QPalette::Highlight, QPalette::Disabled),          // 28 gradient inactive caption
    Slot(QPalette::Highlight),                              // 29 menu highlight
    Slot(QPalette::Window),                                 // 30 menu bar
};

// The Fusion style's light colours, built without any widget or application object so
// that web sessions can resolve system colours on their own threads.
QPalette MakeDefaultPalette() {
  const QColor window(239, 239, 239);
  const QColor light(255, 255, 255);
  const QColor mid(184, 184, 184);
  const QColor midlight(202, 202, 202);
  const QColor dark(159, 159, 159);
  const QColor shadow(118, 118, 118);
  const QColor text(Qt::black);
  const QColor base(Qt::white);
  QPalette p(text, window, light, dark, mid, text, base);
  p.setColor(QPalette::All, QPalette::Button, window);
  p.setColor(QPalette::All, QPalette::ButtonText, text);
  p.setColor(QPalette::All, QPalette::Midlight, midlight);
  p.setColor(QPalette::All, QPalette::Shadow, shadow);
  p.setColor(QPalette::All, QPalette::AlternateBase, QColor(247, 247, 247));
  p.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::All, QPalette::ToolTipBase, QColor(255, 255, 220));
  p.setColor(QPalette::All, QPalette::ToolTipText, Qt::black);
  p.setColor(QPalette::All, QPalette::Link, QColor(0, 0, 255));
  p.setColor(QPalette::All, QPalette::LinkVisited, QColor(255, 0, 255));
  p.setColor(QPalette::Active, QPalette::Highlight, QColor(48, 140, 198));
  p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(48, 140, 198));
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
  const QColor disabledText(190, 190, 190);
  p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
  p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Base, window);
  return p;
}

// The application palette belongs to the GUI thread; every other thread (and a process
// without a GUI application) uses the fixed default.
QPalette CurrentPalette() {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app && QThread::currentThread() == app->thread()) return QGuiApplication::palette();
  return DefaultColorPalette();
}

}  // namespace

const QPalette& DefaultColorPalette() {
  static const QPalette palette = MakeDefaultPalette();
  return palette;
}

TPaletteSlot SystemColorSlot(TColor c) {
  const size_t index = uint32_t(c) & 0xFF;
  return index < kSystemSlots.size() ? kSystemSlots[index] : TPaletteSlot{};
}

QColor ToQColor(TColor c) { return ToQColor(c, CurrentPalette()); }

QColor ToQColor(TColor c, const QPalette& palette) {
  if (c == clNone) return QColor();
  if (c == clDefault) return palette.color(QPalette::Active, QPalette::Window);
  if (IsSystemColor(c)) {
    const TPaletteSlot slot = SystemColorSlot(c);
    return palette.color(slot.group, slot.role);
  }
  // The high byte of a plain colour carries no colour information.
  const uint32_t v = uint32_t(c);
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c) {
  if (!c.isValid()) return clNone;
  const QRgb rgb = c.rgb();
  return TColor(uint32_t(qRed(rgb)) | (uint32_t(qGreen(rgb)) << 8) | (uint32_t(qBlue(rgb)) << 16));
}

QString ToCssColor(TColor c) { return ToCssColor(c, DefaultColorPalette()); }

QString ToCssColor(TColor c, const QPalette& palette) {
  if (c == clNone) return QStringLiteral("transparent");
  return ToQColor(c, palette).name(QColor::HexRgb);
}

}  // namespace ovaro

/*
 * Builds the navigator's bar of tool buttons, one per TNavigateBtn in enum order, and connects it
 * to a data source. SetDataSource subscribes to the source's data, state, active and record
 * signals, and each of them reruns UpdateButtons, which enables buttons from the data set's state.
 * A click runs BtnClick, which performs the matching data-set command, reports any error in a box
 * and updates the buttons again. Apply shows or hides buttons and sets their hints from the
 * settings. Refresh writes the visible buttons and the tab stop back into the settings.
 */
#include "db_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "data/data_errors.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

// Side length in pixels of the square pixmap that each glyph is drawn on.
constexpr int kGlyph = 16;

// The button pictures, drawn rather than loaded so that they follow the text colour.
QIcon ButtonIcon(TNavigateBtn button, const QColor& color) {
  QPixmap pm(kGlyph, kGlyph);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(color);
  // left draws a triangle with its tip at x and its base at x + 6; right mirrors it.
  const auto left = [&](qreal x) { p.drawPolygon(QPolygonF({{x + 6, 3}, {x + 6, 13}, {x, 8}})); };
  const auto right = [&](qreal x) { p.drawPolygon(QPolygonF({{x, 3}, {x, 13}, {x + 6, 8}})); };
  switch (button) {
    // First and Last add a bar on the outer side of the arrow.
    case nbFirst: p.drawLine(QPointF(4, 3), QPointF(4, 13)); left(6); break;
    case nbPrior: left(5); break;
    case nbNext: right(5); break;
    case nbLast: right(4); p.drawLine(QPointF(12, 3), QPointF(12, 13)); break;
    case nbInsert: p.drawLine(QPointF(8, 3), QPointF(8, 13)); p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case nbDelete: p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case nbEdit: p.drawPolygon(QPolygonF({{3, 11}, {13, 11}, {8, 5}})); break;
    // The check mark is an open line, so the fill is turned off.
    case nbPost: p.setBrush(Qt::NoBrush); p.drawPolyline(QPolygonF({{3, 8}, {7, 12}, {13, 4}})); break;
    case nbCancel: p.drawLine(QPointF(4, 4), QPointF(12, 12)); p.drawLine(QPointF(12, 4), QPointF(4, 12)); break;
    case nbRefresh: {
      p.setBrush(Qt::NoBrush);
      // Qt takes arc angles in sixteenths of a degree, so this draws 290 degrees starting at 60
      // and leaves a gap where the arrowhead goes.
      p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 290 * 16);
      p.setBrush(color);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({{9, 1}, {14, 4}, {9, 7}}));
      break;
    }
  }
  // The painter must be ended before the pixmap is used for the icon.
  p.end();
  return QIcon(pm);
}

}  // namespace

QString TKvDBNavigator::DefaultHint(TNavigateBtn button) {
  static const char* const kHints[kNavigateButtonCount] = {
      "First record", "Prior record", "Next record", "Last record", "Insert record",
      "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
  // The button value indexes the table directly, so it must lie within kNavigateButtonCount.
  return QString::fromLatin1(kHints[button]);
}

TKvDBNavigator::TKvDBNavigator(TObjectType type) : TKvSettingsComponent(type, kDBNavigatorCodes) {
  auto* bar = new QWidget();
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The glyph colour is taken once, at construction, from the bar's palette.
  const QColor glyph = bar->palette().color(QPalette::ButtonText);
  for (int i = 0; i < kNavigateButtonCount; ++i) {
    const auto b = static_cast<TNavigateBtn>(i);
    auto* button = new QToolButton(bar);
    button->setIcon(ButtonIcon(b, glyph));
    // Expanding buttons share the bar's width equally.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setAutoRaise(false);
    // A click on a button does not move focus away from the control that has it.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    // Each lambda captures its own button kind. The bar is the connection's context, so the
    // connection ends with the bar.
    QObject::connect(button, &QToolButton::clicked, bar, [this, b] { BtnClick(b); });
    buttons_[i] = button;
  }
  bar_ = bar;
  SetWidget(bar);
  // Apply ends with UpdateButtons, so with no data source yet every button starts disabled.
  Apply();
}

TKvDBNavigator::~TKvDBNavigator() {
  // These connections use the bar as context, not the navigator, so they are cut here explicitly.
  for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

void TKvDBNavigator::SetDataSource(TDataSource* source) {
  for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
  connections_.clear();
  source_ = source;
  if (source && bar_) {
    const auto update = [this] { UpdateButtons(); };
    // Every signal leads to the same full recomputation of the buttons.
    connections_.push_back(QObject::connect(source, &TDataSource::dataChanged, bar_, update));
    connections_.push_back(QObject::connect(source, &TDataSource::stateChanged, bar_, update));
    connections_.push_back(QObject::connect(source, &TDataSource::activeChanged, bar_, update));
    connections_.push_back(QObject::connect(source, &TDataSource::recordChanged, bar_, update));
  }
  // A null source disables every button.
  UpdateButtons();
}

void TKvDBNavigator::UpdateButtons() {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  const bool active = ds && ds->Active();
  const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
  const bool canModify = active && ds->CanModify();
  const bool up = active && !ds->Bof();
  const bool down = active && !ds->Eof();
  // Example: a modifiable, open data set in browse state on its first record. First and Prior are
  // off; Next, Last, Insert, Delete, Edit and Refresh are on; Post and Cancel are off. Delete also
  // goes off when both Bof and Eof hold.
  const bool enabled[kNavigateButtonCount] = {
      up, up, down, down,
      canModify,
      canModify && !(ds->Bof() && ds->Eof()),
      canModify && !editing,
      canModify && editing,
      canModify && editing,
      active,
  };
  for (int i = 0; i < kNavigateButtonCount; ++i)
    if (buttons_[i]) buttons_[i]->setEnabled(enabled[i]);
}

bool TKvDBNavigator::BtnClick(TNavigateBtn button) {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  if (!ds || !ds->Active()) return false;
  // Declining the confirmation counts as nothing done and returns false.
  if (button == nbDelete && Settings.ConfirmDelete &&
      ShowMessage(QStringLiteral("Delete record?"), QStringLiteral("Confirm"), TMsgIcon::Question, mbOk | mbCancel) !=
          mbOk)
    return false;
  try {
    switch (button) {
      case nbFirst: ds->First(); break;
      case nbPrior: ds->Prior(); break;
      case nbNext: ds->Next(); break;
      case nbLast: ds->Last(); break;
      case nbInsert: ds->Insert(); break;
      case nbDelete: ds->Delete(); break;
      case nbEdit: ds->Edit(); break;
      case nbPost: ds->Post(); break;
      case nbCancel: ds->Cancel(); break;
      case nbRefresh: ds->Refresh(); break;
    }
    // The buttons are updated straight after the command, in addition to any signals the source
    // emits.
    UpdateButtons();
    return true;
  } catch (const EDatabaseError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error"), TMsgIcon::Error, mbOk);
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()), QStringLiteral("Error"), TMsgIcon::Error, mbOk);
  }
  UpdateButtons();
  return false;
}

void TKvDBNavigator::Apply() {
  if (!bar_) return;
  for (int i = 0; i < kNavigateButtonCount; ++i) {
    QToolButton* b = buttons_[i];
    if (!b) continue;
    const auto nb = static_cast<TNavigateBtn>(i);
    b->setHidden(!Settings.Shows(nb));
    // Hints are indexed by button position. A missing or empty entry falls back to DefaultHint.
    const QString hint = Settings.Hints.value(i);
    b->setToolTip(hint.isEmpty() ? DefaultHint(nb) : hint);
  }
  bar_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::NoFocus);
  UpdateButtons();
}

void TKvDBNavigator::Refresh() {
  if (!bar_) return;
  uint16_t visible = 0;
  for (int i = 0; i < kNavigateButtonCount; ++i)
    if (buttons_[i] && !buttons_[i]->isHidden()) visible |= NavigateButtonBit(static_cast<TNavigateBtn>(i));
  // Bits past the ten buttons are kept as they were read.
  Settings.VisibleButtons = static_cast<uint16_t>((Settings.VisibleButtons & ~kAllNavigateButtons) | visible);
  Settings.TabStop = bar_->focusPolicy() != Qt::NoFocus;
}

}  // namespace ovaro

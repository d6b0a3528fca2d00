/*
 * Builds the designer's object palette: a row of exclusive, checkable tool actions (a selection
 * tool plus one per palette entry) in a scroll area without scroll bars, with an arrow button on
 * each side that scrolls it by one button width per step. Triggering any tool emits ToolChanged
 * with the action's data, which is -1 for the selection tool and the object kind for the others.
 * DoPalette picks the visible tools for an application type. UpdateScrollButtons runs after every
 * change of offset, size or content, so each arrow is enabled only while it can still scroll.
 */
#include "palette_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "designer_icons.h"
#include "designer_kinds.h"

namespace ovaro {

namespace {

QToolButton* MakeScrollButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setArrowType(arrow);
  b->setAutoRaise(true);
  b->setFixedWidth(kPaletteScrollButtonWidth);
  // Auto-repeat makes a held arrow scroll repeatedly, one click per repeat.
  b->setAutoRepeat(true);
  return b;
}

}  // namespace

TPaletteBar::TPaletteBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PaletteBar"));
  strip_ = new QToolBar(this);
  strip_->setObjectName(QStringLiteral("ToolBar2"));
  strip_->setIconSize(QSize(24, 24));
  strip_->setMovable(false);
  strip_->setFloatable(false);
  strip_->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
  group_ = new QActionGroup(this);
  group_->setExclusive(true);

  select_ = strip_->addAction(DesignerIcon(QStringLiteral("select")), QString());
  select_->setObjectName(QStringLiteral("SelectTool"));
  select_->setCheckable(true);
  // -1 marks the selection tool; PressedKind also returns -1 when nothing is checked.
  select_->setData(-1);
  group_->addAction(select_);
  // Indexed by kind; kinds without a palette entry stay nullptr, which KindAction and DoPalette
  // both check for.
  kinds_.assign(kObjectTypeCount, nullptr);
  for (const TPaletteEntry& entry : PaletteEntries()) {
    QAction* a = strip_->addAction(KindIcon(entry.Kind), QString::fromLatin1(entry.Hint));
    a->setObjectName(QStringLiteral("Palette_") + KindIconName(entry.Kind));
    a->setToolTip(QString::fromLatin1(entry.Hint));
    a->setCheckable(true);
    a->setData(int(entry.Kind));
    group_->addAction(a);
    kinds_[entry.Kind] = a;
  }
  // Every button gets the same fixed width, which ScrollBy's step of kToolButtonWidth relies on.
  for (QAction* a : strip_->actions())
    if (QWidget* w = strip_->widgetForAction(a)) w->setFixedSize(kToolButtonWidth, kToolButtonHeight);
  select_->setChecked(true);
  connect(group_, &QActionGroup::triggered, this, [this](QAction* a) { emit ToolChanged(a->data().toInt()); });

  view_ = new QScrollArea(this);
  view_->setObjectName(QStringLiteral("PaletteScroller"));
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The strip keeps its natural width, so it can be wider than the view and be scrolled.
  view_->setWidgetResizable(false);
  view_->setWidget(strip_);
  view_->setFixedHeight(kToolButtonHeight + 2);
  strip_->adjustSize();

  left_ = MakeScrollButton(this, Qt::LeftArrow, "PaletteLeft");
  right_ = MakeScrollButton(this, Qt::RightArrow, "PaletteRight");
  connect(left_, &QToolButton::clicked, this, [this] { ScrollBy(-1); });
  connect(right_, &QToolButton::clicked, this, [this] { ScrollBy(1); });

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(left_);
  row->addWidget(view_, 1);
  row->addWidget(right_);
  setMinimumWidth(2 * kPaletteScrollButtonWidth + kToolButtonWidth);
  UpdateScrollButtons();
}

QAction* TPaletteBar::KindAction(int kind) const {
  // An invalid kind gives nullptr instead of indexing past the vector.
  return IsValidObjectType(kind) ? kinds_[static_cast<size_t>(kind)] : nullptr;
}

void TPaletteBar::DoPalette(TApplicationType type) {
  view_->horizontalScrollBar()->setValue(0);
  // A web stand-alone project shows only the entries flagged OnWebPalette; every other type shows
  // them all.
  const bool web = type == atWebStandAlone;
  for (const TPaletteEntry& entry : PaletteEntries())
    if (QAction* a = kinds_[entry.Kind]) a->setVisible(!web || entry.OnWebPalette);
  // A hidden button cannot stay pressed.
  if (QAction* pressed = group_->checkedAction(); pressed && !pressed->isVisible()) PressSelectionTool();
  strip_->adjustSize();
  UpdateScrollButtons();
}

int TPaletteBar::PressedKind() const {
  const QAction* pressed = group_->checkedAction();
  return pressed ? pressed->data().toInt() : -1;
}

void TPaletteBar::PressSelectionTool() { select_->setChecked(true); }

int TPaletteBar::ScrollOffset() const { return view_->horizontalScrollBar()->value(); }

void TPaletteBar::ScrollBy(int steps) {
  QScrollBar* bar = view_->horizontalScrollBar();
  // The scroll bar clamps the value to its range: stepping -1 at offset 0 stays at 0, and the left
  // arrow stays disabled.
  bar->setValue(bar->value() + steps * kToolButtonWidth);
  UpdateScrollButtons();
}

void TPaletteBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateScrollButtons();
}

void TPaletteBar::UpdateScrollButtons() {
  const QScrollBar* bar = view_->horizontalScrollBar();
  left_->setEnabled(bar->value() > bar->minimum());
  right_->setEnabled(bar->value() < bar->maximum());
}

}  // namespace ovaro

#pragma once
// Pieces the input kinds share: clicks of text widgets, the stored edit settings read
// back from a live line edit, typed text forced to one case, and the guard that keeps
// a load from reporting changes.

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QValidator>
#include <type_traits>

#include "components/containers/container_widgets.h"
#include "kinds/inputs/text_input_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

// A text widget W whose left clicks and double clicks are ClickTarget's. Unlike
// TClickArea the widget keeps its own handling (placing the caret, selecting a word),
// and the component hears of it afterwards.
template <class W>
class TInputClicks : public W {
 public:
  using W::W;
  TKvWidgetComponent* ClickTarget = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    W::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) pressed_ = true;
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    W::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const bool click = pressed_ && HitArea().contains(e->position().toPoint());
    pressed_ = false;
    // Last: the click's actions may close the window and free this widget.
    if (click && ClickTarget) ClickTarget->NotifyClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    W::mouseDoubleClickEvent(e);
    // The release after a double click is no second click.
    pressed_ = false;
    if (e->button() == Qt::LeftButton && ClickTarget) ClickTarget->NotifyDblClick();
  }

 private:
  // Where the event positions are relative to: a scroll area's viewport, else the widget.
  QRect HitArea() const {
    if constexpr (std::is_base_of_v<QAbstractScrollArea, W>) return this->viewport()->rect();
    else return this->rect();
  }

  bool pressed_ = false;
};

// Typed text in one case. Text set by a load or an action is kept as given until the
// user types into it.
class TCharCaseValidator : public QValidator {
 public:
  explicit TCharCaseValidator(TEditCharCase charCase, QObject* parent = nullptr)
      : QValidator(parent), case_(charCase) {}
  State validate(QString& input, int& pos) const override;

 private:
  TEditCharCase case_;
};

// The stored border style while the widget's frame still shows it, else the style the
// frame now shows.
uint8_t LiveBorderStyle(bool framed, uint8_t stored);

// The edit settings shared by the single-line kinds, applied to a line edit (inside
// `outer`, the component's widget: the spin box, or the line edit itself) and read back
// from it: a value still as applied reads as stored, a changed one as now shown. The
// password character and the case have no Qt property of their own and are carried.
class TLiveEditBox {
 public:
  void Apply(QLineEdit* edit, QWidget* outer, const TEditBoxSettings& s);
  TEditBoxSettings Read(const QLineEdit* edit, const QWidget* outer) const;

 private:
  TEditBoxSettings stored_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  int shownMaxLength_ = 0;
  QLineEdit::EchoMode shownEcho_ = QLineEdit::Normal;
  QPointer<TCharCaseValidator> caseValidator_;
};

// Set while a component applies a loaded payload: changes it makes are not the user's.
class TApplying {
 public:
  explicit TApplying(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~TApplying() { flag_ = was_; }
  TApplying(const TApplying&) = delete;
  TApplying& operator=(const TApplying&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace ovaro

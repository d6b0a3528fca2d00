#pragma once
// The widget side of the component protocol: a component owns its settings struct and
// drives one Qt widget from it. The record owns the component; the widget belongs to its
// parent widget and is only held here through a QPointer, so whichever goes first the
// other never frees it twice.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "kinds/core/payload.h"
#include "model/component.h"

class QPainter;
class QImage;
class QEnterEvent;

namespace ovaro {

class TKvWidgetComponent : public TKvComponent {
 public:
  explicit TKvWidgetComponent(TObjectType type);
  ~TKvWidgetComponent() override;

  TObjectType Kind() const { return type_; }
  QWidget* Widget() const { return widget_.data(); }
  // Where child components are placed (a panel's client area, a sheet's page ...).
  virtual QWidget* ChildContainer() const { return Widget(); }

  bool LiveBounds(TLiveBounds& out) const override;
  // The alignment the creator applied from the record (Qt widgets have none of their own).
  TAlign Alignment = alNone;

  // Mouse notifications, fired after the control's own handling. Only the kinds that
  // carry them fire them (HasMouseEnter/HasMouseLeave).
  std::function<void(TKvWidgetComponent*)> OnMouseEnter;
  std::function<void(TKvWidgetComponent*)> OnMouseLeave;
  static bool HasMouseEnter(int type);
  static bool HasMouseLeave(int type);
  void NotifyMouseEnter();
  void NotifyMouseLeave();

  // User events the runtime form routes to actions. Component classes call the Notify
  // functions from their widgets' signals; the creator fills the hooks after the payload
  // has been read, so loading never runs actions.
  std::function<void(TKvWidgetComponent*)> OnClick;
  std::function<void(TKvWidgetComponent*)> OnDblClick;
  std::function<void(TKvWidgetComponent*)> OnChange;
  void NotifyClick() { if (OnClick) OnClick(this); }
  void NotifyDblClick() { if (OnDblClick) OnDblClick(this); }
  void NotifyChange() { if (OnChange) OnChange(this); }

  // Puts a child component's widget into this one (a tab notebook takes sheets as pages;
  // everything else parents the widget to ChildContainer()).
  virtual void AdoptChild(TKvWidgetComponent& child);

  // The component whose widget this is (set by SetWidget), or nullptr for any other widget.
  static TKvWidgetComponent* FromWidget(const QObject* widget);

  // The first content of an object the designer has just added, given its new name: a
  // caption or text, a single memo line, a chart title, today's date... Kinds without
  // any keep the default, which does nothing.
  virtual void SetDesignContent(const QString& /*name*/) {}
  // A stock picture from the shared hidden form: non-visual kinds (timers, queries,
  // tables) show it on the design surface; a new image button takes it as its glyph.
  virtual void SetStockPicture(const QImage& /*picture*/) {}

  // For changes of one stored value at run time (actions setting a property by name):
  // bring the stored settings up to date with the live widget, change them, then show
  // them again. Kinds without stored settings do nothing.
  virtual void RefreshSettings() {}
  virtual void ApplySettings() {}

 protected:
  // Takes the widget and applies the construction defaults every kind shares: a minimum
  // size of 1 x 1, hints shown, the kind's default size.
  void SetWidget(QWidget* widget);

 private:
  TObjectType type_;
  QPointer<QWidget> widget_;
};

// A widget class W whose enter and leave events also notify its component.
template <class W>
class TKvControl : public W {
 public:
  using W::W;
  TKvWidgetComponent* Component = nullptr;

 protected:
  void enterEvent(QEnterEvent* e) override {
    W::enterEvent(e);
    if (Component) Component->NotifyMouseEnter();
  }
  void leaveEvent(QEvent* e) override {
    W::leaveEvent(e);
    if (Component) Component->NotifyMouseLeave();
  }
};

// A component whose stored settings live in a widget-free struct S with
//   bool Write(TStream&) const;  bool Read(TStream&);
// The struct is refilled from the live widget before every save (Refresh) and applied
// to the widget after a load (Apply), including after a load that failed part way, so
// the fields read before the failure stay applied.
template <class S>
class TKvSettingsComponent : public TKvWidgetComponent {
 public:
  TKvSettingsComponent(TObjectType type, TPayloadCodes codes) : TKvWidgetComponent(type), codes_(codes) {}

  S Settings;

  bool SaveToStream(TStream* stream) override {
    if (!stream) return false;
    Refresh();
    return WritePayload(stream, codes_.Save, [this](TStream& s) { return Settings.Write(s); });
  }

  bool LoadFromStream(TStream* stream) override {
    if (!stream) return false;
    bool reached = false;
    const bool ok = ReadPayload(stream, codes_.Load, [&](TStream& s) {
      reached = true;
      return Settings.Read(s);
    });
    if (reached) Apply();
    return ok;
  }

  const TPayloadCodes& Codes() const { return codes_; }

  void RefreshSettings() override { Refresh(); }
  void ApplySettings() override { Apply(); }

 protected:
  // Settings -> widget.
  virtual void Apply() = 0;
  // Widget -> settings.
  virtual void Refresh() = 0;

 private:
  TPayloadCodes codes_;
};

// True on the designer's editing surface (designer mode, no preview running): the kinds
// that would otherwise be invisible draw a dotted grey outline there.
bool DesignOutlineVisible();
void PaintDesignOutline(QPainter& painter, const QRect& clientRect);

}  // namespace ovaro

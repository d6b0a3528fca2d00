#pragma once
// The page controls' common part. A page control is the component of one object record
// on a web page: it reads exactly the payload the desktop component of its kind writes
// (through the same settings struct, with the same version check and load code), keeps
// the record's common values (hint, cursor, enabled, visible, alignment, bounds) and
// renders itself as HTML: one element with the id "c<Tag>", placed at its bounds, that
// a page patches as a whole when the control changes.
//
// Controls live on their session's thread and are used from it only.

#include <QByteArray>
#include <QString>
#include <memory>

#include "kinds/core/payload.h"
#include "model/component.h"
#include "web/page/html_builder.h"

namespace ovaro {

class TWebForm;
class TDataSource;
class TWebDataSetControl;

enum TWebCursor : uint8_t { crAuto, crDefault, crMove, crPointer, crHelp, crWait, crText, crCrossHair };

// The web cursor of a stored platform cursor number: -22 size all, -21 hand point,
// -20 help, -11 hourglass, -4 I-beam, -3 cross, -2 arrow; any other number: automatic.
TWebCursor WebCursorOf(int storedCursor);
// The CSS cursor keyword; empty for the automatic cursor (nothing set).
QString CssCursor(TWebCursor cursor);

// A value the browser sent for a control's own value (typed text, a check mark, a
// selection): what the page hands the control.
struct TBrowserValue {
  QString Event;  // "change" for a value, "click" for a click
  QString Value;
};

class TWebControl : public TKvComponent {
 public:
  TWebControl(TObjectType type, TPayloadCodes codes) : type_(type), codes_(codes) {}

  TObjectType Type() const { return type_; }
  TPayloadCodes Codes() const { return codes_; }

  // Pages are never stored.
  bool SaveToStream(TStream*) override { return false; }
  // Version, then the kind's fields through its settings struct; failures are reported
  // with the kind's load code.
  bool LoadFromStream(TStream* stream) override;

  // Set by the page before the payload is read.
  TWebForm* Page = nullptr;
  int Tag = -1;           // the record's index in the page's list
  QString FriendlyName;   // the record's object name

  // The record's common values, as the page applies them after the payload.
  QString Hint;
  TWebCursor Cursor = crAuto;
  bool Enabled = true;
  bool Visible = true;
  TAlign Align = alNone;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  void ApplyCommon(const TKvObject& record);
  // The page connected the control's click (or, for lists, change) to the object's
  // click actions.
  bool ClickWired = false;

  // "c<Tag>".
  QString ElementId() const { return QStringLiteral("c%1").arg(Tag); }
  // Non-visual controls (the data sets) are never on the page.
  virtual bool Rendered() const { return true; }
  // The control's element: invisible controls send nothing of their content, only an
  // empty hidden placeholder the page can patch later.
  QString Render() const;

  // The browser changed the control's value or clicked it; false when the value is not
  // one the control takes (it then stays as it was). Called only for visible, enabled
  // controls.
  virtual bool TakeBrowserValue(const TBrowserValue& value);
  // Bytes served for the control (its picture as PNG), and their content type; empty
  // when it has none.
  virtual QByteArray Resource(QByteArray* contentType) const;

  // Data-aware controls take the page's data source of their data set name (nullptr
  // when the page has no such table or query); lookups also their list source.
  virtual void BindDataSource(TDataSource* /*source*/) {}
  virtual void BindListSource(TDataSource* /*source*/) {}
  virtual QString DataSetName() const { return {}; }
  virtual QString ListDataSetName() const { return {}; }
  // The page's binding pass is over (a chart fills its series now).
  virtual void DataBound() {}

  // The value text a query parameter naming this control takes; false for a kind that
  // gives none.
  virtual bool ParamValue(QString* /*value*/) const { return false; }
  // The table or query behind the control; nullptr for every other kind.
  virtual TWebDataSetControl* AsDataSet() { return nullptr; }

 protected:
  // Reads the fields after the version and applies them to the control.
  virtual bool ReadFields(TStream& s) = 0;
  // The element's class (besides "kv") and content; style gets the control's own
  // declarations (colours, fonts) after the placement.
  virtual const char* CssClass() const = 0;
  virtual void Style(TCssStyle& /*style*/) const {}
  virtual void RenderContent(THtmlBuilder& out) const = 0;
  // An extra attribute set on the element itself (the page's script reads data-*).
  virtual void ElementAttributes(THtmlBuilder& /*out*/) const {}

 private:
  TObjectType type_;
  TPayloadCodes codes_;
};

// A control whose stored part is the settings struct S of its kind, the same struct the
// desktop component reads. Applied() runs after every successful read.
template <class S>
class TWebSettingsControl : public TWebControl {
 public:
  using TWebControl::TWebControl;
  S Settings;

 protected:
  bool ReadFields(TStream& s) override {
    if (!Settings.Read(s)) return false;
    Applied();
    return true;
  }
  virtual void Applied() {}
};

}  // namespace ovaro

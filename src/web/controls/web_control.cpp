/*
 * Maps stored cursor numbers to CSS cursors, reads a control's payload and renders each control as
 * one positioned div. Render builds the element from the common values ApplyCommon copied from the
 * record and the placement for its alignment. It then calls the kind's own Style,
 * ElementAttributes and RenderContent hooks in that order, so a kind's style declarations come
 * after the placement ones.
 */
#include "web/controls/web_control.h"

namespace ovaro {

TWebCursor WebCursorOf(int storedCursor) {
  // Only the seven listed numbers map to a cursor; any other number, such as -5, becomes crAuto.
  switch (storedCursor) {
    case -22: return crMove;
    case -21: return crPointer;
    case -20: return crHelp;
    case -11: return crWait;
    case -4: return crText;
    case -3: return crCrossHair;
    case -2: return crDefault;
    default: return crAuto;
  }
}

QString CssCursor(TWebCursor cursor) {
  switch (cursor) {
    case crDefault: return QStringLiteral("default");
    case crMove: return QStringLiteral("move");
    case crPointer: return QStringLiteral("pointer");
    case crHelp: return QStringLiteral("help");
    case crWait: return QStringLiteral("wait");
    case crText: return QStringLiteral("text");
    case crCrossHair: return QStringLiteral("crosshair");
    case crAuto: break;
  }
  // crAuto falls through to an empty keyword, which Render reads as no cursor declaration.
  return {};
}

bool TWebControl::LoadFromStream(TStream* stream) {
  // ReadPayload does the version check and reports failures with the kind's load code, and the
  // kind's ReadFields reads the fields; the record's common values are applied separately through
  // ApplyCommon.
  return ReadPayload(stream, codes_.Load, [this](TStream& s) { return ReadFields(s); });
}

void TWebControl::ApplyCommon(const TKvObject& record) {
  Hint = record.Hint;
  Cursor = WebCursorOf(record.Cursor);
  Enabled = record.Enable;
  Visible = record.Visible;
  Align = record.Align;
  Left = record.Left;
  Top = record.Top;
  Width = record.Width;
  Height = record.Height;
}

namespace {

// Where an element stands: aligned controls hold on to the page's edges, the others sit
// at their bounds.
void Place(TCssStyle& style, TAlign align, int left, int top, int width, int height) {
  // An aligned control ignores its stored position on the stretched axes: alTop keeps only Height
  // and pins left, right and top to 0, while alClient drops all four bounds.
  switch (align) {
    case alTop: style.Px("left", 0).Px("right", 0).Px("top", 0).Px("height", height); break;
    case alBottom: style.Px("left", 0).Px("right", 0).Px("bottom", 0).Px("height", height); break;
    case alLeft: style.Px("left", 0).Px("top", 0).Px("bottom", 0).Px("width", width); break;
    case alRight: style.Px("right", 0).Px("top", 0).Px("bottom", 0).Px("width", width); break;
    case alClient: style.Px("left", 0).Px("top", 0).Px("right", 0).Px("bottom", 0); break;
    default: style.Px("left", left).Px("top", top).Px("width", width).Px("height", height); break;
  }
}

}  // namespace

QString TWebControl::Render() const {
  THtmlBuilder out;
  out.Open("div").Attr("id", ElementId());
  // A hidden control still emits its div with the same id, so a later patch can replace it; it
  // carries only the plain kv class and no content.
  if (!Visible) {
    out.Attr("class", QStringLiteral("kv")).Flag("hidden").Body().Close("div");
    return out.Take();
  }
  out.Attr("class", QStringLiteral("kv ") + QLatin1String(CssClass()));
  TCssStyle style;
  Place(style, Align, Left, Top, Width, Height);
  const QString cursor = CssCursor(Cursor);
  if (!cursor.isEmpty()) style.Set("cursor", cursor);
  // The kind's declarations are added after placement and cursor, so they are written later in the
  // style text.
  Style(style);
  out.Attr("style", style.Text());
  if (!Hint.isEmpty()) out.Attr("title", Hint);
  if (!Enabled) out.Attr("data-disabled", QStringLiteral("1"));
  if (ClickWired) out.Attr("data-click", QStringLiteral("1"));
  ElementAttributes(out);
  out.Body();
  RenderContent(out);
  out.Close("div");
  return out.Take();
}

bool TWebControl::TakeBrowserValue(const TBrowserValue&) { return false; }

QByteArray TWebControl::Resource(QByteArray*) const { return {}; }

}  // namespace ovaro

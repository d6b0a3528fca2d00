/*
 * Keeps a colour or font set on a widget so it can be read back as stored, as long as the widget
 * still shows what Apply put there. Apply records the palette colour or font right after setting
 * it, and Read compares the widget's current state against that record.
 */
#include "container_widgets.h"

namespace ovaro {

namespace {

// Only family, point size and the four style flags count, so other font changes still read back as
// the stored font.
bool SameFace(const QFont& a, const QFont& b) {
  return a.family() == b.family() && a.pointSize() == b.pointSize() && a.bold() == b.bold() &&
         a.italic() == b.italic() && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

}  // namespace

void TLiveColor::Apply(QWidget* w, TColor c, std::initializer_list<QPalette::ColorRole> roles) {
  stored_ = c;
  // With no widget or no roles only the value is kept, and Read keeps returning it.
  if (!w || roles.size() == 0) return;
  QPalette pal = w->palette();
  // clNone shows as the palette's own colour: there is nothing to paint.
  const QColor q = ToQColor(c);
  for (QPalette::ColorRole role : roles)
    if (q.isValid()) pal.setColor(role, q);
  w->setPalette(pal);
  role_ = *roles.begin();
  // Read back from the palette rather than taken from q, so an invalid colour records the
  // palette's own colour as shown.
  shown_ = w->palette().color(role_);
  applied_ = true;
}

TColor TLiveColor::Read(const QWidget* w) const {
  if (!w || !applied_) return stored_;
  const QColor now = w->palette().color(role_);
  return now == shown_ ? stored_ : FromQColor(now);
}

void TLiveFont::Apply(QWidget* w, const TKvFont& f) {
  stored_ = f;
  if (!w) return;
  w->setFont(f.ToQFont());
  QPalette pal = w->palette();
  const QColor c = ToQColor(f.Color);
  if (c.isValid())
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      pal.setColor(role, c);
  w->setPalette(pal);
  shown_ = w->font();
  shownColor_ = w->palette().color(QPalette::WindowText);
  applied_ = true;
}

TKvFont TLiveFont::Read(const QWidget* w) const {
  if (!w || !applied_) return stored_;
  TKvFont f = stored_;
  if (!SameFace(w->font(), shown_)) f.AssignQFont(w->font());
  const QColor now = w->palette().color(QPalette::WindowText);
  if (now != shownColor_) f.Color = FromQColor(now);
  return f;
}

}  // namespace ovaro

#pragma once
// The page controls of the display kinds: button, label, image and bevel.

#include <QImage>

#include "kinds/display/display_settings.h"
#include "web/controls/web_control.h"

namespace ovaro {

// A push button with the stored caption and font.
class TWebButton : public TWebSettingsControl<TStandardButtonSettings> {
 public:
  TWebButton() : TWebSettingsControl(otStandardButton, kStandardButtonCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-button"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
};

// A label: caption, font, alignment and a background that is clNone when the stored
// label is transparent. It also carries the label's six variables (in Settings), which
// actions read and write.
class TWebLabel : public TWebSettingsControl<TSimpleTextSettings> {
 public:
  TWebLabel() : TWebSettingsControl(otSimpleText, kSimpleTextCodes) {}
  TColor BackColor = clNone;

 protected:
  const char* CssClass() const override { return "kv-label"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
  void Applied() override { BackColor = Settings.Transparent ? clNone : Settings.Color; }
};

// An image: the stored picture drawn once into a bitmap of the object's size, stretched
// over it, centred, or at its top-left corner. Without a picture it shows nothing.
class TWebImage : public TWebSettingsControl<TImageSettings> {
 public:
  TWebImage() : TWebSettingsControl(otImage, kImageCodes) {}
  // The drawn bitmap; a null image when the control has no picture.
  const QImage& Bitmap() const { return bitmap_; }
  // Replaces the picture (an action writing "[Image]") and draws it again.
  void SetPicture(const TKvPicture& picture);
  QByteArray Resource(QByteArray* contentType) const override;
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-image"; }
  void RenderContent(THtmlBuilder& out) const override;
  void Applied() override;

 private:
  QImage bitmap_;
  QByteArray png_;
  QString version_;
};

// A bevel shows as a horizontal rule; none of its settings apply on a page.
class TWebBevel : public TWebSettingsControl<TBevelSettings> {
 public:
  TWebBevel() : TWebSettingsControl(otBevel, kBevelCodes) {}

 protected:
  const char* CssClass() const override { return "kv-bevel"; }
  void RenderContent(THtmlBuilder& out) const override { out.Open("hr").Empty(); }
};

// The picture drawn into a width x height bitmap: stretched over all of it, or centred
// at ((W - w) / 2, (H - h) / 2) with the division truncating toward zero, or at (0, 0).
// A transparent picture keeps its transparency and the bitmap's background is clear;
// otherwise the background is white. A null image for an empty or undrawable picture.
QImage DrawImageBitmap(const TKvPicture& picture, int width, int height, bool stretch, bool center,
                       bool transparent);

// PNG bytes of an image, and a short tag that changes with them (for resource URLs).
QByteArray PngBytes(const QImage& image);
QString ContentTag(const QByteArray& bytes);

}  // namespace ovaro

#pragma once
// A widget-free form for tests: it keeps the form settings and the root object tree and
// stores and loads them through the real form stream writer and reader.

#include <memory>

#include "model/form_stream.h"

namespace ovaro::test {

class TTestFormHost : public TFormStreamHost {
 public:
  TTestFormHost();
  ~TTestFormHost() override;

  TFormSettings Settings;
  std::unique_ptr<TKvObject> Root;  // kind otPanel, named "PagePanel" at creation
  TColor Color = clBtnFace;         // what RootColor reports
  int Saves = 0, Loads = 0;
  bool FailSave = false;            // SaveToStream returns false without writing

  bool SaveToStream(TStream* stream, TFormStreamOffsets* offsets) override;
  bool LoadFromStream(TStream* stream, bool isGotoPage) override;
  QString Caption() const override { return Settings.Caption; }
  TColor RootColor() const override { return Color; }
  TKvObject* RootObject() override { return Root.get(); }

  // Back to a new form's defaults: the caption, no objects, no menu or panels, an
  // unnamed root panel.
  void InitForm(const QString& caption);
};

}  // namespace ovaro::test

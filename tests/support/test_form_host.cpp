/*
 * A form host whose save and load go straight through WriteFormStream and ReadFormStream on
 * Settings and Root, counting each call so a test can see how often the form was stored or
 * restored.
 */
#include "support/test_form_host.h"

namespace ovaro::test {

TTestFormHost::TTestFormHost() : Root(NewKvObject()) {
  Root->ObjectName = QStringLiteral("PagePanel");
  Root->Align = alClient;
}

TTestFormHost::~TTestFormHost() = default;

bool TTestFormHost::SaveToStream(TStream* stream, TFormStreamOffsets* offsets) {
  ++Saves;
  // The save is counted even when FailSave makes it return before writing.
  if (FailSave) return false;
  return WriteFormStream(stream, Settings, *Root, nullptr, offsets);
}

bool TTestFormHost::LoadFromStream(TStream* stream, bool /*isGotoPage*/) {
  ++Loads;
  return ReadFormStream(stream, Settings, *Root, nullptr, this);
}

void TTestFormHost::InitForm(const QString& caption) {
  Settings = TFormSettings();
  Settings.Caption = caption;
  // Unlike the constructor, the new root gets no name.
  Root = NewKvObject();
  Root->Align = alClient;
}

}  // namespace ovaro::test

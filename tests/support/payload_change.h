#pragma once
// Changes a live component's stored settings the way a load would: the settings as the
// widget stands, changed, go through the kind's own payload writer and the component
// reads them back (so its widget shows them). For tests and benchmarks that build forms
// of real kinds in memory.

#include <functional>

#include "components/core/kv_component.h"
#include "kinds/core/payload.h"
#include "model/records.h"

namespace ovaro::test {

template <class K>
bool ChangeStoredSettings(TKvObject& record, const std::function<void(decltype(K::Settings)&)>& change) {
  auto* component = dynamic_cast<K*>(record.ObjectControl.get());
  if (!component) return false;
  TMemoryStream current;
  if (!component->SaveToStream(&current)) return false;  // refreshes Settings from the widget
  auto settings = component->Settings;
  change(settings);
  TMemoryStream written;
  if (!WritePayload(&written, component->Codes().Save, [&](TStream& s) { return settings.Write(s); })) return false;
  TMemoryStream read(written.Data());
  return component->LoadFromStream(&read);
}

}  // namespace ovaro::test

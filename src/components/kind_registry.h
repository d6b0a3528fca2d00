#pragma once
// Wires the component classes into the model's kind registry.

#include <memory>

#include "components/core/kv_component.h"

namespace ovaro {

// Registers every component kind built so far. Idempotent.
void RegisterComponentKinds();

// Registers component class C for its kind: C(TObjectType) constructs the widget; the
// creator links the record, then parents the widget into the parent component's child
// container.
template <class C>
void RegisterWidgetKind(TObjectType type) {
  RegisterKind(type, TKindHandler{[type](TKvObject& object, TKvComponent* parent, TFormHost*) {
    auto component = std::make_unique<C>(type);
    component->KvObject = &object;
    if (auto* p = dynamic_cast<TKvWidgetComponent*>(parent)) p->AdoptChild(*component);
    return std::unique_ptr<TKvComponent>(std::move(component));
  }});
}

}  // namespace ovaro

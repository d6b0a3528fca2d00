#pragma once
// The widget-free face of a live component, as the object model sees it, and the
// per-kind registry that creates components and so reads and writes kind payloads.
//
// Component classes (src/components) derive from TKvComponent; the object reader and
// writer only ever talk to this interface, so the model never links Qt Widgets.

#include <functional>
#include <memory>

#include "records.h"

namespace ovaro {

// The form an object tree is loaded into. The runtime form derives from it; the web
// form and tests supply their own.
class TKvComponent;
struct TKvObject;

class TFormHost {
 public:
  virtual ~TFormHost() = default;
  // Called by the object reader once an object's component exists and has read its
  // payload, before its children are read: the form applies the record's common
  // settings and wires the component's events. False abandons the load.
  virtual bool ObjectLoaded(TKvObject& /*object*/, TKvComponent* /*parent*/) { return true; }
};

struct TLiveBounds {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  TAlign Align = alNone;
};

class TKvComponent {
 public:
  virtual ~TKvComponent() = default;

  // The record this component shows; set by the creator before the payload is read.
  // The component never owns or frees it.
  TKvObject* KvObject = nullptr;

  // The kind payload, starting with its own version int32. Each reports its own
  // failure once with its location code and returns false.
  virtual bool SaveToStream(TStream* stream) = 0;
  virtual bool LoadFromStream(TStream* stream) = 0;

  // The live geometry, copied into the record before it is written; false when the
  // component has nothing live to report.
  virtual bool LiveBounds(TLiveBounds& /*out*/) const { return false; }

  // Children are about to be added (stop automatic alignment; the root hides itself
  // until its children are in) and have all been added (resume; a tab notebook picks
  // its pages).
  virtual void BeginChildren(bool /*isRoot*/) {}
  virtual void EndChildren(bool /*isRoot*/) {}
};

// How one kind is created. The creator builds the component under the parent component
// for the record; the payload is then read or written through the component.
struct TKindHandler {
  std::function<std::unique_ptr<TKvComponent>(TKvObject& object, TKvComponent* parent, TFormHost* form)> Create;
};

// Registers (or replaces) the handler of a kind. Component libraries register their
// kinds at start-up; tests register their own.
void RegisterKind(TObjectType type, TKindHandler handler);
void UnregisterKind(TObjectType type);
// nullptr when the kind has no handler.
const TKindHandler* FindKindHandler(int type);

}  // namespace ovaro

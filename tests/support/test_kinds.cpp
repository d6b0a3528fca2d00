/*
 * Puts a handler that builds TTestComponent in place of the registered handlers of chosen kinds;
 * ScopedTestKinds records each earlier handler, or its absence, and brings it back, while the
 * unscoped pair only registers and unregisters. Three counters follow creations, live components
 * and serial numbers. The payload is saved and loaded inside GuardedRecord under the test location
 * codes, in the order version, string, int32.
 */
#include "support/test_kinds.h"

#include "model/guarded.h"
#include "model/primitives.h"

namespace ovaro::test {

namespace {
// Atomic so the counts stay consistent when components are made on several threads.
std::atomic<int> g_creations{0};
std::atomic<int> g_serials{0};  // never reset, unlike the creation count
// Rises in the constructor and falls in the destructor, so it is the number alive now.
std::atomic<int> g_alive{0};

TKindHandler TestHandler(TObjectType kind) {
  // The handler captures kind by value; each call makes a new component and points its KvObject at
  // the object it is made for.
  return TKindHandler{[kind](TKvObject& object, TKvComponent* parent, TFormHost* form) {
    auto c = std::make_unique<TTestComponent>(kind, parent, form);
    c->KvObject = &object;
    return std::unique_ptr<TKvComponent>(std::move(c));
  }};
}
}  // namespace

TTestComponent::TTestComponent(TObjectType kind, TKvComponent* parent, TFormHost* form)
    : Kind(kind), Parent(parent), Form(form), Serial(++g_serials), Text(GetObjectTypeName(kind)), Number(kind) {
  ++g_creations;
  ++g_alive;
}

TTestComponent::~TTestComponent() { --g_alive; }

bool TTestComponent::SaveToStream(TStream* stream) {
  return GuardedRecord(kCodeTestKindSave, [&] {
    // The null stream and FailSave checks come before the first write.
    if (!stream || FailSave) TStream::Fail(EIO, "test payload refused");
    // The leading int32 0 is the version that LoadFromStream reads back with ReadVersion; Text and
    // Number follow in the order the loader reads them.
    stream->WriteI32(0);
    PutString(*stream, Text);
    stream->WriteI32(Number);
    return true;
  });
}

bool TTestComponent::LoadFromStream(TStream* stream) {
  return GuardedRecord(kCodeTestKindLoad, [&] {
    if (!stream) TStream::Fail(kErrNoDevice, "no stream");
    // When ReadVersion rejects the version, the load returns false before Text or Number change.
    if (!ReadVersion(*stream)) return false;
    Text = GetString(*stream);
    Number = stream->ReadI32();
    return true;
  });
}

bool TTestComponent::LiveBounds(TLiveBounds& out) const {
  // Without Live set, no bounds are reported and out is left as it was.
  if (!Live) return false;
  out = *Live;
  return true;
}

void TTestComponent::BeginChildren(bool isRoot) {
  ++BeginCalls;
  BeginSawRoot = isRoot;
}

void TTestComponent::EndChildren(bool /*isRoot*/) { ++EndCalls; }

std::vector<TObjectType> DefaultTestKinds() {
  return {otPanel, otGroupBox, otStandardButton, otEdit, otSimpleText};
}

ScopedTestKinds::ScopedTestKinds(std::vector<TObjectType> kinds) : kinds_(std::move(kinds)) {
  for (TObjectType k : kinds_) {
    const TKindHandler* old = FindKindHandler(k);
    // A kind with no handler is remembered as nullopt, so the destructor unregisters it instead of
    // restoring one.
    previous_.push_back(old ? std::optional<TKindHandler>(*old) : std::nullopt);
    RegisterKind(k, TestHandler(k));
  }
}

ScopedTestKinds::~ScopedTestKinds() {
  for (size_t i = 0; i < kinds_.size(); ++i) {
    if (previous_[i])
      RegisterKind(kinds_[i], *previous_[i]);
    else
      UnregisterKind(kinds_[i]);
  }
}

void RegisterTestKinds(const std::vector<TObjectType>& kinds) {
  for (TObjectType k : kinds) RegisterKind(k, TestHandler(k));
}

void UnregisterTestKinds(const std::vector<TObjectType>& kinds) {
  for (TObjectType k : kinds) UnregisterKind(k);
}

int TestKindCreations() { return g_creations; }
int TestKindAlive() { return g_alive; }
// Only the creation count resets; serials and the alive count keep running.
void ResetTestKindCreations() { g_creations = 0; }

TTestComponent* AsTestComponent(TKvComponent* component) { return dynamic_cast<TTestComponent*>(component); }

// Looks at the component the object owns; nullptr when it owns none or it is another class.
TTestComponent* TestComponentOf(const TKvObject& object) { return AsTestComponent(object.ObjectControl.get()); }

}  // namespace ovaro::test

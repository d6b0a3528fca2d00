#pragma once
// A small real component kind for tests, fuzz seeds and benchmarks: its payload is a
// version int32 0, a string and an int32, read and written through the same protocol as
// the real component classes, without any widget.

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

#include "model/component.h"

namespace ovaro::test {

// Location codes of the test payload (far from every real code).
enum : int { kCodeTestKindSave = 9901, kCodeTestKindLoad = 9902 };

class TTestComponent : public TKvComponent {
 public:
  TTestComponent(TObjectType kind, TKvComponent* parent, TFormHost* form);
  ~TTestComponent() override;

  TObjectType Kind;
  TKvComponent* Parent;  // as given to the creator
  TFormHost* Form;       // as given to the creator
  // Counts up with every component made, so a test can tell a new component from the
  // one it replaced (the allocator may hand the freed address to the new one).
  const int Serial;

  // The payload. A new component starts with the kind's base name and its ordinal.
  QString Text;
  int32_t Number = 0;

  bool FailSave = false;             // SaveToStream reports kCodeTestKindSave and fails
  std::optional<TLiveBounds> Live;   // what LiveBounds reports, when set
  int BeginCalls = 0, EndCalls = 0;  // BeginChildren / EndChildren
  bool BeginSawRoot = false;

  bool SaveToStream(TStream* stream) override;
  bool LoadFromStream(TStream* stream) override;
  bool LiveBounds(TLiveBounds& out) const override;
  void BeginChildren(bool isRoot) override;
  void EndChildren(bool isRoot) override;
};

// The kinds registered by default: a container panel and group box, a button, an edit
// and a label.
std::vector<TObjectType> DefaultTestKinds();

// Registers the test component for the kinds, replacing their handlers, and puts the
// previous handlers back when it goes.
class ScopedTestKinds {
 public:
  explicit ScopedTestKinds(std::vector<TObjectType> kinds = DefaultTestKinds());
  ~ScopedTestKinds();
  ScopedTestKinds(const ScopedTestKinds&) = delete;
  ScopedTestKinds& operator=(const ScopedTestKinds&) = delete;

 private:
  std::vector<TObjectType> kinds_;
  std::vector<std::optional<TKindHandler>> previous_;
};

// The same without a scope (fuzz targets and benchmarks register once).
void RegisterTestKinds(const std::vector<TObjectType>& kinds = DefaultTestKinds());
void UnregisterTestKinds(const std::vector<TObjectType>& kinds = DefaultTestKinds());

// Test components created since the last reset, and those alive now.
int TestKindCreations();
int TestKindAlive();
void ResetTestKindCreations();

// The component as a test component, or nullptr.
TTestComponent* AsTestComponent(TKvComponent* component);
TTestComponent* TestComponentOf(const TKvObject& object);

}  // namespace ovaro::test

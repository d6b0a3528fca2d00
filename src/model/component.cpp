/*
 * Keeps one handler per valid object type in a mutex-guarded array; invalid types are ignored, and
 * looking one up gives nullptr.
 */
#include "component.h"

#include <array>
#include <mutex>

namespace ovaro {

namespace {
std::mutex g_kindMutex;
std::array<std::unique_ptr<TKindHandler>, kObjectTypeCount>& Kinds() {
  static std::array<std::unique_ptr<TKindHandler>, kObjectTypeCount> kinds;
  return kinds;
}
}  // namespace

void RegisterKind(TObjectType type, TKindHandler handler) {
  if (!IsValidObjectType(type)) return;
  std::lock_guard lock(g_kindMutex);
  // The old handler is freed here, so earlier FindKindHandler pointers to it stop being valid.
  Kinds()[type] = std::make_unique<TKindHandler>(std::move(handler));
}

void UnregisterKind(TObjectType type) {
  if (!IsValidObjectType(type)) return;
  std::lock_guard lock(g_kindMutex);
  Kinds()[type].reset();
}

const TKindHandler* FindKindHandler(int type) {
  if (!IsValidObjectType(type)) return nullptr;
  std::lock_guard lock(g_kindMutex);
  return Kinds()[type].get();
}

}  // namespace ovaro

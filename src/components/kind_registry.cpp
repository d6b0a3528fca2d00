#include "kind_registry.h"

namespace ovaro {

void RegisterComponentKinds() {
  // Each component kind registers itself here as its class is added.
}

}  // namespace ovaro

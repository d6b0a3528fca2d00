#include "extended.h"

// Implementation pending.
namespace ovaro {}

#include "color.h"

// Implementation pending.
namespace ovaro {}

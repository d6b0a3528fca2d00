#include "font.h"

// Implementation pending.
namespace ovaro {}

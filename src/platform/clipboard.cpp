#include "clipboard.h"

// Implementation pending.
namespace ovaro {}

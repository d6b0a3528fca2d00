#include "special_folders.h"

// Implementation pending.
namespace ovaro {}

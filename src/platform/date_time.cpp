#include "date_time.h"

// Implementation pending.
namespace ovaro {}

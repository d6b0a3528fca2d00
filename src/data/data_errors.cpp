/*
 * Keeps the message twice: as UTF-8 std::string for what() and as QString.
 */
#include "data_errors.h"

namespace ovaro {

EDatabaseError::EDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace ovaro

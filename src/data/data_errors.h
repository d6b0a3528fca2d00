#pragma once
// The failure the data layer raises when a database refuses to open or to run a
// statement. Callers that asked for failures to propagate (a reporting level above 1)
// catch this type; every other caller gets it trapped by the layer itself.

#include <QString>
#include <stdexcept>

namespace ovaro {

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const QString& message);
  // The message as the driver or the data layer worded it (never holding a password).
  QString Message() const { return message_; }

 private:
  QString message_;
};

}  // namespace ovaro

#pragma once
// Which object kinds have a page control, in one place: the kind, the class that shows
// it, and which of its events a page connects to the object's click actions. A kind not
// listed cannot appear on a page (a form holding one cannot be shown as a page).

#include <memory>
#include <span>

#include "model/enums.h"

namespace ovaro {

class TWebControl;

enum class TWebClickEvent : uint8_t {
  None,    // the control reports no clicks to the page
  Click,   // a click runs the object's click actions
  Change,  // a new selection runs them (lists)
};

struct TWebKind {
  TObjectType Kind;
  const char* ClassName;
  TWebClickEvent ClickEvent;
  std::unique_ptr<TWebControl> (*Create)();
};

// Every kind with a page control, in kind order.
std::span<const TWebKind> WebKinds();
// The row of a kind; nullptr when it has no page control.
const TWebKind* FindWebKind(int type);

}  // namespace ovaro

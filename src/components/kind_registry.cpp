#include "kind_registry.h"

#include "components/containers.h"
#include "components/scroll_bar.h"
#include "components/splitter.h"
#include "components/tab_notebook.h"

namespace ovaro {

void RegisterComponentKinds() {
  // Each component kind registers itself here as its class is added.
  RegisterWidgetKind<TKvPanel>(otPanel);
  RegisterWidgetKind<TKvTabNotebook>(otTabNotebook);
  RegisterWidgetKind<TKvTabSheet>(otTabSheet);
  RegisterWidgetKind<TKvGroupBox>(otGroupBox);
  RegisterWidgetKind<TKvScrollBox>(otScrollBox);
  RegisterWidgetKind<TKvSplitter>(otSplitter);
  RegisterWidgetKind<TKvScrollBar>(otScrollBar);
}

}  // namespace ovaro

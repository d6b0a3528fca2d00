#include "kind_registry.h"

#include "components/bevel.h"
#include "components/containers.h"
#include "components/image_button.h"
#include "components/image_ex.h"
#include "components/scroll_bar.h"
#include "components/simple_text.h"
#include "components/splitter.h"
#include "components/standard_button.h"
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
  RegisterWidgetKind<TKvStandardButton>(otStandardButton);
  RegisterWidgetKind<TKvImageButton>(otImageButton);
  RegisterWidgetKind<TKvSimpleText>(otSimpleText);
  RegisterWidgetKind<TKvImage>(otImage);
  RegisterWidgetKind<TKvBevel>(otBevel);
}

}  // namespace ovaro

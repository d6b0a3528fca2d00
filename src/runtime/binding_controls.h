#pragma once
// The binding of the data-aware edits, lists, lookups, rich text and image: each takes
// the data source of the table or query its stored data-set name gives (the lookups
// also their list source). A name that names nothing leaves the control without data.

namespace ovaro {

// Registers the binders of the data-aware control kinds with the form's binding pass,
// and their rows of the load and save actions.
void RegisterDataControlBinders();

}  // namespace ovaro

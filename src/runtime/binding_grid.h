#pragma once
// The binding of the data grid and the data navigator: each takes the data source of the
// table or query its stored data-set name gives. A name that names nothing leaves it
// without data, and says nothing.

namespace ovaro {

// Registers the binders of otDBGrid and otDBNavigator with the form's binding pass.
void RegisterGridBinders();

}  // namespace ovaro

#pragma once
// The binding of reports, their sub-detail bands and their data controls to the form's
// tables and queries, and of report containers to the objects they show.

namespace ovaro {

// Registers the binders of the report kinds with the form's binding pass.
void RegisterReportBinders();

}  // namespace ovaro

#pragma once
// The load and save actions' rows for the report's memo ("[Text]", lines) and rich text
// ("[RichText]"): what the report prints changes with the file.

namespace ovaro {

// Adds the rows once; later calls do nothing.
void RegisterReportFileRows();

}  // namespace ovaro

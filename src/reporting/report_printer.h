#pragma once
// Printing a page document through QPrinter (declared in report_output.h). The printer is
// set from a TPrintRequest, the choice the UI services' print dialog returns: a printer by
// name, or a PDF file; copies, page range and orientation.

#include "platform/ui_services.h"
#include "reporting/page_document.h"

class QPrinter;

namespace ovaro {

// Applies the request to the printer (output file or printer name, copies, range).
void ConfigurePrinter(QPrinter& printer, const TPrintRequest& request);

// A request for the document: its title, page limits and orientation on top of base.
TPrintRequest PrintRequestFor(const TPageDocument& document, const TPrintRequest* base);

}  // namespace ovaro

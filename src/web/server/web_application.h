#pragma once
// Starting the web server of a project: the way a built web application does it at
// start-up, and the way the designer's hidden Debug command does it in its own process.

#include <QString>
#include <memory>

#include "model/records.h"
#include "web/server/web_server.h"

namespace ovaro {

// The running application's server: the project start-up has read, the program's own
// file as the source of forms and connections, the options from the environment (see
// TWebServerOptions::FromEnvironment). On success prints the listening line to stdout;
// on failure prints the reason to stderr and returns nullptr (the process then ends
// with status 1).
std::unique_ptr<TWebServer> StartWebApplication();

// The designer's test server listens on the loopback address only: a project being
// edited is not served to the network.
TWebServerOptions DebugServerOptions();

// The designer's Debug command: a server in the designer's process over a snapshot of
// the open project as saved in projectFile (sessions read a private copy of the file, so
// the designer may go on editing and saving), on the project's WebPort unless options
// name another port. nullptr with the reason when the project has unsaved changes, the
// file cannot be read or the port cannot be bound.
std::unique_ptr<TWebServer> StartDebugWebServer(const TKivoProject& project, const QString& projectFile,
                                                QString* error, TWebServerOptions options = DebugServerOptions());

}  // namespace ovaro

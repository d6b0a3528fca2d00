// The one executable: the designer when it carries its own name and version block, the
// runtime of the project appended to it otherwise. The designer also builds projects
// from its command line; a built web application runs the web server.
#include <QApplication>

#include "build/command_line_build.h"
#include "designer/designer_startup.h"
#include "designer/main_form.h"
#include "model/records.h"
#include "runtime/server_tray.h"
#include "runtime/startup.h"
#include "web/server/web_application.h"

int main(int argc, char** argv) {
  ovaro::RegisterDesigner();
  ovaro::InstallCommandLineBuild();
  ovaro::StartupHooks().CreateWebServer = []() -> QObject* {
    std::unique_ptr<ovaro::TWebServer> server = ovaro::StartWebApplication();
    if (!server) return nullptr;
    ovaro::AttachServerTrayIcon(server.get(), QApplication::applicationDisplayName(), server->ListeningText());
    return server.release();
  };
  // The designer's hidden Debug item: the open project, as saved, served on the loopback
  // address inside the designer's process.
  ovaro::TMainForm::SetWebServerStarter([](const QString& projectFile, QString* error) -> QObject* {
    std::unique_ptr<ovaro::TWebServer> server = ovaro::StartDebugWebServer(ovaro::KivoProject(), projectFile, error);
    if (!server) return nullptr;
    ovaro::AttachServerTrayIcon(server.get(), QApplication::applicationDisplayName(), server->ListeningText());
    return server.release();
  });
  return ovaro::RunApplication(argc, argv);
}

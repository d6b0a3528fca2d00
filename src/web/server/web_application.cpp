/*
 * Builds a server over a TWebProject and starts it, in one of two ways. The built application
 * takes its project from the process state and its own file. The designer's Debug path first
 * snapshots the saved project into a private copy. Both return nullptr when the server does not
 * start.
 */
#include "web/server/web_application.h"

#include <QCoreApplication>
#include <cstdio>

#include "model/project_body.h"
#include "platform/process_state.h"

namespace ovaro {

std::unique_ptr<TWebServer> StartWebApplication() {
  const TProcessState& st = ProcessState();
  std::shared_ptr<const TWebProject> project =
      TWebProject::FromProject(KivoProject(), st.sourceFilePath, ConnectionSectionOffset(), st.designerMode.load());
  auto server = std::make_unique<TWebServer>(project, TWebServerOptions::FromEnvironment());
  QString error;
  if (!server->Start(&error)) {
    // The failure goes to stderr; ending the process is left to the caller.
    std::fprintf(stderr, "%s\n", qPrintable(error));
    std::fflush(stderr);
    return nullptr;
  }
  std::fprintf(stdout, "%s\n", qPrintable(server->ListeningText()));
  std::fflush(stdout);
  // Quitting the application (a signal, "Shut Down...") stops the server before the
  // project is put away.
  TWebServer* raw = server.get();
  // raw is the connection's context, so the connection ends when the server is destroyed.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, raw, [raw] { raw->Stop(); });
  return server;
}

TWebServerOptions DebugServerOptions() {
  TWebServerOptions options;
  options.Address = QHostAddress::LocalHost;
  return options;
}

std::unique_ptr<TWebServer> StartDebugWebServer(const TKivoProject& project, const QString& projectFile,
                                                QString* error, TWebServerOptions options) {
  // On failure the snapshot has already written the reason into error.
  std::shared_ptr<const TWebProject> snapshot = SnapshotSavedProject(project, projectFile, error);
  if (!snapshot) return nullptr;
  auto server = std::make_unique<TWebServer>(snapshot, options);
  if (!server->Start(error)) return nullptr;
  return server;
}

}  // namespace ovaro

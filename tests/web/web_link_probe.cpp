// Links the web runtime alone, starts a server on a free port of the loopback and stops
// it: the library needs nothing of Qt Widgets to run.
#include <QCoreApplication>
#include <cstdio>

#include "web/server/web_server.h"

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto project = std::make_shared<ovaro::TWebProject>();
  ovaro::TWebServerOptions options;
  options.Address = QHostAddress::LocalHost;
  options.Port = 0;
  ovaro::TWebServer server(project, options);
  QString error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  std::printf("%s\n", qPrintable(server.ListeningText()));
  server.Stop();
  return 0;
}

// Runs the progress operations in a process without a widget application ("core" or
// "gui" as the argument) and exits 0 when the installed window was never created.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/progress.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app;
  if (argc > 1 && std::strcmp(argv[1], "gui") == 0)
    app = std::make_unique<QGuiApplication>(argc, argv);
  else
    app = std::make_unique<QCoreApplication>(argc, argv);
  int created = 0;
  ovaro::SetProgressFactory([&created]() -> std::unique_ptr<ovaro::TProgressView> {
    ++created;
    return nullptr;
  });
  ovaro::OpenProgress(QStringLiteral("Save Project"), 3);
  ovaro::SetProgress(1);
  const bool open = ovaro::ProgressIsOpen();
  ovaro::CloseProgress();
  std::printf("created=%d open=%d\n", created, open ? 1 : 0);
  return created == 0 && !open ? 0 : 1;
}

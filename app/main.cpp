#include <QApplication>

#include "platform/desktop_ui_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ovaro::SetUiServices(std::make_unique<ovaro::DesktopUiServices>());
  return 0;
}

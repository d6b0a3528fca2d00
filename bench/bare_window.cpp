// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows one
// window holding a label and a button, lets it be shown, and quits.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Start"));
  window.resize(320, 240);
  auto* label = new QLabel(QStringLiteral("Ready"), &window);
  label->setGeometry(8, 8, 120, 17);
  auto* button = new QPushButton(QStringLiteral("OK"), &window);
  button->setGeometry(8, 40, 75, 25);
  window.show();
  QTimer::singleShot(0, &window, &QWidget::close);
  return app.exec();
}

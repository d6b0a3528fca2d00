// The shared main of every test executable: falls back to the offscreen platform when
// none is set, so tests run the same with and without a display.
#include <QApplication>
#include <gtest/gtest.h>

// LeakSanitizer's walk of dynamic TLS crashes at exit once Qt's JPEG plugin has loaded
// libjpeg (a dlopen'd library with TLS blocks). Not tracking __tls_get_addr avoids it;
// leaks are still found through every other root.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

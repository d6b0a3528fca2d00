// Builds a web application from a fixture project, for the browser test and the web
// benchmark: an SQLite database of items beside a copy of the program with the project
// appended.
//   web_app_maker <program> <output folder> items|showcase [rows]
// "items" is the items form (grid, data-aware edit, edit, button, label); "showcase" adds
// one object of most kinds a page shows. Prints the built application's path.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "web/web_fixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool showcase = argc >= 4 && std::strcmp(argv[3], "showcase") == 0;
  if (argc < 4 || argc > 5 || (!showcase && std::strcmp(argv[3], "items") != 0)) {
    std::fprintf(stderr, "usage: web_app_maker <program> <output folder> items|showcase [rows]\n");
    return 2;
  }
  const int rows = argc == 5 ? std::atoi(argv[4]) : 25;
  if (rows < 1 || rows > 1000000) {
    std::fprintf(stderr, "web_app_maker: rows must be 1 to 1000000\n");
    return 2;
  }
  try {
    ovaro::test::TWebProjectFixture fixture;
    fixture.CreateDatabase(rows);
    fixture.BeginProject();
    fixture.AddForm(QStringLiteral("Main"), [showcase](ovaro::test::TFormDesign& f) {
      if (showcase) {
        ovaro::test::BuildShowcaseForm(f);
      } else {
        ovaro::test::BuildItemsForm(f, 10);
      }
    });
    fixture.Save();
    const QString built = fixture.BuildApplication(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                                   showcase ? QStringLiteral("webshowcase") : QStringLiteral("webitems"),
                                                   8888);
    std::printf("%s\n", qPrintable(built));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "web_app_maker: %s\n", e.what());
    return 1;
  }
  return 0;
}

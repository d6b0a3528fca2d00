// Writes the seed corpus of the fuzz targets: projects of several shapes built by the
// test fixtures and saved with the program's own writers, as project files
// (<out>/project_file) and as payloads appended to a small stand-in program
// (<out>/executable_payload).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>

#include "model/project_file.h"
#include "platform/process_state.h"
#include "platform/rtf.h"
#include "platform/ui_services.h"
#include "support/fixture_builder.h"
#include "support/rtf_fixtures.h"
#include "support/test_kinds.h"

int main(int argc, char** argv) {
  using namespace ovaro;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetUiServices(std::make_unique<SilentUiServices>());
  ProcessState().designerMode = true;
  test::RegisterTestKinds();

  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString files = out.filePath(QStringLiteral("project_file"));
  const QString payloads = out.filePath(QStringLiteral("executable_payload"));
  if (!QDir().mkpath(files) || !QDir().mkpath(payloads)) return 1;

  struct Shape {
    int forms, objects, depth, connections;
    bool icon;
    TApplicationType type;
  };
  const Shape shapes[] = {
      {0, 0, 1, 0, false, atNormal},        {1, 0, 1, 0, false, atNormal},
      {1, 3, 2, 0, true, atNormal},         {3, 3, 2, 2, true, atNormal},
      {2, 6, 3, 1, false, atWebStandAlone}, {1, 1, 5, 0, false, atNormal},
  };
  int n = 0;
  for (const Shape& s : shapes) {
    test::TFixtureOptions options;
    options.forms = s.forms;
    options.objectsPerForm = s.objects;
    options.actionDepth = s.depth;
    options.connections = s.connections;
    options.icon = s.icon;
    options.type = s.type;
    test::BuildFixtureProject(options);
    const QString name = QStringLiteral("seed%1").arg(++n);
    if (!SaveProjectFile(QDir(files).filePath(name + QStringLiteral(".ovprj")), QString())) return 1;
    // A stand-in program image: the payload reader only cares about what follows it.
    const QString exe = QDir(payloads).filePath(name);
    QFile image(exe);
    if (!image.open(QIODevice::WriteOnly) || image.write(QByteArray("\x7f" "ELF stand-in program image", 27)) != 27)
      return 1;
    image.close();
    test::BuildFixtureProject(options);
    if (!AppendProjectToExecutable(exe, QString())) return 1;
  }
  // Rich text (<out>/rtf): the word-processor fixtures and our own RTF of each.
  const QString rtfSeeds = out.filePath(QStringLiteral("rtf"));
  if (!QDir().mkpath(rtfSeeds)) return 1;
  int r = 0;
  for (const char* rtf : {test::kWordPadRtf, test::kWordRtf, test::kCodePagesRtf, test::kUnmodelledRtf}) {
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    for (const QByteArray& bytes : {QByteArray(rtf), DocumentToRtf(doc)}) {
      QFile seed(QDir(rtfSeeds).filePath(QStringLiteral("seed%1.rtf").arg(++r)));
      if (!seed.open(QIODevice::WriteOnly) || seed.write(bytes) != bytes.size()) return 1;
    }
  }
  std::printf("wrote %d rich text seeds\n", r);
  std::printf("wrote %d project files and %d payloads to %s\n", n, n, argv[1]);
  return 0;
}

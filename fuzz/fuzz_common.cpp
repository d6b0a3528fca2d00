/*
 * Sets up the process once for every fuzz target and loads the forms of a project just read.
 * LLVMFuzzerInitialize runs InitOnce before any input. LoadEveryForm walks KivoProject().Forms, so
 * it only makes sense after a project read has succeeded; it reads each record from one memory
 * stream over those same bytes.
 */
#include "fuzz_common.h"

#include <QGuiApplication>

#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "support/test_form_host.h"
#include "support/test_kinds.h"

namespace ovaro::fuzz {

void InitOnce(int* argc, char*** argv) {
  // This must be set before the QGuiApplication below is constructed, or Qt would pick a display
  // platform.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static, so the application is built once and lives for the whole process.
  static QGuiApplication app(*argc, *argv);
  SetUiServices(std::make_unique<SilentUiServices>());
  ProcessState().designerMode = true;
  test::RegisterTestKinds();
}

void LoadEveryForm(const QByteArray& bytes) {
  TMemoryStream source(bytes);
  for (const auto& record : KivoProject().Forms) {
    test::TTestFormHost form;
    LoadFormRecordStream(&source, *record, form, false, QStringLiteral("fuzz"));
  }
}

}  // namespace ovaro::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ovaro::fuzz::InitOnce(argc, argv);
  return 0;
}

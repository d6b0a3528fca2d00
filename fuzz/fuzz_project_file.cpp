// Project files are whatever a user opens: any bytes must fail cleanly or load.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "model/project_body.h"
#include "model/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ovaro;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    TMemoryStream stream(bytes);
    QString title;
    ReadProjectFileInfoStream(&stream, title);
  }
  ResetProject(false, atNormal);
  TMemoryStream stream(bytes);
  if (ReadProjectFileStream(&stream, QStringLiteral("fuzz.ovprj"))) fuzz::LoadEveryForm(bytes);
  ResetProject(false, atNormal);
  return 0;
}

// The runtime reads the end of its own file; a damaged or foreign file must fail cleanly.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "model/project_body.h"
#include "model/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ovaro;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ResetProject(false, atNormal);
  TMemoryStream stream(bytes);
  if (ReadExecutablePayloadStream(&stream, QStringLiteral("fuzz"))) fuzz::LoadEveryForm(bytes);
  ResetProject(false, atNormal);
  return 0;
}

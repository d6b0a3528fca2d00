// The one executable: the designer when it carries its own name and version block, the
// runtime of the project appended to it otherwise.
#include "designer/designer_startup.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  ovaro::RegisterDesigner();
  return ovaro::RunApplication(argc, argv);
}

// The one executable: the designer when it carries its own name and version block, the
// runtime of the project appended to it otherwise. The designer also builds projects
// from its command line.
#include "build/command_line_build.h"
#include "designer/designer_startup.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  ovaro::RegisterDesigner();
  ovaro::InstallCommandLineBuild();
  return ovaro::RunApplication(argc, argv);
}

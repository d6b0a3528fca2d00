#pragma once
// Building a project without a window, for pipelines and packaging scripts:
//
//   ovaro --build PROJECT.ovprj [--output PATH] [--bundle]
//
// The same rules and outputs as the designer's Build command. PATH is the executable
// (the bundle's folder with --bundle); a PATH ending in "/" is a folder that receives
// the project's output name. Without --output the project's own output path is used.
// Exit status 0 on success (the output path on stdout); otherwise one line on stderr
// and status 1. No window opens: no progress window, and every box the build would show
// becomes that one line (questions are answered No).

#include <QStringList>

namespace ovaro {

inline constexpr const char* kBuildArgument = "--build";

// args as QCoreApplication::arguments(): the program, "--build", then the rest.
int RunCommandLineBuild(const QStringList& args);

// Lets start-up run command-line builds (the runtime itself never includes the builder).
void InstallCommandLineBuild();

}  // namespace ovaro

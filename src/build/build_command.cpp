/*
 * Turns the open project into an output path and builds it there. Compile hands the path from
 * GetOutputFileName to BuildExecutable. Compile1Click first commits the grid's pending edit and
 * saves a never-saved project, because the output path is derived from the project file's name.
 */
#include "build/build_command.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ui_services.h"

namespace ovaro {

QString GetOutputFileName(const TKivoProject& project, const QString& projectFileName) {
  const QFileInfo projectFile(projectFileName);
  QString folder = project.AppOutputDir.isEmpty() ? projectFile.absolutePath()
                                                   : QDir(projectFile.absolutePath()).filePath(project.AppOutputDir);
  // Example: /p/a.ovprj with AppOutputDir "out/" gives /p/out, and with no AppFileName the result
  // is /p/out/a; a root "/" keeps its slash and gets no second one.
  if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  const QString name = project.AppFileName.isEmpty() ? projectFile.completeBaseName() : project.AppFileName;
  return folder == QStringLiteral("/") ? folder + name : folder + u'/' + name;
}

bool Compile(TBuildHost& host, const TBuildOptions& options) {
  return BuildExecutable(GetOutputFileName(KivoProject(), host.ProjectFileName()), host, options);
}

bool Compile1Click(TBuildHost& host, const TBuildOptions& options) {
  if (!host.CommitPendingEdit()) return false;
  if (host.ProjectFileName().isEmpty()) {
    const int answer = ShowMessage(QString::fromLatin1(kSaveProjectQuestion), QString::fromLatin1(kSaveProjectCaption),
                                   TMsgIcon::Question, mbYes | mbNo);
    if (answer != mbYes) return false;
    // An empty name after Save As would leave no folder or name to build to.
    if (!host.SaveProjectAs() || host.ProjectFileName().isEmpty()) return false;
  }
  return Compile(host, options);
}

}  // namespace ovaro

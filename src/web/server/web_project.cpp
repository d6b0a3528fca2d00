/*
 * Builds the read-only TWebProject. FromProject copies the web settings and each form's positions.
 * SnapshotSavedProject checks that the designer's project is saved, copies its file into a
 * temporary directory and finds the connection section in the copy. It then checks that every form
 * lies inside the copy and returns a project that owns it. OpenSource chooses how the source is
 * opened, depending on OpenOnce.
 */
#include "web/server/web_project.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "model/file_access.h"
#include "model/project_file.h"

namespace ovaro {

std::unique_ptr<QFile> TWebProject::OpenSource() const {
  // The private copy is opened directly. Otherwise the file is opened for shared reading with
  // retries, on the path SourceReadPath gives.
  if (OpenOnce) return OpenRead(SourcePath);
  return OpenSharedRead(SourceReadPath(SourcePath), kReadRetries);
}

int TWebProject::FormIndex(const QString& name) const {
  // Linear and exact; the first match wins.
  for (size_t i = 0; i < Forms.size(); ++i)
    if (Forms[i].FormName == name) return int(i);
  return -1;
}

std::shared_ptr<TWebProject> TWebProject::FromProject(const TKivoProject& project, const QString& sourcePath,
                                                      int64_t connectionSectionOffset, bool openOnce) {
  auto web = std::make_shared<TWebProject>();
  web->AppTitle = project.AppTitle;
  web->WebPort = project.WebPort;
  web->WebSessionTimeout = project.WebSessionTimeout;
  web->TerminateMessage = project.TerminateMessage;
  web->SourcePath = sourcePath;
  web->ConnectionSectionOffset = connectionSectionOffset;
  web->OpenOnce = openOnce;
  // Only page settings and positions are copied; pages read the objects themselves from the source
  // file.
  web->Forms.reserve(project.Forms.size());
  for (const auto& f : project.Forms) {
    TWebFormInfo info;
    info.FormName = f->FormName;
    info.Position = f->Position;
    info.Length = f->Length;
    info.WebFormCaption = f->WebFormCaption;
    info.WebFormColor = f->WebFormColor;
    info.WebFormObjectsPosition = f->WebFormObjectsPosition;
    info.WebFormActionsPosition = f->WebFormActionsPosition;
    web->Forms.push_back(info);
  }
  return web;
}

std::shared_ptr<const TWebProject> SnapshotSavedProject(const TKivoProject& project, const QString& projectFile,
                                                        QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return std::shared_ptr<const TWebProject>();
  };
  const QString saveFirst = QStringLiteral("Save the project first.");
  // An empty path, a missing file or unsaved changes all give the same "save first" answer.
  if (projectFile.isEmpty() || !QFileInfo(projectFile).isFile() || project.Modified) return fail(saveFirst);
  // Shared so the directory lives as long as any project that holds it.
  auto dir = std::make_shared<QTemporaryDir>();
  if (!dir->isValid()) return fail(QStringLiteral("No folder for a copy of the project: %1").arg(dir->errorString()));
  const QString copy = dir->filePath(QStringLiteral("project.ovprj"));
  if (!QFile::copy(projectFile, copy)) return fail(QStringLiteral("The project file could not be copied."));
  // The offset is read from the copy, so saving the original again cannot move it.
  const int64_t offset = ProjectFileConnectionOffset(copy);
  if (offset < 0) return fail(QStringLiteral("The project file could not be read."));
  // Forms changed since the file was written point nowhere in it.
  const qint64 size = QFileInfo(copy).size();
  for (const auto& f : project.Forms)
    if (f->Position <= 0 || f->Length <= 0 || int64_t(f->Position) + f->Length > size) return fail(saveFirst);
  std::shared_ptr<TWebProject> web = TWebProject::FromProject(project, copy, offset, true);
  // The project now keeps the temporary directory, and with it the copy, alive.
  web->PrivateCopy = std::move(dir);
  return web;
}

}  // namespace ovaro

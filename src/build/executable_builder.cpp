/*
 * Builds the open project into an application. BuildExecutable saves the form positions and
 * changed flag, runs a TBuildRun, and then puts them back. Run keeps the progress window open only
 * around Prepare. Prepare copies the program into TBuildFiles' work executable, adds the bundle
 * runtime when asked, updates the resources and stages the PNG and desktop entry. Run then appends
 * the project and commits the files to the output path. Every failure restores the busy cursor
 * before its box is shown.
 */
#include "build/executable_builder.h"

#include <unistd.h>

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include "build/build_command.h"
#include "build/build_files.h"
#include "build/bundle_runtime.h"
#include "build/desktop_entry.h"
#include "build/resource_update.h"
#include "model/progress.h"
#include "model/project_file.h"
#include "platform/error_report.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

constexpr const char* kRunningProgram = "/proc/self/exe";

// The hourglass for the length of a build; put back before any box.
class TBusyCursor {
 public:
  TBusyCursor() {
    // Without a QGuiApplication no cursor is set, and Restore does nothing.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      active_ = true;
    }
  }
  ~TBusyCursor() { Restore(); }
  // Restore can be called more than once: active_ makes the destructor's second call harmless.
  void Restore() {
    if (active_) QGuiApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = false;
};

// The file ldd reads for the running program: the path it was started from, which
// still holds the same image unless a newer program replaced it.
QString ProgramFileForLibraries(const TBuildOptions& options) {
  // An explicit program path wins over the running image.
  if (!options.programPath.isEmpty()) return options.programPath;
  char link[4096];
  // readlink adds no terminator, so the length n builds the string. On failure the
  // "/proc/self/exe" link path itself is used.
  const ssize_t n = ::readlink(kRunningProgram, link, sizeof link - 1);
  if (n <= 0) return QString::fromLatin1(kRunningProgram);
  QString path = QFile::decodeName(QByteArray(link, static_cast<qsizetype>(n)));
  static const QString kDeleted = QStringLiteral(" (deleted)");
  // The kernel appends " (deleted)" when the running file was removed. Chopping it leaves the path
  // of the file now at that place.
  if (path.endsWith(kDeleted)) path.chop(kDeleted.size());
  return path;
}

// Keeps the low 16 bits: 65537 gives 1 and -1 gives 65535.
uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF); }

TBuiltResources ResourcesOf(const TKivoProject& project, const QString& executable) {
  TBuiltResources r;
  r.executable = executable;
  // Without an icon stream, iconFile stays empty and UpdateBuiltResources skips the icon step.
  if (project.AppIconFileStream) r.iconFile = project.AppIconFileStream->Data();
  r.originalFilename = QString(kBlankOriginalFilenameLength, u' ');
  r.texts.companyName = project.AppCompanyName;
  r.texts.fileDescription = project.AppFileDescription;
  r.texts.legalCopyright = project.AppLegalCopyright;
  r.texts.major = Low16(project.AppFileVersionMajor);
  r.texts.minor = Low16(project.AppFileVersionMinor);
  r.texts.release = Low16(project.AppFileVersionRelease);
  r.texts.build = Low16(project.AppFileVersionBuild);
  return r;
}

void ShowBuildBox(const QString& text, TMsgIcon icon) {
  ShowMessage(text, QString::fromLatin1(kBuildApplicationTitle), icon, mbOk);
}

// The steps between the progress window's opening and the payload; the progress window
// is closed on every path out.
class TBuildRun {
 public:
  TBuildRun(const QString& outputPath, TBuildHost& host, const TBuildOptions& options)
      : host_(host), options_(options), files_(outputPath, options.bundle) {}

  bool Run() {
    TBusyCursor cursor;
    OpenProgress(QString::fromLatin1(kBuildProgressCaption), kBuildProgressMax);
    const bool prepared = Prepare(cursor);
    // Closed on both outcomes of Prepare; the payload is appended after the window is gone.
    CloseProgress();
    if (!prepared) return false;
    if (!AppendProjectToExecutable(files_.WorkExecutable(), host_.ProjectFileName(), files_.FinalExecutable()))
      return false;
    QString error;
    if (!files_.Commit(&error)) {
      cursor.Restore();
      // Commit's own text is shown when it has one; otherwise the failure is reported as a file
      // error under the payload writer's code.
      if (!error.isEmpty())
        ShowBuildBox(error, TMsgIcon::Error);
      else
        ReportFileError(kCodeAppendProject, files_.FinalExecutable());
      return false;
    }
    return true;
  }

 private:
  // Copy, resources, companions: everything the progress window covers.
  bool Prepare(TBusyCursor& cursor) {
    if (!files_.Begin() || !CopyProgram()) {
      // The system error is captured before the cursor and box calls can change it.
      const int err = LastSystemError();
      cursor.Restore();
      // Any failure to begin or to copy gets the "application is running" text, the final file
      // name and the system message, as an information box.
      ShowBuildBox(QString::fromLatin1(kApplicationRunningText) + u'\n' + QStringLiteral("File name: \"") +
                       files_.FinalExecutable() + QStringLiteral("\".") + u'\n' + QStringLiteral("Message: ") +
                       SystemErrorMessage(err),
                   TMsgIcon::Information);
      return false;
    }
    if (files_.IsBundle() && !MakeBundleRuntime(cursor)) return false;

    SetProgress(2);
    // The icon stays in memory: nothing is written beside the project.
    SetProgress(3);
    const TKivoProject& project = KivoProject();
    const TResourceUpdateResult resources = UpdateBuiltResources(ResourcesOf(project, files_.WorkExecutable()));
    // A copy that still calls itself the designer would start as one: that is no build.
    if (!resources.originalFilenameBlanked) {
      cursor.Restore();
      ShowBuildBox(resources.failures.value(0), TMsgIcon::Error);
      return false;
    }

    SetProgress(4);
    TDesktopEntry entry;
    entry.name = project.AppTitle;
    entry.comment = project.AppFileDescription;
    entry.executable = files_.FinalExecutable();
    // The Icon key is written only when a PNG was produced.
    if (!resources.iconPng.isEmpty()) entry.icon = files_.FinalCompanion(QStringLiteral(".png"));
    // The PNG is staged only when there is one, and the desktop entry always; either failing is
    // reported as system error 0.
    if ((!resources.iconPng.isEmpty() && !files_.Stage(QStringLiteral(".png"), resources.iconPng)) ||
        !files_.Stage(QStringLiteral(".desktop"), DesktopEntryText(entry))) {
      cursor.Restore();
      ReportSystemError(0);
      return false;
    }
    return true;
  }

  bool CopyProgram() {
    const QString from = options_.programPath.isEmpty() ? QString::fromLatin1(kRunningProgram) : options_.programPath;
    return CopyFileContents(from, files_.WorkExecutable(), 0777);
  }

  bool MakeBundleRuntime(TBusyCursor& cursor) {
    QString error;
    // The run path is set on the work copy, but the libraries are listed from the original program
    // file and copied into the work folder.
    if (SetBundleRunPath(files_.WorkExecutable(), &error) &&
        CopyBundleRuntime(files_.WorkFolder(), ProgramFileForLibraries(options_), &error))
      return true;
    const int err = LastSystemError();
    cursor.Restore();
    // The text from the bundle functions is preferred over the system message.
    ShowBuildBox(error.isEmpty() ? SystemErrorMessage(err) : error, TMsgIcon::Error);
    return false;
  }

  TBuildHost& host_;
  // Held by reference: a TBuildRun must not outlive the options it was given, which is why
  // BuildExecutable uses it as a temporary.
  const TBuildOptions& options_;
  TBuildFiles files_;
};

}  // namespace

bool BuildExecutable(const QString& outputPath, TBuildHost& host, const TBuildOptions& options) {
  // If the open form cannot be stored, the build stops before anything is touched.
  if (!host.StoreOpenForm()) return false;
  TKivoProject& project = KivoProject();
  const bool wasModified = project.Modified;
  // Positions are saved into OldPosition and copied back afterwards, along with Modified, whatever
  // the build does to them.
  for (auto& form : project.Forms) form->OldPosition = form->Position;

  const bool ok = TBuildRun(outputPath, host, options).Run();

  for (auto& form : project.Forms) form->Position = form->OldPosition;
  project.Modified = wasModified;
  host.ProjectRestored();
  return ok;
}

}  // namespace ovaro

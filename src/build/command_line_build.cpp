/*
 * Builds a project from command-line arguments without showing any window. Parse checks the
 * arguments, and RunCommandLineBuild loads the project, picks the output path and calls
 * BuildExecutable with a TCommandLineHost. While the build runs, a TQuietScope swaps in a
 * TCollectingUi and an empty progress factory. The collected boxes become the single stderr line
 * on failure; on success the output path goes to stdout. InstallCommandLineBuild registers
 * RunCommandLineBuild as the start-up hook.
 */
#include "build/command_line_build.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <vector>

#include "build/build_command.h"
#include "model/progress.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/ui_services.h"
#include "runtime/startup.h"

namespace ovaro {

namespace {

constexpr const char* kUsage = "usage: ovaro --build PROJECT.ovprj [--output PATH] [--bundle]";

// A host with no editor behind it: there is never a pending edit or open form to store, so those
// succeed, and SaveProjectAs declines because no dialog can ask for a name.
class TCommandLineHost : public TBuildHost {
 public:
  explicit TCommandLineHost(QString projectFile) : projectFile_(std::move(projectFile)) {}
  bool CommitPendingEdit() override { return true; }
  QString ProjectFileName() const override { return projectFile_; }
  bool SaveProjectAs() override { return false; }
  bool StoreOpenForm() override { return true; }

 private:
  QString projectFile_;
};

// Collects the boxes a build shows instead of showing them; questions get No.
class TCollectingUi : public UiServices {
 public:
  // Every request is recorded. The answer is Ok when offered, else No, else Cancel, so a Yes/No
  // question gets No.
  int MessageBox(const TMessageRequest& request) override {
    boxes_.push_back(request);
    if (request.buttons & mbOk) return mbOk;
    if (request.buttons & mbNo) return mbNo;
    return mbCancel;
  }
  // The error box first, else the first box; one line.
  QString Line() const {
    // The first box is the fallback; the loop replaces it with the first error box if there is
    // one.
    const TMessageRequest* chosen = boxes_.empty() ? nullptr : &boxes_.front();
    for (const TMessageRequest& box : boxes_)
      if (box.icon == TMsgIcon::Error) {
        chosen = &box;
        break;
      }
    if (!chosen) return QString();
    QString text = chosen->text;
    // Line breaks of every kind become spaces, and simplified() then trims and collapses runs of
    // whitespace into one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    return text.simplified();
  }

 private:
  std::vector<TMessageRequest> boxes_;
};

// Returns exit status 1 so callers can write "return Fail(...)".
int Fail(const QString& line) {
  std::fprintf(stderr, "ovaro: %s\n", qPrintable(line));
  std::fflush(stderr);
  return 1;
}

struct TArguments {
  QString project;
  QString output;
  bool bundle = false;
};

// False with *error for arguments that do not fit the usage.
bool Parse(const QStringList& args, TArguments* out, QString* error) {
  // Starts at 2 because args[0] is the program and args[1] is checked for "--build" after the
  // loop.
  for (qsizetype i = 2; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--bundle")) {
      out->bundle = true;
    } else if (a == QLatin1String("--output")) {
      if (i + 1 >= args.size()) {
        *error = QStringLiteral("--output needs a path. %1").arg(QString::fromLatin1(kUsage));
        return false;
      }
      // The next argument is taken as the path even if it starts with "-".
      out->output = args[++i];
    } else if (a.startsWith(QLatin1String("--output="))) {
      // Skips the 9 characters of "--output="; "--output=" alone leaves the output empty, which
      // means the project's own path.
      out->output = a.mid(9);
    } else if (a.startsWith(u'-') || !out->project.isEmpty()) {
      *error = QStringLiteral("unexpected argument \"%1\". %2").arg(a, QString::fromLatin1(kUsage));
      return false;
    } else {
      out->project = a;
    }
  }
  // Fails when no project was named or the second argument is not "--build". An empty list also
  // fails here, through the empty project.
  if (out->project.isEmpty() || (!args.isEmpty() && args.value(1) != QLatin1String(kBuildArgument))) {
    *error = QString::fromLatin1(kUsage);
    return false;
  }
  return true;
}

// Puts back the UI services and the progress window on every path out.
class TQuietScope {
 public:
  // The raw pointer is kept before ownership moves into the UI services. The empty factory means
  // no progress window is made.
  TQuietScope() {
    auto ui = std::make_unique<TCollectingUi>();
    ui_ = ui.get();
    previousUi_ = SetUiServices(std::move(ui));
    previousProgress_ = SetProgressFactory({});
  }
  // The collecting UI comes back from SetUiServices here and is dropped, so Ui() must not be used
  // after the scope ends.
  ~TQuietScope() {
    SetProgressFactory(std::move(previousProgress_));
    SetUiServices(std::move(previousUi_));
  }
  const TCollectingUi& Ui() const { return *ui_; }

 private:
  TCollectingUi* ui_;
  std::unique_ptr<UiServices> previousUi_;
  TProgressFactory previousProgress_;
};

}  // namespace

int RunCommandLineBuild(const QStringList& args) {
  TArguments a;
  QString error;
  if (!Parse(args, &a, &error)) return Fail(error);
  // Made absolute once, so loading and the host both use the same path.
  const QString project = QFileInfo(a.project).absoluteFilePath();

  QString output;
  bool ok = false;
  QString line;
  {
    TQuietScope quiet;
    if (LoadProjectFile(project)) {
      output = GetOutputFileName(KivoProject(), project);
      // A trailing slash names a folder: "--output out/" with the project output "/p/app" gives
      // "<cwd>/out/app".
      if (a.output.endsWith(u'/'))
        output = QDir(QFileInfo(a.output).absoluteFilePath()).filePath(QFileInfo(output).fileName());
      else if (!a.output.isEmpty())
        output = QFileInfo(a.output).absoluteFilePath();
      TCommandLineHost host(project);
      TBuildOptions options;
      options.bundle = a.bundle;
      ok = BuildExecutable(output, host, options);
    }
    // Read inside the scope, while the collecting UI still exists.
    line = quiet.Ui().Line();
    // The project is reset whether or not loading or building succeeded.
    ResetProject(false, atNormal);
  }
  // When the build showed no box, a generic line naming the project is used.
  if (!ok) return Fail(line.isEmpty() ? QStringLiteral("the build of \"%1\" failed.").arg(project) : line);
  std::fprintf(stdout, "%s\n", qPrintable(output));
  std::fflush(stdout);
  return 0;
}

void InstallCommandLineBuild() {
  StartupHooks().CommandLineBuild = [](const QStringList& args) { return RunCommandLineBuild(args); };
}

}  // namespace ovaro

#include "startup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLocalSocket>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

#include "components/kind_registry.h"
#include "data/kv_db_connection.h"
#include "model/progress_window.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/desktop_ui_services.h"
#include "platform/executable_identity.h"
#include "platform/icon_file.h"
#include "platform/process_state.h"
#include "platform/special_folders.h"
#include "platform/ui_services.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/general_form.h"
#include "runtime/kivo_form.h"

namespace ovaro {

namespace {

// Boxes of a process that has no screen go to stderr, so a server start that fails
// ends with a message instead of waiting for a click nobody can give.
class StderrUiServices : public UiServices {
 public:
  int MessageBox(const TMessageRequest& r) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.text));
    std::fflush(stderr);
    return SilentUiServices().MessageBox(r);
  }
};

int g_signalPipe[2] = {-1, -1};
bool g_terminating = false;

void OnTerminateSignal(int) {
  const char c = 1;
  // Only async-signal-safe work here: whichever event loop runs picks the byte up.
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Ends the program from wherever it waits: the modal boxes and dialogs open now are
// closed (a box answers as cancelled), every event loop is left, and a loop started
// while the stack unwinds returns at once. Start actions stop before their next action
// and the main loop is not entered, so shutdown runs in its normal order.
void Terminate() {
  g_terminating = true;
  ProcessState().exitRequested = true;
  for (int i = 0; i < 100; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
    if (modal->isVisible()) modal->hide();
  }
  // Unlike quit(), this also works before the main loop runs and asks no window.
  QCoreApplication::exit(0);
}

// SIGTERM and SIGINT end the program through Terminate.
void InstallTerminationHandlers(QObject* owner) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier] {
    notifier->setEnabled(false);
    char c;
    [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
    Terminate();
  });
  struct sigaction sa {};
  sa.sa_handler = OnTerminateSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString OwnExecutablePath() {
  const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return target;
}

QString StripTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// Until the designer window exists, a plain window says what this is.
QObject* CreateDesignerPlaceholder() {
  auto* window = new QMainWindow;
  window->setWindowTitle(QStringLiteral("Ovaro"));
  auto* label = new QLabel(QStringLiteral("Ovaro designer\n\nThe form designer is not part of this build yet."));
  label->setAlignment(Qt::AlignCenter);
  label->setMargin(24);
  window->setCentralWidget(label);
  window->resize(480, 240);
  window->show();
  return window;
}

// Until the web server exists, a web project's process waits to be told to stop.
QObject* CreateWebServerPlaceholder() {
  std::fprintf(stderr, "%s: the web server is not part of this build yet; waiting for SIGTERM.\n",
               qPrintable(KivoProject().AppTitle));
  return new QObject;
}

void BringDesignerBack(const QString& token) {
  QLocalSocket socket;
  socket.connectToServer(DesignerReturnServerName(token));
  if (!socket.waitForConnected(1000)) return;
  socket.write("done\n");
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
}

// The project's icon is the icon of every window that has none of its own.
void SetApplicationIcon(const TKivoProject& project) {
  if (!project.AppIconFileStream) return;
  QIcon icon;
  for (const QImage& image : IconImages(project.AppIconFileStream->Data())) icon.addPixmap(QPixmap::fromImage(image));
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

bool IsDecimalToken(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

}  // namespace

QString DesignerSettingsPath(const QString& programFolder) {
  const QString appData = GetSpecialFolderPath(sfLocalAppData);
  if (!appData.isEmpty()) {
    const QString folder = appData + QStringLiteral("/Tessaly/Ovaro");
    if (QDir().mkpath(folder)) return folder + QStringLiteral("/Ovaro.ini");
  }
  return programFolder + QStringLiteral("/Ovaro.ini");
}

QString DesignerReturnServerName(const QString& token) { return QStringLiteral("ovaro-designer-") + token; }

TStartupHooks& StartupHooks() {
  static TStartupHooks hooks;
  return hooks;
}

bool PrintCommandLineInfo(const QString& exePath, int argc, char** argv) {
  if (argc < 2) return false;
  const QByteArray option(argv[1]);
  const bool version = option == "--version" || option == "-v";
  const bool help = option == "--help" || option == "-h";
  // Only the designer answers: a built application's arguments are its own.
  if ((!version && !help) || !IsDesignerExecutable(exePath)) return false;
  const QString number = ExecutableVersionString(exePath, QStringLiteral("FileVersion"));
  if (version) {
    std::printf("Ovaro %s\n", qPrintable(number));
  } else {
    std::printf(
        "Usage: ovaro [project.ovprj]\n"
        "Ovaro %s, a visual builder of database applications: the designer opens the\n"
        "project file named, or offers the recent projects.\n"
        "\n"
        "  -h, --help     show this text and end\n"
        "  -v, --version  show the version and end\n",
        qPrintable(number));
  }
  std::fflush(stdout);
  return true;
}

int RunApplication(int argc, char** argv) {
  // 1. Program folder and name, the application object, the random generator.
  const QString exePath = OwnExecutablePath();
  // --version and --help answer without a window or a display.
  if (PrintCommandLineInfo(exePath, argc, argv)) return 0;
  const bool headless = !HasDisplay();
  if (headless) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const QStringList args = QCoreApplication::arguments();

  // 3. A clean process state.
  ResetProcessState();
  TProcessState& st = ProcessState();
  const QFileInfo exeInfo(exePath.isEmpty() ? QCoreApplication::applicationFilePath() : exePath);
  st.programFolder = StripTrailingSeparator(exeInfo.absolutePath());
  st.programFileName = exeInfo.fileName();

  if (headless)
    SetUiServices(std::make_unique<StderrUiServices>());
  else
    SetUiServices(std::make_unique<DesktopUiServices>());
  InstallScriptedUiFromEnvironment();
  InstallProgressWindow();
  RegisterComponentKinds();
  RegisterDataLayer();
  InstallDataBindingHooks();
  InstallActionInterpreter();
  InstallTerminationHandlers(&app);

  // 4. The mode, from the file name and the version block in the file itself.
  const bool designer = IsDesignerExecutable(exeInfo.absoluteFilePath());
  st.designerMode = designer;

  QString projectToOpen;
  if (designer) {
    // The name only: a display name would be appended to every window title.
    QApplication::setApplicationName(QStringLiteral("Ovaro"));
    st.settingsPath = DesignerSettingsPath(st.programFolder);
    st.personalFolder = StripTrailingSeparator(GetSpecialFolderPath(sfPersonal));
    if (args.size() >= 2 && QFileInfo(args.at(1)).isFile()) projectToOpen = QFileInfo(args.at(1)).absoluteFilePath();
  } else {
    st.sourceFilePath = exeInfo.absoluteFilePath();
  }

  // 7. The shared hidden form.
  auto generalForm = std::make_unique<TGeneralForm>();
  std::unique_ptr<QObject> mainWindow;
  bool runLoop = true;
  bool serverFailed = false;

  // The designer stores a new project's first form through its form; until the
  // designer window exists to own that form, a hidden one made on first use serves.
  std::unique_ptr<TKivoForm> spareDesignerForm;
  if (designer && args.size() >= 2 && args.at(1) == QLatin1String("--build") && StartupHooks().CommandLineBuild) {
    const int status = StartupHooks().CommandLineBuild(args);
    ResetProject(false, atNormal);
    generalForm.reset();
    return status;
  }
  if (designer) {
    SetFirstFormHook([&spareDesignerForm](TFormData& record) {
      return StoreNewForm(record, QStringLiteral("Form1"), spareDesignerForm);
    });
    bool loaded = false;
    if (!projectToOpen.isEmpty()) {
      st.sourceFilePath = projectToOpen;
      loaded = LoadProjectFile(projectToOpen);
      if (!loaded) st.sourceFilePath.clear();
    }
    if (!loaded) ResetProject(true, atNormal);
    const bool fresh = !loaded;
    mainWindow.reset(StartupHooks().CreateDesigner ? StartupHooks().CreateDesigner(fresh) : CreateDesignerPlaceholder());
  } else {
    if (!LoadProjectFromExecutable(st.sourceFilePath)) {
      ShowMessage(QString::fromLatin1(kLoadFailedText), QStringLiteral("Error"), TMsgIcon::Error, mbOk);
      ResetProject(false, atNormal);
      generalForm.reset();
      return 1;
    }
    TKivoProject& project = KivoProject();
    // The name only: a display name would be appended by the window system integration
    // to every title, and a window's title is its form's caption alone.
    QApplication::setApplicationName(project.AppTitle);
    SetApplicationIcon(project);

    {
      // A window for boxes and dialogs raised by the start actions to belong to.
      QWidget aux(nullptr, Qt::FramelessWindowHint | Qt::Tool);
      aux.setGeometry(-20, 0, 1, 1);
      if (!headless) aux.show();
      RunStartActions(project.OnStartActions);
    }

    if (st.exitRequested.load()) {
      runLoop = false;
    } else if (project.ApplicationType == atWebStandAlone) {
      mainWindow.reset(StartupHooks().CreateWebServer ? StartupHooks().CreateWebServer()
                                                      : CreateWebServerPlaceholder());
      // A server that could not start has said why on stderr.
      if (!mainWindow) serverFailed = true;
    } else if (!project.Forms.empty()) {
      if (StartupHooks().CreateRuntimeForm) {
        mainWindow.reset(StartupHooks().CreateRuntimeForm());
      } else {
        TKivoForm* form = OpenMainRuntimeForm(0);
        // Closing the main window ends the application, even while secondary windows
        // are still open.
        form->AfterClose = [] { QCoreApplication::quit(); };
        mainWindow.reset(form);
      }
    }
    // A desktop project with no window to show has nothing to wait for: an event loop
    // with no window would never end.
    if (!mainWindow) runLoop = false;
  }

  int status = serverFailed ? 1 : 0;
  if (runLoop && !g_terminating) status = app.exec();

  // Shutdown: the project (connections closed, forms and lists freed), the windows, the
  // shared form; then bring back the designer that started us.
  ResetProject(false, atNormal);
  SetFirstFormHook(nullptr);
  mainWindow.reset();
  spareDesignerForm.reset();
  generalForm.reset();
  if (!designer && args.size() >= 3 && IsDecimalToken(args.at(2))) BringDesignerBack(args.at(2));
  return status;
}

}  // namespace ovaro

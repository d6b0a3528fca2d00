/*
 * Sets up and tears down a designer whose settings, documents, program and recovery folders all
 * lie in one temporary folder, and builds fixture project files for it. SetUp saves the process
 * paths and XDG_STATE_HOME, points them into the folder, then registers the component kinds, data
 * layer, binding and action hooks. TearDown frees the window first and restores everything
 * afterwards. WriteDesignerProject fills forms through FillForm and saves them with the project
 * writers. FormStreamsOf re-reads a file's form headers to cut out each form's raw bytes.
 */
#include "designer_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QTreeWidgetItem>

#include "components/kind_registry.h"
#include "components/containers/tab_notebook.h"
#include "data/kv_db_connection.h"
#include "designer/project_tree.h"
#include "model/form_stream.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/general_form.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"

namespace ovaro::test {

namespace {

// Handed to StoreNewForm by the first-form hook that SetUp installs; TearDown frees it after the
// hook is removed.
std::unique_ptr<TKivoForm> g_spareForm;
// The shared hidden form start-up makes: the stock pictures of non-visual objects.
std::unique_ptr<TGeneralForm> g_sharedHiddenForm;

// The ASSERTs return from this helper early, so a missing object or one without a widget control
// fails the test without touching geometry.
void Place(TKvObject* object, int x, int y, int w, int h) {
  ASSERT_NE(object, nullptr);
  auto* c = dynamic_cast<TKvWidgetComponent*>(object->ObjectControl.get());
  ASSERT_NE(c, nullptr);
  c->Widget()->setGeometry(x, y, w, h);
}

// Index 0 and 1 build the first two outline forms; every other index gets the single button of
// Form3. Each Place repeats the position given to AddKvObject and adds the size.
void FillForm(TKivoForm& form, int index) {
  TKvObject& root = *form.PanelObject;
  if (index == 0) {
    TKvObject* panel = AddKvObject(root, otPanel, 16, &form, 16);
    Place(panel, 16, 16, 240, 120);
    Place(AddKvObject(*panel, otStandardButton, 16, &form, 16), 16, 16, 96, 28);
    Place(AddKvObject(root, otEdit, 280, &form, 16), 280, 16, 160, 24);
    Place(AddKvObject(root, otSimpleText, 280, &form, 56), 280, 56, 160, 20);
  } else if (index == 1) {
    TKvObject* notebook = AddKvObject(root, otTabNotebook, 16, &form, 16);
    Place(notebook, 16, 16, 400, 240);
    // Tab sheets take their place from the notebook, so they get position 0,0 and no Place call.
    TKvObject* sheet1 = AddKvObject(*notebook, otTabSheet, 0, &form, 0);
    TKvObject* sheet2 = AddKvObject(*notebook, otTabSheet, 0, &form, 0);
    ASSERT_NE(sheet1, nullptr);
    ASSERT_NE(sheet2, nullptr);
    Place(AddKvObject(*sheet1, otEdit, 16, &form, 16), 16, 16, 160, 24);
    Place(AddKvObject(*sheet2, otMemo, 16, &form, 16), 16, 16, 200, 100);
    // Opens the first sheet only when the control really is a tab notebook; otherwise the page
    // stays as created.
    if (auto* nb = dynamic_cast<TKvTabNotebook*>(notebook->ObjectControl.get())) nb->SetActivePageIndex(0);
    Place(AddKvObject(root, otStandardButton, 440, &form, 16), 440, 16, 96, 28);
  } else {
    Place(AddKvObject(root, otStandardButton, 16, &form, 16), 16, 16, 96, 28);
  }
}

}  // namespace

// Pumps events for up to 20 ms, then sleeps 5 ms, until done() holds or the time runs out. The
// last done() is evaluated again, so a condition that turns true on the final pass still counts.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

void WriteDesignerProject(const QString& path, const TProjectOutline& outline) {
  // Resetting with the outline's type first gives the saved project that application type.
  ResetProject(false, outline.type);
  TKivoProject& project = KivoProject();
  project.AppTitle = outline.title;
  for (int i = 0; i < outline.forms; ++i) {
    // Each form is a temporary: only the record saved from it outlives the iteration.
    TKivoForm form;
    form.InitForm(QStringLiteral("Caption %1").arg(i + 1));
    form.SetOuterSize(QSize(600, 400));
    FillForm(form, i);
    auto record = std::make_unique<TFormData>();
    record->FormName = QStringLiteral("Form%1").arg(i + 1);
    ASSERT_TRUE(SaveToFormData(form, *record));
    project.Forms.push_back(std::move(record));
  }
  ASSERT_TRUE(SaveProjectFile(path, QString()));
  // Leaves the project empty and the source path cleared, so a later StartDesigner really loads
  // from the file.
  ResetProject(false, atNormal);
  ProcessState().sourceFilePath.clear();
}

std::vector<QByteArray> FormStreamsOf(const QString& projectFile) {
  std::vector<QByteArray> out;
  // The read below replaces the project record, so the source path is saved here and put back at
  // the end.
  const QString savedSource = ProcessState().sourceFilePath;
  QFile file(projectFile);
  if (file.open(QIODevice::ReadOnly)) {
    TStream stream(&file);
    if (ReadProjectFileStream(&stream, projectFile)) {
      for (const auto& f : KivoProject().Forms) {
        // Position and Length come from the file's own form headers, so the bytes are the stored
        // stream exactly. If the file does not open or parse, the result stays empty.
        file.seek(f->Position);
        out.push_back(file.read(f->Length));
      }
    }
  }
  ResetProject(false, atNormal);
  ProcessState().sourceFilePath = savedSource;
  return out;
}

void DesignerTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // Redirecting XDG_STATE_HOME to "state" puts RecoveryFolder inside the temporary folder. Whether
  // it was set is recorded apart from its value, so TearDown can unset it rather than leave it
  // empty.
  mode_ = std::make_unique<ScopedMode>(ScopedMode::Designer);
  TProcessState& st = ProcessState();
  savedSettings_ = st.settingsPath;
  savedPersonal_ = st.personalFolder;
  savedProgram_ = st.programFolder;
  savedSource_ = st.sourceFilePath;
  QDir().mkpath(dir_.filePath(QStringLiteral("config")));
  QDir().mkpath(DocumentsFolder());
  QDir().mkpath(ProgramFolder());
  st.settingsPath = SettingsPath();
  st.personalFolder = DocumentsFolder();
  st.programFolder = ProgramFolder();
  st.sourceFilePath.clear();
  hadStateHome_ = qEnvironmentVariableIsSet("XDG_STATE_HOME");
  savedStateHome_ = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", dir_.filePath(QStringLiteral("state")).toUtf8());

  RegisterComponentKinds();
  RegisterDataLayer();
  InstallDataBindingHooks();
  InstallActionInterpreter();
  // Created before the first ResetProject, which may need the stock pictures.
  g_sharedHiddenForm = std::make_unique<TGeneralForm>();
  SetFirstFormHook([](TFormData& record) { return StoreNewForm(record, QStringLiteral("Form1"), g_spareForm); });
  ResetProject(false, atNormal);
}

void DesignerTest::TearDown() {
  // The window goes first, while the project and hooks it was built on still exist. The rest is
  // undone roughly in the reverse order of SetUp, and the mode is dropped last.
  window_.reset();
  ResetProject(false, atNormal);
  SetFirstFormHook(nullptr);
  g_spareForm.reset();
  g_sharedHiddenForm.reset();
  TProcessState& st = ProcessState();
  st.settingsPath = savedSettings_;
  st.personalFolder = savedPersonal_;
  st.programFolder = savedProgram_;
  st.sourceFilePath = savedSource_;
  if (hadStateHome_) qputenv("XDG_STATE_HOME", savedStateHome_);
  else qunsetenv("XDG_STATE_HOME");
  mode_.reset();
}

TMainForm& DesignerTest::StartDesigner(const QString& projectFile, bool keepStartTimer) {
  // One designer at a time, as in a process.
  window_.reset();
  bool loaded = false;
  if (!projectFile.isEmpty()) {
    // The absolute path is set before loading and cleared again if loading fails. On failure the
    // designer then starts on a fresh default project, and the window is told so through its
    // argument.
    ProcessState().sourceFilePath = QFileInfo(projectFile).absoluteFilePath();
    loaded = LoadProjectFile(projectFile);
    if (!loaded) ProcessState().sourceFilePath.clear();
  }
  if (!loaded) ResetProject(true, atNormal);
  window_ = std::make_unique<TMainForm>(!loaded);
  window_->resize(1100, 700);
  window_->show();
  if (!keepStartTimer) window_->StartTimer()->stop();
  return *window_;
}

void DesignerTest::EndDesigner() {
  if (window_) window_->close();
  window_.reset();
}

QTreeWidgetItem* DesignerTest::FormNode(int index) const { return window_->TreeView1()->FormNode(index); }

QTreeWidgetItem* DesignerTest::ObjectNode(int form, std::initializer_list<int> path) const {
  QTreeWidgetItem* node = FormNode(form);
  // A null node or an index past the children ends the walk with nullptr instead of crashing. For
  // example, {0, 1, 0} on Form2 gives TabNotebook1, then TabSheet2, then Memo1.
  for (int i : path) node = node && i < node->childCount() ? node->child(i) : nullptr;
  return node;
}

void DesignerTest::EditLoadedForm(const QString& caption) {
  window_->DesignForm()->SetCaption(caption);
  // Setting the edit flag is what makes later saves and close prompts treat the form as changed.
  window_->SetEditChanged(true);
}

}  // namespace ovaro::test

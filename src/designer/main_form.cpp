/*
 * Runs the designer's main window: it builds the panes, menus and tool bar, keeps one hidden live
 * form, and drives the project commands. Every selected project form is loaded into that live
 * form. Selecting a form node stores the loaded form back into its record when it changed, then
 * loads the new one and refreshes the picture and the value pane. Opening, creating and restoring
 * a project all go through DetachProject first, and saving first stores the open form. A repeating
 * timer writes a recovery copy of unsaved changes, and the single-shot start timer offers such
 * copies back after an abnormal end.
 */
#include "main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "about_form.h"
#include "components/containers/containers.h"
#include "components/containers/panel_back.h"
#include "components/containers/tab_notebook.h"
#include "designer_icons.h"
#include "form_picture.h"
#include "model/form_stream.h"
#include "model/progress.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "palette_bar.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "project_tree.h"
#include "recent_form.h"
#include "runtime/action_hooks.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "select_app_type_form.h"
#include "value_edit_pane.h"

namespace ovaro {

namespace {

// One starter serves the whole process. While it is empty, the Debug gesture and the Debug item
// both do nothing.
TMainForm::TWebServerStarter& WebServerStarter() {
  static TMainForm::TWebServerStarter starter;
  return starter;
}

const QString& SettingsPath() { return ProcessState().settingsPath; }

// Where the open and save dialogs start: the open project's folder, else the projects
// folder when there is one.
QString DialogFolder(const QString& currentFile, const QString& projectsFolder) {
  // A file path yields its folder. With no file and no projects folder on disk the result is
  // empty.
  if (!currentFile.isEmpty()) return QFileInfo(currentFile).absolutePath();
  return QFileInfo(projectsFolder).isDir() ? projectsFolder : QString();
}

// Shows the wait cursor for its scope. The destructor restores the cursor even on an early return.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void TMainForm::SetWebServerStarter(TWebServerStarter starter) { WebServerStarter() = std::move(starter); }

TMainForm::TMainForm(bool freshProject, QWidget* parent) : QMainWindow(parent), FreshProject(freshProject) {
  // A project start-up loaded from the command line is the source of its forms.
  if (!freshProject) CurrentProjectFile = ProcessState().sourceFilePath;
  // FormCreate runs inside the constructor, so every pane exists before the first show; FormShow
  // waits for the first showEvent.
  FormCreate();
}

TMainForm::~TMainForm() {
  // The project may already be gone (start-up resets it before the window goes): the
  // tree's nodes are dropped without looking at the records, and the tree reports nothing
  // to a window that is half destroyed.
  tree_->Changing = nullptr;
  tree_->disconnect(this);
  if (designForm_->PanelObject) designForm_->PanelObject->TreeNode = nullptr;
  designForm_->TreeNode = nullptr;
  // The process-wide designer form is cleared only while it is still this window's.
  if (DesignerKivoForm() == designForm_.get()) SetDesignerKivoForm(nullptr);
  // A web server the Debug item started ends with the designer.
  delete debugServer_.data();
}

// --- creation -----------------------------------------------------------------------

void TMainForm::FormCreate() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Ovaro"));
  setWindowIcon(DesignerIcon(QStringLiteral("project")));

  // The one live form the designer edits: laid out and painted, never on screen, and
  // never what keeps the application running.
  designForm_ = std::make_unique<TKivoForm>();
  designForm_->setObjectName(QStringLiteral("DesignKivoForm"));
  designForm_->setAttribute(Qt::WA_DontShowOnScreen);
  designForm_->setAttribute(Qt::WA_QuitOnClose, false);
  SetDesignerKivoForm(designForm_.get());
  recovery_ = std::make_unique<TRecoveryStore>();

  BuildPanes();
  BuildMenus();
  BuildToolBar();
  statusPanel_ = new QLabel(this);
  statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(statusPanel_, 1);

  MenuBarHeight = menuBar()->sizeHint().height();
  // The window starts out filling its screen's available area.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  RecentProjects.Load(SettingsPath());

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  // Single-shot: Timer1Timer runs once after FormShow starts it.
  timer1_->setSingleShot(true);
  timer1_->setInterval(kStartDelayMs);
  connect(timer1_, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  recoveryTimer_ = new QTimer(this);
  recoveryTimer_->setObjectName(QStringLiteral("RecoveryTimer"));
  recoveryTimer_->setInterval(kRecoveryIntervalMs);
  connect(recoveryTimer_, &QTimer::timeout, this, [this] {
    // Not from inside a box or a save that is under way: the next tick comes soon enough.
    if (!QApplication::activeModalWidget() && !ProgressIsOpen()) WriteRecoveryCopy();
  });
}

void TMainForm::BuildPanes() {
  tree_ = new TProjectTree(this);
  // The tree asks TreeView1Changing before its current node moves. The answer is false while a
  // report is being created or while the value pane's pending edit fails to commit.
  tree_->Changing = [this](QTreeWidgetItem* next) { return TreeView1Changing(next); };
  connect(tree_, &TProjectTree::NodeChanged, this, &TMainForm::TreeView1Change);
  valueEdit_ = new TValueEditPane(this);

  leftPane_ = new QSplitter(Qt::Vertical, this);
  leftPane_->setObjectName(QStringLiteral("LeftPane"));
  leftPane_->addWidget(tree_);
  leftPane_->addWidget(valueEdit_);
  leftPane_->setChildrenCollapsible(false);

  rightArea_ = new QScrollArea(this);
  rightArea_->setObjectName(QStringLiteral("RightArea"));
  // Not resizable: the picture keeps the form's size, and the area scrolls when the form is larger
  // than the view.
  rightArea_->setWidgetResizable(false);
  rightArea_->setAlignment(Qt::AlignCenter);
  rightArea_->viewport()->setAutoFillBackground(true);
  // Hidden until a form node is shown; with the project node selected the area stays empty.
  editForm_ = new TFormPicture;
  rightArea_->setWidget(editForm_);
  editForm_->hide();
  // The surface's keys arrive here; it sits where nobody sees it.
  edit2_ = new QLineEdit(rightArea_);
  edit2_->setObjectName(QStringLiteral("Edit2"));
  edit2_->setMaxLength(1);
  // Placed outside the viewport so it can hold focus unseen. UpdateValueEdit moves focus here
  // before asking the value pane to commit.
  edit2_->setGeometry(-200, -200, 20, 20);

  mainSplitter_ = new QSplitter(Qt::Horizontal, this);
  mainSplitter_->setObjectName(QStringLiteral("MainSplitter"));
  mainSplitter_->addWidget(leftPane_);
  mainSplitter_->addWidget(rightArea_);
  // Only the right area grows with the window; the left pane keeps its width.
  mainSplitter_->setStretchFactor(1, 1);
  mainSplitter_->setChildrenCollapsible(false);
  mainSplitter_->setSizes({217, 800});
  leftPane_->setSizes({300, 300});
  setCentralWidget(mainSplitter_);
}

QAction* TMainForm::AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                              bool enabled) {
  // FindAction and the tool bar look the action up by this object name. An empty shortcut is left
  // unset.
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  a->setEnabled(enabled);
  return a;
}

void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);
  // Connects an action's triggered signal to a parameterless member handler of this window.
  auto on = [this](QAction* a, void (TMainForm::*handler)()) { connect(a, &QAction::triggered, this, handler); };

  fileMenu_ = bar->addMenu(QStringLiteral("&File"));
  fileMenu_->setObjectName(QStringLiteral("File1"));
  // The Reopen submenu is rebuilt each time the File menu is about to open.
  connect(fileMenu_, &QMenu::aboutToShow, this, &TMainForm::File1Click);
  QAction* a = AddAction(fileMenu_, "NewProject2", QStringLiteral("New Project"), {}, true);
  a->setIcon(DesignerIcon(QStringLiteral("newproject")));
  on(a, &TMainForm::NewProject2Click);
  fileMenu_->addSeparator();
  a = AddAction(fileMenu_, "Open1", QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), true);
  a->setIcon(DesignerIcon(QStringLiteral("open")));
  on(a, &TMainForm::Open1Click);
  reopenMenu_ = fileMenu_->addMenu(QStringLiteral("Reopen"));
  reopenMenu_->setObjectName(QStringLiteral("Reopen1"));
  fileMenu_->addSeparator();
  a = AddAction(fileMenu_, "Save1", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), true);
  a->setIcon(DesignerIcon(QStringLiteral("save")));
  on(a, &TMainForm::Save1Click);
  on(AddAction(fileMenu_, "SaveAs1", QStringLiteral("Save As..."), {}, true), &TMainForm::SaveAs1Click);
  fileMenu_->addSeparator();
  a = AddAction(fileMenu_, "Compile1", QStringLiteral("Build"), {}, true);
  a->setIcon(DesignerIcon(QStringLiteral("build")));
  on(a, &TMainForm::Compile1Click);
  on(AddAction(fileMenu_, "BuildBundle1", QStringLiteral("Build Bundle"), {}, true), &TMainForm::BuildBundle1Click);
  // Running comes with the form commands.
  AddAction(fileMenu_, "Run1", QStringLiteral("Run..."))->setIcon(DesignerIcon(QStringLiteral("run")));
  fileMenu_->addSeparator();
  on(AddAction(fileMenu_, "Exit1", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E), true),
     &TMainForm::Exit1Click);

  // The Edit, Form and Tools commands come with the editing surface and the form
  // commands; they are here, switched off, so the menus are whole.
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("Edit1"));
  AddAction(edit, "Database1", QStringLiteral("Database..."))->setIcon(DesignerIcon(QStringLiteral("database")));
  edit->addSeparator();
  AddAction(edit, "Cut1", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  AddAction(edit, "Copy1", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C))
      ->setIcon(DesignerIcon(QStringLiteral("copy")));
  AddAction(edit, "Paste1", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V))
      ->setIcon(DesignerIcon(QStringLiteral("paste")));
  AddAction(edit, "Delete1", QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  edit->addSeparator();
  QMenu* align = edit->addMenu(QStringLiteral("Align"));
  align->setObjectName(QStringLiteral("Align1"));
  AddAction(align, "AligntoGrid1", QStringLiteral("Align to Grid"));
  align->addSeparator();
  AddAction(align, "AlignLeft1", QStringLiteral("Align Left"));
  AddAction(align, "AlignCenter1", QStringLiteral("Align Center"));
  AddAction(align, "AlignRight1", QStringLiteral("Align Right"));
  align->addSeparator();
  AddAction(align, "AlignTop1", QStringLiteral("Align Top"));
  AddAction(align, "AlignMiddle1", QStringLiteral("Align Center"));
  AddAction(align, "AlignBottom1", QStringLiteral("Align Bottom"));
  edit->addSeparator();
  AddAction(edit, "BringtoFront1", QStringLiteral("Bring to Front"));
  AddAction(edit, "SendtoBack1", QStringLiteral("Send to Back"));

  QMenu* form = bar->addMenu(QStringLiteral("F&orm"));
  form->setObjectName(QStringLiteral("Form1"));
  AddAction(form, "AddForm1", QStringLiteral("Add Form"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P))
      ->setIcon(DesignerIcon(QStringLiteral("addform")));
  AddAction(form, "DuplicateForm1", QStringLiteral("Duplicate Form"));
  AddAction(form, "DeleteForm1", QStringLiteral("Delete Form"));
  form->addSeparator();
  AddAction(form, "PreviewForm1", QStringLiteral("Preview Form..."))
      ->setIcon(DesignerIcon(QStringLiteral("previewform")));
  form->addSeparator();
  AddAction(form, "MoveUp1", QStringLiteral("Move Up"));
  AddAction(form, "MoveDown1", QStringLiteral("Move Down"));

  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("Tools1"));
  AddAction(tools, "DisplayGrid1", QStringLiteral("Display Grid"))->setCheckable(true);
  AddAction(tools, "SnaptoGrid1", QStringLiteral("Snap to Grid"))->setCheckable(true);
  tools->addSeparator();
  AddAction(tools, "GridSize1", QStringLiteral("Grid Size..."));
  AddAction(tools, "BackgroundColor1", QStringLiteral("Background Color..."));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  on(AddAction(help, "HelpDocument1", QStringLiteral("Help Document..."), QKeySequence(Qt::Key_F1), true),
     &TMainForm::HelpDocument1Click);
  on(AddAction(help, "TechnicalSupport1", QStringLiteral("Technical Support..."), {}, true),
     &TMainForm::TechnicalSupport1Click);
  on(AddAction(help, "VisitWebsite1", QStringLiteral("Visit Website..."), {}, true), &TMainForm::VisitWebsite1Click);
  help->addSeparator();
  on(AddAction(help, "About1", QStringLiteral("About..."), {}, true), &TMainForm::About1Click);
  // Hidden until the tool bar gesture in eventFilter reveals it.
  debug_ = AddAction(help, "Debug1", QStringLiteral("Debug..."), {}, true);
  debug_->setVisible(false);
  on(debug_, &TMainForm::DebugClick);
}

void TMainForm::BuildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(24, 24));
  addToolBar(Qt::TopToolBarArea, toolBar_);
  struct TButton {
    const char* action;  // nullptr: a separator
    const char* hint;
  };
  // Each named button uses the same QAction as its menu item, so enabling or disabling one affects
  // both.
  const TButton buttons[] = {
      {"NewProject2", "New Project"}, {"Open1", "Open"},       {"Save1", "Save"},   {"Compile1", "Build"},
      {"Run1", "Run"},                {nullptr, nullptr},      {"Database1", "Database"}, {nullptr, nullptr},
      {"Copy1", "Copy"},              {"Paste1", "Paste"},     {nullptr, nullptr},  {"AddForm1", "Add Form"},
      {"PreviewForm1", "Preview Form"}, {nullptr, nullptr},
  };
  for (const TButton& b : buttons) {
    if (!b.action) {
      toolBar_->addSeparator();
      continue;
    }
    // Every listed name must already exist, so BuildToolBar has to run after BuildMenus, as
    // FormCreate does.
    QAction* a = FindAction(QLatin1String(b.action));
    toolBar_->addAction(a);
    if (auto* w = qobject_cast<QToolButton*>(toolBar_->widgetForAction(a))) {
      w->setFixedSize(kToolButtonWidth, kToolButtonHeight);
      w->setToolTip(QLatin1String(b.hint));
    }
  }
  palette_ = new TPaletteBar(toolBar_);
  palette_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  toolBar_->addWidget(palette_);
  // Mouse presses that reach the tool bar pass through eventFilter for the Debug gesture.
  toolBar_->installEventFilter(this);
}

// findChild searches all descendants and returns the first match, so action names must stay
// distinct.
QAction* TMainForm::FindAction(const QString& objectName) const { return findChild<QAction*>(objectName); }

TKivoForm* TMainForm::DesignForm() const { return designForm_.get(); }

void TMainForm::SetValueEditPane(TValueEditPane* pane) {
  // A null pane or the current pane is ignored. The old pane is deleted later, from the event
  // loop.
  if (!pane || pane == valueEdit_) return;
  leftPane_->replaceWidget(leftPane_->indexOf(valueEdit_), pane);
  valueEdit_->deleteLater();
  valueEdit_ = pane;
}

QString TMainForm::ProjectsFolder() {
  return ProcessState().personalFolder + QLatin1Char('/') + QLatin1String(kProjectsFolderName);
}

QString TMainForm::DemosFolder() { return ProjectsFolder() + QLatin1Char('/') + QLatin1String(kDemosFolderName); }

// --- state ----------------------------------------------------------------------------

bool TMainForm::ProjectChanged() const { return KivoProject().Modified; }

void TMainForm::SetProjectChanged(bool value) {
  KivoProject().Modified = value;
  // Marking a change ends the fresh state, after which ConfirmSaveChanges starts asking.
  if (value) FreshProject = false;
  UpdateTreeNodeImages();
}

bool TMainForm::EditChanged() const { return designForm_->DataChanged; }

void TMainForm::SetEditChanged(bool value) {
  designForm_->DataChanged = value;
  if (value) FreshProject = false;
  UpdateTreeNodeImages();
}

// True when the project record changed, when any form record has FormInfoData set, or when the
// loaded form changed.
bool TMainForm::ProjectEditChanged() const {
  if (ProjectChanged()) return true;
  for (const auto& form : KivoProject().Forms)
    if (form->FormInfoData) return true;
  // A changed live form counts only while it is attached to a tree node.
  return designForm_->TreeNode && designForm_->DataChanged;
}

// --- life cycle ---------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come each time the window is shown again; only the first one runs FormShow.
  if (formShown_) return;
  formShown_ = true;
  FormShow();
}

void TMainForm::FormShow() {
  // Settings are read here, before the viewport colour, the grid and the menu checks use them.
  LoadSettings();
  QPalette p = rightArea_->viewport()->palette();
  p.setColor(QPalette::Window, ToQColor(Settings.BackgroundColor, palette()));
  rightArea_->viewport()->setPalette(p);
  // The grid stays with the root panel through every form loaded into it.
  if (auto* root = designForm_->PanelObject ? dynamic_cast<TKvPanel*>(designForm_->PanelObject->ObjectControl.get())
                                            : nullptr;
      root && root->PanelBack())
    root->PanelBack()->SetPaintGrid(Settings.DisplayGrid);
  designForm_->show();
  ShowTree();
  ShowStatusPath();
  if (QAction* a = FindAction(QStringLiteral("DisplayGrid1"))) a->setChecked(Settings.DisplayGrid);
  if (QAction* a = FindAction(QStringLiteral("SnaptoGrid1"))) a->setChecked(Settings.SnapToGrid);
  DoPalette();
  // The start timer fires once. The recovery timer repeats until FormClose stops it.
  timer1_->start();
  recoveryTimer_->start();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A refused close keeps the window open. This happens when an edit does not commit or the save
  // question is cancelled.
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// The pending value edit must commit before the save question is asked, and both must pass.
bool TMainForm::FormCloseQuery() { return UpdateValueEdit() && ConfirmSaveChanges(); }

void TMainForm::FormClose() {
  RecentProjects.Save(SettingsPath());
  CloseFormDataSets(designForm_.get());
  designForm_->hide();
  timer1_->stop();
  recoveryTimer_->stop();
  // Closed normally: nothing to recover.
  recovery_->Remove();
}

void TMainForm::LoadSettings() {
  LoadDesignerSettings(SettingsPath(), Settings);
  // Snapping and the two grid steps are also copied into the shared value that DesignerGrid
  // returns.
  DesignerGrid() = TGridSettings{Settings.SnapToGrid, Settings.GridSizeX, Settings.GridSizeY};
}

void TMainForm::SaveSettings() { SaveDesignerSettings(SettingsPath(), Settings); }

void TMainForm::Timer1Timer() {
  timer1_->stop();
  editForm_->update();
  // A restored recovery copy takes the place of any project choice below.
  if (OfferRecovery()) return;
  // A project loaded from an existing file is kept; only otherwise is a recent project asked for.
  if (!CurrentProjectFile.isEmpty() && QFileInfo(CurrentProjectFile).isFile()) return;
  const QString file = GetRecentProjectFile(RecentProjects, DemosFolder(), this);
  // An empty answer keeps the current project, and a chosen file still has to pass the save
  // question.
  if (!file.isEmpty() && ConfirmSaveChanges()) OpenProject(file);
}

bool TMainForm::UpdateValueEdit() {
  // Set to true and cleared only when the commit fails, so the member also holds this call's
  // result.
  UpDateValueEditOk = true;
  QWidget* focus = QApplication::focusWidget();
  // Moving focus away takes it from any editor in the value pane before the commit is requested.
  if (focus != edit2_ && focus != tree_) edit2_->setFocus();
  if (!valueEdit_->CommitPendingEdit()) UpDateValueEditOk = false;
  return UpDateValueEditOk;
}

void TMainForm::DoPalette() { palette_->DoPalette(KivoProject().ApplicationType); }

void TMainForm::ShowStatusPath() { statusPanel_->setText(CurrentProjectFile); }

void TMainForm::Exit1Click() {
  if (!UpdateValueEdit()) return;
  close();
}

// --- Help -----------------------------------------------------------------------------------

QString TMainForm::HelpDocumentPath() { return ProcessState().programFolder + QStringLiteral("/help/index.html"); }

void TMainForm::HelpDocument1Click() {
  const QString path = HelpDocumentPath();
  // A missing file gets a message instead of a request to the shell.
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("The help document \"%1\" can not be found.").arg(path), QStringLiteral("Help"),
                TMsgIcon::Information);
    return;
  }
  Ui().ShellExecute(TShellRequest{QStringLiteral("open"), path, QString(), 1});
}

void TMainForm::TechnicalSupport1Click() {
  // The support address passed the mailto: check when it was read, or it is the default.
  Ui().ShellExecute(TShellRequest{QStringLiteral("open"), Settings.SupportAddress, QString(), 1});
}

void TMainForm::VisitWebsite1Click() {
  Ui().ShellExecute(TShellRequest{QStringLiteral("open"), Settings.WebsiteAddress, QString(), 1});
}

void TMainForm::About1Click() {
  TAboutForm about(ProgramVersionText(), ProgramCopyrightText(), Settings.WebsiteAddress, this);
  Ui().ExecDialog(&about);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Shift, Alt and Ctrl held with both mouse buttons down on the tool bar toggles the
  // hidden Debug item, once there is a server to start.
  if (watched == toolBar_ && event->type() == QEvent::MouseButtonPress && WebServerStarter()) {
    const auto* e = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    // All three modifiers must be held and both buttons must be down at the press. Each such press
    // flips the Debug item's visibility.
    if ((e->modifiers() & all) == all && (e->buttons() & Qt::LeftButton) && (e->buttons() & Qt::RightButton))
      debug_->setVisible(!debug_->isVisible());
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::DebugClick() {
  if (!WebServerStarter()) return;
  QString error;
  // The starter receives the current project file, which may be empty. When it returns null, it
  // has filled error.
  QObject* server = WebServerStarter()(CurrentProjectFile, &error);
  if (!server) {
    ShowMessage(error, QStringLiteral("Error"), TMsgIcon::Error, mbOk);
    return;
  }
  // The item stays disabled after a start, so there is one server per window; the destructor
  // deletes it.
  debug_->setEnabled(false);
  debugServer_ = server;
}

// --- project commands -----------------------------------------------------------------

bool TMainForm::ConfirmSaveChanges() {
  // There is nothing to ask when nothing changed, or when the project is fresh and untouched.
  if (!ProjectEditChanged() || FreshProject) return true;
  const int answer = ShowMessage(QString::fromLatin1(kSaveChangesText), QStringLiteral("Confirm"), TMsgIcon::Question,
                                 mbYes | mbNo | mbCancel);
  // No discards the changes and continues; Cancel or a closed box stops the command.
  if (answer == mbNo) return true;
  if (answer != mbYes) return false;
  // Yes saves, and a project without a file goes through Save As. A failed or cancelled save also
  // stops the command.
  return CurrentProjectFile.isEmpty() ? SaveProjectAs() : SaveProjectFile(QString());
}

void TMainForm::DetachProject() {
  // The form and its root object drop their node links first, so nothing points at the nodes
  // ClearNodes removes.
  designForm_->TreeNode = nullptr;
  if (designForm_->PanelObject) designForm_->PanelObject->TreeNode = nullptr;
  tree_->ClearNodes();
  // Showing is set around every call that refills or clears the value pane.
  Showing = true;
  valueEdit_->ClearRows();
  Showing = false;
  editForm_->hide();
  // The live objects go before the project's connections do.
  CloseFormDataSets(designForm_.get());
  designForm_->InitForm(QString());
  designForm_->DataChanged = false;
}

void TMainForm::ShowNewProject() {
  DoPalette();
  ShowStatusPath();
  ShowTree();
}

void TMainForm::NewProject2Click() {
  if (!UpdateValueEdit() || !ConfirmSaveChanges()) return;
  TApplicationType type = atNormal;
  // A cancelled type choice returns before anything is cleared, so the old project stays.
  if (!ShowSelectAppType(type, this)) return;
  CurrentProjectFile.clear();
  DetachProject();
  // Any recovery copy belongs to the project being dropped.
  recovery_->Remove();
  ResetProject(true, type);
  ProcessState().sourceFilePath.clear();
  DoPalette();
  SetEditChanged(true);
  SetProjectChanged(true);
  // FreshProject is set again after the two calls above cleared it, so the new project still
  // counts as fresh.
  FreshProject = true;
  ShowStatusPath();
  ShowTree();
  // ShowTree loaded the first form, if there is one. Its starting state is written into its record
  // here.
  if (designForm_->TreeNode)
    if (TFormData* form = TProjectTree::FormOf(static_cast<QTreeWidgetItem*>(designForm_->TreeNode)))
      SaveToFormData(*designForm_, *form);
  UpdateTreeNodeImages();
}

void TMainForm::Open1Click() {
  if (!UpdateValueEdit() || !ConfirmSaveChanges()) return;
  TFileDialogRequest request;
  request.title = QStringLiteral("Open");
  request.filter = QString::fromLatin1(kProjectFileFilter);
  request.initialDir = DialogFolder(CurrentProjectFile, ProjectsFolder());
  if (!Ui().FileDialog(&request)) return;
  // A name that is not an existing file gets a message rather than an open attempt.
  if (QFileInfo(request.fileName).isFile()) OpenProject(request.fileName);
  else ShowMessage(QString::fromLatin1(kFileNotFoundText), QStringLiteral("Open"), TMsgIcon::Information);
}

void TMainForm::OpenProject(const QString& fileName) {
  // The path is stored in absolute form, so dialogs, the recent list and the default-file key all
  // see one path.
  CurrentProjectFile = QFileInfo(fileName).absoluteFilePath();
  DetachProject();
  recovery_->Remove();
  // Relative database names in the project start from its folder, already while the
  // connections are read.
  ProcessState().sourceFilePath = CurrentProjectFile;
  // A failed load ends in an empty normal project with no file name.
  if (!LoadProjectFile(CurrentProjectFile)) {
    ResetProject(true, atNormal);
    FreshProject = true;
    CurrentProjectFile.clear();
    ProcessState().sourceFilePath.clear();
  }
  ShowNewProject();
}

void TMainForm::Save1Click() {
  if (!UpdateValueEdit()) return;
  if (CurrentProjectFile.isEmpty()) SaveProjectAs();
  else SaveProjectFile(QString());
}

void TMainForm::SaveAs1Click() {
  if (!UpdateValueEdit()) return;
  SaveProjectAs();
}

bool TMainForm::SaveProjectAs() {
  TFileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save As");
  request.filter = QString::fromLatin1(kProjectFileFilter);
  request.defaultExt = QString::fromLatin1(kProjectFileExtension);
  request.initialDir = DialogFolder(CurrentProjectFile, ProjectsFolder());
  // Only the file name is offered; the folder comes from initialDir.
  request.fileName = QFileInfo(CurrentProjectFile).fileName();
  if (!Ui().FileDialog(&request)) return false;
  // The current file changes before the write because SaveProjectFile writes to
  // CurrentProjectFile. On failure the old name comes back.
  const QString old = CurrentProjectFile;
  CurrentProjectFile = QFileInfo(request.fileName).absoluteFilePath();
  // A non-empty old name forces a write even when nothing changed, with the old file as the
  // source.
  if (!SaveProjectFile(old)) {
    CurrentProjectFile = old;
    return false;
  }
  ShowStatusPath();
  return true;
}

bool TMainForm::SaveProjectFile(const QString& orgName) {
  // An unchanged project under its own name skips the write but still updates the default file and
  // the recent list.
  if (ProjectEditChanged() || !orgName.isEmpty()) {
    // The open form goes into its record first; if that fails, nothing is written.
    if (!StoreOpenForm()) return false;
    QString source = orgName.isEmpty() ? CurrentProjectFile : orgName;
    // A source that is not an existing file, such as a never-saved project's, is passed as empty.
    if (!QFileInfo(source).isFile()) source.clear();
    // The writer replaces the file only once the new one is complete: a failure leaves
    // the old file as it was and every change still unsaved.
    bool written = false;
    {
      TWaitCursor wait;
      written = ovaro::SaveProjectFile(CurrentProjectFile, source);
    }
    if (!written) {
      // The node images are refreshed so the tree still shows the changed state.
      UpdateTreeNodeImages();
      return false;
    }
    // Once written, each form's pending FormInfoData is dropped and the live form counts as
    // stored.
    for (const auto& form : KivoProject().Forms) form->FormInfoData.reset();
    designForm_->DataChanged = false;
    UpdateTreeNodeImages();
    recovery_->Remove();
  }
  WriteDefaultProjectFile(SettingsPath(), CurrentProjectFile);
  RecentProjects.Add(KivoProject().AppTitle, CurrentProjectFile);
  return true;
}

void TMainForm::File1Click() {
  reopenMenu_->clear();
  for (int i : RecentProjects.ExistingSlots()) {
    QString caption = RecentProjects.ReopenCaption(i);
    // Ampersands are doubled, so a path like "a&b" shows as written instead of marking a shortcut
    // key.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = reopenMenu_->addAction(caption);
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { ReopenClick(i); });
  }
  // A disabled "(Empty)" item appears when no recent file exists.
  if (reopenMenu_->isEmpty()) reopenMenu_->addAction(QStringLiteral("(Empty)"))->setEnabled(false);
}

void TMainForm::ReopenClick(int tag) {
  if (!UpdateValueEdit()) return;
  // The tag is checked against the slot range before it indexes Slots.
  if (tag < 0 || tag >= kRecentProjectCount) return;
  const QString file = RecentProjects.Slots[tag].ProjectFileName;
  // A file removed since the menu was built is ignored without a message.
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  if (ConfirmSaveChanges()) OpenProject(file);
}

// --- building -------------------------------------------------------------------------

void TMainForm::Compile1Click() { ovaro::Compile1Click(*this, TBuildOptions{false, BuildProgram}); }

// Both build commands call the free Compile1Click; they differ only in the first field of
// TBuildOptions, which is true here.
void TMainForm::BuildBundle1Click() { ovaro::Compile1Click(*this, TBuildOptions{true, BuildProgram}); }

bool TMainForm::StoreOpenForm() {
  auto* loadedNode = static_cast<QTreeWidgetItem*>(designForm_->TreeNode);
  // There is nothing to store when no form is loaded or when it has not changed.
  if (!loadedNode || !designForm_->DataChanged) return true;
  TFormData* loaded = TProjectTree::FormOf(loadedNode);
  // A form node without a record counts as a failure.
  return loaded && SaveToFormData(*designForm_, *loaded);
}

void TMainForm::ProjectRestored() { UpdateTreeNodeImages(); }

// --- crash recovery -----------------------------------------------------------------------

bool TMainForm::WriteRecoveryCopy() {
  // A fresh project, or one with no unsaved change, writes no copy.
  if (FreshProject || !ProjectEditChanged()) return false;
  // The open form goes into its record first, so the copy holds the latest edits.
  if (!StoreOpenForm()) return false;
  return recovery_->Write(CurrentProjectFile, ProcessState().sourceFilePath);
}

bool TMainForm::OfferRecovery() {
  // Copies are offered in turn. The first accepted one is restored and any after it stay for the
  // next start.
  for (const TRecoveryStore::TEntry& entry : recovery_->Abandoned()) {
    const QString where = entry.OriginalFile.isEmpty() ? QStringLiteral("never saved") : entry.OriginalFile;
    const QString text =
        QStringLiteral("Ovaro did not close normally. Restore the unsaved changes of \"%1\" (%2) kept at %3?")
            .arg(entry.Title, where, entry.Saved.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // A Yes followed by a cancelled save question falls through, and that copy is discarded like a
    // refused one.
    if (ShowMessage(text, QStringLiteral("Recover Project"), TMsgIcon::Question, mbYes | mbNo) == mbYes &&
        ConfirmSaveChanges()) {
      RestoreRecovery(entry);
      TRecoveryStore::Discard(entry);
      return true;
    }
    TRecoveryStore::Discard(entry);
  }
  return false;
}

void TMainForm::RestoreRecovery(const TRecoveryStore::TEntry& entry) {
  DetachProject();
  // The copy's relative database names belong to the project's own folder.
  ProcessState().sourceFilePath = entry.OriginalFile;
  bool restored = LoadProjectFile(entry.CopyFile);
  // The copy goes away: every form moves into memory first.
  if (restored && !TRecoveryStore::KeepFormsInMemory(entry.CopyFile)) {
    restored = false;
    ShowMessage(QStringLiteral("The recovery copy \"%1\" is damaged.").arg(entry.CopyFile),
                QStringLiteral("Recover Project"), TMsgIcon::Error);
  }
  // A failed restore ends in the same empty normal project as a failed open.
  if (!restored) {
    ResetProject(true, atNormal);
    FreshProject = true;
    CurrentProjectFile.clear();
    ProcessState().sourceFilePath.clear();
    ShowNewProject();
    return;
  }
  // The project takes back its original name, which is empty for a project never saved.
  CurrentProjectFile = entry.OriginalFile;
  // Relative database names resolve from the original folder only while that file still exists.
  ProcessState().sourceFilePath = QFileInfo(entry.OriginalFile).isFile() ? entry.OriginalFile : QString();
  // Restored changes count as unsaved, which also clears FreshProject.
  SetProjectChanged(true);
  ShowNewProject();
  // A new copy is written at once, since OfferRecovery discards the one just read when this
  // returns.
  WriteRecoveryCopy();
}

// --- the project tree ---------------------------------------------------------------------

void TMainForm::ShowProjectRows() {
  Showing = true;
  valueEdit_->ShowProjectRows(KivoProject());
  Showing = false;
}

void TMainForm::ShowTree() {
  designForm_->TreeNode = nullptr;
  if (designForm_->PanelObject) designForm_->PanelObject->TreeNode = nullptr;
  // With no loaded node and a clear flag, the selection below loads the first form without storing
  // anything.
  designForm_->DataChanged = false;
  tree_->ClearNodes();
  Showing = true;
  valueEdit_->ClearRows();
  Showing = false;
  const TKivoProject& project = KivoProject();
  tree_->Build(project);
  QTreeWidgetItem* root = tree_->Root();
  root->setExpanded(true);
  // The current node is cleared first, so SelectNode below always changes it.
  tree_->SetCurrentSilently(nullptr);
  // With no forms the project node is selected; otherwise the first form opens expanded.
  if (project.Forms.empty()) {
    SelectNode(root);
  } else {
    tree_->FormNode(0)->setExpanded(true);
    SelectNode(tree_->FormNode(0));
  }
  UpdateTreeNodeTexts();
  UpdateTreeNodeImages();
}

bool TMainForm::SelectNode(QTreeWidgetItem* node) {
  tree_->setCurrentItem(node);
  // Returns false when the tree kept its old node, for example because the value edit did not
  // commit.
  return tree_->currentItem() == node;
}

// No node change while ReportCreateDepth is above zero, and none while the value pane's edit will
// not commit.
bool TMainForm::TreeView1Changing(QTreeWidgetItem*) { return ReportCreateDepth == 0 && UpdateValueEdit(); }

void TMainForm::TreeView1Change(QTreeWidgetItem* node) {
  if (!node) return;
  // Any node below a form resolves to its form node. The project node has no form and shows the
  // project rows.
  QTreeWidgetItem* formNode = TProjectTree::FormNodeOf(node);
  TFormData* form = TProjectTree::FormOf(formNode);
  if (!form) {
    ShowProjectRows();
    editForm_->hide();
    return;
  }
  // A click in the tree clears the other selected objects; a selection made on the surface keeps
  // them.
  if (!SelectingFromSurface) UnselectKvObjects();
  // Only a different form is loaded; a node within the loaded form goes straight to object
  // selection.
  if (formNode != designForm_->TreeNode) {
    editForm_->hide();
    TWaitCursor wait;
    auto* loadedNode = static_cast<QTreeWidgetItem*>(designForm_->TreeNode);
    if (loadedNode && designForm_->DataChanged) {
      TFormData* loaded = TProjectTree::FormOf(loadedNode);
      if (!loaded || !SaveToFormData(*designForm_, *loaded)) {
        // The edited form could not be stored: it stays loaded and selected.
        tree_->SetCurrentSilently(loadedNode);
        editForm_->show();
        return;
      }
    }
    // The loaded objects are about to be replaced: their nodes forget them first.
    tree_->DetachObjectNodes(loadedNode);
    designForm_->TreeNode = nullptr;
    designForm_->PanelObject->TreeNode = nullptr;
    // The recovery copy is written while the stored old form is still current, before the new form
    // replaces it.
    WriteRecoveryCopy();
    if (!LoadFormData(*form, *designForm_, false)) {
      // The reader has said why. Nothing of the half-read form stays attached; the
      // record keeps its stored stream.
      designForm_->InitForm(QString());
      designForm_->DataChanged = false;
      UpdateTreeNodeImages();
      tree_->SetCurrentSilently(tree_->Root());
      ShowProjectRows();
      return;
    }
    designForm_->TreeNode = formNode;
    designForm_->PanelObject->TreeNode = formNode;
    tree_->ShowKvObjectSubTreeNode(formNode, *designForm_->PanelObject);
    UpdateTreeNodeImages();
    // By position, the node clicked in the form not loaded before now carries its object.
    node = tree_->currentItem();
  }
  TKvObject* object = TProjectTree::ObjectOf(node);
  if (object) {
    object->Selected = true;
    // Every tab sheet on the way up shows its page, so the object can be seen.
    for (QTreeWidgetItem* n = node; n && TProjectTree::Level(n) >= 2; n = n->parent()) {
      // The walk climbs parents while their level is 2 or more, so it stops below the form node.
      TKvObject* o = TProjectTree::ObjectOf(n);
      auto* sheet = o && o->ObjectType == otTabSheet ? dynamic_cast<TKvTabSheet*>(o->ObjectControl.get()) : nullptr;
      if (sheet && sheet->Notebook()) sheet->Notebook()->SetActivePageIndex(sheet->PageIndex());
    }
  }
  // The picture is retaken after any page switch, so the selected object shows in it.
  editForm_->UpdateForm(*designForm_);
  RangeForm();
  Showing = true;
  if (object) valueEdit_->ShowObjectRows(*object);
  else valueEdit_->ShowFormRows(*form, *designForm_);
  Showing = false;
  editForm_->show();
}

void TMainForm::UnselectKvObjects() {
  // std::function lets the lambda call itself through its captured reference for each child.
  std::function<void(TKvObject&)> clear = [&clear](TKvObject& o) {
    o.Selected = false;
    for (const auto& child : o.Objects) clear(*child);
  };
  if (designForm_->PanelObject) clear(*designForm_->PanelObject);
}

void TMainForm::RangeForm() {
  const QSize area = rightArea_->viewport()->size();
  // The form is centred and each offset is clamped at 0. For example, a 500-wide form in an
  // 800-wide view sits at x 150, and a wider form starts at 0.
  editForm_->move(std::max(0, (area.width() - editForm_->width()) / 2),
                  std::max(0, (area.height() - editForm_->height()) / 2));
}

void TMainForm::UpdateTreeNodeTexts() { tree_->UpdateTreeNodeTexts(KivoProject()); }

void TMainForm::UpdateTreeNodeImages() {
  // Does nothing before BuildPanes has created the tree.
  if (!tree_) return;
  // The tree gets both change flags and the loaded node to choose each node's changed or plain
  // image.
  tree_->UpdateTreeNodeImages(KivoProject(), ProjectChanged(), static_cast<QTreeWidgetItem*>(designForm_->TreeNode),
                              EditChanged());
}

}  // namespace ovaro

#pragma once
// TMainForm: the designer's main window. It owns the designer's state for the open
// project (the file it came from, whether it has unsaved changes, the recent projects,
// the user's grid and colour settings), the one live TKivoForm that holds the form being
// edited, and the project commands of the File menu, the Help menu, the tool bar with
// the object palette, the project tree and the picture of the edited form.
//
// Every box and dialog goes through the UI services seam, so the window runs the same
// offscreen with scripted answers. Everything runs on the GUI thread.
//
// Unsaved changes: ProjectChanged (project-level data: the project record's Modified
// flag), a form record holding a stored change (FormInfoData), or the loaded form's
// EditChanged (its DataChanged). Saving writes through a temporary file renamed over the
// project file, so a failed save leaves the file as it was and the changes unsaved.
//
// The window is the Build command's host (TBuildHost): File > Build and its tool button
// build the open project into a stand-alone application, File > Build Bundle into a
// folder that also carries the libraries and plugins it needs.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "build/build_command.h"
#include "designer_settings.h"
#include "model/records.h"
#include "recent_projects.h"
#include "recovery_store.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidgetItem;

namespace ovaro {

class TFormPicture;
class TKivoForm;
class TPaletteBar;
class TProjectTree;
class TValueEditPane;

inline constexpr const char* kProjectFileFilter = "Ovaro Projects (*.ovprj)|*.ovprj";
inline constexpr const char* kProjectFileExtension = "ovprj";
inline constexpr const char* kProjectsFolderName = "Ovaro Projects";
inline constexpr const char* kDemosFolderName = "Demos";
inline constexpr const char* kSaveChangesText = "Save changes to project?";
inline constexpr const char* kFileNotFoundText = "File can not be found.";
// Interval of the recovery copies while there are unsaved changes.
inline constexpr int kRecoveryIntervalMs = 60 * 1000;
// The start timer: the recent-projects dialog comes this long after the window shows.
inline constexpr int kStartDelayMs = 100;

class TMainForm : public QMainWindow, public TBuildHost {
  Q_OBJECT
  Q_PROPERTY(bool ProjectChanged READ ProjectChanged WRITE SetProjectChanged)
  Q_PROPERTY(bool EditChanged READ EditChanged WRITE SetEditChanged)

 public:
  // freshProject: start-up made a default project (no project file, or one that failed
  // to load); the project file it loaded otherwise is the process's source file.
  explicit TMainForm(bool freshProject, QWidget* parent = nullptr);
  ~TMainForm() override;

  // --- designer state ---
  QString CurrentProjectFile;  // empty while the project has never been saved
  // A new or default project the user has not edited: no save prompt while true.
  bool FreshProject = false;
  TRecentProjects RecentProjects;
  TDesignerSettings Settings;  // DisplayGrid, SnapToGrid, GridSizeX/Y, BackgroundColor
  int MenuBarHeight = 0;
  const QString ObjectsClipboardFormat = QStringLiteral("OvaroObjects");
  const QString ActionsClipboardFormat = QStringLiteral("OvaroActions");
  bool Showing = false;             // the grid is being filled
  bool UpDateValueEditOk = true;    // the last committed grid value was valid
  bool SelectingFromSurface = false;
  int ReportCreateDepth = 0;

  // Setting either to true also ends FreshProject; both refresh the tree's icons.
  bool ProjectChanged() const;
  void SetProjectChanged(bool value);
  bool EditChanged() const;
  void SetEditChanged(bool value);
  bool ProjectEditChanged() const;

  // --- life cycle ---
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void LoadSettings();
  void SaveSettings();
  // The start timer's work: offer a recovery copy, else the recent projects.
  void Timer1Timer();

  // --- project commands ---
  void NewProject2Click();
  void Open1Click();
  void Save1Click();
  void SaveAs1Click();
  void Exit1Click();
  // Rebuilds the Reopen submenu (before the File menu opens).
  void File1Click();
  void ReopenClick(int tag);
  void OpenProject(const QString& fileName);
  // Stores the project into CurrentProjectFile; orgName is the file the unchanged forms
  // come from when it differs (Save As), or empty.
  bool SaveProjectFile(const QString& orgName);
  bool SaveProjectAs() override;
  // The save prompt of New, Open, Reopen and closing: false stops the command.
  bool ConfirmSaveChanges();
  // Commits the value being typed in the grid; false (and nothing runs) when invalid.
  bool UpdateValueEdit();
  void DoPalette();

  // --- building ---
  // File > Build (and the tool button): the application at the project's output path.
  void Compile1Click();
  // File > Build Bundle: the output path becomes a folder with the application, its
  // libraries and plugins, and an archive of it beside.
  void BuildBundle1Click();
  // The program a build copies; empty: the running program.
  QString BuildProgram;
  // TBuildHost
  bool CommitPendingEdit() override { return UpdateValueEdit(); }
  QString ProjectFileName() const override { return CurrentProjectFile; }
  bool StoreOpenForm() override;
  void ProjectRestored() override;

  // --- Help ---
  void HelpDocument1Click();
  void TechnicalSupport1Click();
  void VisitWebsite1Click();
  void About1Click();
  // The help document shipped with the program.
  static QString HelpDocumentPath();

  // --- crash recovery ---
  // Writes this session's recovery copy when there are unsaved changes worth keeping.
  bool WriteRecoveryCopy();
  // Offers the copies left by sessions that ended abnormally; true when one was restored.
  bool OfferRecovery();
  TRecoveryStore& Recovery() { return *recovery_; }

  // --- the project tree ---
  void ShowTree();
  bool TreeView1Changing(QTreeWidgetItem* node);
  void TreeView1Change(QTreeWidgetItem* node);
  void UnselectKvObjects();
  void RangeForm();
  void UpdateTreeNodeTexts();
  void UpdateTreeNodeImages();
  // Selects a node the way a click does (asking first); false when it was refused.
  bool SelectNode(QTreeWidgetItem* node);

  // --- parts ---
  TProjectTree* TreeView1() const { return tree_; }
  TValueEditPane* ValueEdit() const { return valueEdit_; }
  // Puts another grid in the pane's place (the property grid); the window owns it.
  void SetValueEditPane(TValueEditPane* pane);
  TFormPicture* EditForm() const { return editForm_; }
  TPaletteBar* Palette() const { return palette_; }
  QLabel* StatusPanel() const { return statusPanel_; }
  QMenu* ReopenMenu() const { return reopenMenu_; }
  QMenu* FileMenu() const { return fileMenu_; }
  QToolBar* MainToolBar() const { return toolBar_; }
  QScrollArea* RightArea() const { return rightArea_; }
  QLineEdit* KeyEdit() const { return edit2_; }
  QTimer* StartTimer() const { return timer1_; }
  QTimer* RecoveryTimer() const { return recoveryTimer_; }
  TKivoForm* DesignForm() const;
  QAction* FindAction(const QString& objectName) const;
  // The documents folder's "Ovaro Projects" and its "Demos".
  static QString ProjectsFolder();
  static QString DemosFolder();

  // The hidden Debug item starts the open project's web server inside the designer once
  // a starter is registered; until then it stays hidden. The starter serves the project
  // as saved in projectFile; it returns nullptr with the reason in *error when it cannot.
  using TWebServerStarter = std::function<QObject*(const QString& projectFile, QString* error)>;
  static void SetWebServerStarter(TWebServerStarter starter);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void BuildMenus();
  void BuildToolBar();
  void BuildPanes();
  QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut = {},
                     bool enabled = false);
  // New Project step 3: the live form and the tree let go of the records, the grid empties.
  void DetachProject();
  // After the project was replaced: palette, status bar, tree.
  void ShowNewProject();
  void ShowStatusPath();
  void ShowProjectRows();
  void RestoreRecovery(const TRecoveryStore::TEntry& entry);
  void DebugClick();

  bool formShown_ = false;
  TProjectTree* tree_ = nullptr;
  TValueEditPane* valueEdit_ = nullptr;
  QSplitter* leftPane_ = nullptr;
  QSplitter* mainSplitter_ = nullptr;
  QScrollArea* rightArea_ = nullptr;
  TFormPicture* editForm_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  TPaletteBar* palette_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* reopenMenu_ = nullptr;
  QAction* debug_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* recoveryTimer_ = nullptr;
  std::unique_ptr<TKivoForm> designForm_;
  std::unique_ptr<TRecoveryStore> recovery_;
  QPointer<QObject> debugServer_;
};

}  // namespace ovaro

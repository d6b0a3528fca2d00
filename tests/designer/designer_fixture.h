#pragma once
// The designer as start-up makes it, in a folder of its own: settings file, documents
// folder (with "Ovaro Projects"), program folder and recovery folder all inside a
// temporary folder; real component kinds; scripted answers for every box and dialog.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "designer/main_form.h"
#include "model/records.h"
#include "support/scripted_ui.h"

class QTreeWidgetItem;

namespace ovaro::test {

// What a fixture project holds, form by form (objects as name trees show them):
//   "Form1": Panel1 { Button1 }, Edit1, Label1
//   "Form2": TabNotebook1 { TabSheet1 { Edit1 }, TabSheet2 { Memo1 } }, Button1
//   "Form3": Button1
// Each form's caption is "Caption <n>". With forms below 3 only the first ones are made.
struct TProjectOutline {
  int forms = 3;
  TApplicationType type = atNormal;
  QString title = QStringLiteral("Fixture");
};
// Runs the event loop until done() holds or timeoutMs pass; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Writes the project file with the project's own writers and leaves the project record
// reset (no forms), as before a designer opens it.
void WriteDesignerProject(const QString& path, const TProjectOutline& outline = {});

// The bytes of each form's stream in a project file, in form order (read through the
// file's own headers). Reading replaces the project record: only while no designer runs.
std::vector<QByteArray> FormStreamsOf(const QString& projectFile);

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the designer as start-up does: with the project file loaded when one is
  // given (and it loads), else with a fresh default project; the window is shown. The
  // start timer is stopped unless keepStartTimer, so tests call Timer1Timer themselves.
  TMainForm& StartDesigner(const QString& projectFile = {}, bool keepStartTimer = false);
  TMainForm& Window() { return *window_; }
  // Closes and frees the window (as the application's end does).
  void EndDesigner();

  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString SettingsPath() const { return dir_.filePath(QStringLiteral("config/Ovaro.ini")); }
  QString DocumentsFolder() const { return dir_.filePath(QStringLiteral("Documents")); }
  QString RecoveryFolder() const { return dir_.filePath(QStringLiteral("state/Ovaro/recovery")); }
  QString ProgramFolder() const { return dir_.filePath(QStringLiteral("program")); }

  // Tree helpers.
  QTreeWidgetItem* FormNode(int index) const;
  // The node at the path of child indexes below a form node.
  QTreeWidgetItem* ObjectNode(int form, std::initializer_list<int> path) const;
  // Changes the loaded form as an edit on the surface or in the grid would.
  void EditLoadedForm(const QString& caption);

  ScopedScriptedUi ui_;
  QTemporaryDir dir_;
  std::unique_ptr<ScopedMode> mode_;
  std::unique_ptr<TMainForm> window_;

 private:
  QByteArray savedStateHome_;
  bool hadStateHome_ = false;
  QString savedSettings_, savedPersonal_, savedProgram_, savedSource_;
};

}  // namespace ovaro::test

#pragma once
// A form built the designer's way for the runtime-form tests: a new form with the
// fixture builder's sample menu and status panels, a panel and a group box holding a
// panel, added as the designer adds objects.

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/kind_registry.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro::test {

inline void FillDesignedForm(TKivoForm& form, const QString& caption, QSize outer) {
  form.InitForm(caption);
  TFormSettings sample;
  FillSampleSettings(sample, caption);
  form.Settings.MainMenu = std::move(sample.MainMenu);
  form.Settings.StatusPanels = std::move(sample.StatusPanels);
  form.Settings.StatusPanels[2].Text = QStringLiteral("Offline");
  form.Settings.OnShowActions = MakeNestedActions(2);
  form.SetOuterSize(outer);
  form.RebuildMainMenu();
  form.RebuildStatusBar();
  TKvObject& root = *form.PanelObject;
  EXPECT_NE(AddKvObject(root, otPanel, 16, &form, 16), nullptr);
  TKvObject* group = AddKvObject(root, otGroupBox, 232, &form, 16);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(AddKvObject(*group, otPanel, 16, &form, 28), nullptr);
}

// The program built beside the tests.
inline QString BuiltProgram() { return QStringLiteral(OVARO_BINARY_DIR "/app/ovaro"); }

// Copies the built program to `app` and appends a project titled `title` holding the form
// `makeForm` makes (once the kinds are known and the project is new), as the builder makes
// an application; false (with the failure reported) when it did not.
inline bool BuildApplicationCopy(const QString& app, const QString& title,
                                 const std::function<std::unique_ptr<TFormData>()>& makeForm) {
  if (!QFile::copy(BuiltProgram(), app)) {
    ADD_FAILURE() << "cannot copy the program to " << app.toStdString();
    return false;
  }
  QFile::setPermissions(app, QFile::permissions(app) | QFileDevice::ExeOwner);
  ScopedScriptedUi ui;
  RegisterComponentKinds();
  ResetProject(false, atNormal);
  KivoProject().AppTitle = title;
  KivoProject().Forms.push_back(makeForm());
  const bool appended = AppendProjectToExecutable(app, QString());
  ResetProject(false, atNormal);
  EXPECT_TRUE(appended);
  EXPECT_TRUE(ui.requests().empty());
  return appended && ui.requests().empty();
}

}  // namespace ovaro::test

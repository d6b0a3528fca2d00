#pragma once
// A form built the designer's way for the runtime-form tests: a new form with the
// fixture builder's sample menu and status panels, a panel and a group box holding a
// panel, added as the designer adds objects.

#include <gtest/gtest.h>

#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"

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

}  // namespace ovaro::test

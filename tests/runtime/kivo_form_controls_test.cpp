// The runtime form with real controls: the cursors the records give them, Enter and Esc
// reaching the form's Default and Cancel buttons, the status bar's last panel, and the
// case of an edit's text set by an action.
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <optional>

#include "components/display/standard_button.h"
#include "components/inputs/edit.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/rich_text.h"
#include "components/kind_registry.h"
#include "model/project_body.h"
#include "runtime/action_hooks.h"
#include "runtime/kivo_form.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeAction;
using test::ScopedMode;
using test::ScopedScriptedUi;

// Returns the object's control cast to C, or null when the object is null or its control is of
// another class.
template <class C>
C* Comp(TKvObject* o) {
  return o ? dynamic_cast<C*>(o->ObjectControl.get()) : nullptr;
}

// Null when the object is null or its control is not a widget component, so callers can feed it
// the result of Find directly.
QWidget* WidgetOf(TKvObject* o) {
  auto* c = Comp<TKvWidgetComponent>(o);
  return c ? c->Widget() : nullptr;
}

// One ctMessage action whose Param1 is the given text; the hook installed in SetUp records that
// Param1, so the text names which button ran its actions.
TKvActions Actions(const char* param) {
  TKvActions list;
  list.Actions.push_back(MakeAction(ctMessage, QString::fromUtf8(param)));
  return list;
}

// Processes events in slices of at most 10 ms until the deadline passes, letting show, layout and
// resize settle before geometry or focus is checked.
void Pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A new form; objects are added the designer's way and the form stored and read back
// into a second window, as a built application reads it.
class KivoFormControlsTest : public ::testing::Test {
 protected:
  // Before the fixture's own form is made.
  static void SetUpTestSuite() { RegisterComponentKinds(); }
  void SetUp() override {
    // Closing a test window must not make the application quit while other tests still need its
    // event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    // Every action the form runs goes through this hook: its Param1 is appended to calls_ and
    // nothing else happens, so tests compare calls_ with the expected button names.
    SetDoActionHook([this](TKivoForm*, TKvAction& a) {
      calls_.append(a.Param1);
      return true;
    });
    source_.InitForm(QStringLiteral("Controls"));
  }
  void TearDown() override {
    SetDoActionHook(nullptr);
    ResetProject(false, atNormal);
    // Any message box requested of the scripted UI during a test fails that test, with the box's
    // text.
    for (const auto& r : ui_.requests()) ADD_FAILURE() << "box: " << r.text.toStdString();
  }

  TKvObject* Add(TObjectType kind, int x, int y) {
    // The designer's own adding path, under the form's root panel; the argument order is the one
    // AddKvObject takes (kind, x, form, y).
    TKvObject* o = AddKvObject(*source_.PanelObject, kind, x, &source_, y);
    EXPECT_NE(o, nullptr);
    return o;
  }

  // The source form stored and read into the window under test.
  TKivoForm& Loaded() {
    TMemoryStream stream;
    EXPECT_TRUE(source_.SaveToStream(&stream));
    // Rewinds the stream so loading reads the record from its start rather than from the end where
    // saving stopped.
    stream.Seek(0);
    // Each call replaces the earlier loaded window, so pointers taken from a previous Loaded() do
    // not survive it.
    form_ = std::make_unique<TKivoForm>();
    // No delay between fade steps, so showing the window does not wait on a fade.
    form_->FadeStepDelayMs = 0;
    EXPECT_TRUE(form_->LoadFromStream(&stream, false));
    return *form_;
  }

  // Only valid after Loaded(), because form_ is null before then.
  TKvObject* Find(const QString& name) { return form_->GetKvObjectFromName(name); }

  ScopedScriptedUi ui_;
  ScopedMode mode_{ScopedMode::Desktop};
  TKivoForm source_;
  std::unique_ptr<TKivoForm> form_;
  QStringList calls_;
};

// --- cursors ---

std::optional<Qt::CursorShape> ShownCursor(const QWidget* w) {
  // Nullopt when the widget has no cursor of its own (WA_SetCursor unset), that is, when it shows
  // whatever its parent shows.
  if (!w->testAttribute(Qt::WA_SetCursor)) return std::nullopt;
  return w->cursor().shape();
}

TEST_F(KivoFormControlsTest, TheDefaultCursorLeavesAControlItsOwnAndTextAreasShowTheStoredOne) {
  // New memos and rich texts carry their class's arrow into the record.
  TKvObject* newMemo = Add(otMemo, 8, 8);
  TKvObject* newRich = Add(otRichText, 208, 8);
  // A stored -2 is the arrow, per the cases below where -2 shows Qt::ArrowCursor.
  EXPECT_EQ(newMemo->Cursor, -2);
  EXPECT_EQ(newRich->Cursor, -2);

  struct Case {
    TObjectType kind;
    int16_t stored;
    Qt::CursorShape shown;  // over the text
  };
  const Case cases[] = {
      {otEdit, 0, Qt::IBeamCursor},
      {otMaskEdit, 0, Qt::IBeamCursor},
      {otEdit, -21, Qt::PointingHandCursor},
      {otMemo, 0, Qt::IBeamCursor},
      {otMemo, -2, Qt::ArrowCursor},
      {otMemo, -21, Qt::PointingHandCursor},
      {otRichText, 0, Qt::IBeamCursor},
      {otRichText, -3, Qt::CrossCursor},
      {otRichText, -2, Qt::ArrowCursor},
  };
  QStringList names;
  int y = 220;
  // Each case sits 30 pixels below the previous one from y 220. Names are kept because the loaded
  // window has its own objects, found again by name.
  for (const Case& c : cases) {
    TKvObject* o = Add(c.kind, 8, y);
    o->Cursor = c.stored;
    names << o->ObjectName;
    y += 30;
  }
  Loaded();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(names[int(i)].toStdString() + " stored " + std::to_string(c.stored));
    TKvObject* o = Find(names[int(i)]);
    ASSERT_NE(o, nullptr);
    QWidget* w = WidgetOf(o);
    QWidget* text = w;
    // Memos and rich texts show their cursor on the viewport over the text, not on the frame
    // widget.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) text = memo->viewport();
    if (auto* rich = qobject_cast<QTextEdit*>(w)) text = rich->viewport();
    EXPECT_EQ(ShownCursor(text), std::optional<Qt::CursorShape>(c.shown));
    EXPECT_EQ(o->Cursor, c.stored) << "the record keeps what it stores";
  }
}

// --- Default and Cancel buttons ---

TEST_F(KivoFormControlsTest, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
  TKvObject* edit = Add(otEdit, 8, 8);
  TKvObject* memo = Add(otMemo, 8, 40);
  TKvObject* ok = Add(otStandardButton, 220, 8);
  TKvObject* cancel = Add(otStandardButton, 220, 40);
  TKvObject* other = Add(otStandardButton, 220, 72);
  ok->OnClickActions = Actions("ok");
  cancel->OnClickActions = Actions("cancel");
  other->OnClickActions = Actions("other");
  Comp<TKvStandardButton>(ok)->Settings.Default = true;
  Comp<TKvStandardButton>(ok)->ApplySettings();
  Comp<TKvStandardButton>(cancel)->Settings.Cancel = true;
  Comp<TKvStandardButton>(cancel)->ApplySettings();
  const QString okName = ok->ObjectName, editName = edit->ObjectName, memoName = memo->ObjectName;
  const QString otherName = other->ObjectName;

  TKivoForm& form = Loaded();
  form.show();
  QApplication::setActiveWindow(&form);
  Pump(20);
  // Drops any actions run while the window was shown, so only key presses are counted.
  calls_.clear();

  auto press = [&](const QString& target, int key) {
    QWidget* w = WidgetOf(Find(target));
    // Focus first, since the key goes to the focused control, which passes on the keys it does not
    // use.
    w->setFocus();
    // As the platform delivers keys: to the focused control, which passes on what it
    // has no use for.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
    QApplication::sendEvent(w, &e);
    QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
  };

  auto* memoWidget = qobject_cast<QPlainTextEdit*>(WidgetOf(Find(memoName)));
  ASSERT_NE(memoWidget, nullptr);
  // Only one step sends Return to the memo, so afterwards exactly one block more is expected.
  const int lines = memoWidget->document()->blockCount();
  struct Step {
    QString target;
    int key;
    QStringList clicked;
    const char* what;
  };
  const Step steps[] = {
      {editName, Qt::Key_Return, {"ok"}, "Enter in an edit"},
      {editName, Qt::Key_Enter, {"ok"}, "the keypad's Enter"},
      {memoName, Qt::Key_Return, {}, "a memo keeps its newline"},
      {editName, Qt::Key_Escape, {"cancel"}, "Esc"},
      {memoName, Qt::Key_Escape, {"cancel"}, "Esc has no use in a memo"},
      {otherName, Qt::Key_Return, {"other"}, "a focused button is the one Enter clicks"},
  };
  for (const Step& st : steps) {
    // Cleared per step, so each comparison sees only that press's actions.
    calls_.clear();
    press(st.target, st.key);
    EXPECT_EQ(calls_, st.clicked) << st.what;
  }
  EXPECT_EQ(memoWidget->document()->blockCount(), lines + 1) << "the memo's Enter made a new line";
  calls_.clear();
  // A disabled Default button is not clicked.
  WidgetOf(Find(okName))->setEnabled(false);
  press(editName, Qt::Key_Return);
  EXPECT_TRUE(calls_.isEmpty());
  form.close();
}

// --- status bar ---

TEST_F(KivoFormControlsTest, TheLastStatusPanelStretchesToTheRightEdge) {
  for (TFormBorderStyle border : {bsSingle, bsSizeable}) {
    SCOPED_TRACE(int(border));
    // Each pass starts the source form again before its three panels are added, and Loaded()
    // replaces the previous window.
    source_.InitForm(QStringLiteral("Status"));
    source_.SetBorderStyle(border);
    source_.SetOuterSize(QSize(600, 300));
    for (int w : {120, 80, 50}) {
      TKvStatusPanel p;
      p.Width = w;
      p.Text = QStringLiteral("P%1").arg(w);
      source_.Settings.StatusPanels.push_back(p);
    }
    source_.RebuildStatusBar();
    TKivoForm& form = Loaded();
    form.show();
    Pump(20);
    QStatusBar* bar = form.StatusBar();
    QLabel* last = form.StatusPanelLabel(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(form.StatusPanelLabel(0)->width(), 120);
    EXPECT_EQ(form.StatusPanelLabel(1)->width(), 80);
    // Up to the edge, or to the size grip of a sizeable frame.
    const int grip = border == bsSizeable ? 20 : 0;
    // Allows 4 pixels of slack. For example, with a 600-pixel bar and a sizeable frame, the right
    // edge must reach at least 600 - 1 - 20 - 4 = 575.
    EXPECT_GE(last->geometry().right(), bar->width() - 1 - grip - 4) << last->geometry().right() << " of " << bar->width();
    EXPECT_GT(last->width(), 50);
    // A picture of the single-border bar is written beside the build for inspection; no check
    // depends on it.
    if (border == bsSingle) bar->grab().save(QStringLiteral(OVARO_BINARY_DIR "/status_bar_last_panel.png"));
    // Narrowed, the last panel narrows with the window; the fixed ones stay.
    form.resize(400, form.height());
    Pump(20);
    EXPECT_EQ(form.StatusPanelLabel(0)->width(), 120);
    EXPECT_GE(last->geometry().right(), bar->width() - 1 - grip - 4);
    form.close();
    // Stored as it was read.
    EXPECT_EQ(form.Settings.StatusPanels[2].Width, 50);
  }
}

// --- the case of an edit's text set by an action ---

TEST_F(KivoFormControlsTest, AnActionsTextShowsInTheEditsCase) {
  TKvObject* edit = Add(otEdit, 8, 8);
  // Upper case is set before the stored text, so the loaded edit shows "stored" as STORED.
  Comp<TKvEdit>(edit)->Settings.Box.CharCase = ecUpperCase;
  Comp<TKvEdit>(edit)->Settings.Text = QStringLiteral("stored");
  Comp<TKvEdit>(edit)->ApplySettings();
  const QString name = edit->ObjectName;
  TKivoForm& form = Loaded();
  TKvObject* loaded = Find(name);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Comp<TKvEdit>(loaded)->Edit()->text(), QStringLiteral("STORED"));
  // The same property path an action uses; the new text is converted to the edit's case as it is
  // set.
  form.SetPropertyValue(*loaded, QStringLiteral("[Text]"), TKvValue::OfString(QStringLiteral("Set By Action")));
  EXPECT_EQ(Comp<TKvEdit>(loaded)->Edit()->text(), QStringLiteral("SET BY ACTION"));
  // Reading back through the form returns the text as shown, already upper-cased, not the
  // mixed-case value that was set.
  const std::optional<TKvValue> read = form.GetKvObjectValue(name, QStringLiteral("[Text]"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->String, QStringLiteral("SET BY ACTION"));
}

}  // namespace
}  // namespace ovaro

// The runtime form offscreen with the real container components: form streams written
// by the project's own writers, the menu bar and status bar they build, opacity and
// fades, the show and close sequences and the deferred close.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "components/containers/containers.h"
#include "components/kind_registry.h"
#include "model/action_io.h"
#include "model/form_stream.h"
#include "model/project_body.h"
#include "platform/process_state.h"
#include "runtime/action_hooks.h"
#include "runtime/form_fade.h"
#include "runtime/form_menus.h"
#include "runtime/frame_metrics.h"
#include "runtime/kivo_form.h"
#include "runtime/kivo_form_fixture.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeAction;
using test::MakeMenuItem;
using test::MakeObject;
using test::ScopedMode;
using test::ScopedScriptedUi;

// Records what the form hands on: "form:<Param1>" for every action run on a form,
// "project:<Param1>" for project actions, "datasets" when a closing form closes its
// data sets. A test may add behaviour per action.
class ActionRecorder {
 public:
  // Each hook captures this, so the recorder has to outlive every form that can run actions; as
  // the fixture's last member it is built after the scripted UI and the mode and destroyed before
  // them.
  ActionRecorder() {
    SetDoActionHook([this](TKivoForm* form, TKvAction& a) {
      Calls.append(QStringLiteral("form:") + a.Param1);
      // The entry is appended before the test's own behaviour runs, so a hook that closes the form
      // or opens a modal loop already finds its action in Calls.
      if (OnAction) OnAction(form, a);
      return true;
    });
    SetRunProjectActionHook([this](TKvAction& a, TKivoForm*) {
      Calls.append(QStringLiteral("project:") + a.Param1);
      return true;
    });
    SetCloseDataSetsHook([this](TKivoForm*) { Calls.append(QStringLiteral("datasets")); });
  }
  // All four hooks are cleared, the database-objects hook included, though the constructor never
  // sets it, so no hook can call into a destroyed recorder after the test.
  ~ActionRecorder() {
    SetDoActionHook(nullptr);
    SetRunProjectActionHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    SetDoDBObjectsHook(nullptr);
  }
  QStringList Calls;
  std::function<void(TKivoForm*, TKvAction&)> OnAction;
};

// Every entry becomes a ctMessage action whose Param1 is the given text, kept in the given order;
// an empty list of texts gives an empty action list.
TKvActions Actions(std::initializer_list<const char*> params) {
  TKvActions list;
  for (const char* p : params) list.Actions.push_back(MakeAction(ctMessage, QString::fromUtf8(p)));
  return list;
}

// Maps a list to the entries the recorder logs when the form runs each of its actions, so
// comparing Calls with FormCalls(list) checks that the whole list ran, in order; an empty list
// gives an empty QStringList.
QStringList FormCalls(const TKvActions& list) {
  QStringList out;
  for (const auto& a : list.Actions) out.append(QStringLiteral("form:") + a->Param1);
  return out;
}

// Runs the event loop, deferred deletions included, until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  // done() is tested before the deadline, so a condition that already holds returns true at once;
  // false means the time ran out.
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents does not carry out deleteLater requests, so deferred deletions are sent here
    // explicitly; without this a form that frees itself on close would never vanish, and QPointer
    // guards would never become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void Pump(int ms) {
  // The condition is never true, so this always runs the whole time and drops the false result.
  PumpUntil([] { return false; }, ms);
}

// Root -> Panel1 (top, popup menu, click actions) -> GroupBox1 -> Panel2; root ->
// GroupBox2 (client) -> ScrollBar1 (change actions).
std::unique_ptr<TKvObject> SampleTree() {
  // The root has no name, so objects are looked up by dotted paths that start below it, such as
  // "Panel1.GroupBox1.Panel2".
  auto root = MakeObject(otPanel, QString(), 0, 0, 696, 480);
  root->Align = alClient;
  root->OnClickActions = Actions({"root.click"});
  auto panel1 = MakeObject(otPanel, QStringLiteral("Panel1"), 0, 0, 400, 120);
  panel1->Align = alTop;
  panel1->OnClickActions = Actions({"Panel1.click.1", "Panel1.click.2"});
  panel1->OnDblClickActions = Actions({"Panel1.dbl"});
  panel1->PopupMenu = std::make_unique<TKvMenu>();
  panel1->PopupMenu->Items.push_back(
      MakeMenuItem(QStringLiteral("&Copy"), QStringLiteral("mnuCopy"), Actions({"copy.1"}), 0x4000 | 'C'));
  auto group1 = MakeObject(otGroupBox, QStringLiteral("GroupBox1"), 8, 8, 200, 100);
  auto panel2 = MakeObject(otPanel, QStringLiteral("Panel2"), 10, 20, 80, 60);
  panel2->Hint = QStringLiteral("inner panel");
  group1->Objects.push_back(std::move(panel2));
  panel1->Objects.push_back(std::move(group1));
  auto group2 = MakeObject(otGroupBox, QStringLiteral("GroupBox2"), 0, 0, 100, 100);
  group2->Align = alClient;
  auto bar = MakeObject(otScrollBar, QStringLiteral("ScrollBar1"), 10, 30, 193, 17);
  // The change test expects a value change of this scroll bar to run this list.
  bar->OnMouseUpActions = Actions({"ScrollBar1.change"});
  group2->Objects.push_back(std::move(bar));
  root->Objects.push_back(std::move(panel1));
  root->Objects.push_back(std::move(group2));
  return root;
}

// The sample settings of the fixture builder (dialog frame, stay on top, transparent
// colour, help icon, icon, fades, both lists, a menu with shortcuts, a radio group and a
// bitmap, three status panels) over the sample tree.
QByteArray SampleStream(const std::function<void(TFormSettings&)>& adjust = {}) {
  TFormSettings settings;
  test::FillSampleSettings(settings, QStringLiteral("Sample form"));
  // adjust runs after the sample values and before the stream is written, so a caller overrides
  // only the fields it touches.
  if (adjust) adjust(settings);
  auto root = SampleTree();
  return test::FormStreamBytes(settings, *root);
}

std::unique_ptr<TKivoForm> LoadedForm(const QByteArray& bytes) {
  auto form = std::make_unique<TKivoForm>();
  // Set before loading, so no fade step of this form waits between blend values.
  form->FadeStepDelayMs = 0;
  TMemoryStream stream(bytes);
  // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void;
  // a failed load still hands back the form.
  EXPECT_TRUE(form->LoadFromStream(&stream, false));
  return form;
}

QByteArray Saved(TKivoForm& form, TFormStreamOffsets* offsets = nullptr) {
  TMemoryStream out;
  // offsets may be null when a caller does not need the section positions.
  EXPECT_TRUE(form.SaveToStream(&out, offsets));
  return out.Data();
}

// A plain form for the show and close sequences: normal state, no fade.
QByteArray PlainStream(const std::function<void(TFormSettings&)>& adjust = {}) {
  return SampleStream([&](TFormSettings& s) {
    s.FormWindowState = wsNormal;
    s.FormFade = false;
    s.FormAlpha = 100;
    s.BorderStyle = bsSizeable;
    s.FormStyle = fsNormal;
    s.OnShowActions = Actions({"show.1"});
    s.OnCloseActions = Actions({"close.1", "close.2"});
    // The caller's adjust runs last, so it can undo any of the plain values above.
    if (adjust) adjust(s);
  });
}

QAction* ActionByText(QWidget* menu, const QString& text) {
  // Only the menu's own actions are searched, not submenus, and the text must match exactly, '&'
  // mnemonic included; nullptr means no match.
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

class KivoFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component kinds must be registered before any form stream is loaded.
    RegisterComponentKinds();
    // Otherwise closing a test's last visible window would end the application's event loop in the
    // middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
  }
  void TearDown() override {
    // The main-form pointer, the test-run flag and the project (whose exit list one test fills)
    // are shared state, so each is reset for the next test.
    SetMainKivoForm(nullptr);
    ProcessState().testRun = false;
    ResetProject(false, atNormal);
    // gtest evaluates the streamed message only on failure, so front() is never called on an empty
    // request list; a test that expects a message box must clear the scripted UI itself.
    EXPECT_TRUE(ui_.requests().empty()) << ui_.requests().front().text.toStdString();
  }

  ScopedScriptedUi ui_;
  ScopedMode mode_{ScopedMode::Desktop};
  // TearDown runs before the members are destroyed, and rec_ is destroyed first, so its hooks are
  // gone before the mode and the scripted UI go away.
  ActionRecorder rec_;
};

TEST_F(KivoFormTest, SavedLoadedAndSavedAgainIsByteIdentical) {
  auto first = LoadedForm(SampleStream());
  TFormStreamOffsets offsets1, offsets2;
  // The first save is in the form's own output format; the second form loads it and saves again,
  // so any difference comes from the load and save pair.
  const QByteArray saved1 = Saved(*first, &offsets1);
  auto second = LoadedForm(saved1);
  const QByteArray saved2 = Saved(*second, &offsets2);
  EXPECT_EQ(saved1, saved2);
  EXPECT_EQ(offsets1.ActionsPosition, offsets2.ActionsPosition);
  EXPECT_EQ(offsets1.ObjectsPosition, offsets2.ObjectsPosition);
  // The form's own record of offsets agrees with the offsets its latest save filled in.
  EXPECT_EQ(second->SavedOffsets().ObjectsPosition, offsets2.ObjectsPosition);
  // A window that has been shown (in its normal state) and laid out on screen stores
  // what the never-shown one stored.
  const QByteArray plain = Saved(*LoadedForm(PlainStream()));
  auto shown = LoadedForm(plain);
  shown->show();
  Pump(50);
  EXPECT_EQ(Saved(*shown), plain);

  // What was written is what the sample holds, sizes included (outer sizes).
  TFormSettings expected, read;
  test::FillSampleSettings(expected, QStringLiteral("Sample form"));
  // A fresh object receives the read tree, so the check does not depend on TKivoForm's loader.
  auto root = NewKvObject();
  TMemoryStream in(saved2);
  ASSERT_TRUE(ReadFormStream(&in, read, *root, nullptr, nullptr));
  EXPECT_TRUE(test::SameSettings(expected, read));
  EXPECT_EQ(read.Width, 800);
  EXPECT_EQ(read.Height, 600);
  // The nested objects came back with their kinds, names and lists.
  ASSERT_EQ(root->Objects.size(), 2u);
  EXPECT_EQ(root->Objects[0]->ObjectName, "Panel1");
  ASSERT_EQ(root->Objects[0]->Objects.size(), 1u);
  EXPECT_EQ(root->Objects[0]->Objects[0]->ObjectType, otGroupBox);
  ASSERT_EQ(root->Objects[0]->Objects[0]->Objects.size(), 1u);
  EXPECT_EQ(root->Objects[0]->Objects[0]->Objects[0]->Hint, "inner panel");
  EXPECT_EQ(root->Objects[1]->Objects[0]->ObjectType, otScrollBar);
  EXPECT_TRUE(test::SameActions(root->Objects[0]->OnClickActions, Actions({"Panel1.click.1", "Panel1.click.2"})));
  ASSERT_TRUE(root->Objects[0]->PopupMenu);
  // The popup item's shortcut comes back as the same raw value it was built with.
  EXPECT_EQ(root->Objects[0]->PopupMenu->Items[0]->ShortCut, 0x4000 | 'C');
}

TEST_F(KivoFormTest, LoadAppliesTheFrameTheSizeAndTheTree) {
  auto form = LoadedForm(SampleStream());
  EXPECT_EQ(form->windowTitle(), "Sample form");
  // Dialog frame: the stored outer size less the dialog frame is the Qt size.
  EXPECT_EQ(form->size(), ClientSizeFromOuter(bsDialog, QSize(800, 600)));
  EXPECT_EQ(form->OuterSize(), QSize(800, 600));
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form->windowIcon().isNull());
  // The sample settings ask for a maximised window, and the load applies that state before the
  // form is shown.
  EXPECT_EQ(form->windowState(), Qt::WindowMaximized);
  // The root fills ScrollBox1 and holds the tree.
  TKvWidgetComponent* root = form->RootComponent();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Widget()->parentWidget(), form->ScrollBox1());
  // The root component is parented to ScrollBox1 and its geometry equals that box's whole
  // rectangle.
  EXPECT_EQ(root->Widget()->geometry(), form->ScrollBox1()->rect());
  EXPECT_EQ(root->Alignment, alClient);
  ASSERT_NE(form->GetKvObjectFromName("Panel1.GroupBox1.Panel2"), nullptr);
  EXPECT_EQ(form->GetKvObjectFromName("Panel1.GroupBox1.Panel2")->Hint, "inner panel");
  QStringList labels;
  form->GetLabelObjectNames(labels);
  // The sample tree holds only panels, group boxes and a scroll bar, and none of them is reported
  // as a label.
  EXPECT_TRUE(labels.isEmpty());
  EXPECT_TRUE(form->ScrollBox2()->isHidden());
  EXPECT_EQ(form->ScrollBox2()->height(), 17);
}

TEST_F(KivoFormTest, MenuBarShowsNamesShortcutsChecksAndIcons) {
  auto form = LoadedForm(PlainStream());
  QMenuBar* bar = form->MainMenu();
  ASSERT_FALSE(bar->isHidden());
  // The plain stream carries two top-level menus, File and View, each one a submenu action on the
  // bar.
  ASSERT_EQ(bar->actions().size(), 2);
  QMenu* file = QMenu::menuInAction(bar->actions()[0]);
  QMenu* view = QMenu::menuInAction(bar->actions()[1]);
  ASSERT_TRUE(file && view);
  EXPECT_EQ(bar->actions()[0]->text(), "&File");

  QAction* open = ActionByText(file, "&Open...");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  // People see the item's name, never the packed action block; the block stays on the action.
  EXPECT_EQ(open->toolTip(), "mnuOpen");
  EXPECT_EQ(open->statusTip(), "mnuOpen");
  EXPECT_TRUE(StoredHintOfAction(open).startsWith(QStringLiteral("mnuOpen\u0001")));
  EXPECT_EQ(StoredHintOfAction(open), MenuItemOfAction(open)->Hint);
  EXPECT_FALSE(open->icon().isNull());
  EXPECT_TRUE(open->font().bold());  // the default item

  QAction* recent = ActionByText(file, "Recent");
  ASSERT_NE(recent, nullptr);
  QMenu* recentMenu = QMenu::menuInAction(recent);
  ASSERT_NE(recentMenu, nullptr);
  EXPECT_EQ(ActionByText(recentMenu, "Two")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
  // Positional: the third entry of File is the separator, so reordering the sample items breaks
  // this check.
  EXPECT_TRUE(file->actions()[2]->isSeparator());
  EXPECT_EQ(ActionByText(file, "E&xit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  QAction* hidden = ActionByText(file, "Hidden");
  EXPECT_FALSE(hidden->isVisible());
  // Hidden and disabled both; the shortcut test enables it before triggering it.
  EXPECT_FALSE(hidden->isEnabled());

  // The radio items form one exclusive group; the second is checked.
  const QList<QAction*> sizes = view->actions();
  ASSERT_EQ(sizes.size(), 3);
  ASSERT_NE(sizes[0]->actionGroup(), nullptr);
  // The first and third items share one group, so all three belong to it.
  EXPECT_EQ(sizes[0]->actionGroup(), sizes[2]->actionGroup());
  EXPECT_TRUE(sizes[0]->actionGroup()->isExclusive());
  EXPECT_FALSE(sizes[0]->isChecked());
  EXPECT_TRUE(sizes[1]->isChecked());

  // Clicking "Large" checks it, unchecks "Medium" (records too) and runs its list.
  sizes[2]->trigger();
  EXPECT_TRUE(sizes[2]->isChecked());
  EXPECT_FALSE(sizes[1]->isChecked());
  EXPECT_TRUE(MenuItemOfAction(sizes[2])->Checked);
  EXPECT_FALSE(MenuItemOfAction(sizes[1])->Checked);
  TKvActions large;
  // The expected calls are unpacked from the item's own hint rather than written out, so the test
  // follows whatever list the sample packs.
  ASSERT_TRUE(UnpackActionsFromHint(MenuItemOfAction(sizes[2])->Hint, large));
  EXPECT_EQ(rec_.Calls, FormCalls(large));
  // The new check state is what the form stores.
  const QByteArray saved = Saved(*form);
  TFormSettings read;
  auto root = NewKvObject();
  TMemoryStream in(saved);
  ASSERT_TRUE(ReadFormStream(&in, read, *root, nullptr, nullptr));
  // Items[1] is View and Items[2] is Large, matching the order of the actions on the bar.
  EXPECT_TRUE(read.MainMenu.Items[1]->Items[2]->Checked);
  EXPECT_FALSE(read.MainMenu.Items[1]->Items[1]->Checked);
}

TEST_F(KivoFormTest, MenuShortcutRunsTheUnpackedActionList) {
  auto form = LoadedForm(PlainStream());
  // The form is shown and pumped so that its show list runs before Calls is cleared.
  form->show();
  Pump(30);
  rec_.Calls.clear();
  // The key press the shortcut map turns into a shortcut event for the one action
  // carrying that key sequence.
  const QKeySequence keys(Qt::CTRL | Qt::Key_O);
  QList<QAction*> matching;
  // findChildren searches recursively through every submenu, so exactly one match proves that the
  // key sequence is not ambiguous.
  for (QAction* a : form->MainMenu()->findChildren<QAction*>())
    if (a->shortcut() == keys) matching.append(a);
  ASSERT_EQ(matching.size(), 1);
  QShortcutEvent shortcut(keys, 0);
  // The event goes straight to the action rather than through the application's shortcut map;
  // QAction triggers itself on a shortcut event.
  QCoreApplication::sendEvent(matching[0], &shortcut);
  TKvActions open;
  ASSERT_TRUE(UnpackActionsFromHint(MenuItemOfAction(matching[0])->Hint, open));
  // A non-empty list keeps the equality below from passing trivially.
  ASSERT_FALSE(open.IsEmpty());
  EXPECT_EQ(rec_.Calls, FormCalls(open));
  // An item whose hint carries no list runs nothing.
  rec_.Calls.clear();
  QMenu* file = QMenu::menuInAction(form->MainMenu()->actions()[0]);
  // A disabled action ignores trigger(), so it is enabled first; that way the empty result comes
  // from its hint carrying no list.
  ActionByText(file, "Hidden")->setEnabled(true);
  ActionByText(file, "Hidden")->trigger();
  TKvActions none;
  EXPECT_EQ(rec_.Calls, FormCalls(none));
}

TEST_F(KivoFormTest, PopupMenuOfAnObjectRunsItsItems) {
  auto form = LoadedForm(PlainStream());
  TKvObject* panel1 = form->GetKvObjectFromName("Panel1");
  ASSERT_NE(panel1, nullptr);
  auto* component = dynamic_cast<TKvWidgetComponent*>(panel1->ObjectControl.get());
  ASSERT_NE(component, nullptr);
  QWidget* target = component->Widget();
  // The panel shows its popup through a custom context menu, and the menu is a direct child of the
  // panel's widget.
  EXPECT_EQ(target->contextMenuPolicy(), Qt::CustomContextMenu);
  QMenu* popup = target->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->actions().size(), 1);
  EXPECT_EQ(popup->actions()[0]->toolTip(), "mnuCopy");
  // The form was never shown, so its show list never ran, and the only call is the popup item's
  // list.
  popup->actions()[0]->trigger();
  EXPECT_EQ(rec_.Calls, QStringList{"form:copy.1"});
}

TEST_F(KivoFormTest, StatusBarHasFixedPanelsAndIsHiddenWithoutThem) {
  auto form = LoadedForm(PlainStream());
  QStatusBar* status = form->StatusBar();
  EXPECT_FALSE(status->isHidden());
  EXPECT_EQ(status->height(), 23);
  EXPECT_EQ(status->font().family(), "DejaVu Sans");
  EXPECT_TRUE(status->font().bold());
  struct Panel {
    const char16_t* text;
    int width;
    Qt::Alignment align;
  };
  // Each panel gives its text, fixed width and horizontal alignment; the second has non-ASCII text
  // and the third is empty.
  const Panel panels[] = {{u"Ready", 120, Qt::AlignLeft}, {u"\u03A9", 80, Qt::AlignHCenter}, {u"", 50, Qt::AlignRight}};
  for (int i = 0; i < 3; ++i) {
    QLabel* label = form->StatusPanelLabel(i);
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->text(), QString::fromUtf16(panels[i].text)) << i;
    EXPECT_EQ(label->width(), panels[i].width) << i;
    // Masked because the label's alignment can also carry vertical flags.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, panels[i].align) << i;
  }
  EXPECT_EQ(form->StatusPanelLabel(3), nullptr);

  // The same window loads a form without panels: the bar goes, whatever its height.
  const QByteArray bare = PlainStream([](TFormSettings& s) {
    s.StatusPanels.clear();
    s.StatusBarHeight = 40;
  });
  TMemoryStream in(bare);
  ASSERT_TRUE(form->LoadFromStream(&in, false));
  EXPECT_TRUE(status->isHidden());
  EXPECT_EQ(form->StatusPanelLabel(0), nullptr);
  // The stored height is kept for writing back.
  EXPECT_EQ(form->Settings.StatusBarHeight, 40);
}

TEST_F(KivoFormTest, OpacityFromAlphaAndFadeSteps) {
  struct Case {
    int alpha;
    bool fade;
    bool blended;
    int blend;
  };
  // Blend is 255 × alpha / 100, truncated: alpha 50 gives 127 (127.5 truncated); alpha 100 needs
  // no blending; with a fade, alpha 80 starts at 0 before any fade in.
  const Case cases[] = {{100, false, false, 255}, {50, false, true, 127}, {80, true, true, 0}};
  for (const Case& c : cases) {
    auto form = LoadedForm(PlainStream([&](TFormSettings& s) {
      s.FormAlpha = c.alpha;
      s.FormFade = c.fade;
    }));
    EXPECT_EQ(form->AlphaBlend(), c.blended) << c.alpha;
    EXPECT_EQ(form->AlphaBlendValue(), c.blend) << c.alpha;
    // The window opacity is the blend value over 255, so scaling it back and rounding gives the
    // blend.
    if (c.blended)
      EXPECT_EQ(qRound(form->windowOpacity() * 255), c.blend) << c.alpha;
    else
      EXPECT_EQ(form->windowOpacity(), 1.0);
  }

  // Fade in after showing, fade out on closing, in the steps of the stored sizes.
  auto form = LoadedForm(PlainStream([](TFormSettings& s) {
    s.FormAlpha = 50;
    s.FormFade = true;
    s.FormFadeInStep = 20;
    s.FormFadeOutStep = 20;
  }));
  std::vector<int> blends;
  form->OnBlendValue = [&](int v) { blends.push_back(v); };
  form->show();
  // The fade in runs from the event loop after show, so the test pumps until the target is
  // reached.
  ASSERT_TRUE(PumpUntil([&] { return !blends.empty() && blends.back() == 127; }));
  // A step of 20 percent is 51 per step: 0, 0, 51, 102, and then 153 would pass the target of 127,
  // so it stops at 127.
  EXPECT_EQ(blends, (std::vector<int>{0, 0, 51, 102, 127}));
  EXPECT_EQ(qRound(form->windowOpacity() * 255), 127);
  blends.clear();
  form->close();
  // Checked straight after close() without pumping, so the fade out runs within close: 127, 76,
  // 25, and then 25 − 51 is held at 0.
  EXPECT_EQ(blends, (std::vector<int>{127, 76, 25, 0}));

  // A step of 0 still advances by one and ends, both ways.
  auto slow = LoadedForm(PlainStream([](TFormSettings& s) {
    s.FormAlpha = 2;
    s.FormFade = true;
    s.FormFadeInStep = 0;
    s.FormFadeOutStep = 0;
  }));
  blends.clear();
  slow->OnBlendValue = [&](int v) { blends.push_back(v); };
  slow->DoFadeIn();
  // Alpha 2 gives a target of 5 (5.1 truncated); a step of 0 advances by one: 0, 0, 1, 2, 3, 4, 5.
  EXPECT_EQ(blends, (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
  blends.clear();
  slow->DoFadeOut();
  EXPECT_EQ(blends, (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST_F(KivoFormTest, PlacementUsesTheScreenAndTheOuterSize) {
  // Read before the form loads, so the placement is measured against the same work area the load
  // uses.
  const QRect work = FormReferenceRect(fptWorkArea);
  auto form = LoadedForm(PlainStream([](TFormSettings& s) {
    s.FormPositionType = fptWorkArea;
    s.FormPosition = fpRight;
    s.FormPositionMargin = 6;
    s.Width = 300;
    s.Height = 200;
  }));
  const QRect outer = form->OuterGeometry();
  // Right placement: left = work right − width − margin; in a 1024×768 work area at the origin
  // that is 1024 − 300 − 6 = 718.
  EXPECT_EQ(outer.left(), work.x() + work.width() - 300 - 6);
  EXPECT_EQ(outer.top(), work.y() + 6);
  // The height stretches over the work area, less the margin at top and bottom, replacing the
  // stored 200.
  EXPECT_EQ(outer.top() + outer.height(), work.y() + work.height() - 6);
  // The Qt geometry is the outer rectangle less the sizeable frame.
  EXPECT_EQ(form->geometry(), ClientRectFromOuter(bsSizeable, outer));
  const QRect screen = FormReferenceRect(fptScreen);
  EXPECT_EQ(screen.topLeft(), QPoint(0, 0));
  form->Settings.FormPositionType = fptScreen;
  form->Settings.FormPosition = fpCenter;
  // DoPosition re-places the form from its current settings: the width stays 300 and the height is
  // the stretched one from before, centred on the screen.
  form->DoPosition();
  EXPECT_EQ(form->OuterGeometry(), QRect((screen.width() - 300) / 2, (screen.height() - outer.height()) / 2, 300,
                                         outer.height()));
}

TEST_F(KivoFormTest, CloseRunsOnCloseThenTheProjectExitListOnTheFirstWindowOnly) {
  // The project's exit list is expected to run only when the main form closes.
  KivoProject().OnExitActions = Actions({"exit.1", "exit.2"});
  auto main = LoadedForm(PlainStream());
  auto second = LoadedForm(PlainStream());
  SetMainKivoForm(main.get());
  // ParentForm is a guarded pointer: it turns null when the parent is destroyed, as checked at the
  // end.
  second->ParentForm = main.get();
  main->show();
  second->show();
  Pump(30);
  EXPECT_EQ(second->OpenParentForm(), main.get());
  rec_.Calls.clear();

  second->close();
  // A form that is not the main one runs its close list and then closes its data sets, without the
  // exit list.
  EXPECT_EQ(rec_.Calls, (QStringList{"form:close.1", "form:close.2", "datasets"}));
  EXPECT_TRUE(second->CloseEvented);
  EXPECT_EQ(second->PanelObject, nullptr);
  // After closing, the form has freed its root object and emptied its action lists.
  EXPECT_TRUE(second->Settings.OnShowActions.IsEmpty());

  rec_.Calls.clear();
  main->close();
  // For the main form the project exit list runs between the form's close list and the closing of
  // data sets.
  EXPECT_EQ(rec_.Calls, (QStringList{"form:close.1", "form:close.2", "project:exit.1", "project:exit.2", "datasets"}));
  // The close handling runs once.
  main->close();
  // Still five entries: the second close() adds no calls.
  EXPECT_EQ(rec_.Calls.size(), 5);
  // A closed main window or parent counts as missing, a freed one too.
  EXPECT_EQ(MainKivoForm(), nullptr);
  auto third = std::make_unique<TKivoForm>();
  third->ParentForm = second.get();
  // third is never shown, and its parent is closed, so no open parent is reported.
  EXPECT_EQ(third->OpenParentForm(), nullptr);
  second.reset();
  EXPECT_TRUE(third->ParentForm.isNull());
}

TEST_F(KivoFormTest, DeferredCloseWaitsForTheListThatOpenedAModalLoop) {
  // Released from the unique_ptr because CloseFree makes the form delete itself; the QPointer
  // turns null when that happens, with no second delete.
  auto* form = LoadedForm(PlainStream()).release();
  QPointer<TKivoForm> guard(form);
  form->CloseFree = true;
  TKvObject* panel1 = form->GetKvObjectFromName("Panel1");
  ASSERT_NE(panel1, nullptr);
  // Panel1's click list is replaced with three actions: the first asks for the close, the second
  // opens a modal loop, the third runs after it.
  panel1->OnClickActions = Actions({"close", "modal", "after"});
  QStringList seen;
  rec_.OnAction = [&](TKivoForm* f, TKvAction& a) {
    if (a.Param1 == "close") f->StartDeferredClose();
    if (a.Param1 == "modal") {
      // A box, then a modal loop long enough for the close timer to fire inside it.
      ShowMessage(QStringLiteral("Saved."), QStringLiteral("Info"), TMsgIcon::Information);
      QEventLoop loop;
      // 80 ms is long enough for the deferred close's timer to fire inside this nested loop.
      QTimer::singleShot(80, &loop, &QEventLoop::quit);
      loop.exec();
    }
    // Records after each action whether the form still holds its root object.
    seen.append(a.Param1 + (f->PanelObject ? QStringLiteral(" alive") : QStringLiteral(" freed")));
  };
  form->show();
  Pump(30);
  rec_.Calls.clear();
  seen.clear();
  // NotifyClick runs the whole click list synchronously, modal loop included.
  dynamic_cast<TKvWidgetComponent*>(panel1->ObjectControl.get())->NotifyClick();
  // The close timer fired inside the modal loop, yet every action finished on a live form.
  EXPECT_EQ(seen, (QStringList{"close alive", "modal alive", "after alive"}));
  ASSERT_FALSE(guard.isNull());
  EXPECT_FALSE(form->CloseEvented);
  // Once the list has returned the close goes ahead and the window frees itself.
  ASSERT_TRUE(PumpUntil([&] { return guard.isNull(); }));
  // The close list and the closing of data sets run only after the click list has ended.
  EXPECT_EQ(rec_.Calls, (QStringList{"form:close", "form:modal", "form:after", "form:close.1", "form:close.2",
                                     "datasets"}));
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "Saved.");
  // Clearing the answered request keeps TearDown's empty-request check passing.
  ui_.ui().Clear();
}

TEST_F(KivoFormTest, ACloseAskedForWhileAListRunsWaitsForIt) {
  auto form = LoadedForm(PlainStream());
  form->show();
  Pump(30);
  rec_.OnAction = [&](TKivoForm* f, TKvAction& a) {
    // close() is called from inside the first action of Panel1's two-action list.
    if (a.Param1 == "Panel1.click.1") f->close();
  };
  TKvObject* panel1 = form->GetKvObjectFromName("Panel1");
  dynamic_cast<TKvWidgetComponent*>(panel1->ObjectControl.get())->NotifyClick();
  // The whole list ran on a live window.
  EXPECT_TRUE(rec_.Calls.endsWith("form:Panel1.click.2"));
  // The close has not happened when the list returns; it is carried out later from the event loop.
  EXPECT_FALSE(form->CloseEvented);
  ASSERT_TRUE(PumpUntil([&] { return form->CloseEvented; }));
  // This form does not free itself, so after the close it is only hidden.
  EXPECT_TRUE(form->isHidden());
}

TEST_F(KivoFormTest, AnyKeyCloseClickRunsTheClickActionsThenCloses) {
  auto form = LoadedForm(PlainStream());
  form->AnyKeyClose = true;
  form->show();
  Pump(30);
  rec_.Calls.clear();
  // A real click on the root panel's background.
  auto* panel = dynamic_cast<TKvPanel*>(form->PanelObject->ObjectControl.get());
  ASSERT_NE(panel, nullptr);
  QWidget* back = panel->PanelBack();
  ASSERT_NE(back, nullptr);
  // Events are sent straight to the background widget, so no child widget receives them, whatever
  // lies at that point.
  const QPointF at(back->width() - 5, back->height() - 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, back->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, at, back->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(back, &press);
  QCoreApplication::sendEvent(back, &release);
  // The click list runs at once; the close only follows once events are pumped.
  EXPECT_EQ(rec_.Calls, QStringList{"form:root.click"});
  ASSERT_TRUE(PumpUntil([&] { return form->CloseEvented; }));
  EXPECT_EQ(rec_.Calls, (QStringList{"form:root.click", "form:close.1", "form:close.2", "datasets"}));

  // Any key released in such a window closes it as well.
  auto keyed = LoadedForm(PlainStream());
  keyed->AnyKeyClose = true;
  keyed->show();
  Pump(30);
  QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  // The key release goes to the root component's widget, not to the form itself.
  QCoreApplication::sendEvent(keyed->RootComponent()->Widget(), &key);
  EXPECT_TRUE(PumpUntil([&] { return keyed->CloseEvented; }));
}

TEST_F(KivoFormTest, ChangesRunTheChangeListOfTheListedKindsOnly) {
  auto form = LoadedForm(PlainStream());
  TKvObject* barRecord = form->GetKvObjectFromName("GroupBox2.ScrollBar1");
  ASSERT_NE(barRecord, nullptr);
  auto* bar = dynamic_cast<TKvWidgetComponent*>(barRecord->ObjectControl.get());
  ASSERT_NE(bar, nullptr);
  QScrollBar* inner = bar->Widget()->findChild<QScrollBar*>();
  ASSERT_NE(inner, nullptr);
  // The scroll bar's value change is expected to run its change list.
  inner->setValue(inner->value() + 5);
  EXPECT_EQ(rec_.Calls, QStringList{"form:ScrollBar1.change"});
  // A panel's change is not one that runs actions.
  rec_.Calls.clear();
  TKvObject* panel1 = form->GetKvObjectFromName("Panel1");
  panel1->OnMouseUpActions = Actions({"Panel1.up"});
  // Panel1 now has a mouse-up list, yet a panel's change runs nothing, because panels are not
  // among the kinds whose change runs actions.
  form->ObjectChange(dynamic_cast<TKvWidgetComponent*>(panel1->ObjectControl.get()));
  EXPECT_TRUE(rec_.Calls.isEmpty());
  // Double clicks run the double-click list.
  form->ObjectDblClick(dynamic_cast<TKvWidgetComponent*>(panel1->ObjectControl.get()));
  EXPECT_EQ(rec_.Calls, QStringList{"form:Panel1.dbl"});
}

TEST_F(KivoFormTest, DesignerRunsNothingOutsideATestRunAndClosesOnRootClickInOne) {
  // This nested mode overrides the fixture's desktop mode until the end of the test.
  ScopedMode designer(ScopedMode::Designer);
  auto form = LoadedForm(PlainStream());
  form->show();
  Pump(30);
  EXPECT_FALSE(form->CancelTreeViewEvent);
  TKvObject* panel1 = form->GetKvObjectFromName("Panel1");
  dynamic_cast<TKvWidgetComponent*>(panel1->ObjectControl.get())->NotifyClick();
  // Escape is also sent later to the test-run form, where any key closes it.
  QKeyEvent key(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &key);
  Pump(50);
  EXPECT_TRUE(rec_.Calls.isEmpty());
  EXPECT_TRUE(form->isVisible());
  // The designer's own form: closing it runs and frees nothing.
  form->close();
  EXPECT_TRUE(rec_.Calls.isEmpty());
  // Closing the designer's own form keeps its root object.
  EXPECT_NE(form->PanelObject, nullptr);

  // Set here and reset by TearDown, so later tests run outside a test run again.
  ProcessState().testRun = true;
  auto run = LoadedForm(PlainStream());
  run->show();
  Pump(30);
  // In a test run the show list runs when the form is shown.
  EXPECT_EQ(rec_.Calls, QStringList{"form:show.1"});
  // A click on an object runs its list and keeps the window; a click on the root closes it.
  rec_.Calls.clear();
  TKvObject* inRun = run->GetKvObjectFromName("Panel1");
  dynamic_cast<TKvWidgetComponent*>(inRun->ObjectControl.get())->NotifyClick();
  Pump(50);
  // A click on an object runs its list and leaves the form open.
  EXPECT_FALSE(run->CloseEvented);
  run->RootComponent()->NotifyClick();
  ASSERT_TRUE(PumpUntil([&] { return run->CloseEvented; }));
  EXPECT_EQ(rec_.Calls, (QStringList{"form:Panel1.click.1", "form:Panel1.click.2", "form:root.click", "form:close.1",
                                     "form:close.2", "datasets"}));
  // In a test run any key closes.
  auto keyed = LoadedForm(PlainStream());
  keyed->show();
  Pump(30);
  QCoreApplication::sendEvent(keyed.get(), &key);
  EXPECT_TRUE(PumpUntil([&] { return keyed->CloseEvented; }));
}

TEST_F(KivoFormTest, InitFormGivesANewFormsDefaultsAndStoresTheFirstForm) {
  std::unique_ptr<TKivoForm> spare;
  // The hook is called when the project is reset with its first form; the window StoreNewForm
  // creates ends up in spare.
  SetFirstFormHook([&](TFormData& record) { return StoreNewForm(record, QStringLiteral("Form1"), spare); });
  for (TApplicationType type : {atNormal, atWebStandAlone}) {
    // Both application types give the first form the same record, except for its colour.
    ResetProject(true, type);
    ASSERT_EQ(KivoProject().Forms.size(), 1u);
    TFormData& record = *KivoProject().Forms[0];
    ASSERT_TRUE(record.FormInfoData);
    EXPECT_EQ(record.WebFormCaption, "Form1");
    EXPECT_EQ(record.WebFormColor, type == atNormal ? clBtnFace : clWhite);
    ASSERT_TRUE(record.ObjectInfo);
    EXPECT_TRUE(record.ObjectInfo->Objects.empty());

    TKivoForm form;
    ASSERT_TRUE(LoadFormData(record, form, false));
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.OuterSize(), QSize(696, 480));
    // The outer 696×480 less the sizeable frame of 8 wide and 31 tall gives a Qt size of 688×449.
    EXPECT_EQ(form.size(), QSize(696 - 8, 480 - 31));
    EXPECT_EQ(form.Settings.FormPosition, fpCenter);
    EXPECT_EQ(form.Settings.FormPositionType, fptScreen);
    EXPECT_EQ(form.Settings.FormFadeInStep, 2);
    EXPECT_EQ(form.Settings.FormFadeOutStep, 2);
    EXPECT_EQ(form.Settings.FormAlpha, 100);
    EXPECT_EQ(form.Settings.TransparentColorValue, clBlack);
    EXPECT_EQ(form.Settings.BorderIcons, biSystemMenu | biMinimize | biMaximize);
    EXPECT_FALSE(form.AlphaBlend());
    EXPECT_TRUE(form.MainMenu()->isHidden());
    EXPECT_TRUE(form.StatusBar()->isHidden());
    EXPECT_TRUE(form.PanelObject->ObjectName.isEmpty());
    EXPECT_EQ(form.RootColor(), type == atNormal ? clBtnFace : clWhite);
    auto* panel = dynamic_cast<TKvPanel*>(form.PanelObject->ObjectControl.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->BorderStyle(), bsNone);
    EXPECT_TRUE(panel->PanelBack()->Settings().Caption.isEmpty());
    EXPECT_EQ(panel->PanelBack()->Settings().Border, pbbNone);
  }
  ASSERT_NE(spare, nullptr);
  // The stored first form is never shown.
  EXPECT_FALSE(spare->isVisible());
  // Cleared so later project resets call no hook that captures this test's spare.
  SetFirstFormHook(nullptr);

  // InitForm on a loaded form drops what it held.
  auto form = LoadedForm(PlainStream());
  // InitForm on a loaded form empties its tree, menu and lists, and sets the new caption.
  form->InitForm(QStringLiteral("Fresh"));
  EXPECT_TRUE(form->PanelObject->Objects.empty());
  EXPECT_TRUE(form->Settings.MainMenu.Items.empty());
  EXPECT_TRUE(form->MainMenu()->actions().isEmpty());
  EXPECT_TRUE(form->Settings.OnShowActions.IsEmpty());
  EXPECT_EQ(form->PanelObject->Align, alClient);
  EXPECT_EQ(form->windowTitle(), "Fresh");
}

TEST_F(KivoFormTest, APageLoadedIntoAWindowKeepsItsFrame) {
  auto form = LoadedForm(PlainStream([](TFormSettings& s) {
    s.Width = 500;
    s.Height = 400;
    s.FormAlpha = 60;
  }));
  const QByteArray page = PlainStream([](TFormSettings& s) {
    s.Caption = QStringLiteral("Page two");
    s.Width = 300;
    s.Height = 200;
    s.FormAlpha = 90;
    s.MainMenu.Items.clear();
    s.StatusPanels = {{spaLeft, QStringLiteral("Page"), 70}};
    s.OnShowActions = Actions({"page.show"});
    s.OnCloseActions = Actions({"page.close"});
  });
  TMemoryStream in(page);
  // true loads the stream as a page into the existing window instead of as a new form.
  ASSERT_TRUE(form->LoadFromStream(&in, true));
  EXPECT_EQ(form->windowTitle(), "Page two");
  // The window keeps its own outer size and alpha and its menu bar, even though the page has no
  // menu.
  EXPECT_EQ(form->OuterSize(), QSize(500, 400));
  EXPECT_EQ(form->Settings.FormAlpha, 60);
  EXPECT_EQ(form->AlphaBlendValue(), BlendFromAlpha(60));
  EXPECT_FALSE(form->MainMenu()->actions().isEmpty());
  // The page's single status panel replaces the window's three.
  ASSERT_NE(form->StatusPanelLabel(0), nullptr);
  EXPECT_EQ(form->StatusPanelLabel(0)->text(), "Page");
  EXPECT_EQ(form->StatusPanelLabel(1), nullptr);
  EXPECT_TRUE(test::SameActions(form->Settings.OnShowActions, Actions({"page.show"})));
  // The show list comes from the page, while the close list stays the window's.
  EXPECT_TRUE(test::SameActions(form->Settings.OnCloseActions, Actions({"close.1", "close.2"})));
  EXPECT_NE(form->GetKvObjectFromName("Panel1"), nullptr);
}

TEST_F(KivoFormTest, PictureOfAFormWithMenuAndStatusBar) {
  TKivoForm designed;
  test::FillDesignedForm(designed, QStringLiteral("Orders"), QSize(480, 320));
  // The designed form is saved and loaded again, so the picture shows a form as loaded from a
  // stream.
  const QByteArray bytes = Saved(designed);

  auto form = LoadedForm(bytes);
  form->show();
  Pump(50);
  const QImage shot = form->grab().toImage();
  // The picture is written to the temporary folder so it can be looked at after the run.
  const QString path = QDir::temp().filePath(QStringLiteral("kivo_form.png"));
  ASSERT_TRUE(shot.save(path));
  ASSERT_EQ(shot.size(), form->size());
  // Menu bar on top, status bar at the bottom, the root panel's face colour between.
  const QRect menu = form->MainMenu()->geometry();
  const QRect status = form->StatusBar()->geometry();
  EXPECT_EQ(menu.top(), 0);
  EXPECT_GT(menu.height(), 10);
  EXPECT_EQ(status.bottom(), shot.height() - 1);
  // The designed form's status bar is 19 pixels high, and its bottom row is the picture's last
  // row.
  EXPECT_EQ(status.height(), 19);
  // A point 10 pixels in from the right edge and 230 below the menu bar; the assert keeps it above
  // the status bar on this 320-high form.
  const QPoint free(form->width() - 10, menu.bottom() + 230);
  ASSERT_LT(free.y(), status.top());
  // At that point only the root panel shows, painted in its face colour.
  EXPECT_EQ(shot.pixelColor(free), ToQColor(clBtnFace));
}

}  // namespace
}  // namespace ovaro

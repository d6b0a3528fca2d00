// Message boxes, shell requests and the eight dialogs run by actions on an offscreen
// runtime form with the real component kinds, answered by the scripted UI.
#include <QApplication>
#include <gtest/gtest.h>

#include "components/kind_registry.h"
#include "components/display/simple_text.h"
#include "model/project_body.h"
#include "platform/process_state.h"
#include "runtime/action_hooks.h"
#include "runtime/interactive_actions.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::MakeAction;
using test::ScopedMode;
using test::ScopedScriptedUi;

// The project title "Shop" is expected as every message box's title. The action hook records the
// Param1 of each nested action instead of running it, so ran_ shows which list ran.
class InteractiveActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    KivoProject().AppTitle = QStringLiteral("Shop");
    SetDoActionHook([this](TKivoForm*, TKvAction& a) {
      ran_.append(a.Param1);
      return true;
    });
    form_ = std::make_unique<TKivoForm>();
    form_->InitForm(QStringLiteral("Actions"));
    TKvObject& root = *form_->PanelObject;
    int y = 0;
    // y += 30 is evaluated as the argument, so the three objects land at y = 30, 60 and 90.
    for (auto [kind, name] : {std::pair{otSimpleText, "Label1"}, {otSimpleText, "Label2"}, {otEdit, "Edit1"}}) {
      TKvObject* o = AddKvObject(root, kind, 8, form_.get(), y += 30);
      ASSERT_NE(o, nullptr);
      o->ObjectName = QString::fromLatin1(name);
    }
  }

  void TearDown() override {
    // The hook is cleared before the form it captured is destroyed.
    SetDoActionHook(nullptr);
    form_.reset();
    ResetProject(false, atNormal);
  }

  // Dereferences without checks, so it is meant only for Label1 and Label2, the simple-text
  // objects made in SetUp.
  TKvSimpleText& Label(const char* name = "Label1") {
    return *dynamic_cast<TKvSimpleText*>(form_->GetKvObjectFromName(name)->ObjectControl.get());
  }

  // A message of the source with Yes actions "yes" and No actions "no".
  std::unique_ptr<TKvAction> Message(const QString& object, const QString& property, int option) {
    // The hook records "yes" or "no" from these nested actions.
    auto a = MakeAction(ctMessage, object, {}, property, {}, false, option);
    a->Actions1.Actions.push_back(MakeAction(ctMessage, QStringLiteral("yes")));
    a->Actions2.Actions.push_back(MakeAction(ctMessage, QStringLiteral("no")));
    return a;
  }

  // Declared before form_, so the scripted UI outlives the form, which is destroyed first.
  ScopedScriptedUi ui_;
  ScopedMode mode_{ScopedMode::Desktop};
  QStringList ran_;
  std::unique_ptr<TKivoForm> form_;
};

TEST(KvValueText, EveryKindAsAMessageShowsIt) {
  TKvFont font;
  struct Case {
    TKvValue value;
    QString text;
  };
  // Strings keep their whitespace, integers and colours print as decimals (0x00FF8040 is
  // 16744512), and floats and the date kinds use the matching text helpers. Fields, fonts, images
  // and rich text give empty text.
  const Case cases[] = {
      {TKvValue::OfString(QStringLiteral("  as is\t")), QStringLiteral("  as is\t")},
      {TKvValue::OfInteger(-42), QStringLiteral("-42")},
      {TKvValue::OfColor(0x00FF8040), QStringLiteral("16744512")},
      {TKvValue::OfFloat(2.5), FloatText(2.5)},
      {TKvValue::OfFloat(1.0 / 3.0), FloatText(1.0 / 3.0)},
      {TKvValue::OfFloat(45000.75, vkDateTime), DateTimeText(45000.75)},
      {TKvValue::OfFloat(45000.75, vkDate), ShortDateText(45000.75)},
      {TKvValue::OfFloat(45000.75, vkTime), LongTimeText(45000.75)},
      {TKvValue::OfBoolean(true), QStringLiteral("True")},
      {TKvValue::OfBoolean(false), QStringLiteral("False")},
      {TKvValue::OfField(nullptr), QString()},
      {TKvValue::OfFont(font), QString()},
      {TKvValue::OfImage(test::MakeBitmapPicture()), QString()},
      {TKvValue::OfRich(nullptr), QString()},
  };
  // Id is streamed as an int to name the failing case.
  for (const Case& c : cases) EXPECT_EQ(KvValueText(c.value), c.text) << int(c.value.Id);
  // Guards the table above: if the helpers returned empty or equal texts, those comparisons would
  // prove nothing.
  EXPECT_NE(FloatText(2.5), QString()) << "the float text is not empty";
  EXPECT_NE(DateTimeText(45000.75), ShortDateText(45000.75));
}

TEST_F(InteractiveActionsTest, MessageShowsTheSourceTextUnderTheApplicationTitle) {
  Label().ColorValue = 0x00FF8040;
  Label().DateTimeValue = 45000.5;
  Label().StringValue = QStringLiteral("from the label");
  struct Case {
    const char* object;
    const char* property;
    QString text;
  };
  // Constant sources parse the property text, so " 42 " is trimmed to 42 and "1" reads as True.
  // Label1 sources read the label's variables.
  const Case cases[] = {
      {"[Constant String]", "Hello, world", "Hello, world"},
      {"[Constant Integer]", " 42 ", "42"},
      {"[Constant Float]", "2.5", FloatText(2.5)},
      {"[Constant Boolean]", "1", "True"},
      {"Label1", "[VariableColor]", "16744512"},
      {"Label1", "[VariableDateTime]", DateTimeText(45000.5)},
      {"Label1", "[VariableString]", "from the label"},
  };
  for (const Case& c : cases) {
    // Clears the recorded requests so each case sees only its own box.
    ui_.ui().Clear();
    DoMessageAction(*form_, *Message(c.object, c.property, 1));
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u) << c.object;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].title, "Shop");
  }
}

TEST_F(InteractiveActionsTest, OptionChoosesIconAndButtons) {
  struct Case {
    int option;
    TMsgIcon icon;
    int buttons;
  };
  // Options 0 to 4 pick distinct icons and buttons. Option 5 and the out-of-range -1 both give no
  // icon and OK only.
  const Case cases[] = {
      {0, TMsgIcon::Warning, mbOk},
      {1, TMsgIcon::Information, mbOk},
      {2, TMsgIcon::Error, mbOk},
      {3, TMsgIcon::Question, mbYes | mbNo},
      {4, TMsgIcon::Question, mbYes | mbNo | mbCancel},
      {5, TMsgIcon::None, mbOk},
      {-1, TMsgIcon::None, mbOk},
  };
  for (const Case& c : cases) {
    ui_.ui().Clear();
    DoMessageAction(*form_, *Message("[Constant String]", "x", c.option));
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u) << c.option;
    EXPECT_EQ(boxes[0].icon, c.icon) << c.option;
    EXPECT_EQ(boxes[0].buttons, c.buttons) << c.option;
  }
}

TEST_F(InteractiveActionsTest, YesRunsTheFirstListNoTheSecondCancelNeither) {
  struct Case {
    int option;
    int answer;
    QStringList ran;
  };
  // Options 3 and 4 ask a question. Yes runs Actions1 and No runs Actions2; Cancel and the plain
  // OK box run neither.
  const Case cases[] = {
      {3, mbYes, {"yes"}}, {3, mbNo, {"no"}},   {4, mbYes, {"yes"}},
      {4, mbNo, {"no"}},   {4, mbCancel, {}},   {1, mbOk, {}},  // a plain box runs nothing
  };
  for (const Case& c : cases) {
    ui_.ui().Clear();
    // The answer is queued before the action asks for it.
    ui_.ui().QueueAnswer(c.answer);
    ran_.clear();
    DoMessageAction(*form_, *Message("[Constant String]", "Sure?", c.option));
    EXPECT_EQ(ran_, c.ran) << c.option << "/" << c.answer;
    EXPECT_EQ(ui_.requests().size(), 1u);
  }
}

TEST_F(InteractiveActionsTest, MessagesAndShellOnlyWhereAnApplicationRuns) {
  struct Case {
    ScopedMode::Mode mode;
    bool testRun;
    bool message;
    bool shell;
  };
  // Desktop shows both requests. The designer shows them only during a test run. Web mode still
  // passes shell requests on but shows no message box.
  const Case cases[] = {
      {ScopedMode::Desktop, false, true, true},
      {ScopedMode::Designer, true, true, true},
      {ScopedMode::Designer, false, false, false},
      {ScopedMode::Web, false, false, true},  // web pages show their own alerts
  };
  // The process-wide testRun flag is saved here and restored after the loop, since each case
  // overwrites it.
  const bool testRun = ProcessState().testRun.load();
  for (const Case& c : cases) {
    ScopedMode mode(c.mode);
    ProcessState().testRun = c.testRun;
    ui_.ui().Clear();
    DoMessageAction(*form_, *Message("[Constant String]", "hi", 1));
    DoShellExecuteAction(*form_, *MakeAction(ctShellExecute, "[Constant String]", "", "/tmp", "explore"));
    EXPECT_EQ(ui_.requests().size(), c.message ? 1u : 0u) << int(c.mode) << c.testRun;
    EXPECT_EQ(ui_.ui().ShellRequests().size(), c.shell ? 1u : 0u) << int(c.mode) << c.testRun;
  }
  ProcessState().testRun = testRun;
}

TEST_F(InteractiveActionsTest, ASourceWithoutValueShowsNothing) {
  // An unknown object, an unknown property and an unparsable boolean "maybe" all give no value.
  // Then no box, no shell request and no nested list follows.
  for (auto [object, property] : {std::pair{"Missing", "[Text]"}, {"Label1", "[NoSuchProperty]"},
                                  {"[Constant Boolean]", "maybe"}}) {
    DoMessageAction(*form_, *Message(object, property, 3));
    DoShellExecuteAction(*form_, *MakeAction(ctShellExecute, object, "", property, "open"));
  }
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_TRUE(ui_.ui().ShellRequests().empty());
  EXPECT_TRUE(ran_.isEmpty());
}

TEST_F(InteractiveActionsTest, ShellRequestCarriesVerbFileParametersAndShowCommand) {
  Label().StringValue = QStringLiteral("/home/user/report.pdf");
  // The file comes from the label's string variable. The parameters pass through unchanged, quotes
  // included, and show command 3 is carried through as given.
  DoShellExecuteAction(*form_, *MakeAction(ctShellExecute, "Label1", "-p 2 \"a b\"", "[VariableString]", "print",
                                           false, 3));
  // A constant integer source is turned into the file text "7"; the empty verb stays empty.
  DoShellExecuteAction(*form_, *MakeAction(ctShellExecute, "[Constant Integer]", "", "7", ""));
  const auto asked = ui_.ui().ShellRequests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].verb, "print");
  EXPECT_EQ(asked[0].file, "/home/user/report.pdf");
  EXPECT_EQ(asked[0].parameters, "-p 2 \"a b\"");
  EXPECT_EQ(asked[0].showCommand, 3);
  EXPECT_EQ(asked[1].file, "7") << "numbers are converted as a message converts them";
  EXPECT_EQ(asked[1].verb, "");
}

// --- dialogs ---

struct TFileDialogCase {
  const char* dialog;
  bool save;
  QString filter;  // expected
};

TEST_F(InteractiveActionsTest, FileDialogsUseTheLabelPathAndTheirFilters) {
  // The action's own filter is used by the plain dialogs. The picture dialogs use kPictureFilter,
  // and the text-file dialogs use a fixed filter.
  const QString own = QStringLiteral("Data|*.dat|All|*");
  const TFileDialogCase cases[] = {
      {"[Open Dialog]", false, own},
      {"[Save Dialog]", true, own},
      {"[Open Picture Dialog]", false, QString::fromLatin1(kPictureFilter)},
      {"[Save Picture Dialog]", true, QString::fromLatin1(kPictureFilter)},
      {"[Open Text File Dialog]", false, "Plain and Rich Text Files|*.txt;*.rtf|Text Files|*.txt|Rich Text Files|*.rtf"},
      {"[Save Text File Dialog]", true, "Plain and Rich Text Files|*.txt;*.rtf|Text Files|*.txt|Rich Text Files|*.rtf"},
  };
  for (const TFileDialogCase& c : cases) {
    for (const bool accept : {true, false}) {
      SCOPED_TRACE(std::string(c.dialog) + (accept ? " accepted" : " cancelled"));
      ui_.ui().Clear();
      // nullopt stands for a cancelled dialog.
      ui_.ui().QueueFile(accept ? std::optional<QString>("/srv/chosen/file.dat") : std::nullopt);
      TKvSimpleText& label = Label();
      label.StringValue = QStringLiteral("/home/user/docs/start name.txt");
      // Set to the opposite of the expected outcome, so the final check shows that the dialog
      // wrote it.
      label.BooleanValue = !accept;
      // The trailing true asks the dialog to store its outcome in BooleanValue.
      DoDialogAction(*form_, *MakeAction(ctDialog, c.dialog, "Label1", own, {}, true));
      const auto asked = ui_.ui().FileRequests();
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].save, c.save);
      EXPECT_EQ(asked[0].filter, c.filter);
      // The label's path is split at its last slash into a start folder and a file name; the space
      // in the name is kept.
      EXPECT_EQ(asked[0].initialDir, "/home/user/docs");
      EXPECT_EQ(asked[0].fileName, "start name.txt");
      // Cancelling leaves the label's path untouched.
      EXPECT_EQ(label.StringValue, accept ? "/srv/chosen/file.dat" : "/home/user/docs/start name.txt");
      EXPECT_EQ(label.BooleanValue, accept);
    }
  }
}

TEST_F(InteractiveActionsTest, FileDialogStartsFromABareNameOrNothing) {
  struct Case {
    const char* value;
    const char* dir;
    const char* name;
  };
  // An empty value gives neither part. A bare name gives no folder. "/top.txt" keeps "/" as its
  // folder, and a trailing slash drops the slash and leaves the name empty.
  const Case cases[] = {{"", "", ""}, {"plain.txt", "", "plain.txt"}, {"/top.txt", "/", "top.txt"},
                        {"/var/lib/", "/var/lib", ""}};
  for (const Case& c : cases) {
    ui_.ui().Clear();
    Label().StringValue = QString::fromUtf8(c.value);
    DoDialogAction(*form_, *MakeAction(ctDialog, "[Open Dialog]", "Label1"));
    const auto asked = ui_.ui().FileRequests();
    ASSERT_EQ(asked.size(), 1u) << c.value;
    EXPECT_EQ(asked[0].initialDir, c.dir) << c.value;
    EXPECT_EQ(asked[0].fileName, c.name) << c.value;
  }
}

TEST_F(InteractiveActionsTest, FontDialogStartsFromTheLabelFontAndCopiesTheChoice) {
  TKvSimpleText& label = Label();
  // RefreshSettings is called before Settings is edited and after each dialog, before it is read.
  label.RefreshSettings();
  label.Settings.Font.Name = QStringLiteral("DejaVu Sans");
  label.Settings.Font.Size = 9;
  label.Settings.Font.Color = 0x00112233;
  label.ApplySettings();
  QFont chosen(QStringLiteral("DejaVu Serif"), 15);
  chosen.setItalic(true);
  ui_.ui().QueueFont(chosen);
  // The second queued answer cancels the second dialog.
  ui_.ui().QueueFont(std::nullopt);
  DoDialogAction(*form_, *MakeAction(ctDialog, "[Font Dialog]", "Label1", {}, {}, true));
  label.RefreshSettings();
  EXPECT_EQ(label.Settings.Font.Name, "DejaVu Serif");
  EXPECT_EQ(label.Settings.Font.Size, 15);
  EXPECT_EQ(label.Settings.Font.Style, fsItalic);
  // The dialog's choice replaces name, size and style but keeps the label's own colour.
  EXPECT_EQ(label.Settings.Font.Color, 0x00112233) << "the colour is not the dialog's";
  EXPECT_EQ(label.Label()->font().family(), "DejaVu Serif") << "the label shows it";
  EXPECT_TRUE(label.BooleanValue);
  // The cancelled dialog keeps the chosen font and stores false.
  DoDialogAction(*form_, *MakeAction(ctDialog, "[Font Dialog]", "Label1", {}, {}, true));
  label.RefreshSettings();
  EXPECT_EQ(label.Settings.Font.Name, "DejaVu Serif");
  EXPECT_FALSE(label.BooleanValue);
  const auto asked = ui_.ui().FontRequests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].initial.family(), "DejaVu Sans");
  EXPECT_EQ(asked[0].initial.pointSize(), 9);
  // The second dialog starts from the 15-point font chosen by the first.
  EXPECT_EQ(asked[1].initial.pointSize(), 15);
}

TEST_F(InteractiveActionsTest, ColorDialogStartsFromColorValueAndStoresTheChoice) {
  TKvSimpleText& label = Label();
  label.ColorValue = 0x00302010;  // blue 0x30, green 0x20, red 0x10
  label.BooleanValue = true;
  // The colour comes back as 0x00CCBBAA, with red in the low byte. The invalid QColor() queued
  // next stands for a cancelled dialog.
  ui_.ui().QueueColor(QColor(0xAA, 0xBB, 0xCC));
  ui_.ui().QueueColor(QColor());
  DoDialogAction(*form_, *MakeAction(ctDialog, "[Color Dialog]", "Label1"));
  EXPECT_EQ(label.ColorValue, 0x00CCBBAA);
  EXPECT_TRUE(label.BooleanValue) << "without OptionBool the outcome is not stored";
  // With OptionBool set, the cancel stores false and leaves ColorValue as it was.
  DoDialogAction(*form_, *MakeAction(ctDialog, "[Color Dialog]", "Label1", {}, {}, true));
  EXPECT_EQ(label.ColorValue, 0x00CCBBAA);
  EXPECT_FALSE(label.BooleanValue);
  const auto asked = ui_.ui().ColorRequests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].initial, QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(asked[1].initial, QColor(0xAA, 0xBB, 0xCC));
}

TEST_F(InteractiveActionsTest, DialogsWithoutALabelOrAKnownNameDoNothing) {
  Label().BooleanValue = true;
  const std::pair<const char*, const char*> cases[] = {
      {"[Open Dialog]", "Edit1"},  {"[Color Dialog]", "Missing"}, {"[Print Dialog]", "Label1"},
      {"", "Label1"},              {"[Font Dialog]", ""},         {"[open dialog]", "Label1"},
  };
  for (auto [dialog, label] : cases) DoDialogAction(*form_, *MakeAction(ctDialog, dialog, label, {}, {}, true));
  EXPECT_TRUE(ui_.ui().FileRequests().empty());
  EXPECT_TRUE(ui_.ui().FontRequests().empty());
  EXPECT_TRUE(ui_.ui().ColorRequests().empty());
  EXPECT_TRUE(Label().BooleanValue);
}

TEST_F(InteractiveActionsTest, EachDialogWorksOnTheLabelItNames) {
  ui_.ui().QueueFile(QStringLiteral("/b.txt"));
  Label("Label1").StringValue = QStringLiteral("/a.txt");
  Label("Label2").StringValue = QStringLiteral("/c.txt");
  // Only the label named in the action takes the chosen file; Label1 keeps its own path.
  DoDialogAction(*form_, *MakeAction(ctDialog, "[Open Dialog]", "Label2"));
  EXPECT_EQ(Label("Label1").StringValue, "/a.txt");
  EXPECT_EQ(Label("Label2").StringValue, "/b.txt");
}

}  // namespace
}  // namespace ovaro

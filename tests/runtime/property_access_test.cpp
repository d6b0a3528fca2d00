// Property access by name on a runtime form loaded offscreen from a designed form with
// the real component kinds: reads and writes of every property of every kind, the label
// variables, constants, globals, other windows, the type rules, the comparison actions
// and the runtime errors.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "components/inputs/check_box.h"
#include "components/inputs/color_box.h"
#include "components/inputs/combo_box.h"
#include "components/containers/containers.h"
#include "components/inputs/date_time_picker.h"
#include "components/inputs/edit.h"
#include "components/display/image_button.h"
#include "components/display/image_ex.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/month_calendar.h"
#include "components/containers/panel_back.h"
#include "components/inputs/radio_button.h"
#include "components/inputs/rich_text.h"
#include "components/containers/scroll_bar.h"
#include "components/display/simple_text.h"
#include "components/inputs/spin_edit.h"
#include "components/display/standard_button.h"
#include "components/containers/tab_notebook.h"
#include "components/inputs/timer.h"
#include "components/inputs/value_bars.h"
#include "model/project_body.h"
#include "platform/process_state.h"
#include "platform/rtf.h"
#include "runtime/action_hooks.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "runtime/property_access.h"
#include "runtime/property_registry.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Joins the list with '|' so a failed comparison of QStringList values, such as the action names
// collected in ran_, prints on one line.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QLatin1Char('|')).toStdString() << ']'; }

namespace ovaro {
namespace {

using test::MakeAction;
using test::ScopedMode;
using test::ScopedScriptedUi;

// One object for LoadDesignedForm to create: the kind, plus the name given to it after creation.
struct TObjectSpec {
  TObjectType kind;
  const char* name;
};

// Every kind built so far, each once (two rich texts: one is the other's source).
const TObjectSpec kObjects[] = {
    {otPanel, "Panel1"},          {otGroupBox, "GroupBox1"},     {otTabNotebook, "Notebook1"},
    {otScrollBox, "Scroll1"},     {otStandardButton, "Button1"}, {otImageButton, "ImageButton1"},
    {otSimpleText, "Label1"},     {otImage, "Image1"},           {otBevel, "Bevel1"},
    {otEdit, "Edit1"},            {otMaskEdit, "MaskEdit1"},     {otCheckBox, "CheckBox1"},
    {otRadioButton, "Radio1"},    {otListBox, "ListBox1"},       {otComboBox, "ComboBox1"},
    {otMemo, "Memo1"},            {otSpinEdit, "Spin1"},         {otDateTimePicker, "Picker1"},
    {otRichText, "Rich1"},        {otRichText, "Rich2"},         {otTimer, "Timer1"},
    {otScrollBar, "ScrollBar1"},  {otTrackBar, "Track1"},        {otProgressBar, "Progress1"},
    {otMonthCalendar, "Calendar1"}, {otColorBox, "ColorBox1"},
};

// Looks up a component by qualified name on any form. A missing record adds a non-fatal failure. A
// missing record or a control of another class throws, which ends the current test rather than
// dereferencing null.
template <class C>
C& Comp(TKivoForm& form, const QString& name) {
  TKvObject* o = form.GetKvObjectFromName(name);
  EXPECT_NE(o, nullptr) << name.toStdString();
  auto* c = o ? dynamic_cast<C*>(o->ObjectControl.get()) : nullptr;
  if (!c) throw std::runtime_error("no component " + name.toStdString());
  return *c;
}

// A fixed font with bold and italic set. The font rows compare the family, the point size and both
// style flags against it.
TKvFont SampleFont() {
  TKvFont f;
  f.Name = QStringLiteral("DejaVu Sans");
  f.Size = 14;
  f.Color = 0x00336699;
  f.Style = fsBold | fsItalic;
  return f;
}

// Same kind and same content in that kind's slot.
::testing::AssertionResult SameValue(const TKvValue& a, const TKvValue& b) {
  // Kind Ids must match first; then only the slot that belongs to that kind is compared. Floats
  // may differ by less than 1e-6. A kind none of the branches covers counts as equal once the Ids
  // agree.
  bool same = a.Id == b.Id;
  if (same) {
    if (a.Id == vkString) same = a.String == b.String;
    else if (IsNumericKind(a.Id)) same = a.Integer == b.Integer;
    else if (IsFloatLikeKind(a.Id)) same = std::abs(a.Float - b.Float) < 1e-6;
    else if (a.Id == vkBoolean) same = a.Boolean == b.Boolean;
    else if (a.Id == vkFont) same = a.Font == b.Font;
    else if (a.Id == vkImage) same = a.Image == b.Image;
    else if (IsRichKind(a.Id)) same = a.Rich == b.Rich;
  }
  if (same) return ::testing::AssertionSuccess();
  // The failure message dumps every slot, whatever the kind, so a kind mismatch is easy to spot.
  return ::testing::AssertionFailure() << "kinds " << int(a.Id) << "/" << int(b.Id) << " strings '"
                                       << a.String.toStdString() << "'/'" << b.String.toStdString() << "' ints "
                                       << a.Integer << "/" << b.Integer << " floats " << a.Float << "/" << b.Float
                                       << " bools " << a.Boolean << "/" << b.Boolean;
}

class PropertyAccessTest : public ::testing::Test {
 protected:
  // Component kinds are registered before the form loads so its objects can be rebuilt. The
  // project is reset, and the action hook is installed before loading the form.
  void SetUp() override {
    RegisterComponentKinds();
    // Keeps the Qt application running when the offscreen test windows close.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    // Actions run by the form are not executed. The hook records each action's Param1 and reports
    // success, which lets IfThenElse tell which list ran.
    SetDoActionHook([this](TKivoForm*, TKvAction& a) {
      ran_.append(a.Param1);
      return true;
    });
    form_ = LoadDesignedForm();
  }

  // Removes the hooks and the main-form pointer that tests may set, and resets the project, so the
  // next test starts with none of them.
  void TearDown() override {
    SetDoActionHook(nullptr);
    SetMainKivoForm(nullptr);
    SetWebAlertHook(nullptr);
    ResetProject(false, atNormal);
  }

  // Designs a form holding every kind (a label inside the panel too), with list items,
  // value lists and label values stored, saves it and loads it into a new window.
  std::unique_ptr<TKivoForm> LoadDesignedForm() {
    // The form is designed, saved and reloaded. Every test therefore works on what the stream
    // restores, not on the designer's own objects.
    TKivoForm designed;
    designed.InitForm(QStringLiteral("Properties"));
    TKvObject& root = *designed.PanelObject;
    int y = 0;
    for (const TObjectSpec& s : kObjects) {
      TKvObject* o = AddKvObject(root, s.kind, 8, &designed, y += 4);
      EXPECT_NE(o, nullptr) << s.name;
      // Each object is renamed after creation so the tests can address it by the name in kObjects.
      if (o) o->ObjectName = QString::fromLatin1(s.name);
    }
    TKvObject* panel = designed.GetKvObjectFromName("Panel1");
    // Label2 sits inside Panel1 and is reachable only as "Panel1.Label2". The arithmetic tests use
    // it as the other operand.
    TKvObject* inner = AddKvObject(*panel, otSimpleText, 4, &designed, 4);
    inner->ObjectName = QStringLiteral("Label2");
    for (const char* name : {"ListBox1", "ComboBox1"}) {
      TKvObject* o = designed.GetKvObjectFromName(name);
      auto* list = dynamic_cast<TKvListBox*>(o->ObjectControl.get());
      auto* combo = dynamic_cast<TKvComboBox*>(o->ObjectControl.get());
      // Exactly one of the two casts succeeds for these names, and the settings of whichever one
      // did are edited.
      TItemListSettings& lists = list ? list->Settings.Lists : combo->Settings.Lists;
      // Settings are refreshed from the control before the lists are changed and applied after.
      // The items hold "A" twice to test that lookups pick the first match. The two value lines
      // cover only the first two of the four items.
      if (list) list->RefreshSettings();
      if (combo) combo->RefreshSettings();
      lists.Items = QStringList{"A", "B", "A", "C"};
      lists.Values = QStringList{"va", "vb"};  // shorter than the items
      if (list) list->ApplySettings();
      if (combo) combo->ApplySettings();
    }
    // These stored label values must survive saving and loading.
    // ConstantArithmeticUsesTheTargetAsTheOtherOperand starts from IntegerValue 5.
    auto& label = *dynamic_cast<TKvSimpleText*>(designed.GetKvObjectFromName("Label1")->ObjectControl.get());
    label.StringValue = QStringLiteral("stored");
    label.IntegerValue = 5;
    // The designed form is written to memory and read back into a fresh TKivoForm, which becomes
    // the form under test.
    TMemoryStream out;
    EXPECT_TRUE(designed.SaveToStream(&out));
    auto form = std::make_unique<TKivoForm>();
    TMemoryStream in(out.Data());
    EXPECT_TRUE(form->LoadFromStream(&in, false));
    return form;
  }

  // Throws when the object is missing, so Write cannot be used on absent objects. Tests that probe
  // a missing object go through SetAction or Read instead.
  TKvObject& Obj(const QString& name) {
    TKvObject* o = form_->GetKvObjectFromName(name);
    if (!o) throw std::runtime_error("no object " + name.toStdString());
    return *o;
  }

  // Reads a property, optionally with a second object and property as the other operand of the
  // arithmetic forms. nullopt means the name gave no value.
  std::optional<TKvValue> Read(const QString& object, const QString& property, const QString& otherObject = {},
                               const QString& otherProperty = {}) {
    return form_->GetKvObjectValue(object, property, otherObject, otherProperty);
  }

  // Stores the value directly through SetPropertyValue, with no action involved.
  void Write(const QString& object, const QString& property, const TKvValue& v) {
    form_->SetPropertyValue(Obj(object), property, v);
  }

  // ctSetPropertyValue: target (object, property) from source (object, property).
  void SetAction(const QString& target, const QString& targetProperty, const QString& source,
                 const QString& sourceProperty, TKivoForm* on = nullptr) {
    // MakeAction takes target, source, targetProperty, sourceProperty, which is a different order
    // from this helper's parameters.
    auto a = MakeAction(ctSetPropertyValue, target, source, targetProperty, sourceProperty);
    (on ? on : form_.get())->DoSetPropertyValueAction(*a);
  }

  // ctIfThenElse with "then" and "else" lists; what ran.
  QStringList IfThenElse(const QString& target, const QString& targetProperty, const QString& source,
                         const QString& sourceProperty, int option) {
    // The option selects the comparison. Each branch list holds one message action, and the hook
    // records its "then" or "else" text. ran_ is cleared first so only this call's branch is
    // returned.
    auto a = MakeAction(ctIfThenElse, target, source, targetProperty, sourceProperty, false, option);
    a->Actions1.Actions.push_back(MakeAction(ctMessage, QStringLiteral("then")));
    a->Actions2.Actions.push_back(MakeAction(ctMessage, QStringLiteral("else")));
    ran_.clear();
    form_->DoIfThenElseValueAction(*a);
    return ran_;
  }

  // Label2 is nested in Panel1, so it needs its qualified path.
  TKvSimpleText& Label(const char* name = "Label1") {
    return Comp<TKvSimpleText>(*form_, name == QLatin1String("Label2") ? QStringLiteral("Panel1.Label2")
                                                                        : QString::fromLatin1(name));
  }

  // ui_ captures message-box requests instead of showing them; an empty requests() proves no box
  // appeared. mode_ puts every test in desktop mode unless a nested ScopedMode overrides it.
  ScopedScriptedUi ui_;
  ScopedMode mode_{ScopedMode::Desktop};
  QStringList ran_;
  std::unique_ptr<TKivoForm> form_;
};

// --- one table of writes and reads over the properties of every kind ---

struct TWriteRow {
  // One write-then-read step. readBack can have a different kind or value from write where the
  // property converts. A null check skips the widget check.
  const char* object;
  const char* property;
  TKvValue write;
  TKvValue readBack;
  std::function<void(TKivoForm&)> check;  // the widget shows it
};

TEST_F(PropertyAccessTest, EveryWritablePropertyOfEveryKindStoresReadsBackAndShows) {
  const TKvFont font = SampleFont();
  // A 5×4 bitmap. The Image1 row checks its pixel at (2, 2) after the round trip.
  TKvPicture picture = test::MakeBitmapPicture(5, 4, 0xFF00AA33);
  const TKvValue s = TKvValue::OfString("x");
  auto str = [](const char* t) { return TKvValue::OfString(QString::fromUtf8(t)); };
  auto num = [](int32_t i) { return TKvValue::OfInteger(i); };
  auto color = [](int32_t c) { return TKvValue::OfColor(c); };
  auto boolean = [](bool b) { return TKvValue::OfBoolean(b); };
  auto fontIs = [font](QWidget* w) {
    EXPECT_EQ(w->font().family(), font.Name);
    EXPECT_EQ(w->font().pointSize(), font.Size);
    EXPECT_TRUE(w->font().bold() && w->font().italic());
  };
  // Rich2 gets an RTF document with a plain run and a bold run, marked as not plain text. It is
  // the source for Rich1's [RichText] row.
  auto& richSource = Comp<TKvRichText>(*form_, "Rich2");
  richSource.RefreshSettings();
  richSource.Settings.Document = QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} end\\par}");
  richSource.Settings.PlainText = false;
  richSource.ApplySettings();

  // Several rows convert on the way. A date float 3.7 becomes 3. Integers become colors or floats,
  // and a time becomes a datetime. List index 9, past the four items, reads back -1. Unknown text
  // "Z" reads back "" with nothing selected. [Add Line] reads back "". The picker and calendar
  // drop the time fraction and read back a date.
  const std::vector<TWriteRow> rows = {
      {"Panel1", "[Caption]", str("Hello"), str("Hello"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvPanel>(f, "Panel1").PanelBack()->Settings().Caption, "Hello"); }},
      {"Panel1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { EXPECT_EQ(Comp<TKvPanel>(f, "Panel1").Font(), font); }},
      {"Panel1", "[BackColor]", color(0x112233), color(0x112233),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvPanel>(f, "Panel1").Color(), 0x112233); }},
      {"GroupBox1", "[Caption]", str("Group"), str("Group"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvGroupBox>(f, "GroupBox1").Caption(), "Group"); }},
      {"GroupBox1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { fontIs(Comp<TKvGroupBox>(f, "GroupBox1").Widget()); }},
      {"GroupBox1", "[BackColor]", num(0x445566), color(0x445566),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvGroupBox>(f, "GroupBox1").Color(), 0x445566); }},
      {"Notebook1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { fontIs(Comp<TKvTabNotebook>(f, "Notebook1").PageControl()); }},
      {"Notebook1", "[BackColor]", color(0x010203), color(0x010203),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTabNotebook>(f, "Notebook1").Color(), 0x010203); }},
      {"Scroll1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBox>(f, "Scroll1").Font(), font); }},
      {"Scroll1", "[BackColor]", color(0x0A0B0C), color(0x0A0B0C),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBox>(f, "Scroll1").Color(), 0x0A0B0C); }},
      {"Button1", "[Caption]", str("Go"), str("Go"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvStandardButton>(f, "Button1").Button()->text(), "Go"); }},
      {"Button1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { fontIs(Comp<TKvStandardButton>(f, "Button1").Button()); }},
      {"ImageButton1", "[Caption]", str("Pic"), str("Pic"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvImageButton>(f, "ImageButton1").Button()->text(), "Pic"); }},
      {"Label1", "[Caption]", str("Shown"), str("Shown"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvSimpleText>(f, "Label1").Label()->text(), "Shown"); }},
      {"Label1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { fontIs(Comp<TKvSimpleText>(f, "Label1").Label()); }},
      {"Label1", "[BackColor]", color(clRed), color(clRed), nullptr},
      {"Label1", "[VariableString]", str("text"), str("text"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvSimpleText>(f, "Label1").StringValue, "text"); }},
      {"Label1", "[VariableInteger]", num(-12), num(-12),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvSimpleText>(f, "Label1").IntegerValue, -12); }},
      {"Label1", "[VariableInteger]", TKvValue::OfFloat(3.7, vkDate), num(3), nullptr},
      {"Label1", "[VariableInteger]", color(0x20), num(0x20), nullptr},
      {"Label1", "[VariableFloat]", TKvValue::OfFloat(2.25), TKvValue::OfFloat(2.25),
       [](TKivoForm& f) { EXPECT_DOUBLE_EQ(Comp<TKvSimpleText>(f, "Label1").FloatValue, 2.25); }},
      {"Label1", "[VariableFloat]", num(4), TKvValue::OfFloat(4), nullptr},
      {"Label1", "[VariableDateTime]", TKvValue::OfFloat(45292.5, vkTime), TKvValue::OfFloat(45292.5, vkDateTime),
       [](TKivoForm& f) { EXPECT_DOUBLE_EQ(Comp<TKvSimpleText>(f, "Label1").DateTimeValue, 45292.5); }},
      {"Label1", "[VariableBoolean]", boolean(true), boolean(true),
       [](TKivoForm& f) { EXPECT_TRUE(Comp<TKvSimpleText>(f, "Label1").BooleanValue); }},
      {"Label1", "[VariableColor]", num(0x00FF00), color(0x00FF00),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvSimpleText>(f, "Label1").ColorValue, 0x00FF00); }},
      {"Image1", "[Image]", TKvValue::OfImage(picture), TKvValue::OfImage(picture),
       [&](TKivoForm& f) {
         // The picture must compare equal, and one pixel is spot-checked as well.
         EXPECT_EQ(Comp<TKvImage>(f, "Image1").Image()->Picture(), picture);
         EXPECT_EQ(Comp<TKvImage>(f, "Image1").Image()->Picture().Image().pixel(2, 2), 0xFF00AA33u);
       }},
      {"Edit1", "[Text]", str("typed"), str("typed"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvEdit>(f, "Edit1").Edit()->text(), "typed"); }},
      {"Edit1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { fontIs(Comp<TKvEdit>(f, "Edit1").Edit()); }},
      {"Edit1", "[BackColor]", color(0x00FFFF), color(0x00FFFF),
       [](TKivoForm& f) {
         // The color integer keeps red in its low byte and blue in its high byte, so 0x00FFFF
         // shows as red 0xFF, green 0xFF, blue 0.
         EXPECT_EQ(Comp<TKvEdit>(f, "Edit1").Edit()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));
       }},
      {"MaskEdit1", "[Text]", str("masked"), str("masked"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvMaskEdit>(f, "MaskEdit1").Edit()->text(), "masked"); }},
      {"MaskEdit1", "[BackColor]", color(0x0000FF), color(0x0000FF), nullptr},
      {"CheckBox1", "[Caption]", str("Tick"), str("Tick"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvCheckBox>(f, "CheckBox1").Box()->text(), "Tick"); }},
      {"CheckBox1", "[Checked]", boolean(true), boolean(true),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvCheckBox>(f, "CheckBox1").Box()->checkState(), Qt::Checked); }},
      {"CheckBox1", "[Checked]", boolean(false), boolean(false),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvCheckBox>(f, "CheckBox1").Box()->checkState(), Qt::Unchecked); }},
      {"Radio1", "[Caption]", str("One"), str("One"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvRadioButton>(f, "Radio1").Button()->text(), "One"); }},
      {"Radio1", "[Checked]", boolean(true), boolean(true),
       [](TKivoForm& f) { EXPECT_TRUE(Comp<TKvRadioButton>(f, "Radio1").Button()->isChecked()); }},
      {"ListBox1", "[SelectedIndex]", num(1), num(1),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvListBox>(f, "ListBox1").List()->currentRow(), 1); }},
      {"ListBox1", "[SelectedIndex]", num(9), num(-1),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvListBox>(f, "ListBox1").List()->currentRow(), -1); }},
      {"ListBox1", "[Text]", str("C"), str("C"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvListBox>(f, "ListBox1").List()->currentRow(), 3); }},
      {"ListBox1", "[Text]", str("A"), str("A"),  // the first of two equal items
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvListBox>(f, "ListBox1").List()->currentRow(), 0); }},
      {"ListBox1", "[Text]", str("Z"), str(""),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvListBox>(f, "ListBox1").List()->currentRow(), -1); }},
      {"ListBox1", "[Value]", str("vb"), str("vb"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvListBox>(f, "ListBox1").List()->currentRow(), 1); }},
      {"ListBox1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font),
       [&](TKivoForm& f) { fontIs(Comp<TKvListBox>(f, "ListBox1").List()); }},
      {"ListBox1", "[BackColor]", color(0x334455), color(0x334455), nullptr},
      {"ComboBox1", "[Text]", str("B"), str("B"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvComboBox>(f, "ComboBox1").Combo()->currentIndex(), 1); }},
      {"ComboBox1", "[SelectedIndex]", num(3), num(3),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvComboBox>(f, "ComboBox1").Combo()->currentText(), "C"); }},
      {"ComboBox1", "[Value]", str("va"), str("va"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvComboBox>(f, "ComboBox1").Combo()->currentIndex(), 0); }},
      {"ComboBox1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font), nullptr},
      {"ComboBox1", "[BackColor]", color(0x778899), color(0x778899), nullptr},
      {"Memo1", "[Text]", str("one\r\ntwo"), str("one\r\ntwo"),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvMemo>(f, "Memo1").Memo()->toPlainText(), "one\ntwo"); }},
      {"Memo1", "[Add Line]", str("three"), str(""),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvMemo>(f, "Memo1").Memo()->toPlainText(), "one\ntwo\nthree"); }},
      {"Memo1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font), nullptr},
      {"Memo1", "[BackColor]", color(0x123123), color(0x123123), nullptr},
      {"Spin1", "[Value]", num(42), num(42),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvSpinEdit>(f, "Spin1").Spin()->value(), 42); }},
      {"Spin1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font), nullptr},
      {"Spin1", "[BackColor]", color(0x321321), color(0x321321), nullptr},
      {"Picker1", "[DateTime]", TKvValue::OfFloat(45292, vkDateTime), TKvValue::OfFloat(45292, vkDate),
       [](TKivoForm& f) {
         // The test expects day 45292 to show in the picker as 1 January 2024.
         EXPECT_EQ(Comp<TKvDateTimePicker>(f, "Picker1").Edit()->date(), QDate(2024, 1, 1));
       }},
      {"Picker1", "[DateTime]", num(45293), TKvValue::OfFloat(45293, vkDate), nullptr},
      {"Picker1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font), nullptr},
      {"Rich1", "[RichText]", TKvValue::OfRich(&richSource, vkRichText),
       TKvValue::OfRich(&Comp<TKvRichText>(*form_, "Rich1"), vkRichText),
       [](TKivoForm& f) {
         // The plain text is trimmed because the document may end with a paragraph break.
         QTextEdit* e = Comp<TKvRichText>(f, "Rich1").Edit();
         EXPECT_EQ(e->toPlainText().trimmed(), "plain bold end");
         QTextCursor c(e->document());
         // A cursor's charFormat is that of the character before it. Position 7, after "plain b",
         // therefore reads the format of the "b" that starts "bold".
         c.setPosition(QString("plain b").size());
         EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
       }},
      {"Timer1", "[Interval]", num(250), num(250),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTimer>(f, "Timer1").Timer()->interval(), 250); }},
      {"ScrollBar1", "[Max]", num(200), num(200),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBar>(f, "ScrollBar1").ScrollBar()->maximum(), 200); }},
      {"ScrollBar1", "[Position]", num(150), num(150),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBar>(f, "ScrollBar1").ScrollBar()->value(), 150); }},
      {"ScrollBar1", "[Min]", num(5), num(5),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBar>(f, "ScrollBar1").ScrollBar()->minimum(), 5); }},
      {"ScrollBar1", "[LargeChange]", num(20), num(20),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBar>(f, "ScrollBar1").ScrollBar()->pageStep(), 20); }},
      {"ScrollBar1", "[SmallChange]", num(3), num(3),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvScrollBar>(f, "ScrollBar1").ScrollBar()->singleStep(), 3); }},
      {"Track1", "[Max]", num(50), num(50),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTrackBar>(f, "Track1").Slider()->maximum(), 50); }},
      {"Track1", "[Position]", num(25), num(25),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTrackBar>(f, "Track1").Slider()->value(), 25); }},
      {"Track1", "[Min]", num(2), num(2),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTrackBar>(f, "Track1").Slider()->minimum(), 2); }},
      {"Track1", "[PageSize]", num(5), num(5),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTrackBar>(f, "Track1").Slider()->pageStep(), 5); }},
      {"Track1", "[LineSize]", num(2), num(2),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTrackBar>(f, "Track1").Slider()->singleStep(), 2); }},
      {"Track1", "[Frequency]", num(5), num(5),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvTrackBar>(f, "Track1").Slider()->tickInterval(), 5); }},
      {"Track1", "[ThumbLength]", num(15), num(15), nullptr},
      {"Progress1", "[Max]", num(200), num(200),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvProgressBar>(f, "Progress1").Bar()->maximum(), 200); }},
      {"Progress1", "[Position]", num(150), num(150),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvProgressBar>(f, "Progress1").Bar()->value(), 150); }},
      {"Progress1", "[Min]", num(10), num(10),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvProgressBar>(f, "Progress1").Bar()->minimum(), 10); }},
      {"Calendar1", "[Date]", TKvValue::OfFloat(45300.7, vkDateTime), TKvValue::OfFloat(45300, vkDate),
       [](TKivoForm& f) {
         // The fraction .7 is dropped: 45300.7 selects 9 January 2024 and reads back as the date
         // 45300.
         EXPECT_EQ(Comp<TKvMonthCalendar>(f, "Calendar1").Calendar()->selectedDate(), QDate(2024, 1, 9));
       }},
      {"ColorBox1", "[Color]", color(clRed), color(clRed),
       [](TKivoForm& f) { EXPECT_EQ(Comp<TKvColorBox>(f, "ColorBox1").Selected(), clRed); }},
      {"ColorBox1", "[Font]", TKvValue::OfFont(font), TKvValue::OfFont(font), nullptr},
  };
  // Rows run in order on one form, so later rows see earlier ones. [Add Line] appends to the memo
  // text written just before it, and the list and scroll bar rows build on earlier selections and
  // ranges. Each written kind must be one the property accepts, so these rows never take the
  // mismatch path.
  for (const TWriteRow& row : rows) {
    SCOPED_TRACE(std::string(row.object) + " " + row.property);
    const TPropertyEntry* entry = FindProperty(Obj(row.object).ObjectType, row.property);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->Accepts(row.write.Id));
    Write(row.object, row.property, row.write);
    const auto back = Read(row.object, row.property);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(SameValue(*back, row.readBack));
    if (row.check) row.check(*form_);
  }
  // None of these writes may raise a message box.
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyAccessTest, ListsReplaceAppendAndCount) {
  for (const char* name : {"ListBox1", "ComboBox1"}) {
    SCOPED_TRACE(name);
    // Items read back joined with CRLF, including a trailing CRLF. [ValueCount] counts the two
    // value lines from the design.
    EXPECT_TRUE(SameValue(*Read(name, "[Items]"), TKvValue::OfString("A\r\nB\r\nA\r\nC\r\n")));
    EXPECT_TRUE(SameValue(*Read(name, "[Count]"), TKvValue::OfInteger(4)));
    EXPECT_TRUE(SameValue(*Read(name, "[ValueCount]"), TKvValue::OfInteger(2)));
    Write(name, "[SelectedIndex]", TKvValue::OfInteger(1));
    // A mix of LF and CRLF is accepted and read back normalized. Replacing the items clears the
    // selection, even though index 1 was selected before.
    Write(name, "[Items]", TKvValue::OfString("x\ny\r\nz"));
    EXPECT_TRUE(SameValue(*Read(name, "[Items]"), TKvValue::OfString("x\r\ny\r\nz\r\n")));
    EXPECT_TRUE(SameValue(*Read(name, "[SelectedIndex]"), TKvValue::OfInteger(-1)));  // a new list
    // Appending an item grows the count to 4 but selects nothing.
    Write(name, "[Add Item]", TKvValue::OfString("w"));
    EXPECT_TRUE(SameValue(*Read(name, "[Count]"), TKvValue::OfInteger(4)));
    EXPECT_TRUE(SameValue(*Read(name, "[SelectedIndex]"), TKvValue::OfInteger(-1)));
    // After the list is emptied, adding one item still leaves no selection, and [Text] reads "".
    Write(name, "[Items]", TKvValue::OfString(""));
    Write(name, "[Add Item]", TKvValue::OfString("x"));  // into an empty list
    EXPECT_TRUE(SameValue(*Read(name, "[SelectedIndex]"), TKvValue::OfInteger(-1)));
    EXPECT_TRUE(SameValue(*Read(name, "[Text]"), TKvValue::OfString("")));
    Write(name, "[Items]", TKvValue::OfString("x\r\ny\r\nz\r\nw"));
    // [Values] replaces the value lines and [Add Value] appends one. As a property [Add Value] has
    // nothing to read and gives "".
    Write(name, "[Values]", TKvValue::OfString("1\r\n2\r\n"));
    Write(name, "[Add Value]", TKvValue::OfString("3"));
    EXPECT_TRUE(SameValue(*Read(name, "[Values]"), TKvValue::OfString("1\r\n2\r\n3\r\n")));
    EXPECT_TRUE(SameValue(*Read(name, "[Add Value]"), TKvValue::OfString("")));
    // Read-only: nothing stored, nothing shown.
    Write(name, "[Count]", TKvValue::OfInteger(1));
    // [Count] is read-only: the write of 1 is ignored and the count stays 4.
    EXPECT_TRUE(SameValue(*Read(name, "[Count]"), TKvValue::OfInteger(4)));
    // [Value] reads the value line when there is one, else the item itself.
    Write(name, "[SelectedIndex]", TKvValue::OfInteger(1));
    // With items x, y, z, w and values 1, 2, 3, index 1 reads "2". Index 3 has no value line, so
    // it reads the item "w".
    EXPECT_TRUE(SameValue(*Read(name, "[Value]"), TKvValue::OfString("2")));
    Write(name, "[SelectedIndex]", TKvValue::OfInteger(3));
    EXPECT_TRUE(SameValue(*Read(name, "[Value]"), TKvValue::OfString("w")));
    // A value that matches no line clears the selection, and [Value] then reads "".
    Write(name, "[Value]", TKvValue::OfString("nope"));
    EXPECT_TRUE(SameValue(*Read(name, "[SelectedIndex]"), TKvValue::OfInteger(-1)));
    EXPECT_TRUE(SameValue(*Read(name, "[Value]"), TKvValue::OfString("")));
  }
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyAccessTest, StoredListOfAaSelectsTheFirstAAndShortValueListsReadTheItem) {
  // This goes through the action path with constant sources. "A" selects row 0, the first of the
  // two equal items.
  SetAction("ListBox1", "[Text]", "[Constant String]", "A");
  EXPECT_EQ(Comp<TKvListBox>(*form_, "ListBox1").List()->currentRow(), 0);
  SetAction("ListBox1", "[SelectedIndex]", "[Constant Integer]", "2");
  // Two value lines, third item selected: the item's own text.
  EXPECT_TRUE(SameValue(*Read("ListBox1", "[Value]"), TKvValue::OfString("A")));
  SetAction("ListBox1", "[SelectedIndex]", "[Constant Integer]", "1");
  EXPECT_TRUE(SameValue(*Read("ListBox1", "[Value]"), TKvValue::OfString("vb")));
}

// The trailing line break in "a\r\nb\r\n" adds no line, so the count is 2; empty text counts 0.
// [AsString] is read-only, so writing "3" leaves the spin at -17.
TEST_F(PropertyAccessTest, ReadOnlyPropertiesOfInputs) {
  Write("Memo1", "[Text]", TKvValue::OfString("a\r\nb\r\n"));
  EXPECT_TRUE(SameValue(*Read("Memo1", "[LineCount]"), TKvValue::OfInteger(2)));
  Write("Memo1", "[Text]", TKvValue::OfString(""));
  EXPECT_TRUE(SameValue(*Read("Memo1", "[LineCount]"), TKvValue::OfInteger(0)));
  Write("Spin1", "[Value]", TKvValue::OfInteger(-17));
  EXPECT_TRUE(SameValue(*Read("Spin1", "[AsString]"), TKvValue::OfString("-17")));
  Write("Spin1", "[AsString]", TKvValue::OfString("3"));
  EXPECT_EQ(Comp<TKvSpinEdit>(*form_, "Spin1").Spin()->value(), -17);

  auto& picker = Comp<TKvDateTimePicker>(*form_, "Picker1");
  Write("Picker1", "[DateTime]", TKvValue::OfFloat(45292, vkDate));
  // At midnight the datetime string shows only the date. The format string follows
  // Settings.ValueFormat, read afresh on each call: "FLOAT" gives the day number, and a pattern
  // such as "yyyy-mm-dd" or "d mmm yyyy hh:nn" lays the parts out as in the expected strings.
  EXPECT_TRUE(SameValue(*Read("Picker1", "[DateString]"), TKvValue::OfString("01/01/2024")));
  EXPECT_TRUE(SameValue(*Read("Picker1", "[TimeString]"), TKvValue::OfString("00:00:00")));
  EXPECT_TRUE(SameValue(*Read("Picker1", "[DateTimeString]"), TKvValue::OfString("01/01/2024")));
  EXPECT_TRUE(SameValue(*Read("Picker1", "[FormatString]"), TKvValue::OfString("01/01/2024")));
  picker.Settings.ValueFormat = QStringLiteral("FLOAT");
  EXPECT_TRUE(SameValue(*Read("Picker1", "[FormatString]"), TKvValue::OfString("45292")));
  picker.Settings.ValueFormat = QStringLiteral("yyyy-mm-dd");
  EXPECT_TRUE(SameValue(*Read("Picker1", "[FormatString]"), TKvValue::OfString("2024-01-01")));
  picker.Settings.ValueFormat = QStringLiteral("d mmm yyyy hh:nn");
  EXPECT_TRUE(SameValue(*Read("Picker1", "[FormatString]"), TKvValue::OfString("1 Jan 2024 00:00")));
  EXPECT_TRUE(ui_.requests().empty());
}

// Every name the designer offers for a built kind reads (source, comparison) or takes a
// value of a kind it accepts (target) on the live object, without a box.
TEST_F(PropertyAccessTest, EveryOfferedNameWorksOnTheLiveObject) {
  // Label1's FloatValue is set to 2 so that float forms dividing by the label's own value have a
  // nonzero divisor. IntegerValue is already 5 from the stored form.
  auto& richSource = Comp<TKvRichText>(*form_, "Rich2");
  Label().FloatValue = 2;
  // Picks the first value kind, in enum order, that the entry accepts and builds a sample of it.
  // Float-like kinds fall to the default branch. An entry that accepts nothing adds a failure.
  auto sample = [&](const TPropertyEntry& e) {
    for (int k = 0; k < kValueKindCount; ++k) {
      const auto kind = static_cast<TValueKind>(k);
      if (!e.Accepts(kind)) continue;
      switch (kind) {
        case vkString: return TKvValue::OfString("1");
        case vkInteger: return TKvValue::OfInteger(1);
        case vkColor: return TKvValue::OfColor(clRed);
        case vkBoolean: return TKvValue::OfBoolean(true);
        case vkFont: return TKvValue::OfFont(SampleFont());
        case vkImage: return TKvValue::OfImage(test::MakeBitmapPicture());
        case vkRichText: return TKvValue::OfRich(&richSource, vkRichText);
        default:
          if (IsFloatLikeKind(kind)) return TKvValue::OfFloat(1, kind);
      }
    }
    ADD_FAILURE() << "no sample for " << e.Name.toStdString();
    return TKvValue{};
  };
  for (const TObjectSpec& s : kObjects) {
    // Rich2 is skipped because it supplies the rich-text samples.
    if (QLatin1String(s.name) == QLatin1String("Rich2")) continue;
    for (TPropertyUse use : {puSource, puComparison, puTarget}) {
      QStringList names;
      GetPropertyNames(s.kind, use, atNormal, names);
      for (const QString& name : names) {
        SCOPED_TRACE(std::string(s.name) + " " + name.toStdString() + " use " + std::to_string(use));
        if (use == puTarget) {
          // Targets only need to take a sample of an accepted kind without raising a box.
          Write(s.name, name, sample(*FindProperty(s.kind, name)));
          continue;
        }
        // The arithmetic forms read the same label's variable as the other operand.
        QString otherProperty;
        // Names ending in " ]" and "[VariableBoolean Not]" need another operand. The first word
        // plus "]" names it, so "[VariableInteger + ]" reads "[VariableInteger]" of the same
        // object.
        if (name.endsWith(QLatin1String(" ]")) || name == QLatin1String("[VariableBoolean Not]"))
          otherProperty = name.section(QLatin1Char(' '), 0, 0) + QLatin1Char(']');
        // "1" parses as a number and a boolean. The datetime conversion gets a date string so it
        // parses too.
        Label().StringValue = name == QLatin1String("[VariableStringToDateTime]") ? "01/01/2024" : "1";
        const auto v = Read(s.name, name, otherProperty.isEmpty() ? QString() : s.name, otherProperty);
        EXPECT_TRUE(v.has_value());
      }
    }
  }
  EXPECT_TRUE(ui_.requests().empty());
}

// --- common properties ---

TEST_F(PropertyAccessTest, CommonPropertiesOfEveryKindUseTheControlsOwnFlags) {
  // Each kind must keep [Enabled] and [Visible] in the control's own flags, not in an effective
  // state.
  for (const TObjectSpec& s : kObjects) {
    SCOPED_TRACE(s.name);
    TKvObject& o = Obj(s.name);
    auto* c = dynamic_cast<TKvWidgetComponent*>(o.ObjectControl.get());
    ASSERT_NE(c, nullptr);
    Write(s.name, "[Enabled]", TKvValue::OfBoolean(false));
    EXPECT_TRUE(SameValue(*Read(s.name, "[Enabled]"), TKvValue::OfBoolean(false)));
    Write(s.name, "[Visible]", TKvValue::OfBoolean(false));
    EXPECT_TRUE(SameValue(*Read(s.name, "[Visible]"), TKvValue::OfBoolean(false)));
    // The timer has no geometry: its [Enabled] reaches the timer itself, and [Left] gives no
    // value.
    if (s.kind == otTimer) {
      EXPECT_FALSE(Comp<TKvTimer>(*form_, s.name).Enabled());
      EXPECT_FALSE(Read(s.name, "[Left]").has_value());
      continue;
    }
    EXPECT_TRUE(c->Widget()->isHidden());
    // For the scroll bar the disabled state is checked on the inner ScrollBar() rather than on
    // Widget().
    if (s.kind == otScrollBar)
      EXPECT_FALSE(Comp<TKvScrollBar>(*form_, s.name).ScrollBar()->isEnabled());
    else
      EXPECT_FALSE(c->Widget()->isEnabled());
    Write(s.name, "[Visible]", TKvValue::OfBoolean(true));
    Write(s.name, "[Enabled]", TKvValue::OfBoolean(true));
    EXPECT_FALSE(c->Widget()->isHidden());
    Write(s.name, "[Left]", TKvValue::OfInteger(40));
    // [Top] accepts a color value because any numeric kind is accepted.
    Write(s.name, "[Top]", TKvValue::OfColor(30));  // any numeric kind
    Write(s.name, "[Width]", TKvValue::OfInteger(90));
    Write(s.name, "[Height]", TKvValue::OfInteger(60));
    const QRect g = c->Widget()->geometry();
    EXPECT_EQ(g.topLeft(), QPoint(40, 30));
    // Sizes are compared with what the widget reports, not with the 90×60 written. Only the
    // top-left corner is pinned exactly.
    EXPECT_TRUE(SameValue(*Read(s.name, "[Left]"), TKvValue::OfInteger(g.x())));
    EXPECT_TRUE(SameValue(*Read(s.name, "[Top]"), TKvValue::OfInteger(g.y())));
    EXPECT_TRUE(SameValue(*Read(s.name, "[Width]"), TKvValue::OfInteger(g.width())));
    EXPECT_TRUE(SameValue(*Read(s.name, "[Height]"), TKvValue::OfInteger(g.height())));
  }
  // A hidden, disabled container leaves its child's own flags alone.
  Write("Panel1", "[Visible]", TKvValue::OfBoolean(false));
  Write("Panel1", "[Enabled]", TKvValue::OfBoolean(false));
  // The child reads back its own flags, so hiding and disabling Panel1 leaves Label2 reading true
  // for both.
  EXPECT_TRUE(SameValue(*Read("Panel1.Label2", "[Visible]"), TKvValue::OfBoolean(true)));
  EXPECT_TRUE(SameValue(*Read("Panel1.Label2", "[Enabled]"), TKvValue::OfBoolean(true)));
  EXPECT_TRUE(ui_.requests().empty());
}

// --- the type rules ---

TEST_F(PropertyAccessTest, AWrongKindShowsTheMismatchAndStoresNothing) {
  // An integer constant into an edit's text is a kind mismatch. It must show exactly one
  // information box with this text and title, and leave "kept" in place.
  Write("Edit1", "[Text]", TKvValue::OfString("kept"));
  SetAction("Edit1", "[Text]", "[Constant Integer]", "5");
  EXPECT_EQ(Comp<TKvEdit>(*form_, "Edit1").Edit()->text(), "kept");
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "The value types are not matched");
  EXPECT_EQ(ui_.requests()[0].title, "Information");
  EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Information);

  struct Wrong {
    const char* object;
    const char* property;
    TKvValue value;
  };
  // Each entry writes a kind the property does not accept. Booleans take only booleans, and [Left]
  // and [Interval] reject floats even though [Top] accepts a color.
  const Wrong wrongs[] = {
      {"Label1", "[VariableColor]", TKvValue::OfFloat(1.5)},
      {"Label1", "[VariableBoolean]", TKvValue::OfInteger(1)},
      {"CheckBox1", "[Checked]", TKvValue::OfString("true")},
      {"Panel1", "[Font]", TKvValue::OfColor(1)},
      {"Edit1", "[Visible]", TKvValue::OfInteger(0)},
      {"Edit1", "[Left]", TKvValue::OfFloat(3)},
      {"Image1", "[Image]", TKvValue::OfString("pic")},
      {"Timer1", "[Interval]", TKvValue::OfFloat(2)},
  };
  for (const Wrong& w : wrongs) {
    SCOPED_TRACE(std::string(w.object) + w.property);
    // The value is read before the bad write, so the check proves nothing changed and exactly one
    // box was added.
    const auto before = Read(w.object, w.property);
    const size_t boxes = ui_.requests().size();
    Write(w.object, w.property, w.value);
    EXPECT_EQ(ui_.requests().size(), boxes + 1);
    EXPECT_TRUE(SameValue(*Read(w.object, w.property), *before));
  }
}

TEST_F(PropertyAccessTest, UnknownPropertiesAndObjectsDoNothingAndShowNothing) {
  // Unknown names, a differently cased name, a missing object and a property the kind lacks are
  // all ignored silently. Unlike a kind mismatch, none of them shows a box.
  Write("Edit1", "[Text]", TKvValue::OfString("kept"));
  SetAction("Edit1", "[Nope]", "[Constant String]", "x");
  SetAction("Edit1", "[text]", "[Constant String]", "x");
  SetAction("Missing1", "[Text]", "[Constant String]", "x");
  Write("Edit1", "[Caption]", TKvValue::OfInteger(3));  // not a property of an edit
  EXPECT_EQ(Comp<TKvEdit>(*form_, "Edit1").Edit()->text(), "kept");
  EXPECT_FALSE(Read("Edit1", "[Nope]").has_value());
  EXPECT_FALSE(Read("Missing1", "[Text]").has_value());
  // Unknown global names and a boolean constant that does not parse both give no value.
  EXPECT_FALSE(Read("[Global]", "[Nope]").has_value());
  EXPECT_FALSE(Read("[Constant Boolean]", "yes").has_value());
  EXPECT_TRUE(ui_.requests().empty());
}

// In web mode a mismatch goes to the web alert hook, not to a box. With no hook set, the first
// mismatch reaches neither.
TEST_F(PropertyAccessTest, InTheWebRuntimeTheMismatchGoesToThePageNotABox) {
  ScopedMode web(ScopedMode::Web);
  QStringList alerts;
  SetAction("Edit1", "[Text]", "[Constant Integer]", "5");  // no hook yet: nothing anywhere
  SetWebAlertHook([&](const QString& text) { alerts << text; });
  SetAction("Edit1", "[Text]", "[Constant Integer]", "5");
  EXPECT_EQ(alerts, QStringList{"The value types are not matched"});
  EXPECT_TRUE(ui_.requests().empty());
}

// --- constants, globals, label variables ---

TEST_F(PropertyAccessTest, FloatsIntoTheIntegerVariableTruncateTowardZero) {
  // 2.9 truncates to 2 and -2.9 to -2, and spaces around the constant's text are allowed.
  SetAction("Label1", "[VariableInteger]", "[Constant Float]", "2.9");
  EXPECT_EQ(Label().IntegerValue, 2);
  SetAction("Label1", "[VariableInteger]", "[Constant Float]", " -2.9 ");
  EXPECT_EQ(Label().IntegerValue, -2);
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyAccessTest, ConstantArithmeticUsesTheTargetAsTheOtherOperand) {
  EXPECT_EQ(Label().IntegerValue, 5);  // stored with the form
  // The "+ " form adds the constant to the target's current value and stores the result: 5 + 1 =
  // 6, then 7.
  SetAction("Label1", "[VariableInteger]", "[Constant Integer + ]", "1");
  EXPECT_EQ(Label().IntegerValue, 6);
  SetAction("Label1", "[VariableInteger]", "[Constant Integer + ]", "1");
  EXPECT_EQ(Label().IntegerValue, 7);

  struct Case {
    const char* targetProperty;
    const char* constant;
    const char* text;
    TKvValue expected;
  };
  Label().FloatValue = 7.5;
  Label().StringValue = QStringLiteral("ab");
  Label().ColorValue = 0x10;
  // These reads compute but store nothing, so every row starts from integer 7, float 7.5, string
  // "ab" and color 0x10. The target comes first: 7 - 10 = -3, and 7 / 2 = 3 truncated. An integer
  // "+" constant of "1.5" still adds as a decimal on a float target: 7.5 + 1.5 = 9. Strings keep
  // their spaces: "ab" + " c ".
  const Case cases[] = {
      {"[VariableInteger]", "[Constant Integer - ]", "10", TKvValue::OfInteger(-3)},
      {"[VariableInteger]", "[Constant Integer * ]", "4", TKvValue::OfInteger(28)},
      {"[VariableInteger]", "[Constant Integer / ]", " 2 ", TKvValue::OfInteger(3)},
      {"[VariableColor]", "[Constant Integer + ]", "1", TKvValue::OfColor(0x11)},
      {"[VariableFloat]", "[Constant Integer + ]", "1.5", TKvValue::OfFloat(9.0)},  // + takes a decimal
      {"[VariableFloat]", "[Constant Integer / ]", "2", TKvValue::OfFloat(3.75)},
      {"[VariableFloat]", "[Constant Float * ]", "2", TKvValue::OfFloat(7.5 * 2)},
      {"[VariableFloat]", "[Constant Float - ]", "0.5", TKvValue::OfFloat(7.0)},
      {"[VariableFloat]", "[Constant Float / ]", "4", TKvValue::OfFloat(1.875)},
      {"[VariableString]", "[Constant String + ]", " c ", TKvValue::OfString("ab c ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.constant) + " " + c.targetProperty);
    const auto v = Read(c.constant, c.text, "Label1", c.targetProperty);
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(SameValue(*v, c.expected));
  }
  // Pairings the table leaves out fail, and so does a missing other operand.
  EXPECT_FALSE(Read("[Constant String + ]", "x", "Label1", "[VariableInteger]").has_value());
  // These combinations give no value: a string constant on an integer target, an integer constant
  // on a string target, a float constant on an integer target, and a missing, empty or unknown
  // other operand. An unknown operator also gives none.
  EXPECT_FALSE(Read("[Constant Integer + ]", "1", "Label1", "[VariableString]").has_value());
  EXPECT_FALSE(Read("[Constant Float + ]", "1", "Label1", "[VariableInteger]").has_value());
  EXPECT_FALSE(Read("[Constant Integer + ]", "1").has_value());
  EXPECT_FALSE(Read("[Constant Integer + ]", "1", "Label1", "").has_value());
  EXPECT_FALSE(Read("[Constant Integer + ]", "1", "Missing", "[VariableInteger]").has_value());
  EXPECT_FALSE(Read("[Constant Integer % ]", "1", "Label1", "[VariableInteger]").has_value());
}

TEST_F(PropertyAccessTest, PlainConstants) {
  // String constants keep their spaces. Integer and boolean text is trimmed, "TRUE" is accepted in
  // capitals, and "0" reads as false.
  EXPECT_TRUE(SameValue(*Read("[Constant String]", " as stored "), TKvValue::OfString(" as stored ")));
  EXPECT_TRUE(SameValue(*Read("[Constant Integer]", " -12 "), TKvValue::OfInteger(-12)));
  EXPECT_TRUE(SameValue(*Read("[Constant Float]", "2.5"), TKvValue::OfFloat(2.5)));
  EXPECT_TRUE(SameValue(*Read("[Constant Boolean]", " TRUE "), TKvValue::OfBoolean(true)));
  EXPECT_TRUE(SameValue(*Read("[Constant Boolean]", "0"), TKvValue::OfBoolean(false)));
}

TEST_F(PropertyAccessTest, LabelConversionsAndArithmeticReadOnly) {
  TKvSimpleText& l = Label();
  TKvSimpleText& other = Label("Label2");
  struct Case {
    std::function<void()> setup;
    const char* property;
    TKvValue expected;
  };
  // Length counts UTF-16 units, so "a" followed by an emoji is 3. Trim removes surrounding
  // whitespace, including the newline, but keeps the inner tab. The datetime 45292.75 is expected
  // as 18:00:00, three quarters of a day. A false boolean reads "False".
  const Case cases[] = {
      {[&] { l.StringValue = " 12 "; }, "[VariableStringToInteger]", TKvValue::OfInteger(12)},
      {[&] { l.StringValue = "2.5"; }, "[VariableStringToFloat]", TKvValue::OfFloat(2.5)},
      {[&] { l.StringValue = "01/01/2024 12:00:00"; }, "[VariableStringToDateTime]",
       TKvValue::OfFloat(45292.5, vkDateTime)},
      {[&] { l.StringValue = "TRUE"; }, "[VariableStringToBoolean]", TKvValue::OfBoolean(true)},
      {[&] { l.StringValue = " Ab\tc "; }, "[VariableString Length]", TKvValue::OfInteger(6)},
      {[&] { l.StringValue = " Ab\tc "; }, "[VariableString LowerCase]", TKvValue::OfString(" ab\tc ")},
      {[&] { l.StringValue = " Ab\tc "; }, "[VariableString UpperCase]", TKvValue::OfString(" AB\tC ")},
      {[&] { l.StringValue = " Ab\tc \n"; }, "[VariableString Trim]", TKvValue::OfString("Ab\tc")},
      {[&] { l.StringValue = QString::fromUtf16(u"a\U0001F600"); }, "[VariableString Length]",
       TKvValue::OfInteger(3)},
      {[&] { l.IntegerValue = -40; }, "[VariableIntegerToString]", TKvValue::OfString("-40")},
      {[&] { l.FloatValue = 0.5; }, "[VariableFloatToString]", TKvValue::OfString("0.5")},
      {[&] { l.DateTimeValue = 45292.75; }, "[VariableDateTimeToString]", TKvValue::OfString("01/01/2024 18:00:00")},
      {[&] { l.DateTimeValue = 45292.75; }, "[VariableDateTimeToDateString]", TKvValue::OfString("01/01/2024")},
      {[&] { l.DateTimeValue = 45292.75; }, "[VariableDateTimeToTimeString]", TKvValue::OfString("18:00:00")},
      {[&] { l.BooleanValue = false; }, "[VariableBooleanToString]", TKvValue::OfString("False")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    c.setup();
    const auto v = Read("Label1", c.property);
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(SameValue(*v, c.expected));
    // A read-only name stores nothing and shows nothing.
    Write("Label1", c.property, c.expected);
  }
  // A string that is not a boolean gives no value here, whereas a non-numeric string raises in the
  // integer conversion.
  l.StringValue = "maybe";
  EXPECT_FALSE(Read("Label1", "[VariableStringToBoolean]").has_value());

  // The arithmetic forms: O is the other operand (the second label), N or F the variable.
  l.IntegerValue = 3;
  l.FloatValue = 2.5;
  l.StringValue = "cd";
  l.BooleanValue = false;
  other.IntegerValue = 10;
  other.FloatValue = 7.5;
  other.StringValue = "ab";
  other.BooleanValue = true;
  struct Arith {
    const char* property;
    const char* otherProperty;
    std::optional<TKvValue> expected;
  };
  // Label1 owns the variable, and Panel1.Label2 is the other operand O. Subtraction and division
  // take O first: 10 - 3 = 7, 10 / 3 = 3, and 7.5 / 3 = 2.5 as a float once O is a float. Strings
  // join O first, "ab" + "cd". Mixed kinds the table leaves out give nothing.
  const Arith ariths[] = {
      {"[VariableInteger + ]", "[VariableInteger]", TKvValue::OfInteger(13)},
      {"[VariableInteger - ]", "[VariableInteger]", TKvValue::OfInteger(7)},
      {"[VariableInteger * ]", "[VariableInteger]", TKvValue::OfInteger(30)},
      {"[VariableInteger / ]", "[VariableInteger]", TKvValue::OfInteger(3)},
      {"[VariableInteger / ]", "[VariableFloat]", TKvValue::OfFloat(2.5)},
      {"[VariableInteger + ]", "[VariableDateTime]", std::nullopt},  // set below
      {"[VariableInteger + ]", "[VariableString]", std::nullopt},
      {"[VariableFloat + ]", "[VariableFloat]", TKvValue::OfFloat(10)},
      {"[VariableFloat - ]", "[VariableFloat]", TKvValue::OfFloat(5)},
      {"[VariableFloat * ]", "[VariableFloat]", TKvValue::OfFloat(18.75)},
      {"[VariableFloat / ]", "[VariableFloat]", TKvValue::OfFloat(3)},
      {"[VariableFloat + ]", "[VariableInteger]", std::nullopt},
      {"[VariableString + ]", "[VariableString]", TKvValue::OfString("abcd")},
      {"[VariableString + ]", "[VariableInteger]", std::nullopt},
      {"[VariableBoolean Not]", "[VariableBoolean]", TKvValue::OfBoolean(true)},
      {"[VariableBoolean Not]", "[VariableInteger]", std::nullopt},
  };
  // The datetime row's nullopt is replaced inside the loop: 100.25 + 3 = 103.25, as a datetime.
  other.DateTimeValue = 100.25;
  for (const Arith& a : ariths) {
    SCOPED_TRACE(std::string(a.property) + " with " + a.otherProperty);
    std::optional<TKvValue> expected = a.expected;
    if (QString(a.otherProperty) == "[VariableDateTime]") expected = TKvValue::OfFloat(103.25, vkDateTime);
    const auto v = Read("Label1", a.property, "Panel1.Label2", a.otherProperty);
    ASSERT_EQ(v.has_value(), expected.has_value());
    if (v) {
      EXPECT_TRUE(SameValue(*v, *expected));
    }
    // Without the other operand, every arithmetic form gives no value.
    EXPECT_FALSE(Read("Label1", a.property).has_value());  // no other operand
  }
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(PropertyAccessTest, Globals) {
  // Two hundred draws, each of which must fall in [0, 1).
  for (int i = 0; i < 200; ++i) {
    SetAction("Label1", "[VariableFloat]", "[Global]", "[Random]");
    EXPECT_GE(Label().FloatValue, 0.0);
    EXPECT_LT(Label().FloatValue, 1.0);
  }
  const double before = NowDateTime();
  const auto now = Read("[Global]", "[DateTime Now]");
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->Id, vkDateTime);
  // The value must lie between two NowDateTime calls made around the read, and its kind must be
  // vkDateTime.
  EXPECT_GE(now->Float, before);
  EXPECT_LE(now->Float, NowDateTime());

  ProcessState().sourceFilePath = QStringLiteral("/srv/apps/shop/shop.bin");
  // [Application Folder] is the directory part of sourceFilePath, in the runtime and, below, in
  // designer mode.
  EXPECT_TRUE(SameValue(*Read("[Global]", "[Application Folder]"), TKvValue::OfString("/srv/apps/shop")));
  {
    ScopedMode designer(ScopedMode::Designer);
    ProcessState().sourceFilePath = QStringLiteral("/home/me/projects/shop.kvp");
    EXPECT_TRUE(SameValue(*Read("[Global]", "[Application Folder]"), TKvValue::OfString("/home/me/projects")));
  }
  // The path is cleared so later tests do not see it.
  ProcessState().sourceFilePath.clear();
}

// --- other windows ---

TEST_F(PropertyAccessTest, MainAndParentFormPathsReadAndWriteOnThoseWindows) {
  // A second copy of the form serves as both the main window and this form's parent.
  auto main = LoadDesignedForm();
  SetMainKivoForm(main.get());
  form_->ParentForm = main.get();
  auto& mainInner = Comp<TKvSimpleText>(*main, "Panel1.Label2");
  mainInner.IntegerValue = 40;
  Label().IntegerValue = 2;

  // Computed here (the other operand is the target on the main window), stored there.
  SetAction("[MainForm]", " Panel1 . Label2 . [VariableInteger] ", "[Constant Integer + ]", "2");
  EXPECT_EQ(mainInner.IntegerValue, 42);
  SetAction("[ParentForm]", "Panel1.Label2.[VariableInteger]", "Label1", "[VariableInteger]");
  EXPECT_EQ(mainInner.IntegerValue, 2);
  // A path on the main window can also be a source: Label1 takes the x position of the main
  // window's Edit1.
  SetAction("Label1", "[VariableInteger]", "[MainForm]", "Edit1 .[Left]");
  EXPECT_EQ(Label().IntegerValue, Comp<TKvEdit>(*main, "Edit1").Widget()->x());

  // A missing segment, no object path, a leading dot and an empty target path all do nothing.
  EXPECT_FALSE(Read("[MainForm]", "Panel1.Nope.[VariableInteger]").has_value());
  EXPECT_FALSE(Read("[MainForm]", "[VariableInteger]").has_value());  // no path
  EXPECT_FALSE(Read("[MainForm]", ".[VariableInteger]").has_value());
  SetAction("[MainForm]", "", "[Constant Integer]", "9");
  EXPECT_EQ(mainInner.IntegerValue, 2);
  {
    // In designer mode the main-window paths neither read nor write.
    ScopedMode designer(ScopedMode::Designer);
    EXPECT_FALSE(Read("[MainForm]", "Panel1.Label2.[VariableInteger]").has_value());
    SetAction("[MainForm]", "Panel1.Label2.[VariableInteger]", "[Constant Integer]", "9");
    EXPECT_EQ(mainInner.IntegerValue, 2);
  }
  form_->ParentForm = nullptr;
  EXPECT_FALSE(Read("[ParentForm]", "Panel1.Label2.[VariableInteger]").has_value());
  main.reset();
  EXPECT_FALSE(Read("[MainForm]", "Panel1.Label2.[VariableInteger]").has_value());
  EXPECT_TRUE(ui_.requests().empty());
}

// --- if-then-else ---

TEST_F(PropertyAccessTest, IfThenElseRunsOneListOrNone) {
  const QStringList none, then{"then"}, otherwise{"else"};
  // A string compared with an integer runs neither list. Option 0 on equal values runs "then" and
  // option 5 runs "else". Integer 9 and float 9.0 compare as equal. Option 7, an unparsable
  // boolean and a missing object run nothing.
  EXPECT_EQ(IfThenElse("[Constant String]", "10", "[Constant Integer]", "9", 0), none);
  EXPECT_EQ(IfThenElse("[Constant String]", "10", "[Constant Integer]", "9", 5), none);
  EXPECT_EQ(IfThenElse("[Constant String]", "a", "[Constant String]", "B", 1), then);
  EXPECT_EQ(IfThenElse("[Constant String]", "a", "[Constant String]", "B", 3), otherwise);
  EXPECT_EQ(IfThenElse("[Constant Integer]", "9", "[Constant Float]", "9.0", 0), then);
  EXPECT_EQ(IfThenElse("[Constant Integer]", "9", "[Constant Integer]", "9", 7), none);
  EXPECT_EQ(IfThenElse("[Constant Boolean]", "maybe", "[Constant Boolean]", "true", 0), none);
  EXPECT_EQ(IfThenElse("Missing", "[Text]", "[Constant String]", "", 0), none);
  Write("Edit1", "[Text]", TKvValue::OfString("same"));
  EXPECT_EQ(IfThenElse("Edit1", "[Text]", "[Constant String]", "same", 0), then);
  EXPECT_EQ(IfThenElse("Edit1", "[Text]", "[Constant String]", "same", 5), otherwise);
  Write("CheckBox1", "[Checked]", TKvValue::OfBoolean(true));
  EXPECT_EQ(IfThenElse("CheckBox1", "[Checked]", "[Constant Boolean]", "false", 1), then);
  EXPECT_EQ(IfThenElse("Label1", "[VariableInteger]", "[Constant Integer]", "5", 4), then);
}

// --- runtime errors ---

TEST_F(PropertyAccessTest, ImpossibleArithmeticAndConversionsRaiseAndStoreNothing) {
  struct Case {
    std::function<void()> setup;
    const char* source;
    const char* text;
    const char* message;
  };
  // Each case must raise with the exact message and leave IntegerValue as the setup left it. The
  // integer cases overflow as INT_MIN / -1, INT_MAX + 1 and 65536 × 65536. Storing 1e20 in the
  // integer variable raises the floating-point error. Non-numeric text raises even in the
  // arithmetic form.
  const Case cases[] = {
      {[] {}, "[Constant Integer / ]", "0", "Division by zero"},
      {[this] { Label().IntegerValue = INT_MIN; }, "[Constant Integer / ]", "-1", "Integer overflow"},
      {[this] { Label().IntegerValue = INT_MAX; }, "[Constant Integer + ]", "1", "Integer overflow"},
      {[this] { Label().IntegerValue = 65536; }, "[Constant Integer * ]", "65536", "Integer overflow"},
      {[] {}, "[Constant Float]", "1e20", "Invalid floating point operation"},
      {[] {}, "[Constant Integer]", "abc", "'abc' is not a valid integer value"},
      {[] {}, "[Constant Integer + ]", "abc", "'abc' is not a valid integer value"},
      {[] {}, "[Constant Float]", "x1", "'x1' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.text);
    c.setup();
    // The value is read after setup, so the unchanged value checked is the one setup stored.
    const int32_t before = Label().IntegerValue;
    try {
      SetAction("Label1", "[VariableInteger]", c.source, c.text);
      ADD_FAILURE() << "nothing raised";
    } catch (const EKvRuntimeError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(Label().IntegerValue, before);
  }
  // The variable forms divide by the label's own value.
  Label().IntegerValue = 0;
  // The variable forms divide the other operand by Label1's own value, which is 0 here. Both the
  // integer and the float forms raise instead of giving a result. Unparsable text in the integer
  // and datetime conversions raises too.
  Label("Label2").IntegerValue = 7;
  EXPECT_THROW(Read("Label1", "[VariableInteger / ]", "Panel1.Label2", "[VariableInteger]"), EKvRuntimeError);
  Label().FloatValue = 0;
  Label("Label2").FloatValue = 7;
  EXPECT_THROW(Read("Label1", "[VariableFloat / ]", "Panel1.Label2", "[VariableFloat]"), EKvRuntimeError);
  Label().StringValue = "twelve";
  EXPECT_THROW(Read("Label1", "[VariableStringToInteger]"), EKvRuntimeError);
  EXPECT_THROW(Read("Label1", "[VariableStringToDateTime]"), EKvRuntimeError);
  EXPECT_TRUE(ui_.requests().empty());
}

}  // namespace
}  // namespace ovaro

/*
 * Carries out a form's message, shell-execute and dialog actions. Messages and shell requests run
 * only in an application or a designer test run, and messages are also skipped in a web runtime.
 * The text comes from a value source read through the form. A question box's Yes or No picks the
 * nested list to run. Dialogs are looked up by name in a fixed table and take their start value
 * from, and return their result to, a simple-text label found by name.
 */
#include "runtime/interactive_actions.h"

#include "components/display/simple_text.h"
#include "data/field.h"
#include "platform/color.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "runtime/kivo_form.h"

namespace ovaro {

// The string holds description|pattern pairs: one combined entry first, then one entry per format.
const char* const kPictureFilter =
    "All Pictures|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.tif;*.tiff;*.emf;*.wmf|"
    "GIF Images|*.gif|PNG Images|*.png|JPEG Images|*.jpg;*.jpeg|Bitmaps|*.bmp|Icons|*.ico|"
    "TIFF Images|*.tif;*.tiff|Metafiles|*.emf;*.wmf";

namespace {

// Messages and the shell belong to a running application; in the designer only a test
// run shows them.
bool Interactive(const TKivoForm& form) { return !ProcessState().designerMode.load() || form.IsTestRun(); }

// True only for a web project outside the designer. Message boxes are skipped there, but shell
// execute still runs.
bool WebRuntime() { return ProcessState().webProject.load() && !ProcessState().designerMode.load(); }

struct TMessageStyle {
  TMsgIcon icon;
  int buttons;
};

// Options 3 and 4 are the only question boxes and the only ones DoMessageAction branches on. Any
// option outside 0 to 4 gives a plain OK box.
TMessageStyle MessageStyle(int32_t option) {
  switch (option) {
    case 0: return {TMsgIcon::Warning, mbOk};
    case 1: return {TMsgIcon::Information, mbOk};
    case 2: return {TMsgIcon::Error, mbOk};
    case 3: return {TMsgIcon::Question, mbYes | mbNo};
    case 4: return {TMsgIcon::Question, mbYes | mbNo | mbCancel};
    default: return {TMsgIcon::None, mbOk};
  }
}

// The text of a value source; empty when it has no value.
std::optional<QString> SourceText(TKivoForm& form, const QString& object, const QString& property) {
  const auto value = form.GetKvObjectValue(object, property);
  if (!value) return std::nullopt;
  return KvValueText(*value);
}

TKvSimpleText* LabelNamed(TKivoForm& form, const QString& name) {
  TKvObject* object = form.GetKvObjectFromName(name);
  // The record must be of type otSimpleText and its control must cast to TKvSimpleText. Otherwise
  // the dialog action does nothing.
  if (!object || object->ObjectType != otSimpleText) return nullptr;
  return dynamic_cast<TKvSimpleText*>(object->ObjectControl.get());
}

enum TDialogKind : uint8_t { dkFile, dkFont, dkColor };

struct TDialogEntry {
  const char* name;
  TDialogKind kind;
  bool save;
  const char* filter;  // nullptr: the action's own (Param3)
  const char* title;
};

const TDialogEntry* DialogEntryOf(const QString& name) {
  static const TDialogEntry kDialogs[] = {
      {"[Open Dialog]", dkFile, false, nullptr, "Open"},
      {"[Save Dialog]", dkFile, true, nullptr, "Save As"},
      {"[Open Picture Dialog]", dkFile, false, kPictureFilter, "Open Picture"},
      {"[Save Picture Dialog]", dkFile, true, kPictureFilter, "Save Picture As"},
      {"[Open Text File Dialog]", dkFile, false, kPlainAndRichTextFilter, "Open"},
      {"[Save Text File Dialog]", dkFile, true, kPlainAndRichTextFilter, "Save As"},
      {"[Font Dialog]", dkFont, false, nullptr, "Font"},
      {"[Color Dialog]", dkColor, false, nullptr, "Color"},
  };
  // Names are compared exactly and case-sensitively. An unknown name gives nullptr, and the action
  // returns without opening a dialog.
  for (const auto& d : kDialogs)
    if (name == QLatin1String(d.name)) return &d;
  return nullptr;
}

// The label's path in and out: the dialog opens in its folder with its file name chosen.
bool RunFileDialog(TKvSimpleText& label, const TDialogEntry& entry, const QString& actionFilter) {
  TFileDialogRequest request;
  request.save = entry.save;
  request.title = QString::fromLatin1(entry.title);
  request.filter = entry.filter ? QString::fromLatin1(entry.filter) : actionFilter;
  const QString& path = label.StringValue;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // For "/data/notes.txt" the folder is "/data" and the name is "notes.txt". For "/notes.txt" the
  // folder is "/". With no slash, slash is -1, the folder stays empty and mid(0) makes the whole
  // value the name.
  request.initialDir = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : path.left(slash));
  request.fileName = path.mid(slash + 1);
  // A cancelled dialog leaves the label's value as it was and reports false.
  if (!Ui().FileDialog(&request)) return false;
  label.StringValue = request.fileName;
  return true;
}

bool RunFontDialog(TKvSimpleText& label, const TDialogEntry& entry) {
  // Settings are refreshed from the label before the font is read. They are applied again only
  // after an accepted choice is written back.
  label.RefreshSettings();
  QFont font = label.Settings.Font.ToQFont();
  if (!Ui().SelectFont(&font, QString::fromLatin1(entry.title))) return false;
  label.Settings.Font.AssignQFont(font);
  label.ApplySettings();
  return true;
}

bool RunColorDialog(TKvSimpleText& label, const TDialogEntry& entry) {
  QColor color = ToQColor(label.ColorValue);
  // A stored colour that gives no valid QColor starts the dialog on black.
  if (!color.isValid()) color = Qt::black;
  if (!Ui().SelectColor(&color, QString::fromLatin1(entry.title))) return false;
  label.ColorValue = FromQColor(color);
  return true;
}

}  // namespace

QString KvValueText(const TKvValue& value) {
  // vkColor shares the integer branch, so a colour shows as its stored number in decimal. A field
  // value with no TField gives empty text.
  switch (value.Id) {
    case vkString: return value.String;
    case vkInteger:
    case vkColor: return QString::number(value.Integer);
    case vkFloat: return FloatText(value.Float);
    case vkDateTime: return DateTimeText(value.Float);
    case vkDate: return ShortDateText(value.Float);
    case vkTime: return LongTimeText(value.Float);
    case vkBoolean: return value.Boolean ? QStringLiteral("True") : QStringLiteral("False");
    case vkField: return value.Field ? value.Field->AsString() : QString();
    default: return {};
  }
}

void DoMessageAction(TKivoForm& form, TKvAction& action) {
  // Both checks run before the value source is read, so a skipped message never evaluates it.
  if (!Interactive(form) || WebRuntime()) return;
  const auto text = SourceText(form, action.Param1, action.Param3);
  if (!text) return;
  const TMessageStyle style = MessageStyle(action.OptionInt);
  const int answer = ShowMessage(*text, KivoProject().AppTitle, style.icon, style.buttons);
  // With option 4, Cancel matches neither answer and runs no list.
  if (action.OptionInt != 3 && action.OptionInt != 4) return;
  if (answer == mbYes) form.RunActions(action.Actions1);
  else if (answer == mbNo) form.RunActions(action.Actions2);
}

void DoShellExecuteAction(TKivoForm& form, TKvAction& action) {
  if (!Interactive(form)) return;
  const auto file = SourceText(form, action.Param1, action.Param3);
  if (!file) return;
  Ui().ShellExecute(TShellRequest{action.Param4, *file, action.Param2, action.OptionInt});
}

void DoDialogAction(TKivoForm& form, TKvAction& action) {
  // Both the dialog name and the label name are needed before any lookup is made.
  if (action.Param1.isEmpty() || action.Param2.isEmpty()) return;
  const TDialogEntry* entry = DialogEntryOf(action.Param1);
  TKvSimpleText* label = LabelNamed(form, action.Param2);
  if (!entry || !label) return;
  bool accepted = false;
  switch (entry->kind) {
    case dkFile: accepted = RunFileDialog(*label, *entry, action.Param3); break;
    case dkFont: accepted = RunFontDialog(*label, *entry); break;
    case dkColor: accepted = RunColorDialog(*label, *entry); break;
  }
  // With OptionBool set, the label's Boolean records acceptance, and a cancel writes false. The
  // dialog's result values are written only when it is accepted.
  if (action.OptionBool) label->BooleanValue = accepted;
}

}  // namespace ovaro

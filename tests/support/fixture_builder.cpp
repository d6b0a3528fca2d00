/*
 * Builds the in-memory fixtures that tests write and compare: action trees, menu items, bitmap
 * pictures, object trees with test components, form settings, form records and a whole project in
 * the global project record. Action trees come from one recursive level builder, and menus,
 * objects and settings reuse them. MakeFormData and BuildFixtureProject feed settings and roots
 * through WriteFormStream. The Same* functions walk two structures field by field and in order,
 * recursing into nested actions, menu items and children.
 */
#include "support/fixture_builder.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>

#include "model/action_io.h"

namespace ovaro::test {

namespace {

// Builds one level and recurses for the next; a level past depth yields an empty list, so depth 0
// or less gives no actions. Example depth 2, width 2, tag "a": level 1 holds "a.1.0" and "a.1.1",
// and "a.1.0" carries "a.2.0" and "a.2.1" in Actions1 and "a.1.0.else" in Actions2.
TKvActions NestedLevel(int level, int depth, int width, const QString& tag) {
  TKvActions list;
  if (level > depth) return list;
  for (int i = 0; i < width; ++i) {
    const QString place = QStringLiteral("%1.%2.%3").arg(tag).arg(level).arg(i);
    // The command cycles with level and index modulo kCommandTypeCount, so deeper trees reach more
    // command types; OptionInt encodes the place, e.g. level 2 index 1 gives 201.
    auto a = MakeAction(static_cast<TCommandType>((level * 7 + i) % kCommandTypeCount), place,
                        QStringLiteral("Object%1").arg(i), i % 2 ? QString() : QStringLiteral("value"),
                        // A character outside the basic plane: two code units.
                        QStringLiteral("\u03A9 \U0001D11E"), i % 2 == 1, level * 100 + i);
    // Only the first action of a level that is not the last nests, so the tree grows in depth, not
    // breadth.
    if (i == 0 && level < depth) {
      a->Actions1 = NestedLevel(level + 1, depth, width, tag);
      a->Actions2.Actions.push_back(MakeAction(ctMessage, place + QStringLiteral(".else")));
    }
    list.Actions.push_back(std::move(a));
  }
  return list;
}

// Both nested branches recurse through SameActions, so trees match only with identical shape and
// order.
bool SameAction(const TKvAction& a, const TKvAction& b) {
  return a.Command == b.Command && a.Param1 == b.Param1 && a.Param2 == b.Param2 && a.Param3 == b.Param3 &&
         a.Param4 == b.Param4 && a.OptionBool == b.OptionBool && a.OptionInt == b.OptionInt &&
         SameActions(a.Actions1, b.Actions1) && SameActions(a.Actions2, b.Actions2);
}

// Items from MakeMenuItem keep their name and actions in Hint, so comparing Hint covers them.
bool SameMenuItem(const TKvMenuItem& a, const TKvMenuItem& b) {
  return a.Caption == b.Caption && a.Hint == b.Hint && a.ShortCut == b.ShortCut && a.RadioItem == b.RadioItem &&
         a.GroupIndex == b.GroupIndex && a.Enabled == b.Enabled && a.Default == b.Default &&
         a.Checked == b.Checked && a.AutoCheck == b.AutoCheck && a.Visible == b.Visible && a.Bitmap == b.Bitmap &&
         SameMenuItems(a.Items, b.Items);
}

// Click actions are nested actionDepth deep and two wide, double-click is one action and mouse-up
// two flat ones; the tag keeps parameters distinct per object.
void AddChildActions(TKvObject& o, int actionDepth, const QString& tag) {
  o.OnClickActions = MakeNestedActions(actionDepth, 2, tag + QStringLiteral(".click"));
  o.OnDblClickActions = MakeNestedActions(1, 1, tag + QStringLiteral(".dbl"));
  o.OnMouseUpActions = MakeNestedActions(1, 2, tag + QStringLiteral(".up"));
}

}  // namespace

// Each value is narrowed to char, one byte each, e.g. {65, 0, 255} gives three bytes including a
// zero a C string would cut off.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(v));
  return b;
}

QString ErrorCodeEnding(int error, int code) {
  return QStringLiteral("(Error Code: %1/%2).").arg(error).arg(code);
}

std::unique_ptr<TKvAction> MakeAction(TCommandType command, const QString& p1, const QString& p2, const QString& p3,
                                      const QString& p4, bool optionBool, int32_t optionInt) {
  auto a = std::make_unique<TKvAction>();
  a->Command = command;
  a->Param1 = p1;
  a->Param2 = p2;
  a->Param3 = p3;
  a->Param4 = p4;
  a->OptionBool = optionBool;
  a->OptionInt = optionInt;
  return a;
}

// Recursion starts at level 1, so depth counts the top level too.
TKvActions MakeNestedActions(int depth, int width, const QString& tag) { return NestedLevel(1, depth, width, tag); }

// Each action counts once plus both its branches; MakeNestedActions(2, 2) gives 2 + 2 + 1 = 5.
int CountActions(const TKvActions& list) {
  int n = 0;
  for (const auto& a : list.Actions) n += 1 + CountActions(a->Actions1) + CountActions(a->Actions2);
  return n;
}

// An action adds one level above the deeper of its branches; MakeNestedActions(d, w) with d and w
// at least 1 gives back d, since Actions2 adds only one level.
int ActionDepth(const TKvActions& list) {
  int deepest = 0;
  for (const auto& a : list.Actions)
    deepest = std::max({deepest, 1 + ActionDepth(a->Actions1), 1 + ActionDepth(a->Actions2)});
  return deepest;
}

// Entries are dereferenced, so neither list may hold null entries.
bool SameActions(const TKvActions& a, const TKvActions& b) {
  if (a.Actions.size() != b.Actions.size()) return false;
  for (size_t i = 0; i < a.Actions.size(); ++i)
    if (!SameAction(*a.Actions[i], *b.Actions[i])) return false;
  return true;
}

// Format_RGB32 keeps no alpha, so the colour's alpha byte does not reach the bitmap; Qt's BMP
// writer fills the byte array that Assign stores under "TBitmap".
TKvPicture MakeBitmapPicture(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  TKvPicture picture;
  picture.Assign(QStringLiteral("TBitmap"), bytes);
  return picture;
}

// Caption and shortCut are set directly; name and actions go only into the packed Hint.
std::unique_ptr<TKvMenuItem> MakeMenuItem(const QString& caption, const QString& name, const TKvActions& actions,
                                          uint16_t shortCut) {
  auto item = std::make_unique<TKvMenuItem>();
  item->Caption = caption;
  item->ShortCut = shortCut;
  PackActionsIntoHint(name, actions, item->Hint);
  return item;
}

// Clearing first makes a second call replace items rather than append. Items are moved into their
// parents at the end, after which the local pointers are null.
void FillSampleMenu(TKvMenu& menu, int actionDepth) {
  menu.Items.clear();
  auto file = MakeMenuItem(QStringLiteral("&File"), QStringLiteral("mnuFile"), TKvActions());
  auto open = MakeMenuItem(QStringLiteral("&Open..."), QStringLiteral("mnuOpen"),
                           MakeNestedActions(actionDepth, 2, QStringLiteral("open")), 0x4000 | 'O');
  open->Bitmap = MakeBitmapPicture();
  open->Default = true;
  auto recent = MakeMenuItem(QStringLiteral("Recent"), QStringLiteral("mnuRecent"), TKvActions());
  recent->Items.push_back(MakeMenuItem(QStringLiteral("One"), QStringLiteral("mnuOne"),
                                       MakeNestedActions(actionDepth, 1, QStringLiteral("one"))));
  recent->Items.push_back(MakeMenuItem(QStringLiteral("Two"), QStringLiteral("mnuTwo"),
                                       MakeNestedActions(actionDepth, 1, QStringLiteral("two")), 0x2000 | 0x71));
  auto separator = MakeMenuItem(QStringLiteral("-"), QString(), TKvActions());
  auto exit = MakeMenuItem(QStringLiteral("E&xit"), QStringLiteral("mnuExit"),
                           MakeNestedActions(1, 1, QStringLiteral("exit")), 0x8000 | 'X');
  auto hidden = MakeMenuItem(QStringLiteral("Hidden"), QStringLiteral("mnuHidden"), TKvActions());
  hidden->Visible = false;
  hidden->Enabled = false;
  file->Items.push_back(std::move(open));
  file->Items.push_back(std::move(recent));
  file->Items.push_back(std::move(separator));
  file->Items.push_back(std::move(exit));
  file->Items.push_back(std::move(hidden));

  auto view = MakeMenuItem(QStringLiteral("&View"), QStringLiteral("mnuView"), TKvActions());
  // Three radio items share GroupIndex 7 with only "Medium" checked; names follow the size, e.g.
  // "mnuLarge".
  const char* sizes[] = {"Small", "Medium", "Large"};
  for (int i = 0; i < 3; ++i) {
    auto item = MakeMenuItem(QString::fromLatin1(sizes[i]), QStringLiteral("mnu%1").arg(QLatin1String(sizes[i])),
                             MakeNestedActions(actionDepth, 1, QString::fromLatin1(sizes[i])));
    item->RadioItem = true;
    item->GroupIndex = 7;
    item->AutoCheck = true;
    item->Checked = i == 1;
    view->Items.push_back(std::move(item));
  }
  menu.Items.push_back(std::move(file));
  menu.Items.push_back(std::move(view));
}

bool SameMenuItems(const std::vector<std::unique_ptr<TKvMenuItem>>& a,
                   const std::vector<std::unique_ptr<TKvMenuItem>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameMenuItem(*a[i], *b[i])) return false;
  return true;
}

// Fields not set here keep whatever NewKvObject gives new objects.
std::unique_ptr<TKvObject> MakeObject(TObjectType type, const QString& name, int32_t left, int32_t top,
                                      int32_t width, int32_t height) {
  auto o = NewKvObject();
  o->ObjectType = type;
  o->ObjectName = name;
  o->Left = left;
  o->Top = top;
  o->Width = width;
  o->Height = height;
  return o;
}

// Without a handler or Create, or when the component is not a test component, nothing is attached
// and the created component is destroyed on return. On success the object owns it through
// ObjectControl and the returned pointer lives as long as that.
TTestComponent* AttachTestComponent(TKvObject& object, const QString& text, int32_t number) {
  const TKindHandler* handler = FindKindHandler(object.ObjectType);
  if (!handler || !handler->Create) return nullptr;
  std::unique_ptr<TKvComponent> component = handler->Create(object, nullptr, nullptr);
  TTestComponent* test = AsTestComponent(component.get());
  if (!test) return nullptr;
  test->KvObject = &object;
  test->Text = text;
  test->Number = number;
  object.ObjectControl = std::move(component);
  return test;
}

// Child 0 is a button with a Copy/Paste popup, child 1 a locked group box holding Edit1 and
// Label1, later even indexes are edits and odd ones labels. E.g. i = 3 gives "Label3" at (19,
// 290), disabled since 3 % 3 is 0 and hidden since 3 % 4 is 3.
std::unique_ptr<TKvObject> MakeSampleRoot(int childCount, int actionDepth) {
  auto root = MakeObject(otPanel, QString(), 0, 0, 696, 480);
  root->Align = alClient;
  root->OnClickActions = MakeNestedActions(1, 1, QStringLiteral("root"));
  AttachTestComponent(*root, QStringLiteral("root payload"), 1);
  for (int i = 0; i < childCount; ++i) {
    std::unique_ptr<TKvObject> child;
    if (i == 0) {
      child = MakeObject(otStandardButton, QStringLiteral("Button1"), 16, 16, 75, 25);
      child->Hint = QStringLiteral("Press me");
      child->Cursor = -21;
      child->PopupMenu = std::make_unique<TKvMenu>();
      child->PopupMenu->Items.push_back(MakeMenuItem(QStringLiteral("Copy"), QStringLiteral("mnuCopy"),
                                                     MakeNestedActions(actionDepth, 1, QStringLiteral("copy")),
                                                     0x4000 | 'C'));
      child->PopupMenu->Items.push_back(MakeMenuItem(QStringLiteral("Paste"), QStringLiteral("mnuPaste"),
                                                     TKvActions(), 0x4000 | 'V'));
    } else if (i == 1) {
      child = MakeObject(otGroupBox, QStringLiteral("GroupBox1"), 16, 60, 300, 120);
      child->Align = alTop;
      child->Locked = true;
      // Inner objects are filled before moving into the group box; the label gets a component but
      // no actions.
      auto edit = MakeObject(otEdit, QStringLiteral("Edit1"), 8, 20, 120, 21);
      AddChildActions(*edit, actionDepth, QStringLiteral("GroupBox1.Edit1"));
      AttachTestComponent(*edit, QStringLiteral("inner edit"), 11);
      auto label = MakeObject(otSimpleText, QStringLiteral("Label1"), 8, 50, 60, 13);
      label->MoveHandle = true;
      AttachTestComponent(*label, QStringLiteral("inner label"), 12);
      child->Objects.push_back(std::move(edit));
      child->Objects.push_back(std::move(label));
    } else {
      const bool edit = i % 2 == 0;
      child = MakeObject(edit ? otEdit : otSimpleText,
                         QStringLiteral("%1%2").arg(edit ? QStringLiteral("Edit") : QStringLiteral("Label")).arg(i),
                         16 + i, 200 + 30 * i, 120, 21);
      child->Enable = i % 3 != 0;
      child->Visible = i % 4 != 3;
    }
    // Every direct child gets the standard lists named after it and a component numbered 100 plus
    // its index.
    AddChildActions(*child, actionDepth, child->ObjectName);
    AttachTestComponent(*child, QStringLiteral("payload of %1").arg(child->ObjectName), 100 + i);
    root->Objects.push_back(std::move(child));
  }
  return root;
}

// depth counts the root: depth 3 gives root, P1 and P2, depth 1 or less a lone root. at follows
// the newest panel so each new one goes a level deeper.
std::unique_ptr<TKvObject> MakeNestedPanels(int depth) {
  auto root = MakeObject(otPanel, QString(), 0, 0, 500, 500);
  TKvObject* at = root.get();
  for (int i = 1; i < depth; ++i) {
    at->Objects.push_back(MakeObject(otPanel, QStringLiteral("P%1").arg(i), 1, 1, 400, 400));
    at = at->Objects.back().get();
  }
  return root;
}

// Returns at the first difference: plain fields, six event lists, popup items, test payloads, then
// children in order.
bool SameObjectTrees(const TKvObject& a, const TKvObject& b) {
  const bool fields = a.ObjectName == b.ObjectName && a.ObjectType == b.ObjectType && a.Align == b.Align &&
                      a.Enable == b.Enable && a.Visible == b.Visible && a.Locked == b.Locked &&
                      a.MoveHandle == b.MoveHandle && a.Cursor == b.Cursor && a.Hint == b.Hint && a.Left == b.Left &&
                      a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
  if (!fields) return false;
  if (!SameActions(a.OnClickActions, b.OnClickActions) || !SameActions(a.OnDblClickActions, b.OnDblClickActions) ||
      !SameActions(a.OnEnterActions, b.OnEnterActions) || !SameActions(a.OnLeaveActions, b.OnLeaveActions) ||
      !SameActions(a.OnMouseDownActions, b.OnMouseDownActions) ||
      !SameActions(a.OnMouseUpActions, b.OnMouseUpActions))
    return false;
  // A missing popup menu compares as an empty list, so no menu and an empty menu match.
  static const std::vector<std::unique_ptr<TKvMenuItem>> kNone;
  if (!SameMenuItems(a.PopupMenu ? a.PopupMenu->Items : kNone, b.PopupMenu ? b.PopupMenu->Items : kNone))
    return false;
  const TTestComponent* ca = TestComponentOf(a);
  const TTestComponent* cb = TestComponentOf(b);
  // Payloads are compared only when both objects have a test component.
  if (ca && cb && (ca->Kind != cb->Kind || ca->Text != cb->Text || ca->Number != cb->Number)) return false;
  if (a.Objects.size() != b.Objects.size()) return false;
  for (size_t i = 0; i < a.Objects.size(); ++i)
    if (!SameObjectTrees(*a.Objects[i], *b.Objects[i])) return false;
  return true;
}

// Sets every field SameSettings compares, so a round trip that loses one fails the comparison;
// tags start with the caption so forms get distinct lists.
void FillSampleSettings(TFormSettings& s, const QString& caption, int actionDepth) {
  s.Caption = caption;
  s.BorderIcons = biSystemMenu | biHelp;
  s.BorderStyle = bsDialog;
  s.FormPositionType = fptWorkArea;
  s.FormPositionMargin = 12;
  s.FormPosition = fpRightCenter;
  s.FormWindowState = wsMaximized;
  s.FormStyle = fsStayOnTop;
  s.TransparentColor = true;
  s.TransparentColorValue = 0x00FF00FF;
  s.FormAlpha = 80;
  s.FormFade = true;
  s.FormFadeInStep = 5;
  s.FormFadeOutStep = 7;
  s.Icon = MakeBitmapPicture(2, 2, 0xFF00AA00);
  s.OnShowActions = MakeNestedActions(actionDepth, 2, caption + QStringLiteral(".show"));
  s.OnCloseActions = MakeNestedActions(1, 1, caption + QStringLiteral(".close"));
  FillSampleMenu(s.MainMenu, actionDepth);
  s.StatusBarHeight = 23;
  s.StatusBarFont.Name = QStringLiteral("DejaVu Sans");
  s.StatusBarFont.Size = 10;
  s.StatusBarFont.Color = clRed;
  s.StatusBarFont.Style = fsBold | fsItalic;
  s.StatusPanels = {{spaLeft, QStringLiteral("Ready"), 120},
                    {spaCenter, QStringLiteral("\u03A9"), 80},
                    {spaRight, QString(), 50}};
  s.FormPositionX = 33;
  s.FormPositionY = 44;
  s.Width = 800;
  s.Height = 600;
}

// samePanels runs only if all earlier fields matched; panels compare by alignment, text and width
// in order.
bool SameSettings(const TFormSettings& a, const TFormSettings& b) {
  auto samePanels = [&] {
    if (a.StatusPanels.size() != b.StatusPanels.size()) return false;
    for (size_t i = 0; i < a.StatusPanels.size(); ++i) {
      const auto &x = a.StatusPanels[i], &y = b.StatusPanels[i];
      if (x.Alignment != y.Alignment || x.Text != y.Text || x.Width != y.Width) return false;
    }
    return true;
  };
  return a.Caption == b.Caption && a.BorderIcons == b.BorderIcons && a.BorderStyle == b.BorderStyle &&
         a.FormPositionType == b.FormPositionType && a.FormPositionMargin == b.FormPositionMargin &&
         a.FormPosition == b.FormPosition && a.FormWindowState == b.FormWindowState && a.FormStyle == b.FormStyle &&
         a.TransparentColor == b.TransparentColor && a.TransparentColorValue == b.TransparentColorValue &&
         a.FormAlpha == b.FormAlpha && a.FormFade == b.FormFade && a.FormFadeInStep == b.FormFadeInStep &&
         a.FormFadeOutStep == b.FormFadeOutStep && a.Icon == b.Icon && SameActions(a.OnShowActions, b.OnShowActions) &&
         SameActions(a.OnCloseActions, b.OnCloseActions) && SameMenuItems(a.MainMenu.Items, b.MainMenu.Items) &&
         a.StatusBarHeight == b.StatusBarHeight && a.StatusBarFont == b.StatusBarFont && samePanels() &&
         a.FormPositionX == b.FormPositionX && a.FormPositionY == b.FormPositionY && a.Width == b.Width &&
         a.Height == b.Height;
}

// An empty array means WriteFormStream failed.
QByteArray FormStreamBytes(const TFormSettings& settings, TKvObject& root, TFormStreamOffsets* offsets) {
  TMemoryStream stream;
  if (!WriteFormStream(&stream, settings, root, nullptr, offsets)) return QByteArray();
  return stream.Data();
}

// The stream is written into the record's own memory stream, so the copied object and action
// positions index into FormInfoData. A failed write returns nullptr and drops the partial record.
std::unique_ptr<TFormData> MakeFormData(const QString& name, const TFormSettings& settings, TKvObject& root) {
  auto form = std::make_unique<TFormData>();
  form->FormName = name;
  form->FormInfoData = std::make_unique<TMemoryStream>();
  TFormStreamOffsets offsets;
  if (!WriteFormStream(form->FormInfoData.get(), settings, root, nullptr, &offsets)) return nullptr;
  form->WebFormObjectsPosition = offsets.ObjectsPosition;
  form->WebFormActionsPosition = offsets.ActionsPosition;
  form->WebFormCaption = settings.Caption;
  form->WebFormColor = clBtnFace;
  form->ObjectInfo = std::make_unique<TObjectInfo>();
  BuildObjectInfo(root, *form->ObjectInfo);
  return form;
}

// ResetProject runs first, so everything below replaces the previous project. Forms whose
// MakeFormData fails are skipped, so Forms can be shorter than options.forms.
void BuildFixtureProject(const TFixtureOptions& options) {
  ResetProject(false, options.type);
  TKivoProject& p = KivoProject();
  p.AppTitle = QStringLiteral("Fixture \u00C4pp");
  p.AppFileDescription = QStringLiteral("A project built by the fixture builder");
  p.AppCompanyName = QStringLiteral("Tessaly");
  p.AppLegalCopyright = QStringLiteral("(c) nobody");
  p.AppFileName = QStringLiteral("fixture");
  p.AppOutputDir = QStringLiteral("/tmp/out");
  p.AppFileVersionMajor = 2;
  p.AppFileVersionMinor = 3;
  p.AppFileVersionRelease = 4;
  p.AppFileVersionBuild = 5;
  p.WebSessionTimeout = 25;
  p.WebPort = 9090;
  p.TerminateMessage = QStringLiteral("Bye now.");
  if (options.icon) {
    p.AppIconFileStream = std::make_unique<TMemoryStream>();
    // The explicit length keeps embedded zero bytes that the pointer-only constructor would stop
    // at.
    p.AppIconFileStream->WriteBytes(QByteArray("\0\0\1\0icon bytes", 14));
  }
  p.OnStartActions = MakeNestedActions(options.actionDepth, 2, QStringLiteral("start"));
  p.OnExitActions = MakeNestedActions(1, 1, QStringLiteral("exit"));
  // Connection i gets timeout 15 + i and a login prompt only for even i, e.g. Conn2: timeout 17,
  // prompting.
  for (int i = 1; i <= options.connections; ++i) {
    auto c = NewDBConnection();
    c->Settings.DBConnectionName = QStringLiteral("Conn%1").arg(i);
    c->Settings.DBConnectionString = QStringLiteral("Data Source=db%1.sqlite").arg(i);
    c->Settings.DBConnectionType = dctString;
    c->Settings.ConnectionTimeout = 15 + i;
    c->Settings.LoginPrompt = i % 2 == 0;
    DBConnections().push_back(std::move(c));
  }
  for (int i = 1; i <= options.forms; ++i) {
    TFormSettings settings;
    FillSampleSettings(settings, QStringLiteral("Form %1").arg(i), options.actionDepth);
    auto root = MakeSampleRoot(options.objectsPerForm, options.actionDepth);
    auto form = MakeFormData(QStringLiteral("Form%1").arg(i), settings, *root);
    if (form) p.Forms.push_back(std::move(form));
  }
  p.Modified = true;
}

// Placements are committed only after a successful write; a failed write returns an empty array
// and commits nothing.
QByteArray WriteFixtureBody(TStream* source, bool commit) {
  TMemoryStream stream;
  std::vector<TFormPlacement> placements;
  if (!WriteProjectBody(&stream, source, QStringLiteral("Save Project"), &placements)) return QByteArray();
  if (commit) CommitFormPlacements(placements);
  return stream.Data();
}

}  // namespace ovaro::test

// The named properties of the data-aware edits, lists, lookups, check box, rich text and
// image. Writes that change what a field shows go through the control as the user's
// input would: the data set is put into edit mode first, and the field takes the value.
#include <optional>

#include "components/data_aware/db_check_box.h"
#include "components/data_aware/db_edits.h"
#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_image.h"
#include "components/data_aware/db_lists.h"
#include "components/data_aware/db_lookup.h"
#include "components/data_aware/db_rich_text.h"
#include "components/inputs/memo.h"
#include "components/inputs/rich_text.h"
#include "runtime/property_controls.h"

namespace ovaro {

namespace {

bool Is(const QString& name, const char* literal) { return name == QLatin1String(literal); }

template <class C, class F>
void ChangeSettings(C& c, F&& change) {
  c.RefreshSettings();
  change(c.Settings);
  c.ApplySettings();
}

// The stored font and colour of a kind, refreshed from its widget first.
template <class C>
bool ReadStyle(C& c, const QString& name, TKvValue& out) {
  // One refresh serves both names.
  c.RefreshSettings();
  if (Is(name, "[BackColor]")) {
    out = TKvValue::OfColor(c.Settings.Color);
    return true;
  }
  // Checked at compile time: a kind whose settings have no Font answers [Font] false, so one
  // template serves both sorts of kind.
  if constexpr (requires { c.Settings.Font; }) {
    if (Is(name, "[Font]")) {
      out = TKvValue::OfFont(c.Settings.Font);
      return true;
    }
  }
  return false;
}

template <class C>
bool WriteStyle(C& c, const QString& name, const TKvValue& v) {
  if (Is(name, "[BackColor]")) {
    ChangeSettings(c, [&](auto& s) { s.Color = v.Integer; });
    return true;
  }
  if constexpr (requires { c.Settings.Font; }) {
    if (Is(name, "[Font]")) {
      ChangeSettings(c, [&](auto& s) { s.Font = v.Font; });
      return true;
    }
  }
  return false;
}

// Lookup kinds keep ReadOnly inside their Lookup settings and the others at the top level. The
// reference points into Settings, so it is refreshed before reading and applied after writing, as
// ReadCommon and WriteCommon do.
template <class C>
bool& ReadOnlySlot(C& c) {
  if constexpr (requires { c.Settings.Lookup; }) return c.Settings.Lookup.ReadOnly;
  else return c.Settings.ReadOnly;
}

// What every kind here answers: [Font], [BackColor], [ReadOnly].
template <class C>
bool ReadCommon(C& c, const QString& name, TKvValue& out) {
  if (Is(name, "[ReadOnly]")) {
    c.RefreshSettings();
    out = TKvValue::OfBoolean(ReadOnlySlot(c));
    return true;
  }
  return ReadStyle(c, name, out);
}

template <class C>
bool WriteCommon(C& c, const QString& name, const TKvValue& v) {
  if (Is(name, "[ReadOnly]")) {
    c.RefreshSettings();
    ReadOnlySlot(c) = v.Boolean;
    c.ApplySettings();
    return true;
  }
  return WriteStyle(c, name, v);
}

QString MemoText(const TKvDBMemo& m) { return MemoTextToStored(m.Memo()->toPlainText()); }

// The list box and combo box give items from refreshed settings; the radio group's are read as
// stored, with no refresh. Any other kind gives an empty list.
QStringList ListItems(TKvWidgetComponent& c) {
  if (auto* l = dynamic_cast<TKvDBListBox*>(&c)) {
    l->RefreshSettings();
    return l->Settings.Items;
  }
  if (auto* b = dynamic_cast<TKvDBComboBox*>(&c)) {
    b->RefreshSettings();
    return b->Settings.Items;
  }
  if (auto* r = dynamic_cast<TKvDBRadioGroup*>(&c)) return r->Settings.Items;
  return {};
}

// Each kind's SetItems replaces the whole list; any other kind is ignored.
void SetListItems(TKvWidgetComponent& c, const QStringList& items) {
  if (auto* l = dynamic_cast<TKvDBListBox*>(&c)) l->SetItems(items);
  else if (auto* b = dynamic_cast<TKvDBComboBox*>(&c)) b->SetItems(items);
  else if (auto* r = dynamic_cast<TKvDBRadioGroup*>(&c)) r->SetItems(items);
}

// [Items], [Add Item], [Count] and, for the radio group, the value list.
bool ReadLists(TKvWidgetComponent& c, const QString& name, TKvValue& out) {
  // The value-list names exist only for the radio group; for the list and combo box they read
  // false.
  auto* radio = dynamic_cast<TKvDBRadioGroup*>(&c);
  if (Is(name, "[Items]")) out = TKvValue::OfString(JoinLines(ListItems(c)));
  else if (Is(name, "[Count]")) out = TKvValue::OfInteger(int32_t(ListItems(c).size()));
  else if (Is(name, "[Add Item]")) out = TKvValue::OfString({});
  else if (radio && Is(name, "[Values]")) out = TKvValue::OfString(JoinLines(radio->Settings.Values));
  else if (radio && Is(name, "[ValueCount]")) out = TKvValue::OfInteger(int32_t(radio->Settings.Values.size()));
  else if (radio && Is(name, "[Add Value]")) out = TKvValue::OfString({});
  else return false;
  return true;
}

bool WriteLists(TKvWidgetComponent& c, const QString& name, const TKvValue& v) {
  auto* radio = dynamic_cast<TKvDBRadioGroup*>(&c);
  if (Is(name, "[Items]")) {
    SetListItems(c, SplitLines(v.String));
  } else if (Is(name, "[Add Item]")) {
    // The whole list is set again with the new item at the end, so A, B plus C sets A, B, C. The
    // value list is built the same way.
    QStringList items = ListItems(c);
    items.push_back(v.String);
    SetListItems(c, items);
  } else if (radio && Is(name, "[Values]")) {
    radio->SetValues(SplitLines(v.String));
  } else if (radio && Is(name, "[Add Value]")) {
    QStringList values = radio->Settings.Values;
    values.push_back(v.String);
    radio->SetValues(values);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Gives the raw stored bytes, RTF or plain, while RichTextBytes in the data code turns plain bytes
// into RTF.
std::optional<QByteArray> RichBytes(TKvWidgetComponent* c) {
  if (auto* db = dynamic_cast<TKvDBRichText*>(c)) return db->RichText();
  if (auto* r = dynamic_cast<TKvRichText*>(c)) {
    r->RefreshSettings();
    return r->Settings.Document;
  }
  return std::nullopt;
}

// Each data-aware kind answers its own names first and then the shared [ReadOnly], [Font] and
// [BackColor]. A matched kind gives true or false, and only a kind outside this set gives nullopt.
std::optional<bool> ReadDBControlProperty(TKvWidgetComponent& c, const QString& name, TKvValue& out) {
  if (auto* g = dynamic_cast<TKvDBGrid*>(&c)) {
    // The colour of the title row and the indicator column.
    if (Is(name, "[FixedColor]")) {
      g->RefreshSettings();
      out = TKvValue::OfColor(g->Settings.FixedColor);
      return true;
    }
    return ReadCommon(*g, name, out);
  }
  if (auto* e = dynamic_cast<TKvDBEdit*>(&c)) {
    if (Is(name, "[Text]")) {
      out = TKvValue::OfString(e->Edit()->text());
      return true;
    }
    return ReadCommon(*e, name, out);
  }
  if (auto* m = dynamic_cast<TKvDBMemo*>(&c)) {
    if (Is(name, "[Text]")) out = TKvValue::OfString(MemoText(*m));
    else if (Is(name, "[Add Line]")) out = TKvValue::OfString({});
    else if (Is(name, "[LineCount]")) out = TKvValue::OfInteger(int32_t(SplitLines(MemoText(*m)).size()));
    else return ReadCommon(*m, name, out);
    return true;
  }
  // A data-aware text answers only font and colour, not [ReadOnly].
  if (auto* t = dynamic_cast<TKvDBText*>(&c)) return ReadStyle(*t, name, out);
  // The list names are tried first, then the common ones.
  if (auto* l = dynamic_cast<TKvDBListBox*>(&c)) return ReadLists(c, name, out) || ReadCommon(*l, name, out);
  if (auto* b = dynamic_cast<TKvDBComboBox*>(&c)) return ReadLists(c, name, out) || ReadCommon(*b, name, out);
  if (auto* r = dynamic_cast<TKvDBRadioGroup*>(&c)) return ReadLists(c, name, out) || ReadCommon(*r, name, out);
  if (auto* x = dynamic_cast<TKvDBCheckBox*>(&c)) {
    if (Is(name, "[Caption]")) {
      out = TKvValue::OfString(x->Box()->text());
      return true;
    }
    return ReadCommon(*x, name, out);
  }
  if (auto* l = dynamic_cast<TKvDBLookupListBox*>(&c)) return ReadCommon(*l, name, out);
  if (auto* b = dynamic_cast<TKvDBLookupComboBox*>(&c)) return ReadCommon(*b, name, out);
  if (auto* r = dynamic_cast<TKvDBRichText*>(&c)) {
    if (Is(name, "[RichText]")) {
      out = TKvValue::OfRich(r, vkDBRichText);
      return true;
    }
    return ReadCommon(*r, name, out);
  }
  if (auto* i = dynamic_cast<TKvDBImage*>(&c)) {
    // [AutoDisplay] is read from the settings without a refresh.
    if (Is(name, "[Image]")) out = TKvValue::OfImage(i->Picture());
    else if (Is(name, "[AutoDisplay]")) out = TKvValue::OfBoolean(i->Settings.AutoDisplay);
    else return ReadCommon(*i, name, out);
    return true;
  }
  return std::nullopt;
}

// True for every kind handled here, even when the name matched nothing, so WriteControlProperty
// stops; false only for other kinds.
bool WriteDBControlProperty(TKvWidgetComponent& c, const QString& name, const TKvValue& v) {
  if (auto* g = dynamic_cast<TKvDBGrid*>(&c)) {
    if (Is(name, "[FixedColor]")) ChangeSettings(*g, [&](auto& s) { s.FixedColor = v.Integer; });
    else WriteCommon(*g, name, v);
    return true;
  }
  if (auto* e = dynamic_cast<TKvDBEdit*>(&c)) {
    if (Is(name, "[Text]")) {
      // As typed: the data set goes into edit mode, the field takes the text.
      if (e->DataLink().Edit() || !e->DataLink().Field()) {
        e->Edit()->setText(v.String);
        // Passes the new text on to the field through the data link.
        e->DataLink().UpdateRecord();
      }
    } else {
      WriteCommon(*e, name, v);
    }
    return true;
  }
  if (auto* m = dynamic_cast<TKvDBMemo*>(&c)) {
    if (Is(name, "[Text]")) m->SetMemoText(v.String);
    else if (Is(name, "[Add Line]")) m->AddMemoLine(v.String);
    else WriteCommon(*m, name, v);
    return true;
  }
  // The comma operator discards WriteStyle's result, so the text kind always reports handled.
  if (auto* t = dynamic_cast<TKvDBText*>(&c)) return WriteStyle(*t, name, v), true;
  // WriteCommon is tried only when the list names did not match.
  if (auto* l = dynamic_cast<TKvDBListBox*>(&c)) return WriteLists(c, name, v) || WriteCommon(*l, name, v), true;
  if (auto* b = dynamic_cast<TKvDBComboBox*>(&c)) return WriteLists(c, name, v) || WriteCommon(*b, name, v), true;
  if (auto* r = dynamic_cast<TKvDBRadioGroup*>(&c)) return WriteLists(c, name, v) || WriteCommon(*r, name, v), true;
  if (auto* x = dynamic_cast<TKvDBCheckBox*>(&c)) {
    if (Is(name, "[Caption]")) ChangeSettings(*x, [&](auto& s) { s.Caption = v.String; });
    else WriteCommon(*x, name, v);
    return true;
  }
  if (auto* l = dynamic_cast<TKvDBLookupListBox*>(&c)) return WriteCommon(*l, name, v), true;
  if (auto* b = dynamic_cast<TKvDBLookupComboBox*>(&c)) return WriteCommon(*b, name, v), true;
  if (auto* r = dynamic_cast<TKvDBRichText*>(&c)) {
    if (!Is(name, "[RichText]")) {
      WriteCommon(*r, name, v);
      return true;
    }
    if (v.Id == vkField) {
      // Takes the field's raw bytes; a null field gives empty bytes. A null field pointer changes
      // nothing.
      if (v.Field) r->SetRichText(RichTextFromField(*v.Field));
      return true;
    }
    if (v.Rich == r) return true;
    // Any other rich component's stored bytes are copied; a value that is not rich changes
    // nothing.
    if (const auto bytes = RichBytes(v.Rich)) r->SetRichText(*bytes);
    return true;
  }
  if (auto* i = dynamic_cast<TKvDBImage*>(&c)) {
    if (Is(name, "[Image]")) {
      // The record is updated only when the image was accepted.
      if (i->AssignImage(v.Image.Image())) i->UpdateRecord();
    } else if (Is(name, "[AutoDisplay]")) {
      // Set on the settings directly, with no ApplySettings call.
      i->Settings.AutoDisplay = v.Boolean;
    } else {
      WriteCommon(*i, name, v);
    }
    return true;
  }
  return false;
}

}  // namespace ovaro

/*
 * Reads and writes the named properties of live components by trying one dynamic_cast after
 * another, so the first kind that matches decides the result. The common flags and geometry go
 * straight to the Qt widget and the object record. Most kind-specific properties go through each
 * component's stored settings, which are refreshed from the widget, changed, and then shown again
 * with ApplySettings. The list box and the combo box share one set of list handlers through a
 * table of closures. Data-aware kinds are always tried first through ReadDBControlProperty and
 * WriteDBControlProperty, and JoinLines and SplitLines give the CR LF text form that list and memo
 * properties use.
 */
#include "runtime/property_controls.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "components/inputs/check_box.h"
#include "components/inputs/color_box.h"
#include "components/inputs/combo_box.h"
#include "components/containers/containers.h"
#include "components/inputs/date_time_picker.h"
#include "components/inputs/edit.h"
#include "components/display/image_button.h"
#include "components/display/image_ex.h"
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
#include "data/display_format.h"
#include "model/records.h"

namespace ovaro {

namespace {

// Exact, case-sensitive comparison with an ASCII literal, so a property name must match including
// its brackets.
bool Is(const QString& name, const char* literal) { return name == QLatin1String(literal); }

// Where a kind keeps its font and background colour in its stored settings. The
// settings are refreshed from the widget first, so a change goes back through Apply.
struct TStyleSlots {
  // Null when the matched kind keeps no font, or when no kind matched at all.
  TKvFont* Font = nullptr;
  // Null for the two button kinds, which keep only a font, and when no kind matched; callers treat
  // null as the property being absent.
  TColor* Color = nullptr;
};

// Fills s through pick only when c is of kind C. Returning whether it matched lets StyleSlots
// chain the kinds with ||, so the search stops at the first match.
template <class C, class F>
bool Pick(TKvWidgetComponent& c, TStyleSlots& s, F&& pick) {
  auto* k = dynamic_cast<C*>(&c);
  if (!k) return false;
  pick(k->Settings, s);
  return true;
}

// The returned pointers aim into the component's own Settings, so a write through them must be
// followed by ApplySettings, as WriteControlProperty does.
TStyleSlots StyleSlots(TKvWidgetComponent& c) {
  c.RefreshSettings();
  TStyleSlots s;
  auto plain = [](auto& st, TStyleSlots& out) {
    out.Font = &st.Font;
    out.Color = &st.Color;
  };
  auto boxed = [](auto& st, TStyleSlots& out) {
    out.Font = &st.Box.Font;
    out.Color = &st.Box.Color;
  };
  auto fontOnly = [](auto& st, TStyleSlots& out) { out.Font = &st.Font; };
  // Edit, mask edit and spin edit keep their style inside a Box sub-struct, and the two button
  // kinds keep no background colour. The first kind that matches wins.
  Pick<TKvPanel>(c, s, plain) || Pick<TKvGroupBox>(c, s, plain) || Pick<TKvScrollBox>(c, s, plain) ||
      Pick<TKvTabNotebook>(c, s, plain) || Pick<TKvSimpleText>(c, s, plain) || Pick<TKvCheckBox>(c, s, plain) ||
      Pick<TKvRadioButton>(c, s, plain) || Pick<TKvListBox>(c, s, plain) || Pick<TKvComboBox>(c, s, plain) ||
      Pick<TKvMemo>(c, s, plain) || Pick<TKvDateTimePicker>(c, s, plain) || Pick<TKvColorBox>(c, s, plain) ||
      Pick<TKvRichText>(c, s, plain) || Pick<TKvEdit>(c, s, boxed) || Pick<TKvMaskEdit>(c, s, boxed) ||
      Pick<TKvSpinEdit>(c, s, boxed) || Pick<TKvStandardButton>(c, s, fontOnly) ||
      Pick<TKvImageButton>(c, s, fontOnly);
  // For any other kind, a timer for example, both slots stay null, so [Font] and [BackColor] read
  // false and writes to them change nothing.
  return s;
}

// Reads the component's settings fresh, lets change edit them, and shows them again.
template <class C, class F>
void ChangeSettings(C& c, F&& change) {
  c.RefreshSettings();
  change(c.Settings);
  c.ApplySettings();
}

// Returns a reference into the component's settings, not a copy. A caller that needs the values as
// they were before a later change must copy them, as the scroll bar write does.
template <class C>
auto& FreshSettings(C& c) {
  c.RefreshSettings();
  return c.Settings;
}

// A value for a property that takes numbers: numeric as it is, float-like truncated.
int32_t AsInteger(const TKvValue& v) { return IsNumericKind(v.Id) ? v.Integer : FloatToInteger(v.Float); }

// --- lists (list box and combo box share everything but the widget) ---

struct TListAccess {
  // Points into settings refreshed by ListAccess, so the value list it reads is current for this
  // call.
  TItemListSettings* Lists;  // the refreshed settings' lists
  // Every closure captures the raw Qt widget pointer, so a TListAccess is used only within the
  // call that filled it.
  std::function<int()> Count;
  // Takes a row that the caller has already checked against Count.
  std::function<QString(int)> Item;
  // Gives -1 when no row is current, as both Qt widgets report it.
  std::function<int()> Current;
  std::function<void(int)> SetCurrent;  // -1 selects none
  std::function<QString()> Text;
  // Replaces every shown item; the stored value list is left as it is.
  std::function<void(const QStringList&)> SetItems;
  std::function<void(const QString&)> AddItem;
};

// False, leaving a unfilled, when c is neither list kind or has no widget.
bool ListAccess(TKvWidgetComponent& c, TListAccess& a) {
  if (auto* l = dynamic_cast<TKvListBox*>(&c); l && l->List()) {
    QListWidget* w = l->List();
    a.Lists = &FreshSettings(*l).Lists;
    a.Count = [w] { return w->count(); };
    a.Item = [w](int i) { return w->item(i)->text(); };
    a.Current = [w] { return w->currentRow(); };
    // Clearing the selection as well as the current row leaves no row highlighted once nothing is
    // current.
    a.SetCurrent = [w](int i) {
      if (i < 0) {
        w->clearSelection();
        w->setCurrentRow(-1);
      } else {
        w->setCurrentRow(i);
      }
    };
    // Empty text when no row is current.
    a.Text = [w] { return w->currentItem() && w->currentRow() >= 0 ? w->currentItem()->text() : QString(); };
    a.SetItems = [w](const QStringList& items) {
      w->clear();
      w->addItems(items);
    };
    a.AddItem = [w](const QString& item) { w->addItem(item); };
    return true;
  }
  if (auto* b = dynamic_cast<TKvComboBox*>(&c); b && b->Combo()) {
    QComboBox* w = b->Combo();
    a.Lists = &FreshSettings(*b).Lists;
    a.Count = [w] { return w->count(); };
    a.Item = [w](int i) { return w->itemText(i); };
    a.Current = [w] { return w->currentIndex(); };
    // QComboBox takes -1 as no current item, so no separate clear is needed.
    a.SetCurrent = [w](int i) { w->setCurrentIndex(i); };
    a.Text = [w] { return w->currentText(); };
    // A combo box picks its first item when it gets items; a new list has no selection
    // and an added item leaves the selection as it was.
    a.SetItems = [w](const QStringList& items) {
      w->clear();
      w->addItems(items);
      w->setCurrentIndex(-1);
    };
    a.AddItem = [w](const QString& item) {
      // Saved before addItem because an empty combo box makes its first new item current. For
      // example, with the index at -1 addItem would make row 0 current, and setCurrentIndex(-1)
      // undoes it.
      const int current = w->currentIndex();
      w->addItem(item);
      w->setCurrentIndex(current);
    };
    return true;
  }
  return false;
}

// Answers from the widget's state and the value list. False for any other name, which the callers
// pass on as the property being absent.
bool ReadList(TListAccess& a, const QString& name, TKvValue& out) {
  if (Is(name, "[Text]")) {
    out = TKvValue::OfString(a.Text());
  } else if (Is(name, "[SelectedIndex]")) {
    out = TKvValue::OfInteger(a.Current());
  } else if (Is(name, "[Value]")) {
    const int i = a.Current();
    QString v;
    // Maps the current row to the value list at the same index and falls back to the item's own
    // text when that list is shorter. For example, with items A, B, C, values 1 and 2, and row 2
    // current, the read gives "C". With nothing current it gives empty text.
    if (i >= 0 && i < a.Count()) v = i < a.Lists->Values.size() ? a.Lists->Values[i] : a.Item(i);
    out = TKvValue::OfString(v);
  } else if (Is(name, "[Items]")) {
    QStringList items;
    for (int i = 0; i < a.Count(); ++i) items << a.Item(i);
    // Every item ends in CR LF, so items A and B read as A, CR LF, B, CR LF.
    out = TKvValue::OfString(JoinLines(items));
  } else if (Is(name, "[Values]")) {
    out = TKvValue::OfString(JoinLines(a.Lists->Values));
  } else if (Is(name, "[Add Item]") || Is(name, "[Add Value]")) {
    // The add names only act on a write; a read gives empty text so they still count as properties
    // of the list.
    out = TKvValue::OfString({});
  } else if (Is(name, "[Count]")) {
    out = TKvValue::OfInteger(a.Count());
  } else if (Is(name, "[ValueCount]")) {
    out = TKvValue::OfInteger(static_cast<int32_t>(a.Lists->Values.size()));
  } else {
    return false;
  }
  return true;
}

bool WriteList(TListAccess& a, const QString& name, const TKvValue& v) {
  if (Is(name, "[Text]")) {
    // Selects the first item whose text matches exactly. When nothing matches, the selection is
    // cleared rather than left as it was.
    int found = -1;
    for (int i = 0; i < a.Count() && found < 0; ++i)
      if (a.Item(i) == v.String) found = i;
    a.SetCurrent(found);
  } else if (Is(name, "[SelectedIndex]")) {
    const int32_t i = v.Integer;
    // Out-of-range indexes clear the selection; for example, both -5 and Count() pass -1.
    a.SetCurrent(i >= 0 && i < a.Count() ? i : -1);
  } else if (Is(name, "[Value]")) {
    // Selects the row at the value's index in the value list. A value that is missing (indexOf
    // gives -1), or whose index is past the shown items, clears the selection. With duplicate
    // values only the first is found.
    const int i = static_cast<int>(a.Lists->Values.indexOf(v.String));
    a.SetCurrent(i >= 0 && i < a.Count() ? i : -1);
  } else if (Is(name, "[Items]")) {
    // Replaces only the shown items; the value list keeps its pairing by position.
    a.SetItems(SplitLines(v.String));
  } else if (Is(name, "[Add Item]")) {
    a.AddItem(v.String);
  } else if (Is(name, "[Values]")) {
    // The value list lives in the settings only; the items shown stay as they are.
    a.Lists->Values = SplitLines(v.String);
  } else if (Is(name, "[Add Value]")) {
    a.Lists->Values.append(v.String);
  } else {
    return false;
  }
  return true;
}

// --- date and time picker ---

TValueKind PickerKind(const TKvDateTimePicker& p) { return p.Settings.Kind == dtkTime ? vkTime : vkDate; }

// Uses the stored ValueFormat. "float" in any letter case gives the raw number as text, and an
// empty format gives the short date or, for a time picker, the long time. Any other text is taken
// as a date-time pattern.
QString PickerFormatString(const TKvDateTimePicker& p) {
  const TDateTime v = p.Value();
  const QString& format = p.Settings.ValueFormat;
  if (format.compare(QLatin1String("float"), Qt::CaseInsensitive) == 0) return FloatText(v);
  if (format.isEmpty()) return p.Settings.Kind == dtkTime ? LongTimeText(v) : ShortDateText(v);
  return FormatDateTimePattern(format, v);
}

// --- memo lines ---

QString MemoText(const TKvMemo& m) { return MemoTextToStored(m.Memo()->toPlainText()); }

}  // namespace

// An empty list joins to empty text, and an empty line still gets its own break, so a list holding
// one empty line gives a lone CR LF.
QString JoinLines(const QStringList& lines) {
  QString out;
  for (const QString& l : lines) out += l + QStringLiteral("\r\n");
  return out;
}

QStringList SplitLines(const QString& text) {
  QString t = text;
  // CR LF is replaced before any lone CR, so one CR LF becomes one break and not two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Empty text gives no lines, not one empty line.
  if (t.isEmpty()) return {};
  // Only one trailing break is dropped. "A" followed by two breaks gives A and an empty line, and
  // a text that is just one break gives one empty line.
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  return t.split(QLatin1Char('\n'));
}

// [Visible] and [Enabled] are answered even without a widget, from the object record. The geometry
// names need a widget and are false without one.
bool ReadCommonProperty(TKvObject& object, TKvWidgetComponent& c, const QString& name, TKvValue& out) {
  QWidget* w = c.Widget();
  if (Is(name, "[Visible]")) {
    // A timer's panel only ever shows on the design surface: its flag is the record's.
    if (c.Kind() == otTimer || !w)
      out = TKvValue::OfBoolean(object.Visible);
    else
      out = TKvValue::OfBoolean(!w->isHidden());
    return true;
  }
  if (Is(name, "[Enabled]")) {
    // A timer answers from its own enabled flag, not from a widget.
    if (auto* t = dynamic_cast<TKvTimer*>(&c)) {
      out = TKvValue::OfBoolean(t->Enabled());
    } else {
      QWidget* own = w;
      // For a scroll bar the flag is read from the inner bar, the same widget the write sets.
      if (auto* s = dynamic_cast<TKvScrollBar*>(&c)) own = s->ScrollBar();
      // The control's own flag: a control inside a disabled container stays enabled.
      out = TKvValue::OfBoolean(own ? !own->testAttribute(Qt::WA_ForceDisabled) : object.Enable);
    }
    return true;
  }
  if (!w) return false;
  // geometry() is relative to the parent widget, so [Left] and [Top] are positions inside the
  // container.
  const QRect g = w->geometry();
  if (Is(name, "[Left]")) out = TKvValue::OfInteger(g.x());
  else if (Is(name, "[Top]")) out = TKvValue::OfInteger(g.y());
  else if (Is(name, "[Width]")) out = TKvValue::OfInteger(g.width());
  else if (Is(name, "[Height]")) out = TKvValue::OfInteger(g.height());
  else return false;
  return true;
}

bool WriteCommonProperty(TKvObject& object, TKvWidgetComponent& c, const QString& name, const TKvValue& value) {
  QWidget* w = c.Widget();
  if (Is(name, "[Visible]")) {
    // The record's flag is set before the widget, so it holds the value when there is no widget,
    // and it is what the timer's [Visible] read returns.
    object.Visible = value.Boolean;
    if (w) w->setVisible(value.Boolean);
    return true;
  }
  if (Is(name, "[Enabled]")) {
    // setEnabled(false) sets Qt::WA_ForceDisabled, which is what the read tests, so a write reads
    // back as written even inside a disabled container.
    object.Enable = value.Boolean;
    if (auto* t = dynamic_cast<TKvTimer*>(&c)) {
      t->SetEnabled(value.Boolean);
    } else if (auto* s = dynamic_cast<TKvScrollBar*>(&c); s && s->ScrollBar()) {
      s->ScrollBar()->setEnabled(value.Boolean);
    } else if (w) {
      w->setEnabled(value.Boolean);
    }
    return true;
  }
  if (!w) return false;
  QRect g = w->geometry();
  const int32_t v = value.Integer;
  // moveLeft and moveTop keep the size, so a new position shifts the control rather than
  // stretching it.
  if (Is(name, "[Left]")) g.moveLeft(v);
  else if (Is(name, "[Top]")) g.moveTop(v);
  else if (Is(name, "[Width]")) g.setWidth(std::max(0, v));
  else if (Is(name, "[Height]")) g.setHeight(std::max(0, v));
  else return false;
  // A single setGeometry call applies the change and keeps the other three values from the current
  // geometry.
  w->setGeometry(g);
  return true;
}

bool ReadControlProperty(TKvWidgetComponent& c, const QString& name, TKvValue& out) {
  // A nullopt from the data-aware kinds means c is none of them; only then are the other kinds
  // tried in turn.
  if (const std::optional<bool> db = ReadDBControlProperty(c, name, out)) return *db;
  if (Is(name, "[Font]")) {
    // Font and background are the stored settings after a refresh, not the widget's palette.
    const TStyleSlots s = StyleSlots(c);
    if (!s.Font) return false;
    out = TKvValue::OfFont(*s.Font);
    return true;
  }
  if (Is(name, "[BackColor]")) {
    const TStyleSlots s = StyleSlots(c);
    if (!s.Color) return false;
    out = TKvValue::OfColor(*s.Color);
    return true;
  }
  if (Is(name, "[Caption]")) {
    // A panel's caption comes from its back's settings and a group box's from the widget. The
    // other captioned kinds read refreshed settings.
    if (auto* p = dynamic_cast<TKvPanel*>(&c); p && p->PanelBack()) out = TKvValue::OfString(p->PanelBack()->Settings().Caption);
    else if (auto* g = dynamic_cast<TKvGroupBox*>(&c)) out = TKvValue::OfString(g->Caption());
    else if (auto* b = dynamic_cast<TKvStandardButton*>(&c)) out = TKvValue::OfString(FreshSettings(*b).Caption);
    else if (auto* i = dynamic_cast<TKvImageButton*>(&c)) out = TKvValue::OfString(FreshSettings(*i).Caption);
    else if (auto* l = dynamic_cast<TKvSimpleText*>(&c)) out = TKvValue::OfString(FreshSettings(*l).Caption);
    else if (auto* x = dynamic_cast<TKvCheckBox*>(&c)) out = TKvValue::OfString(FreshSettings(*x).Caption);
    else if (auto* r = dynamic_cast<TKvRadioButton*>(&c)) out = TKvValue::OfString(FreshSettings(*r).Caption);
    else return false;
    return true;
  }
  // A simple text takes every remaining name as one of its variables, so no later branch is
  // reached for it.
  if (auto* l = dynamic_cast<TKvSimpleText*>(&c)) return ReadLabelVariable(*l, name, nullptr, out);
  if (Is(name, "[Text]")) {
    if (auto* e = dynamic_cast<TKvEdit*>(&c)) out = TKvValue::OfString(e->Edit()->text());
    else if (auto* m = dynamic_cast<TKvMaskEdit*>(&c)) out = TKvValue::OfString(m->Edit()->text());
    else if (auto* memo = dynamic_cast<TKvMemo*>(&c)) out = TKvValue::OfString(MemoText(*memo));
    else if (TListAccess a; ListAccess(c, a)) return ReadList(a, name, out);
    else return false;
    return true;
  }
  // Any other list name goes to ReadList, whose false means the list has no such property.
  if (TListAccess a; ListAccess(c, a)) return ReadList(a, name, out);
  if (auto* m = dynamic_cast<TKvMemo*>(&c)) {
    if (Is(name, "[Add Line]")) out = TKvValue::OfString({});
    else if (Is(name, "[LineCount]")) out = TKvValue::OfInteger(static_cast<int32_t>(SplitLines(MemoText(*m)).size()));
    else return false;
    return true;
  }
  if (auto* x = dynamic_cast<TKvCheckBox*>(&c); x && Is(name, "[Checked]")) {
    // Only the fully checked state reads true; a partly checked box reads false.
    out = TKvValue::OfBoolean(x->Box()->checkState() == Qt::Checked);
    return true;
  }
  if (auto* r = dynamic_cast<TKvRadioButton*>(&c); r && Is(name, "[Checked]")) {
    out = TKvValue::OfBoolean(r->Button()->isChecked());
    return true;
  }
  if (auto* s = dynamic_cast<TKvSpinEdit*>(&c)) {
    if (Is(name, "[Value]")) out = TKvValue::OfInteger(s->Spin()->value());
    else if (Is(name, "[AsString]")) out = TKvValue::OfString(QString::number(s->Spin()->value()));
    else return false;
    return true;
  }
  if (auto* p = dynamic_cast<TKvDateTimePicker*>(&c)) {
    const TDateTime v = p->Value();
    // The raw date-time number, tagged as a time for a time picker and as a date otherwise.
    if (Is(name, "[DateTime]")) out = TKvValue::OfFloat(v, PickerKind(*p));
    else if (Is(name, "[DateString]")) out = TKvValue::OfString(ShortDateText(v));
    else if (Is(name, "[TimeString]")) out = TKvValue::OfString(LongTimeText(v));
    else if (Is(name, "[DateTimeString]")) out = TKvValue::OfString(DateTimeText(v));
    else if (Is(name, "[FormatString]")) out = TKvValue::OfString(PickerFormatString(*p));
    else return false;
    return true;
  }
  if (auto* i = dynamic_cast<TKvImage*>(&c); i && Is(name, "[Image]")) {
    out = TKvValue::OfImage(i->Image()->Picture());
    return true;
  }
  if (auto* r = dynamic_cast<TKvRichText*>(&c); r && Is(name, "[RichText]")) {
    // Carries the component itself, not a copy of its text; a later [RichText] write with this
    // value copies the document from it.
    out = TKvValue::OfRich(r, vkRichText);
    return true;
  }
  if (auto* t = dynamic_cast<TKvTimer*>(&c); t && Is(name, "[Interval]")) {
    out = TKvValue::OfInteger(t->Interval());
    return true;
  }
  if (auto* b = dynamic_cast<TKvColorBox*>(&c); b && Is(name, "[Color]")) {
    out = TKvValue::OfColor(b->Selected());
    return true;
  }
  if (auto* m = dynamic_cast<TKvMonthCalendar*>(&c); m && Is(name, "[Date]")) {
    // Drops the fraction of the stored date, so 45000.75 reads as 45000.
    out = TKvValue::OfFloat(std::floor(FreshSettings(*m).Date), vkDate);
    return true;
  }
  if (auto* s = dynamic_cast<TKvScrollBar*>(&c)) {
    // A reference into the refreshed settings, read at once.
    const auto& st = FreshSettings(*s);
    if (Is(name, "[Position]")) out = TKvValue::OfInteger(st.Position);
    else if (Is(name, "[Max]")) out = TKvValue::OfInteger(st.Max);
    else if (Is(name, "[Min]")) out = TKvValue::OfInteger(st.Min);
    else if (Is(name, "[LargeChange]")) out = TKvValue::OfInteger(st.LargeChange);
    else if (Is(name, "[SmallChange]")) out = TKvValue::OfInteger(st.SmallChange);
    else return false;
    return true;
  }
  if (auto* t = dynamic_cast<TKvTrackBar*>(&c)) {
    const auto& st = FreshSettings(*t);
    if (Is(name, "[Position]")) out = TKvValue::OfInteger(st.Position);
    else if (Is(name, "[Max]")) out = TKvValue::OfInteger(st.Max);
    else if (Is(name, "[Min]")) out = TKvValue::OfInteger(st.Min);
    else if (Is(name, "[PageSize]")) out = TKvValue::OfInteger(st.PageSize);
    else if (Is(name, "[LineSize]")) out = TKvValue::OfInteger(st.LineSize);
    else if (Is(name, "[Frequency]")) out = TKvValue::OfInteger(st.Frequency);
    else if (Is(name, "[ThumbLength]")) out = TKvValue::OfInteger(st.ThumbLength);
    else return false;
    return true;
  }
  if (auto* p = dynamic_cast<TKvProgressBar*>(&c)) {
    const auto& st = FreshSettings(*p);
    if (Is(name, "[Position]")) out = TKvValue::OfInteger(st.Position);
    else if (Is(name, "[Max]")) out = TKvValue::OfInteger(st.Max);
    else if (Is(name, "[Min]")) out = TKvValue::OfInteger(st.Min);
    else return false;
    return true;
  }
  // Either no kind matched or the matched kind has no such name.
  return false;
}

// Tries the kinds in the same order as ReadControlProperty. A name that no branch handles changes
// nothing.
void WriteControlProperty(TKvWidgetComponent& c, const QString& name, const TKvValue& v) {
  // True means a data-aware kind took the write, whether or not the name applied to it.
  if (WriteDBControlProperty(c, name, v)) return;
  if (Is(name, "[Font]") || Is(name, "[BackColor]")) {
    const TStyleSlots s = StyleSlots(c);
    // Writes straight into the settings through the slot pointers; [BackColor] takes the value's
    // integer colour.
    if (Is(name, "[Font]") && s.Font) *s.Font = v.Font;
    else if (Is(name, "[BackColor]") && s.Color) *s.Color = v.Integer;
    else return;
    // Applying after the slot is written makes the widget show the new font or colour.
    c.ApplySettings();
    return;
  }
  if (Is(name, "[Caption]")) {
    // Panel and group box have their own setters. The other captioned kinds change refreshed
    // settings and apply them, and any other kind ignores [Caption].
    if (auto* p = dynamic_cast<TKvPanel*>(&c); p && p->PanelBack()) p->PanelBack()->SetCaption(v.String);
    else if (auto* g = dynamic_cast<TKvGroupBox*>(&c)) g->SetCaption(v.String);
    else if (auto* b = dynamic_cast<TKvStandardButton*>(&c)) ChangeSettings(*b, [&](auto& s) { s.Caption = v.String; });
    else if (auto* i = dynamic_cast<TKvImageButton*>(&c)) ChangeSettings(*i, [&](auto& s) { s.Caption = v.String; });
    else if (auto* l = dynamic_cast<TKvSimpleText*>(&c)) ChangeSettings(*l, [&](auto& s) { s.Caption = v.String; });
    else if (auto* x = dynamic_cast<TKvCheckBox*>(&c)) ChangeSettings(*x, [&](auto& s) { s.Caption = v.String; });
    else if (auto* r = dynamic_cast<TKvRadioButton*>(&c)) ChangeSettings(*r, [&](auto& s) { s.Caption = v.String; });
    return;
  }
  // As with reads, a simple text treats every other name as a variable, and a name that is no
  // variable is ignored.
  if (auto* l = dynamic_cast<TKvSimpleText*>(&c)) {
    WriteLabelVariable(*l, name, v);
    return;
  }
  if (Is(name, "[Text]")) {
    if (auto* e = dynamic_cast<TKvEdit*>(&c)) e->Edit()->setText(v.String);
    else if (auto* m = dynamic_cast<TKvMaskEdit*>(&c)) m->Edit()->setText(v.String);
    else if (auto* memo = dynamic_cast<TKvMemo*>(&c)) memo->Memo()->setPlainText(MemoTextToWidget(v.String));
    else if (TListAccess a; ListAccess(c, a)) WriteList(a, name, v);
    return;
  }
  if (TListAccess a; ListAccess(c, a)) {
    WriteList(a, name, v);
    return;
  }
  // Memo names other than [Add Line] change nothing here.
  if (auto* m = dynamic_cast<TKvMemo*>(&c)) {
    // appendPlainText adds the text as a new paragraph at the end.
    if (Is(name, "[Add Line]")) m->Memo()->appendPlainText(v.String);
    return;
  }
  if (auto* x = dynamic_cast<TKvCheckBox*>(&c); x && Is(name, "[Checked]")) {
    x->Box()->setCheckState(v.Boolean ? Qt::Checked : Qt::Unchecked);
    return;
  }
  if (auto* r = dynamic_cast<TKvRadioButton*>(&c); r && Is(name, "[Checked]")) {
    r->Button()->setChecked(v.Boolean);
    return;
  }
  if (auto* s = dynamic_cast<TKvSpinEdit*>(&c); s && Is(name, "[Value]")) {
    // AsInteger truncates a float, so 3.9 becomes 3, and QSpinBox then clamps the value to its
    // range.
    s->Spin()->setValue(AsInteger(v));
    return;
  }
  if (auto* p = dynamic_cast<TKvDateTimePicker*>(&c); p && Is(name, "[DateTime]")) {
    // Sets the editor widget directly rather than the stored settings.
    p->Edit()->setDateTime(DateTimeToQDateTime(v.Number()));
    return;
  }
  if (auto* i = dynamic_cast<TKvImage*>(&c); i && Is(name, "[Image]")) {
    TKvPicture picture = v.Image;
    // A field value has its picture decoded from the BLOB. A missing field, or a record that does
    // not fit the field's bytes, leaves the image as it was, and a null or empty field clears it.
    if (v.Id == vkField && (!v.Field || !PictureFromField(*v.Field, picture))) return;
    ChangeSettings(*i, [&](auto& s) { s.Picture = picture; });
    return;
  }
  if (auto* r = dynamic_cast<TKvRichText*>(&c); r && Is(name, "[RichText]")) {
    // A BLOB field's bytes become the document and are marked as not plain text, whatever they
    // hold.
    if (v.Id == vkField) {
      if (!v.Field) return;
      const QByteArray document = RichTextFromField(*v.Field);
      ChangeSettings(*r, [&](auto& s) {
        s.Document = document;
        s.PlainText = false;
      });
      return;
    }
    // Assigning a rich text to itself changes nothing.
    if (v.Rich == r) return;
    if (auto* source = dynamic_cast<TKvRichText*>(v.Rich)) {
      // The source's document and its plain flag are copied together, so a plain-text source stays
      // plain in the target.
      const TRichTextSettings& from = FreshSettings(*source);
      const QByteArray document = from.Document;
      const bool plain = from.PlainText;
      ChangeSettings(*r, [&](auto& s) {
        s.Document = document;
        s.PlainText = plain;
      });
      return;
    }
    // Any other rich kind gives its stored bytes, as a BLOB field does.
    const std::optional<QByteArray> document = RichBytes(v.Rich);
    // A value that is no rich kind changes nothing.
    if (!document) return;
    ChangeSettings(*r, [&](auto& s) {
      s.Document = *document;
      s.PlainText = false;
    });
    return;
  }
  if (auto* t = dynamic_cast<TKvTimer*>(&c); t && Is(name, "[Interval]")) {
    t->SetInterval(v.Integer);
    return;
  }
  if (auto* b = dynamic_cast<TKvColorBox*>(&c); b && Is(name, "[Color]")) {
    b->SetSelected(v.Integer);
    return;
  }
  if (auto* m = dynamic_cast<TKvMonthCalendar*>(&c); m && Is(name, "[Date]")) {
    // Only the whole day is stored, so 45000.75 becomes 45000, matching what [Date] reads.
    const double day = std::floor(v.Number());
    ChangeSettings(*m, [&](auto& s) { s.Date = day; });
    return;
  }
  if (auto* s = dynamic_cast<TKvScrollBar*>(&c)) {
    // A copy taken before SetParams, so the two values not being written come from the state
    // before this call. For example, writing [Max] 50 passes the current Position and Min with the
    // new Max.
    const auto st = FreshSettings(*s);
    const int32_t n = v.Integer;
    // Position, Min and Max always go to SetParams together as one triple.
    if (Is(name, "[Position]")) s->SetParams(n, st.Min, st.Max);
    else if (Is(name, "[Max]")) s->SetParams(st.Position, st.Min, n);
    else if (Is(name, "[Min]")) s->SetParams(st.Position, n, st.Max);
    else if (Is(name, "[LargeChange]")) ChangeSettings(*s, [&](auto& x) { x.LargeChange = n; });
    else if (Is(name, "[SmallChange]")) ChangeSettings(*s, [&](auto& x) { x.SmallChange = n; });
    return;
  }
  if (auto* t = dynamic_cast<TKvTrackBar*>(&c)) {
    const int32_t n = v.Integer;
    // Names not listed here leave the refreshed settings unchanged, but they are still applied.
    ChangeSettings(*t, [&](TTrackBarSettings& s) {
      if (Is(name, "[Position]")) s.Position = n;
      else if (Is(name, "[Max]")) s.Max = n;
      else if (Is(name, "[Min]")) s.Min = n;
      else if (Is(name, "[PageSize]")) s.PageSize = n;
      else if (Is(name, "[LineSize]")) s.LineSize = n;
      else if (Is(name, "[Frequency]")) s.Frequency = n;
      else if (Is(name, "[ThumbLength]")) s.ThumbLength = n;
    });
    return;
  }
  if (auto* p = dynamic_cast<TKvProgressBar*>(&c)) {
    const int32_t n = v.Integer;
    ChangeSettings(*p, [&](TProgressBarSettings& s) {
      if (Is(name, "[Position]")) s.Position = n;
      else if (Is(name, "[Max]")) s.Max = n;
      else if (Is(name, "[Min]")) s.Min = n;
    });
    return;
  }
}

}  // namespace ovaro

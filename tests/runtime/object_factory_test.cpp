// Creating components for object records: common settings, event hooks, positions, the
// designer's new objects and their names.
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "components/core/align_engine.h"
#include "components/containers/containers.h"
#include "components/kind_registry.h"
#include "components/containers/splitter.h"
#include "components/containers/tab_notebook.h"
#include "model/object_io.h"
#include "platform/process_state.h"
#include "runtime/general_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

// Readable failure messages for names.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::MakeObject;
using test::ScopedMode;
using test::ScopedScriptedUi;

// When set, a probe's payload read fires every notification it has, as a control whose
// setters signal a change would.
bool g_notifyWhileLoading = false;
// Raised by each probe constructor and lowered by each destructor, so a test can see that
// replacing a component destroyed the old probe.
int g_probesAlive = 0;

// A widget component in the shape of the real ones. Some kinds get what their real
// classes have: a scroll bar object is a box around an inner bar; a splitter is aligned
// left with a split cursor; text editors show an I-beam.
class TProbe : public TKvWidgetComponent {
 public:
  // The widget is a control that points back at this component. A scroll bar gets an inner
  // horizontal bar as its child, a splitter starts aligned left with the horizontal split cursor,
  // and memo, rich text and edit start with the I-beam cursor. The tests below check when the
  // factory copies these defaults into the record and when it overrides them.
  explicit TProbe(TObjectType type) : TKvWidgetComponent(type) {
    auto* w = new TKvControl<QWidget>();
    w->Component = this;
    if (type == otScrollBar) Inner = new QScrollBar(Qt::Horizontal, w);
    if (type == otSplitter) {
      Alignment = alLeft;
      w->setCursor(Qt::SplitHCursor);
    }
    if (type == otMemo || type == otRichText || type == otEdit) w->setCursor(Qt::IBeamCursor);
    SetWidget(w);
    ++g_probesAlive;
  }
  ~TProbe() override { --g_probesAlive; }

  // The only value the probe's payload carries.
  int32_t Number = 0;
  // Each name passed to SetDesignContent, in call order.
  QStringList Contents;
  QImage Stock;
  // How many times SetStockPicture was called; Stock keeps the last picture.
  int StockCalls = 0;
  // Set only for scroll bars; it takes the settings the outer widget does not.
  QScrollBar* Inner = nullptr;

  // Writes Number through the payload helper.
  bool SaveToStream(TStream* stream) override {
    return WritePayload(stream, 9801, [this](TStream& s) {
      s.WriteI32(Number);
      return true;
    });
  }
  // Reads the layout ProbePayload writes: a version, then the number. A payload with version 1
  // makes the read fail, as the unreadable-payload test shows. While g_notifyWhileLoading is set,
  // it fires every notification in the middle of the read.
  bool LoadFromStream(TStream* stream) override {
    return ReadPayload(stream, 9802, [this](TStream& s) {
      Number = s.ReadI32();
      if (g_notifyWhileLoading) {
        NotifyClick();
        NotifyDblClick();
        NotifyChange();
        NotifyMouseEnter();
      }
      return true;
    });
  }
  void SetDesignContent(const QString& name) override { Contents.append(name); }
  void SetStockPicture(const QImage& picture) override {
    Stock = picture;
    ++StockCalls;
  }
};

// Null when the record has no component or its component is not a probe.
TProbe* ProbeOf(const TKvObject& o) { return dynamic_cast<TProbe*>(o.ObjectControl.get()); }

// Registers component classes for kinds and puts the previous handlers back.
class ScopedKinds {
 public:
  ScopedKinds() = default;
  ScopedKinds(const ScopedKinds&) = delete;
  ScopedKinds& operator=(const ScopedKinds&) = delete;
  // Restores in reverse, so a kind registered twice ends with the handler it had before the first
  // registration. A kind that had no handler is unregistered again.
  ~ScopedKinds() {
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
      if (it->second)
        RegisterKind(it->first, *it->second);
      else
        UnregisterKind(it->first);
    }
  }
  // Saves each kind's current handler, or nullopt, before registering C, and returns itself so
  // calls can be chained.
  template <class C>
  ScopedKinds& Use(const std::vector<int>& kinds) {
    for (int k : kinds) {
      const auto kind = static_cast<TObjectType>(k);
      const TKindHandler* old = FindKindHandler(kind);
      previous_.emplace_back(kind, old ? std::optional<TKindHandler>(*old) : std::nullopt);
      RegisterWidgetKind<C>(kind);
    }
    return *this;
  }

 private:
  // Kinds in registration order, each paired with the handler it had just before.
  std::vector<std::pair<TObjectType, std::optional<TKindHandler>>> previous_;
};

// The probe for every kind.
class ScopedProbeKinds {
 public:
  // Every kind from 0 up to kObjectTypeCount gets the probe, so whatever kind a test creates, its
  // component is a TProbe.
  ScopedProbeKinds() {
    std::vector<int> all;
    for (int k = 0; k < kObjectTypeCount; ++k) all.push_back(k);
    kinds_.Use<TProbe>(all);
  }

 private:
  ScopedKinds kinds_;
};

// Takes a kind's handler away for a scope.
class ScopedNoKind {
 public:
  // Saves the kind's handler if there is one, then unregisters it. The destructor registers the
  // saved handler back, or leaves the kind without one.
  explicit ScopedNoKind(TObjectType kind) : kind_(kind) {
    if (const TKindHandler* old = FindKindHandler(kind)) previous_ = *old;
    UnregisterKind(kind);
  }
  ~ScopedNoKind() {
    if (previous_) RegisterKind(kind_, *previous_);
  }

 private:
  TObjectType kind_;
  std::optional<TKindHandler> previous_;
};

class ScopedTestRunFlag {
 public:
  // Saves the process-wide test-run flag, sets it, and restores the saved value on destruction.
  explicit ScopedTestRunFlag(bool on) : old_(ProcessState().testRun.load()) { ProcessState().testRun = on; }
  ~ScopedTestRunFlag() { ProcessState().testRun = old_; }

 private:
  bool old_;
};

// The parent component of top-level objects, as the form's scroll box is.
class THostComponent : public TKvWidgetComponent {
 public:
  // The parent of the top-level objects in these tests: a plain 400 x 300 widget with no record
  // tied to it.
  THostComponent() : TKvWidgetComponent(otScrollBox) {
    SetWidget(new QWidget());
    Widget()->resize(400, 300);
  }
  // The host is never saved or loaded.
  bool SaveToStream(TStream*) override { return false; }
  bool LoadFromStream(TStream*) override { return false; }
};

// A form that records what its objects send it and, as the runtime form does, finishes
// each object the object reader has loaded.
class TRecordingForm : public TObjectEventTarget, public TFormHost {
 public:
  struct Event {
    QString what;
    TKvWidgetComponent* sender;
  };
  // Notifications received, in arrival order, each with the component that sent it.
  std::vector<Event> events;
  // Each popup attachment: the record and the widget the menu was given to.
  std::vector<std::pair<TKvObject*, QWidget*>> popups;
  // Returned by IsTestRun; tests set it to tell a designer test run apart from plain design.
  bool testRun = false;
  THostComponent host;

  void ObjectClick(TKvWidgetComponent* s) override { events.push_back({"click", s}); }
  void ObjectDblClick(TKvWidgetComponent* s) override { events.push_back({"dblclick", s}); }
  void ObjectChange(TKvWidgetComponent* s) override { events.push_back({"change", s}); }
  void AttachPopupMenu(TKvObject& o, QWidget* w) override { popups.push_back({&o, w}); }
  bool IsTestRun() const override { return testRun; }
  // The object reader calls this for each loaded object; it finishes the object with this form as
  // its event target. If the parent is not a widget component, null is passed on.
  bool ObjectLoaded(TKvObject& o, TKvComponent* parent) override {
    return FinishObjectControl(o, dynamic_cast<TKvWidgetComponent*>(parent), this, true);
  }

  QStringList EventNames() const {
    QStringList names;
    for (const Event& e : events) names.append(e.what);
    return names;
  }
  // True when this exact record and widget pair was attached.
  bool Attached(TKvObject& o, QWidget* w) const {
    return std::find(popups.begin(), popups.end(), std::make_pair(&o, w)) != popups.end();
  }
};

// Writes the version first and then the number, the layout TProbe reads. The failure test passes a
// version of 1.
QByteArray ProbePayload(int32_t number, int32_t version = 0) {
  TMemoryStream s;
  s.WriteI32(version);
  s.WriteI32(number);
  return s.Data();
}

// Gives the record a popup menu with one item.
void GivePopup(TKvObject& o) {
  o.PopupMenu = std::make_unique<TKvMenu>();
  o.PopupMenu->Items.push_back(test::MakeMenuItem("Copy", "mnuCopy", TKvActions()));
}

// --- creation ---

TEST(CreateObjectControl, ReadsThePayloadAndTakesTheStoredBounds) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  auto record = MakeObject(otPanel, "Panel1", 5, 6, 70, 30);
  TMemoryStream in(ProbePayload(42));
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, &in));
  TProbe* probe = ProbeOf(*record);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->KvObject, record.get());
  EXPECT_EQ(probe->Number, 42);
  // The read consumed the whole payload.
  EXPECT_EQ(in.Position(), in.Size());
  EXPECT_EQ(probe->Widget()->parentWidget(), form.host.Widget());
  // The widget takes its bounds from the record.
  EXPECT_EQ(probe->Widget()->geometry(), QRect(5, 6, 70, 30));
}

TEST(CreateObjectControl, WithoutAStreamOnlyThePositionIsTaken) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  auto record = MakeObject(otPanel, "Panel1", 5, 6, 70, 30);
  // With no stream, no payload is read. The position comes from the record and the size from the
  // kind's default.
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));
  // A panel starts 193 x 193.
  EXPECT_EQ(ProbeOf(*record)->Widget()->geometry(), QRect(5, 6, 193, 193));
}

TEST(CreateObjectControl, ReplacesThePreviousComponent) {
  ScopedProbeKinds kinds;
  TRecordingForm form;
  auto record = MakeObject(otEdit, "Edit1");
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));
  QPointer<QWidget> first = ProbeOf(*record)->Widget();
  const int alive = g_probesAlive;
  // Creating again for the same record replaces the probe: the old widget is destroyed, the live
  // count is unchanged, and the host keeps one direct child.
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(g_probesAlive, alive);
  EXPECT_EQ(form.host.Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(CreateObjectControl, AnUnreadablePayloadFails) {
  ScopedProbeKinds kinds;
  ScopedScriptedUi ui;
  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  auto record = MakeObject(otEdit, "Edit1");
  // Version 1 makes the payload read fail.
  TMemoryStream in(ProbePayload(42, 1));
  EXPECT_FALSE(CreateObjectControl(*record, &form.host, &form, &in));
  ASSERT_EQ(ui.requests().size(), 1u);
  // One "Data Error" box reports the failure.
  EXPECT_EQ(ui.requests()[0].title, "Data Error");
  // Nothing was wired for a component that never finished.
  ASSERT_NE(ProbeOf(*record), nullptr);
  EXPECT_FALSE(ProbeOf(*record)->OnClick);
}

TEST(CreateObjectControl, UnknownKindShowsTheBoxWhereBoxesMayShowAndLeavesNoComponent) {
  ScopedProbeKinds kinds;
  // otRepShape loses its handler here, so it counts as unknown, as does the number 200.
  ScopedNoKind noShape(otRepShape);
  struct Case {
    ScopedMode::Mode mode;
    int kind;
    bool box;
  };
  const std::vector<Case> cases = {
      {ScopedMode::Desktop, otRepShape, true},
      {ScopedMode::Designer, otRepShape, true},
      {ScopedMode::Web, otRepShape, false},
      {ScopedMode::Desktop, 200, true},
  };
  // The box appears in desktop and designer modes but not in web mode. In every case creation
  // fails, the old component is gone, and the payload stream is left unread.
  for (const Case& c : cases) {
    ScopedScriptedUi ui;
    ScopedMode mode(c.mode);
    TRecordingForm form;
    auto record = MakeObject(otEdit, "Thing1");
    ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));  // an old component goes
    // The kind changes after the first component exists, so the failed creation must also drop
    // that component.
    record->ObjectType = static_cast<TObjectType>(c.kind);
    TMemoryStream in(ProbePayload(1));
    EXPECT_FALSE(CreateObjectControl(*record, &form.host, &form, &in)) << c.kind;
    EXPECT_EQ(record->ObjectControl, nullptr);
    EXPECT_EQ(in.Position(), 0);
    const auto requests = ui.requests();
    ASSERT_EQ(requests.size(), c.box ? 1u : 0u) << c.mode;
    if (c.box) {
      EXPECT_EQ(requests[0].text, "Unknown object type, maybe file version has problem.");
      EXPECT_EQ(requests[0].title, "Error");
    }
  }
}

// --- common settings ---

enum TModeCase { mcRuntime, mcDesigner, mcDesignerTestRun };

TEST(CreateObjectControl, CommonSettingsFollowTheKind) {
  ScopedProbeKinds kinds;
  struct Case {
    TObjectType kind;
    // Each flag says whether the matching record setting reaches the widget or component: the hint
    // as a tool tip, the cursor, the popup menu, the disabled state, the hidden state and the top
    // alignment.
    bool hint, cursor, popup, enabled, visible, align;
    bool popupItems = true;
  };
  // Timers, queries and report controls take none of these settings; the report takes only its
  // visibility.
  const std::vector<Case> cases = {
      {otEdit, true, true, true, true, true, true},
      {otPanel, true, true, true, true, true, true},
      // The notebook shows and hides its pages.
      {otTabSheet, true, true, true, true, false, false},
      // Loaded splitters take alignment and cursor from the record.
      {otSplitter, true, true, true, true, true, true},
      {otDBGrid, true, true, true, true, true, true},
      {otDBNavigator, true, true, true, true, true, true},
      {otDBRichText, true, true, true, true, true, true},
      {otDBImage, true, true, false, true, true, true, false},
      {otEdit, true, true, true, true, true, true, false},
      {otTimer, false, false, false, false, false, false},
      {otDBQuery, false, false, false, false, false, false},
      {otReport, false, false, false, false, true, false},
      {otRepLabel, false, false, false, false, false, false},
      {otRepContainer, false, false, false, false, false, false},
  };
  for (TModeCase m : {mcRuntime, mcDesigner, mcDesignerTestRun}) {
    ScopedMode mode(m == mcRuntime ? ScopedMode::Desktop : ScopedMode::Designer);
    for (const Case& c : cases) {
      const std::string where = GetObjectTypeName(c.kind).toStdString() + " mode " + std::to_string(m) +
                                (c.popupItems ? "" : " no popup items");
      TRecordingForm form;
      // Only the third mode sets the form's test-run flag.
      form.testRun = (m == mcDesignerTestRun);
      // The host is shown, so a child's visibility shows what creation did to it.
      form.host.Widget()->show();
      auto record = MakeObject(c.kind, "Thing1", 3, 4, 50, 20);
      record->Hint = "tip";
      record->Cursor = -21;  // crHandPoint
      record->Enable = false;
      record->Visible = false;
      record->Align = alTop;
      if (c.popupItems) GivePopup(*record);
      TMemoryStream in(ProbePayload(1));
      ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, &in)) << where;
      TProbe* probe = ProbeOf(*record);
      QWidget* w = probe->Widget();

      EXPECT_EQ(w->toolTip(), c.hint ? "tip" : "") << where;
      // The cursor counts only when it is set on the widget itself and is the pointing hand.
      EXPECT_EQ(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor, c.cursor)
          << where;
      // Attachment follows the kind, not the menu. The edit case without menu items still expects
      // the popup attached, while the data-aware image kind gets none.
      EXPECT_EQ(form.Attached(*record, w), c.popup) << where;
      EXPECT_EQ(form.popups.size(), c.popup ? 1u : 0u) << where;
      // The record says disabled, so a case where enabled is true expects the widget to end up not
      // enabled.
      EXPECT_EQ(w->isEnabled(), !c.enabled) << where;
      // Kinds that take alignment get alTop; the others stay alNone.
      EXPECT_EQ(probe->Alignment, c.align ? alTop : alNone) << where;
      // Tab sheets are the exception, because the notebook shows and hides its pages.
      if (m == mcDesigner) {
        // The design surface shows every object, hidden or not.
        EXPECT_EQ(w->isVisible(), c.kind != otTabSheet) << where;
      } else if (c.visible) {
        // At run time and in a test run, the record's Visible=false becomes an explicit hide.
        EXPECT_TRUE(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden()) << where;
      } else {
        // Kinds that ignore visibility are neither shown nor hidden by creation.
        EXPECT_FALSE(w->testAttribute(Qt::WA_WState_ExplicitShowHide)) << where;
      }
    }
  }
}

// On a shown host at run time, a visible record shows at once and a hidden one stays hidden.
TEST(CreateObjectControl, VisibleObjectsShowOnAShownParentAtRunTime) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  form.host.Widget()->show();
  auto shown = MakeObject(otEdit, "Edit1");
  auto hidden = MakeObject(otEdit, "Edit2");
  hidden->Visible = false;
  ASSERT_TRUE(CreateObjectControl(*shown, &form.host, &form, nullptr));
  ASSERT_TRUE(CreateObjectControl(*hidden, &form.host, &form, nullptr));
  EXPECT_TRUE(ProbeOf(*shown)->Widget()->isVisible());
  EXPECT_FALSE(ProbeOf(*hidden)->Widget()->isVisible());
}

// Settings that concern the control go to the inner bar: the tip, the cursor, the popup and the
// enabled state. Visibility and alignment stay with the outer box.
TEST(CreateObjectControl, AScrollBarsSettingsGoToItsInnerBar) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  auto record = MakeObject(otScrollBar, "ScrollBar1");
  record->Hint = "tip";
  record->Cursor = -21;
  record->Enable = false;
  record->Visible = false;
  record->Align = alBottom;
  GivePopup(*record);
  TMemoryStream in(ProbePayload(1));
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, &in));
  TProbe* probe = ProbeOf(*record);
  QWidget* outer = probe->Widget();
  ASSERT_NE(probe->Inner, nullptr);
  EXPECT_EQ(probe->Inner->toolTip(), "tip");
  EXPECT_EQ(outer->toolTip(), "");
  EXPECT_EQ(probe->Inner->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(outer->testAttribute(Qt::WA_SetCursor));
  EXPECT_TRUE(form.Attached(*record, probe->Inner));
  EXPECT_FALSE(probe->Inner->isEnabled());
  EXPECT_TRUE(outer->isEnabled());
  EXPECT_TRUE(outer->isHidden());
  EXPECT_EQ(probe->Alignment, alBottom);
}

// In the designer, created without a payload, these kinds give their own cursor to the record. The
// split cursor is stored as -14 and the I-beam as -4, the ids the stored-cursor table maps them
// to, and the splitter also gives its left alignment.
TEST(CreateObjectControl, NewSplittersMemosAndRichTextsTellTheRecordTheirOwnCursor) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Designer);
  struct Case {
    TObjectType kind;
    int16_t recordCursor;
    TAlign recordAlign;
    std::optional<Qt::CursorShape> widgetCursor;  // nullopt: none set
  };
  const std::vector<Case> cases = {
      {otSplitter, -14, alLeft, Qt::SplitHCursor},
      {otMemo, -4, alNone, Qt::IBeamCursor},
      {otRichText, -4, alNone, Qt::IBeamCursor},
      // Other kinds take the record's cursor, the default here.
      {otEdit, 0, alNone, std::nullopt},
  };
  for (const Case& c : cases) {
    TRecordingForm form;
    auto record = MakeObject(c.kind, "Thing1");
    ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));
    QWidget* w = ProbeOf(*record)->Widget();
    const std::string where = GetObjectTypeName(c.kind).toStdString();
    EXPECT_EQ(record->Cursor, c.recordCursor) << where;
    EXPECT_EQ(record->Align, c.recordAlign) << where;
    EXPECT_EQ(ProbeOf(*record)->Alignment, c.recordAlign) << where;
    EXPECT_EQ(w->testAttribute(Qt::WA_SetCursor), c.widgetCursor.has_value()) << where;
    if (c.widgetCursor) {
      EXPECT_EQ(w->cursor().shape(), *c.widgetCursor) << where;
    }
  }
}

// Loaded from a payload, the record wins: -15 becomes the vertical split cursor, and the record's
// top alignment replaces the splitter's own left.
TEST(CreateObjectControl, ALoadedSplitterTakesTheRecordsCursorAndAlignment) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  auto record = MakeObject(otSplitter, "Splitter1");
  record->Cursor = -15;
  record->Align = alTop;
  TMemoryStream in(ProbePayload(1));
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, &in));
  EXPECT_EQ(ProbeOf(*record)->Widget()->cursor().shape(), Qt::SplitVCursor);
  EXPECT_EQ(ProbeOf(*record)->Alignment, alTop);
  EXPECT_EQ(record->Cursor, -15);
}

// Each id sets its shape, and StoredCursorOf maps the shape back to an id. A shape shared by two
// ids reads back as the first of them, so -17 gives -11 and -22 gives -5. Zero and ids outside the
// table clear the cursor and read back as 0.
TEST(StoredCursor, EveryStoredIdHasItsShape) {
  struct Case {
    int16_t id;
    std::optional<Qt::CursorShape> shape;
    int16_t readBack;
  };
  const std::vector<Case> cases = {
      {0, std::nullopt, 0},
      {-1, Qt::BlankCursor, -1},
      {-2, Qt::ArrowCursor, -2},
      {-3, Qt::CrossCursor, -3},
      {-4, Qt::IBeamCursor, -4},
      {-5, Qt::SizeAllCursor, -5},
      {-6, Qt::SizeBDiagCursor, -6},
      {-7, Qt::SizeVerCursor, -7},
      {-8, Qt::SizeFDiagCursor, -8},
      {-9, Qt::SizeHorCursor, -9},
      {-10, Qt::UpArrowCursor, -10},
      {-11, Qt::WaitCursor, -11},
      {-12, Qt::DragMoveCursor, -12},
      {-13, Qt::ForbiddenCursor, -13},
      {-14, Qt::SplitHCursor, -14},
      {-15, Qt::SplitVCursor, -15},
      {-16, Qt::DragCopyCursor, -16},
      {-17, Qt::WaitCursor, -11},       // crSQLWait looks like the hourglass
      {-18, Qt::ForbiddenCursor, -13},  // crNo looks like crNoDrop
      {-19, Qt::BusyCursor, -19},
      {-20, Qt::WhatsThisCursor, -20},
      {-21, Qt::PointingHandCursor, -21},
      {-22, Qt::SizeAllCursor, -5},
      {-23, std::nullopt, 0},
      {1, std::nullopt, 0},
      {-32768, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // A child, as every component's widget is (a window always keeps a cursor of its own).
    QWidget window;
    auto* w = new QWidget(&window);
    w->setCursor(Qt::CrossCursor);  // an id without a shape must not leave an old one
    ApplyStoredCursor(w, c.id);
    // An id with no shape leaves the widget without a cursor of its own.
    EXPECT_EQ(w->testAttribute(Qt::WA_SetCursor), c.shape.has_value()) << c.id;
    if (c.shape) {
      EXPECT_EQ(w->cursor().shape(), *c.shape) << c.id;
    }
    EXPECT_EQ(StoredCursorOf(w), c.readBack) << c.id;
  }
}

// --- events ---

TEST(CreateObjectControl, EventsAreWiredPerKind) {
  ScopedProbeKinds kinds;
  struct Case {
    TObjectType kind;
    bool click, change, enterLeave;
    bool changeInDesigner;  // timers tick into actions only where actions run
  };
  const std::vector<Case> cases = {
      {otPanel, true, false, true, false},
      {otTabSheet, true, false, true, false},
      {otSplitter, true, false, true, false},
      {otSimpleText, true, false, true, false},
      {otCheckBox, true, false, true, false},
      {otDBChart, true, false, true, false},
      {otEdit, true, true, true, true},
      {otMemo, true, true, true, true},
      {otRichText, true, true, true, true},
      {otDBMemo, true, true, true, true},
      {otDBGrid, false, false, true, false},
      {otDBRichText, false, false, true, false},
      {otDBImage, false, false, true, false},
      {otDBNavigator, false, false, false, false},
      {otProgressBar, false, false, false, false},
      {otTimer, false, true, false, false},
      {otDBQuery, false, false, false, false},
      {otDBTable, false, false, false, false},
      {otScrollBar, false, true, false, true},
      {otTrackBar, false, true, false, true},
      {otColorBox, false, true, false, true},
      {otMonthCalendar, true, false, false, false},
      {otReport, false, false, false, false},
      {otRepLabel, false, false, false, false},
  };
  for (TModeCase m : {mcRuntime, mcDesigner, mcDesignerTestRun}) {
    ScopedMode mode(m == mcRuntime ? ScopedMode::Desktop : ScopedMode::Designer);
    for (const Case& c : cases) {
      const std::string where = GetObjectTypeName(c.kind).toStdString() + " mode " + std::to_string(m);
      TRecordingForm form;
      form.testRun = (m == mcDesignerTestRun);
      auto record = MakeObject(c.kind, "Thing1");
      TMemoryStream in(ProbePayload(1));
      ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, &in)) << where;
      TProbe* probe = ProbeOf(*record);
      probe->NotifyClick();
      probe->NotifyDblClick();
      probe->NotifyChange();
      QStringList expected;
      // Click wiring covers the double click as well.
      if (c.click) expected << "click" << "dblclick";
      // In plain design, change reaches the form only for kinds marked changeInDesigner; at run
      // time and in a test run, the change flag alone decides. A timer therefore sends change at
      // run time but not in plain design.
      const bool change = m == mcDesigner ? c.change && c.changeInDesigner : c.change;
      if (change) expected << "change";
      EXPECT_EQ(form.EventNames(), expected) << where;
      // Every event names the probe as its sender.
      for (const auto& e : form.events) EXPECT_EQ(e.sender, probe) << where;
      // The enter and leave hooks are set together, or neither is set.
      EXPECT_EQ(static_cast<bool>(probe->OnMouseEnter), c.enterLeave) << where;
      EXPECT_EQ(static_cast<bool>(probe->OnMouseLeave), c.enterLeave) << where;
    }
  }
}

// Without a form, creation still succeeds but no hook is set.
TEST(CreateObjectControl, WithoutAFormNothingIsWired) {
  ScopedProbeKinds kinds;
  THostComponent host;
  auto record = MakeObject(otEdit, "Edit1");
  GivePopup(*record);
  ASSERT_TRUE(CreateObjectControl(*record, &host, nullptr, nullptr));
  EXPECT_FALSE(ProbeOf(*record)->OnClick);
  EXPECT_FALSE(ProbeOf(*record)->OnChange);
  EXPECT_FALSE(ProbeOf(*record)->OnMouseEnter);
}

TEST(CreateObjectControl, ReadingAPayloadRunsNoActions) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  // The probe fires every notification while its payload is read, and none of them may reach the
  // form.
  g_notifyWhileLoading = true;
  TRecordingForm form;
  auto record = MakeObject(otEdit, "Edit1");
  TMemoryStream in(ProbePayload(7));
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, &in));
  g_notifyWhileLoading = false;
  EXPECT_TRUE(form.events.empty());
  // Once creation is over, the hooks work.
  ProbeOf(*record)->NotifyChange();
  EXPECT_EQ(form.EventNames(), QStringList({"change"}));
}

TEST(CreateObjectControl, LoadingAFormTreeRunsNoActionsAndTiesEveryComponentToItsRecord) {
  ScopedProbeKinds kinds;
  ScopedMode mode(ScopedMode::Desktop);
  // A root panel holding a group box with an edit inside, and a timer beside the group box.
  auto root = MakeObject(otPanel, QString(), 0, 0, 300, 200);
  root->Objects.push_back(MakeObject(otGroupBox, "GroupBox1", 10, 10, 150, 120));
  root->Objects.back()->Objects.push_back(MakeObject(otEdit, "Edit1", 4, 20, 80, 21));
  root->Objects.push_back(MakeObject(otTimer, "Timer1", 200, 10, 24, 24));
  TMemoryStream out;
  // Written with the project's object writer and read back below.
  ASSERT_TRUE(WriteKvObject(&out, *root, true));

  TRecordingForm form;
  auto loaded = NewKvObject();
  g_notifyWhileLoading = true;
  TMemoryStream in(out.Data());
  // With a form given, the reader calls ObjectLoaded for each object, which finishes it through
  // FinishObjectControl.
  const bool ok = ReadKvObject(&in, *loaded, &form.host, true, &form);
  g_notifyWhileLoading = false;
  ASSERT_TRUE(ok);
  // No event arrived during loading, even though each probe fired all its notifications.
  EXPECT_TRUE(form.events.empty());

  TKvObject* group = loaded->Objects[0].get();
  TKvObject* edit = group->Objects[0].get();
  TKvObject* timer = loaded->Objects[1].get();
  for (TKvObject* o : {loaded.get(), group, edit, timer}) {
    ASSERT_NE(ProbeOf(*o), nullptr) << o->ObjectName.toStdString();
    // Each component's widget maps back to its own record.
    EXPECT_EQ(GetKvObjectOfControl(ProbeOf(*o)->Widget()), o) << o->ObjectName.toStdString();
  }
  // The edit sits inside the group box's widget, at its stored bounds.
  EXPECT_EQ(ProbeOf(*edit)->Widget()->parentWidget(), ProbeOf(*group)->Widget());
  EXPECT_EQ(ProbeOf(*edit)->Widget()->geometry(), QRect(4, 20, 80, 21));

  ProbeOf(*edit)->NotifyClick();
  ProbeOf(*timer)->NotifyChange();
  // Events now reach the form, and each one names its own record.
  ASSERT_EQ(form.EventNames(), QStringList({"click", "change"}));
  EXPECT_EQ(form.events[0].sender->KvObject, edit);
  EXPECT_EQ(form.events[1].sender->KvObject, timer);
}

// --- lookup of a control's record ---

TEST(GetKvObjectOfControl, OnlyAComponentsOwnWidgetHasARecord) {
  ScopedProbeKinds kinds;
  TRecordingForm form;
  auto record = MakeObject(otScrollBar, "ScrollBar1");
  ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));
  TProbe* probe = ProbeOf(*record);
  QWidget plain;
  QObject object;
  // Only the component's own widget maps to a record. The inner bar, the host (a component without
  // a record), a plain widget, a bare QObject and null all give null.
  EXPECT_EQ(GetKvObjectOfControl(probe->Widget()), record.get());
  EXPECT_EQ(GetKvObjectOfControl(probe->Inner), nullptr);  // an inner part
  EXPECT_EQ(GetKvObjectOfControl(form.host.Widget()), nullptr);  // a component without a record
  EXPECT_EQ(GetKvObjectOfControl(&plain), nullptr);
  EXPECT_EQ(GetKvObjectOfControl(&object), nullptr);
  EXPECT_EQ(GetKvObjectOfControl(nullptr), nullptr);
  // Destroying the record destroys its component and widget, leaving the host with no children.
  record.reset();  // the widget goes with the component
  EXPECT_TRUE(form.host.Widget()->findChildren<QWidget*>().isEmpty());
}

// --- stock pictures ---

TEST(CreateObjectControl, NonVisualKindsShowStockPicturesOnlyInTheDesigner) {
  ScopedProbeKinds kinds;
  TGeneralForm shared;
  for (bool designer : {false, true}) {
    ScopedMode mode(designer ? ScopedMode::Designer : ScopedMode::Desktop);
    // On plain creation, only the timer, query and table get a stock picture, once each and only
    // in the designer. The image button has a stock picture too, but gets it only when added from
    // the designer, as its own test shows.
    for (TObjectType kind : {otTimer, otDBQuery, otDBTable, otEdit, otImageButton}) {
      TRecordingForm form;
      auto record = MakeObject(kind, "Thing1");
      ASSERT_TRUE(CreateObjectControl(*record, &form.host, &form, nullptr));
      TProbe* probe = ProbeOf(*record);
      const bool expected = designer && (kind == otTimer || kind == otDBQuery || kind == otDBTable);
      EXPECT_EQ(probe->StockCalls, expected ? 1 : 0) << kind << " designer " << designer;
      if (expected) {
        // The picture is 24 x 24 and equals the one the shared form gives.
        EXPECT_EQ(probe->Stock.size(), QSize(24, 24));
        EXPECT_EQ(probe->Stock, shared.StockPicture(kind));
      }
    }
  }
}

TEST(StockPictures, EachIsItsOwnDrawingAndOtherKindsHaveNone) {
  TGeneralForm shared;
  const QImage timer = shared.StockPicture(otTimer);
  const QImage query = shared.StockPicture(otDBQuery);
  const QImage table = shared.StockPicture(otDBTable);
  const QImage glyph = shared.StockPicture(otImageButton);
  for (const QImage* image : {&timer, &query, &table, &glyph}) {
    ASSERT_FALSE(image->isNull());
    // Drawn, with a transparent margin somewhere.
    int opaque = 0, clear = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) (qAlpha(image->pixel(x, y)) == 255 ? opaque : clear)++;
    // More than a third of the pixels must be opaque: over 192 for a 24 x 24 picture, and over 85
    // for the 16 x 16 glyph.
    EXPECT_GT(opaque, image->width() * image->height() / 3);
    EXPECT_GT(clear, 0);
  }
  // The timer, query and table pictures each differ from the next.
  EXPECT_NE(timer, query);
  EXPECT_NE(query, table);
  EXPECT_EQ(glyph.size(), QSize(16, 16));
  // The clock's face is light, its outline dark.
  EXPECT_GT(qGray(timer.pixel(12, 17)), 200);
  EXPECT_LT(qGray(timer.pixel(12, 2)), 100);
  // Kinds without a picture get a null image.
  EXPECT_TRUE(shared.StockPicture(otEdit).isNull());
  EXPECT_TRUE(shared.StockPicture(otPanel).isNull());
}

// --- new objects on the design surface ---

class AddKvObjectTest : public ::testing::Test {
 protected:
  // Saves the designer grid, which the tests change, and creates the root panel. The probe kinds
  // and the designer mode are members, so they are already in force when SetUp runs.
  void SetUp() override {
    savedGrid_ = DesignerGrid();
    root_ = MakeObject(otPanel, QString(), 0, 0, 400, 300);
    ASSERT_TRUE(CreateObjectControl(*root_, &form_.host, &form_, nullptr));
  }
  // Puts back the grid saved in SetUp.
  void TearDown() override { DesignerGrid() = savedGrid_; }

  QStringList Names() const {
    QStringList names;
    for (const auto& c : root_->Objects) names.append(c->ObjectName);
    return names;
  }

  // Members are built in declaration order and destroyed in reverse. So root_ and its components
  // go before form_, the mode and the kind registrations they were created under.
  ScopedProbeKinds kinds_;
  ScopedMode mode_{ScopedMode::Designer};
  TRecordingForm form_;
  std::unique_ptr<TKvObject> root_;
  TGridSettings savedGrid_;
};

TEST_F(AddKvObjectTest, NamesFillTheFirstGap) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(AddKvObject(*root_, otGroupBox, 10, &form_, 10), nullptr);
  EXPECT_EQ(Names(), QStringList({"GroupBox1", "GroupBox2", "GroupBox3"}));
  // Removes GroupBox2, leaving a gap at number 2.
  root_->Objects.erase(root_->Objects.begin() + 1);
  TKvObject* again = AddKvObject(*root_, otGroupBox, 10, &form_, 10);
  ASSERT_NE(again, nullptr);
  // The new object takes the lowest free number and is appended after GroupBox3.
  EXPECT_EQ(again->ObjectName, "GroupBox2");
  EXPECT_EQ(Names(), QStringList({"GroupBox1", "GroupBox3", "GroupBox2"}));
  // Other kinds count on their own.
  EXPECT_EQ(AddKvObject(*root_, otStandardButton, 0, &form_, 0)->ObjectName, "Button1");
  EXPECT_EQ(AddKvObject(*root_, otDBQuery, 0, &form_, 0)->ObjectName, "DBQuery1");
}

TEST_F(AddKvObjectTest, TheNewObjectLivesUnderTheParentsComponent) {
  TKvObject* added = AddKvObject(*root_, otEdit, 30, &form_, 40);
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(root_->Objects.size(), 1u);
  EXPECT_EQ(root_->Objects[0].get(), added);
  TProbe* probe = ProbeOf(*added);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->KvObject, added);
  EXPECT_EQ(probe->Widget()->parentWidget(), ProbeOf(*root_)->Widget());
  // The object is placed at (30, 40) inside the root's widget.
  EXPECT_EQ(probe->Widget()->pos(), QPoint(30, 40));
  // The record describes the control as created.
  EXPECT_EQ(QRect(added->Left, added->Top, added->Width, added->Height), probe->Widget()->geometry());
  // The new object is wired, so its change reaches the form.
  ProbeOf(*added)->NotifyChange();
  EXPECT_EQ(form_.EventNames(), QStringList({"change"}));
}

TEST_F(AddKvObjectTest, PositionsSnapToTheGridWhenAsked) {
  struct Case {
    bool snap;
    int gx, gy, x, y, left, top;
  };
  // With snapping on, x and y each go to a multiple of their own grid step. 13 and 21 on an 8 grid
  // give 16 and 24, while 14 on a 10 step and 7 on a 4 step give 10 and 8. With snapping off, or
  // with a step of 1, the position is kept.
  const std::vector<Case> cases = {
      {false, 8, 8, 13, 21, 13, 21},
      {true, 8, 8, 13, 21, 16, 24},
      {true, 8, 8, 11, 19, 8, 16},
      {true, 8, 8, 12, 20, 16, 24},  // halves go up
      {true, 8, 8, 3, 0, 0, 0},
      {true, 10, 4, 14, 7, 10, 8},
      {true, 5, 5, 102, 103, 100, 105},
      {true, 1, 1, 13, 21, 13, 21},
  };
  for (const Case& c : cases) {
    DesignerGrid() = TGridSettings{c.snap, c.gx, c.gy};
    TKvObject* added = AddKvObject(*root_, otStandardButton, c.x, &form_, c.y);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(QPoint(added->Left, added->Top), QPoint(c.left, c.top)) << c.x << "," << c.y;
    // Both the record and the widget take the snapped position.
    EXPECT_EQ(ProbeOf(*added)->Widget()->pos(), QPoint(c.left, c.top)) << c.x << "," << c.y;
  }
}

TEST(SnapToGrid, RoundsToTheNearestMultiple) {
  struct Case {
    int v, grid, expected;
  };
  // The cases match adding half the step and dividing with truncation toward zero. For example, 12
  // on 8 gives (12 + 4) / 8 = 2, so 16, and -13 on 8 gives (-13 + 4) / 8 = -1, so -8, which is
  // also why -5 gives 0. A step of zero or below leaves the value unchanged.
  const std::vector<Case> cases = {
      {0, 8, 0},   {3, 8, 0},     {4, 8, 8},    {11, 8, 8},  {12, 8, 16}, {16, 8, 16},
      {7, 5, 5},   {8, 5, 10},    {-3, 8, 0},   {-5, 8, 0},  {-13, 8, -8}, {1000, 7, 1001},
      {9, 1, 9},   {9, 0, 9},     {9, -4, 9},   {-9, 0, -9},
  };
  for (const Case& c : cases) EXPECT_EQ(SnapToGrid(c.v, c.grid), c.expected) << c.v << " on " << c.grid;
}

// Kinds in the first group get their own name as their first design content, given once; the
// others get none.
TEST_F(AddKvObjectTest, NewObjectsGetTheirFirstContent) {
  TGeneralForm shared;
  struct Case {
    TObjectType kind;
    bool content;
  };
  const std::vector<Case> cases = {
      {otPanel, true},          {otTabSheet, true},     {otGroupBox, true},     {otStandardButton, true},
      {otImageButton, true},    {otSimpleText, true},   {otEdit, true},         {otCheckBox, true},
      {otRadioButton, true},    {otDBRadioGroup, true}, {otDBCheckBox, true},   {otRepLabel, true},
      {otRepDBText, true},      {otMemo, true},         {otRepMemo, true},      {otMaskEdit, true},
      {otDateTimePicker, true}, {otDBChart, true},      {otRepExpr, true},      {otTabNotebook, false},
      {otScrollBox, false},     {otDBGrid, false},      {otListBox, false},     {otTimer, false},
      {otReport, false},        {otRichText, false},    {otDBEdit, false},      {otRepShape, false},
  };
  for (const Case& c : cases) {
    TKvObject* added = AddKvObject(*root_, c.kind, 0, &form_, 0);
    ASSERT_NE(added, nullptr);
    const QStringList expected = c.content ? QStringList{added->ObjectName} : QStringList{};
    EXPECT_EQ(ProbeOf(*added)->Contents, expected) << GetObjectTypeName(c.kind).toStdString();
  }
}

// Adding an image button from the designer sets the stock glyph once, which plain creation does
// not do. A new report starts with Visible false, while other kinds stay visible.
TEST_F(AddKvObjectTest, ImageButtonsTakeTheStockGlyphAndReportsStartHidden) {
  TGeneralForm shared;
  TKvObject* button = AddKvObject(*root_, otImageButton, 0, &form_, 0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(ProbeOf(*button)->StockCalls, 1);
  EXPECT_EQ(ProbeOf(*button)->Stock, shared.StockPicture(otImageButton));
  TKvObject* report = AddKvObject(*root_, otReport, 0, &form_, 0);
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(report->Visible);
  TKvObject* edit = AddKvObject(*root_, otEdit, 0, &form_, 0);
  EXPECT_TRUE(edit->Visible);
}

// A kind with no handler returns null, adds no child, and shows one Error box.
TEST_F(AddKvObjectTest, AKindThatCannotBeCreatedAddsNothing) {
  ScopedScriptedUi ui;
  ScopedNoKind noShape(otRepShape);
  EXPECT_EQ(AddKvObject(*root_, otRepShape, 0, &form_, 0), nullptr);
  EXPECT_TRUE(root_->Objects.empty());
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].title, "Error");
}

TEST(ObjectNames, UniqueNamesAndRenaming) {
  // Without a parent, the fixed name "UnKnowObject" is returned.
  EXPECT_EQ(MakeUniqueObjectName(nullptr, otStandardButton), "UnKnowObject");
  auto parent = MakeObject(otPanel, QString());
  EXPECT_EQ(MakeUniqueObjectName(parent.get(), otStandardButton), "Button1");
  parent->Objects.push_back(MakeObject(otStandardButton, "Button1"));
  parent->Objects.push_back(MakeObject(otStandardButton, "Button3"));
  parent->Objects.push_back(MakeObject(otEdit, "button2"));  // names compare exactly
  // Button1 and Button3 are taken and "button2" differs in case, so the first free number is 2.
  EXPECT_EQ(MakeUniqueObjectName(parent.get(), otStandardButton), "Button2");
  EXPECT_EQ(MakeUniqueObjectName(parent.get(), otEdit), "Edit1");

  struct Case {
    QString name;
    bool inParent;
    QString expected;
  };
  // MakeNameUnique keeps a name no other child has, and a record already in the parent does not
  // clash with itself. A second Button3 does clash, and gets the first free number.
  const std::vector<Case> cases = {
      {"Button1", false, "Button2"},  // pasted next to its namesake
      {"Button3", true, "Button2"},   // a second Button3 among the children
      {"Button9", false, "Button9"},
      {"Button9", true, "Button9"},   // alone with its name, even among the children
      {"Memo1", false, "Memo1"},
  };
  for (const Case& c : cases) {
    auto record = MakeObject(otStandardButton, c.name);
    TKvObject* r = record.get();
    // The record is pushed only for the in-parent cases and popped afterwards, so every case sees
    // the same three children.
    if (c.inParent) parent->Objects.push_back(std::move(record));
    MakeNameUnique(*parent, *r);
    EXPECT_EQ(r->ObjectName, c.expected) << c.name.toStdString() << " in parent " << c.inParent;
    if (c.inParent) parent->Objects.pop_back();
  }
}

// --- with the real containers ---

class RealContainersTest : public ::testing::Test {
 protected:
  // Real container classes for six kinds; every other kind keeps whatever handler is registered.
  // The registrations are undone when kinds_ is destroyed.
  RealContainersTest() {
    kinds_.Use<TKvPanel>({otPanel})
        .Use<TKvGroupBox>({otGroupBox})
        .Use<TKvScrollBox>({otScrollBox})
        .Use<TKvTabNotebook>({otTabNotebook})
        .Use<TKvTabSheet>({otTabSheet})
        .Use<TKvSplitter>({otSplitter});
  }
  ScopedKinds kinds_;
};

TEST_F(RealContainersTest, GroupBoxesAddedToAPanelAreNamedAndCaptionedInTurn) {
  ScopedMode mode(ScopedMode::Designer);
  TRecordingForm form;
  auto root = MakeObject(otPanel, QString());
  ASSERT_TRUE(CreateObjectControl(*root, &form.host, &form, nullptr));
  auto* panel = dynamic_cast<TKvPanel*>(root->ObjectControl.get());
  ASSERT_NE(panel, nullptr);
  // Three group boxes at x 8, 48 and 88.
  for (int i = 0; i < 3; ++i) ASSERT_NE(AddKvObject(*root, otGroupBox, 8 + 40 * i, &form, 8), nullptr);
  root->Objects.erase(root->Objects.begin() + 1);
  TKvObject* again = AddKvObject(*root, otGroupBox, 200, &form, 100);
  ASSERT_NE(again, nullptr);
  QStringList names, captions;
  for (const auto& child : root->Objects) {
    names.append(child->ObjectName);
    auto* box = dynamic_cast<TKvGroupBox*>(child->ObjectControl.get());
    ASSERT_NE(box, nullptr);
    // A real group box takes its name as its caption.
    captions.append(box->Caption());
    EXPECT_EQ(GetKvObjectOfControl(box->Widget()), child.get());
    // Children sit in the panel's child container, not directly in the panel's widget.
    EXPECT_EQ(box->Widget()->parentWidget(), panel->ChildContainer());
  }
  EXPECT_EQ(names.join(','), "GroupBox1,GroupBox3,GroupBox2");
  EXPECT_EQ(captions.join(','), names.join(','));
  auto* againBox = dynamic_cast<TKvGroupBox*>(again->ObjectControl.get());
  ASSERT_NE(againBox, nullptr);
  EXPECT_EQ(againBox->Widget()->pos(), QPoint(200, 100));
}

TEST_F(RealContainersTest, ANestedFormLoadsAlignedInStackingOrderAndRealignsOnResize) {
  // Stored with the project's own writers: records only, each kind writing its defaults.
  auto stored = MakeObject(otPanel, QString(), 0, 0, 400, 300);
  // The root fills its parent.
  stored->Align = alClient;
  auto add = [](TKvObject& parent, TObjectType kind, const QString& name, QRect r, TAlign align) {
    parent.Objects.push_back(MakeObject(kind, name, r.x(), r.y(), r.width(), r.height()));
    parent.Objects.back()->Align = align;
    return parent.Objects.back().get();
  };
  add(*stored, otPanel, "PanelLeft", {0, 0, 100, 50}, alLeft);
  add(*stored, otPanel, "PanelTop", {0, 0, 50, 40}, alTop);
  TKvObject* splitterRecord = add(*stored, otSplitter, "Splitter1", {100, 40, 5, 50}, alLeft);
  // The record stores -14; once loaded, the splitter takes that cursor from the record.
  splitterRecord->Cursor = -14;
  TKvObject* client = add(*stored, otPanel, "PanelClient", {0, 0, 10, 10}, alClient);
  TKvObject* notebook = add(*client, otTabNotebook, "TabNotebook1", {0, 0, 10, 10}, alClient);
  TKvObject* sheet1 = add(*notebook, otTabSheet, "TabSheet1", {0, 0, 10, 10}, alNone);
  add(*notebook, otTabSheet, "TabSheet2", {0, 0, 10, 10}, alNone);
  TKvObject* inner = add(*sheet1, otPanel, "Panel1", {0, 0, 10, 10}, alClient);
  add(*inner, otGroupBox, "GroupBox1", {8, 8, 120, 80}, alNone);
  add(*inner, otGroupBox, "GroupBox2", {8, 96, 120, 80}, alBottom);
  TMemoryStream out;
  ASSERT_TRUE(WriteKvObject(&out, *stored, true));

  ScopedMode mode(ScopedMode::Desktop);
  TRecordingForm form;
  // With auto realign on the host, resizing it realigns the whole tree. The host is shown so
  // visibility can be checked.
  SetAutoRealign(form.host.Widget());
  form.host.Widget()->show();
  auto root = NewKvObject();
  TMemoryStream in(out.Data());
  // With a form given, each object is finished as it is read; no event may fire.
  ASSERT_TRUE(ReadKvObject(&in, *root, &form.host, true, &form));
  EXPECT_TRUE(form.events.empty());

  // Every component is tied to its record and sits in its parent's container, stacked
  // as the records are listed.
  std::function<void(const TKvObject&)> check = [&](const TKvObject& parent) {
    auto* parentComponent = dynamic_cast<TKvWidgetComponent*>(parent.ObjectControl.get());
    ASSERT_NE(parentComponent, nullptr) << parent.ObjectName.toStdString();
    QWidget* previous = nullptr;
    for (const auto& child : parent.Objects) {
      auto* c = dynamic_cast<TKvWidgetComponent*>(child->ObjectControl.get());
      ASSERT_NE(c, nullptr) << child->ObjectName.toStdString();
      EXPECT_EQ(GetKvObjectOfControl(c->Widget()), child.get()) << child->ObjectName.toStdString();
      // Tab sheets are not checked for container or stacking order.
      if (child->ObjectType != otTabSheet) {
        EXPECT_EQ(c->Widget()->parentWidget(), parentComponent->ChildContainer()) << child->ObjectName.toStdString();
        if (previous) {
          const QObjectList siblings = c->Widget()->parentWidget()->children();
          // Widgets keep the order of the records: each comes after the previous sibling among its
          // parent's children.
          EXPECT_LT(siblings.indexOf(previous), siblings.indexOf(c->Widget())) << child->ObjectName.toStdString();
        }
        previous = c->Widget();
      }
      check(*child);
    }
  };
  check(*root);

  // Searches the whole tree by name; a missing name fails the expectation and gives null.
  auto widgetOf = [&](const QString& name) {
    TKvObject* o = nullptr;
    std::function<void(TKvObject&)> find = [&](TKvObject& p) {
      for (auto& c : p.Objects) {
        if (c->ObjectName == name) o = c.get();
        find(*c);
      }
    };
    find(*root);
    EXPECT_NE(o, nullptr) << name.toStdString();
    return o ? dynamic_cast<TKvWidgetComponent*>(o->ObjectControl.get())->Widget() : nullptr;
  };
  QWidget* rootWidget = dynamic_cast<TKvWidgetComponent*>(root->ObjectControl.get())->Widget();
  EXPECT_EQ(rootWidget->geometry(), QRect(0, 0, 400, 300));
  EXPECT_TRUE(rootWidget->isVisible());
  // Top first, then the left ones by position, then the client area.
  EXPECT_EQ(widgetOf("PanelTop")->geometry(), QRect(0, 0, 400, 40));
  // The top panel takes the full width of 400 and its own height of 40. The left panel and the
  // splitter then fill the remaining 260 from y 40, and the client gets 400 - 105 = 295.
  EXPECT_EQ(widgetOf("PanelLeft")->geometry(), QRect(0, 40, 100, 260));
  EXPECT_EQ(widgetOf("Splitter1")->geometry(), QRect(100, 40, 5, 260));
  EXPECT_EQ(widgetOf("PanelClient")->geometry(), QRect(105, 40, 295, 260));
  // The cursor comes from the record's -14.
  EXPECT_EQ(widgetOf("Splitter1")->cursor().shape(), Qt::SplitHCursor);
  // The notebook shows its first page only.
  EXPECT_TRUE(widgetOf("TabSheet1")->isVisible());
  EXPECT_FALSE(widgetOf("TabSheet2")->isVisible());
  QWidget* group2 = widgetOf("GroupBox2");
  QWidget* page = widgetOf("Panel1");
  // The client-aligned panel fills its tab sheet.
  EXPECT_EQ(page->size(), widgetOf("TabSheet1")->size());
  // The bottom-aligned group box ends at the bottom of its parent's contents.
  EXPECT_EQ(group2->geometry().bottom(), group2->parentWidget()->contentsRect().bottom());
  // The unaligned group box keeps its stored bounds.
  EXPECT_EQ(widgetOf("GroupBox1")->geometry(), QRect(8, 8, 120, 80));

  // Growing the host to 500 x 350 realigns the tree: the areas below the 40-high top grow to 310
  // high, and the client widens to 500 - 105 = 395.
  form.host.Widget()->resize(500, 350);
  EXPECT_EQ(rootWidget->geometry(), QRect(0, 0, 500, 350));
  EXPECT_EQ(widgetOf("PanelTop")->geometry(), QRect(0, 0, 500, 40));
  EXPECT_EQ(widgetOf("PanelLeft")->geometry(), QRect(0, 40, 100, 310));
  EXPECT_EQ(widgetOf("PanelClient")->geometry(), QRect(105, 40, 395, 310));
  EXPECT_EQ(group2->geometry().bottom(), group2->parentWidget()->contentsRect().bottom());
}

}  // namespace
}  // namespace ovaro

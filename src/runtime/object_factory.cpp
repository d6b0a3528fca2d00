#include "object_factory.h"

#include <QCursor>
#include <QScrollBar>

#include "components/core/align_engine.h"
#include "general_form.h"
#include "model/object_io.h"
#include "platform/error_report.h"
#include "platform/process_state.h"

namespace ovaro {

namespace {

// Which of the record's common settings a kind takes.
enum TSetting : uint8_t {
  stHint = 1 << 0,
  stCursor = 1 << 1,
  stPopup = 1 << 2,
  stEnabled = 1 << 3,
  stVisible = 1 << 4,
  stAlign = 1 << 5,
  // The popup only when the record has items: these kinds keep their own context menu
  // otherwise.
  stPopupWhenItems = 1 << 6,
  // Alignment and cursor come from the record only when loading; a new one keeps the
  // component's own and copies them into the record.
  stOwnAlignAndCursor = 1 << 7,
  stAllSix = stHint | stCursor | stPopup | stEnabled | stVisible | stAlign,
};

// Which events a kind routes to the form.
enum TEvents : uint8_t {
  evClick = 1 << 0,  // click and double click
  evChange = 1 << 1,
  evTimerChange = 1 << 2,  // only while actions may run (run time or a test run)
  evNoOpEnterLeave = 1 << 3,
};

struct TKindTraits {
  uint8_t Settings = 0;
  uint8_t Events = 0;
};

TKindTraits TraitsOf(int kind) {
  switch (kind) {
    case otPanel:
    case otTabNotebook:
    case otGroupBox:
    case otScrollBox:
    case otStandardButton:
    case otImageButton:
    case otSimpleText:
    case otImage:
    case otBevel:
    case otCheckBox:
    case otRadioButton:
    case otListBox:
    case otComboBox:
    case otDBText:
    case otDBListBox:
    case otDBComboBox:
    case otDBRadioGroup:
    case otDBCheckBox:
    case otDBLookupListBox:
    case otDBLookupComboBox:
    case otDBChart:
      return {stAllSix, evClick | evNoOpEnterLeave};
    case otTabSheet:
      // A sheet's place is its notebook's page list, and the notebook shows exactly its
      // current page: a sheet shown by hand would stay visible beneath the others.
      return {stHint | stCursor | stPopup | stEnabled, evClick | evNoOpEnterLeave};
    case otSplitter:
      return {stHint | stPopup | stEnabled | stVisible | stOwnAlignAndCursor, evClick | evNoOpEnterLeave};
    case otEdit:
    case otMemo:
    case otMaskEdit:
    case otSpinEdit:
    case otDateTimePicker:
    case otRichText:
    case otDBEdit:
    case otDBMemo:
      return {stAllSix, evClick | evChange | evNoOpEnterLeave};
    case otDBGrid:
      return {stAllSix, evNoOpEnterLeave};
    case otDBRichText:
    case otDBImage:
      return {(stAllSix & ~stPopup) | stPopupWhenItems, evNoOpEnterLeave};
    case otDBNavigator:
    case otProgressBar:
      return {stAllSix, 0};
    case otTimer:
      return {0, evTimerChange};
    case otScrollBar:
    case otTrackBar:
    case otColorBox:
      return {stAllSix, evChange};
    case otMonthCalendar:
      return {stAllSix, evClick};
    case otReport:
      return {stVisible, 0};
    default:
      // Queries and tables (their data set events are the data binding's), bands and
      // report controls.
      return {0, 0};
  }
}

// The kinds whose new objects get a first content on the design surface.
bool TakesDesignContent(int kind) {
  switch (kind) {
    case otPanel:
    case otTabSheet:
    case otGroupBox:
    case otStandardButton:
    case otImageButton:
    case otSimpleText:
    case otEdit:
    case otCheckBox:
    case otRadioButton:
    case otDBRadioGroup:
    case otDBCheckBox:
    case otRepLabel:
    case otRepDBText:
    case otMemo:
    case otRepMemo:
    case otMaskEdit:
    case otDateTimePicker:
    case otDBChart:
    case otRepExpr:
      return true;
    default:
      return false;
  }
}

bool IsTestRunFor(const TObjectEventTarget* form) {
  return form ? form->IsTestRun() : ProcessState().testRun.load();
}

// Where hint, cursor, popup and enabled go: a scroll bar object is a box around the real
// bar, and only the bar reacts to the pointer.
QWidget* SettingsTarget(int kind, QWidget* widget) {
  if (kind == otScrollBar)
    if (auto* inner = widget->findChild<QScrollBar*>()) return inner;
  return widget;
}

struct TCursorEntry {
  int16_t Stored;
  Qt::CursorShape Shape;
};

// Stored cursor ids and the shapes that look the same. Where two ids share a shape the
// first one is what StoredCursorOf reports.
constexpr TCursorEntry kCursors[] = {
    {-1, Qt::BlankCursor},          // crNone
    {-2, Qt::ArrowCursor},          // crArrow
    {-3, Qt::CrossCursor},          // crCross
    {-4, Qt::IBeamCursor},          // crIBeam
    {-5, Qt::SizeAllCursor},        // crSize
    {-6, Qt::SizeBDiagCursor},      // crSizeNESW
    {-7, Qt::SizeVerCursor},        // crSizeNS
    {-8, Qt::SizeFDiagCursor},      // crSizeNWSE
    {-9, Qt::SizeHorCursor},        // crSizeWE
    {-10, Qt::UpArrowCursor},       // crUpArrow
    {-11, Qt::WaitCursor},          // crHourGlass
    {-12, Qt::DragMoveCursor},      // crDrag
    {-13, Qt::ForbiddenCursor},     // crNoDrop
    {-14, Qt::SplitHCursor},        // crHSplit
    {-15, Qt::SplitVCursor},        // crVSplit
    {-16, Qt::DragCopyCursor},      // crMultiDrag
    {-17, Qt::WaitCursor},          // crSQLWait
    {-18, Qt::ForbiddenCursor},     // crNo
    {-19, Qt::BusyCursor},          // crAppStart
    {-20, Qt::WhatsThisCursor},     // crHelp
    {-21, Qt::PointingHandCursor},  // crHandPoint
    {-22, Qt::SizeAllCursor},       // crSizeAll
};

}  // namespace

void ApplyStoredCursor(QWidget* widget, int16_t cursor) {
  if (!widget) return;
  for (const TCursorEntry& e : kCursors) {
    if (e.Stored == cursor) {
      widget->setCursor(e.Shape);
      return;
    }
  }
  widget->unsetCursor();
}

int16_t StoredCursorOf(const QWidget* widget) {
  if (!widget || !widget->testAttribute(Qt::WA_SetCursor)) return 0;
  const Qt::CursorShape shape = widget->cursor().shape();
  for (const TCursorEntry& e : kCursors)
    if (e.Shape == shape) return e.Stored;
  return 0;
}

bool CreateObjectControl(TKvObject& record, TKvWidgetComponent* parent, TObjectEventTarget* form, TStream* stream) {
  record.ObjectControl.reset();
  const TKindHandler* handler = FindKindHandler(record.ObjectType);
  std::unique_ptr<TKvComponent> component;
  if (handler && handler->Create) component = handler->Create(record, parent, dynamic_cast<TFormHost*>(form));
  if (!component) {
    ShowErrorBox(QString::fromLatin1(kUnknownObjectTypeText));
    return false;
  }
  component->KvObject = &record;
  record.ObjectControl = std::move(component);
  if (stream && !record.ObjectControl->LoadFromStream(stream)) return false;
  return FinishObjectControl(record, parent, form, stream != nullptr);
}

bool FinishObjectControl(TKvObject& record, TKvWidgetComponent* /*parent*/, TObjectEventTarget* form,
                         bool fromStream) {
  auto* component = dynamic_cast<TKvWidgetComponent*>(record.ObjectControl.get());
  if (!component) return true;
  const int kind = record.ObjectType;
  const TKindTraits traits = TraitsOf(kind);
  const bool testRun = IsTestRunFor(form);
  const bool designSurface = ProcessState().designerMode.load() && !testRun;

  if (ProcessState().designerMode.load() && (kind == otTimer || kind == otDBQuery || kind == otDBTable)) {
    if (const TGeneralForm* shared = GeneralForm()) component->SetStockPicture(shared->StockPicture(record.ObjectType));
  }

  if (QWidget* widget = component->Widget()) {
    QWidget* target = SettingsTarget(kind, widget);
    if (traits.Settings & stHint) target->setToolTip(record.Hint);

    // A new object keeps the look its class gives it and the record learns it, so the
    // property grid shows what the control really does.
    if (!fromStream && (kind == otSplitter || kind == otMemo || kind == otRichText))
      record.Cursor = StoredCursorOf(target);
    if (!fromStream && (traits.Settings & stOwnAlignAndCursor)) record.Align = component->Alignment;
    if ((traits.Settings & stCursor) || ((traits.Settings & stOwnAlignAndCursor) && fromStream))
      ApplyStoredCursor(target, record.Cursor);

    if (form) {
      const bool hasItems = record.PopupMenu && !record.PopupMenu->Items.empty();
      if ((traits.Settings & stPopup) || ((traits.Settings & stPopupWhenItems) && hasItems))
        form->AttachPopupMenu(record, target);
    }
    if (traits.Settings & stEnabled) target->setEnabled(record.Enable);
    if ((traits.Settings & stVisible) && !designSurface) widget->setVisible(record.Visible);

    widget->move(record.Left, record.Top);
    if (fromStream) widget->resize(record.Width, record.Height);

    // After the geometry: aligned siblings are ordered by their position.
    if ((traits.Settings & stAlign) || (traits.Settings & stOwnAlignAndCursor))
      SetComponentAlignment(*component, record.Align);

    if (designSurface && kind != otTabSheet) widget->setVisible(true);
  }

  component->OnClick = nullptr;
  component->OnDblClick = nullptr;
  component->OnChange = nullptr;
  component->OnMouseEnter = nullptr;
  component->OnMouseLeave = nullptr;
  if (form) {
    if (traits.Events & evClick) {
      component->OnClick = [form](TKvWidgetComponent* sender) { form->ObjectClick(sender); };
      component->OnDblClick = [form](TKvWidgetComponent* sender) { form->ObjectDblClick(sender); };
    }
    const bool actionsMayRun = !ProcessState().designerMode.load() || testRun;
    if ((traits.Events & evChange) || ((traits.Events & evTimerChange) && actionsMayRun))
      component->OnChange = [form](TKvWidgetComponent* sender) { form->ObjectChange(sender); };
    // Pointer entry and exit run no actions; the hooks are there so every kind that has
    // them behaves alike.
    if (traits.Events & evNoOpEnterLeave) {
      component->OnMouseEnter = [](TKvWidgetComponent*) {};
      component->OnMouseLeave = [](TKvWidgetComponent*) {};
    }
  }
  return true;
}

TKvObject* GetKvObjectOfControl(const QObject* control) {
  TKvWidgetComponent* component = TKvWidgetComponent::FromWidget(control);
  return component ? component->KvObject : nullptr;
}

TGridSettings& DesignerGrid() {
  static TGridSettings grid;
  return grid;
}

int SnapToGrid(int v, int grid) {
  if (grid < 1) return v;
  return (v + grid / 2) / grid * grid;
}

TKvObject* AddKvObject(TKvObject& parent, TObjectType kind, int x, TObjectEventTarget* form, int y) {
  std::unique_ptr<TKvObject> record = NewKvObject();
  record->ObjectType = kind;
  record->ObjectName = MakeUniqueObjectName(&parent, kind);
  auto* parentComponent = dynamic_cast<TKvWidgetComponent*>(parent.ObjectControl.get());
  // A record whose kind cannot be created could not be saved either: add nothing.
  if (!CreateObjectControl(*record, parentComponent, form, nullptr)) return nullptr;
  TKvObject* added = record.get();
  parent.Objects.push_back(std::move(record));

  const TGridSettings& grid = DesignerGrid();
  if (grid.snap) {
    x = SnapToGrid(x, grid.x);
    y = SnapToGrid(y, grid.y);
  }
  added->Left = x;
  added->Top = y;
  if (kind == otReport) added->Visible = false;

  auto* component = dynamic_cast<TKvWidgetComponent*>(added->ObjectControl.get());
  if (!component) return added;
  if (QWidget* widget = component->Widget()) {
    widget->move(x, y);
    // An aligned object (a new splitter) takes its place among its aligned siblings by
    // the position it was dropped at.
    if (component->Alignment != alNone) SetComponentAlignment(*component, component->Alignment);
  }
  if (TakesDesignContent(kind)) component->SetDesignContent(added->ObjectName);
  if (kind == otImageButton)
    if (const TGeneralForm* shared = GeneralForm()) component->SetStockPicture(shared->StockPicture(otImageButton));
  // The record describes the control as it now stands.
  TLiveBounds live;
  if (component->LiveBounds(live)) {
    added->Left = live.Left;
    added->Top = live.Top;
    added->Width = live.Width;
    added->Height = live.Height;
  }
  return added;
}

QString MakeUniqueObjectName(const TKvObject* parent, TObjectType kind) {
  if (!parent) return QStringLiteral("UnKnowObject");
  return UniqueChildName(*parent, kind);
}

void MakeNameUnique(const TKvObject& parent, TKvObject& record) {
  if (ChildNameTaken(parent, record.ObjectName, &record))
    record.ObjectName = MakeUniqueObjectName(&parent, record.ObjectType);
}

}  // namespace ovaro

#include "runtime/action_interpreter.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/reports/report_commands.h"
#include "components/containers/scroll_bar.h"
#include "components/display/simple_text.h"
#include "data/data_set.h"
#include "model/db_connection.h"
#include "model/form_stream.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "runtime/action_hooks.h"
#include "runtime/data_binding.h"
#include "runtime/general_form.h"
#include "runtime/interactive_actions.h"
#include "runtime/kivo_form.h"
#include "runtime/load_save_action.h"
#include "runtime/property_access.h"

namespace ovaro {

namespace {

bool InDesigner() { return ProcessState().designerMode.load(); }

bool IsPseudoWindow(const QString& name) {
  return name == QLatin1String("[MainForm]") || name == QLatin1String("[ParentForm]");
}

TObjectFinder FinderOf(TKivoForm& form) {
  QPointer<TKivoForm> guard(&form);
  return [guard](const QString& name) -> TKvObject* { return guard ? guard->GetKvObjectFromName(name) : nullptr; };
}

// --- data sets ------------------------------------------------------------------------

enum TDataSetOperation : int {
  dsoOpen = 0,
  dsoClose = 1,
  dsoFirst = 2,
  dsoLast = 3,
  dsoPrior = 4,
  dsoNext = 5,
  dsoEdit = 6,
  dsoAppend = 7,
  dsoInsert = 8,
  dsoDelete = 9,
  dsoPost = 10,
  dsoCancel = 11,
  dsoRefresh = 12,
};

// Opening and closing go through the component with messages (level 1); the moves and
// edits go straight to the data set, whose failures (a key violation on Post) end the list.
void DoDataSetAction(TKivoForm& form, const TKvAction& action) {
  TKvObject* object = form.GetKvObjectFromName(action.Param1);
  if (!object) return;
  auto* table = dynamic_cast<TKvDBTable*>(object->ObjectControl.get());
  auto* query = dynamic_cast<TKvDBQuery*>(object->ObjectControl.get());
  if (!table && !query) return;
  const int op = action.OptionInt;
  if (op == dsoOpen || op == dsoClose) {
    const bool act = op == dsoOpen;
    if (table)
      table->DoActive(act, 1);
    else
      query->DoActive(FinderOf(form), act, 1);
    return;
  }
  TDataSet* ds = table ? table->Table() : query->Query();
  if (!ds) return;
  switch (op) {
    case dsoFirst: ds->First(); break;
    case dsoLast: ds->Last(); break;
    case dsoPrior: ds->Prior(); break;
    case dsoNext: ds->Next(); break;
    case dsoEdit: ds->Edit(); break;
    case dsoAppend: ds->Append(); break;
    case dsoInsert: ds->Insert(); break;
    case dsoDelete: ds->Delete(); break;
    case dsoPost: ds->Post(); break;
    case dsoCancel: ds->Cancel(); break;
    case dsoRefresh: ds->Refresh(); break;
    default: break;
  }
}

void DoExecuteSQLAction(TKivoForm& form, const TKvAction& action) {
  TKvObject* object = form.GetKvObjectFromName(action.Param1);
  if (!object) return;
  if (auto* query = dynamic_cast<TKvDBQuery*>(object->ObjectControl.get())) query->DoExecuteSQL(FinderOf(form), 1);
}

// --- reports --------------------------------------------------------------------------

// The report interface of the object named by Param1; nullptr, silently, when there is no
// such object or it is no report (the command then does nothing).
TReportCommands* ReportOf(TKivoForm& form, const TKvAction& action) {
  TKvObject* object = form.GetKvObjectFromName(action.Param1);
  return object ? dynamic_cast<TReportCommands*>(object->ObjectControl.get()) : nullptr;
}

void DoReportAction(TKivoForm& form, const TKvAction& action) {
  TReportCommands* report = ReportOf(form, action);
  if (!report) return;
  switch (action.Command) {
    case ctPreviewPreport:
      report->PreviewReport(&form);
      break;
    case ctPrinterSetup:
      report->PrinterSetup(&form);
      break;
    case ctPrintReport:
      if (action.OptionInt == roPrint)
        report->PrintReport(&form);
      else if (TGeneralForm* general = GeneralForm())
        general->ExportReport(*report, action.OptionInt);
      break;
    default:
      break;
  }
}

// --- set focus ------------------------------------------------------------------------

bool TakesFocusByKind(TObjectType kind) {
  return kind == otStandardButton || (kind >= otEdit && kind <= otRichText) || kind == otDBNavigator ||
         kind == otDBGrid || (kind >= otDBEdit && kind <= otDBImage) || (kind >= otScrollBar && kind <= otColorBox);
}

bool CanTakeFocus(const QWidget* w) {
  return w && w->isEnabled() && w->isVisible() && (w->focusPolicy() != Qt::NoFocus || w->focusProxy());
}

// The widget that takes the focus for a control: itself, or the first of its inner
// widgets that can (a composite control's edit part).
QWidget* FocusTarget(QWidget* widget) {
  if (!widget || !widget->isEnabled() || !widget->isVisible()) return nullptr;
  if (CanTakeFocus(widget)) return widget;
  for (QWidget* child : widget->findChildren<QWidget*>())
    if (CanTakeFocus(child)) return child;
  return nullptr;
}

// --- windows --------------------------------------------------------------------------

// Ends the modal loop once the window has been hidden by a close. A hide the window
// system makes (minimizing) is spontaneous and keeps the loop running.
class TModalLoopWatcher : public QObject {
 public:
  explicit TModalLoopWatcher(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};

int FindFormIndex(const QString& formName) {
  const auto& forms = KivoProject().Forms;
  for (size_t i = 0; i < forms.size(); ++i)
    if (forms[i] && forms[i]->FormName == formName) return static_cast<int>(i);
  return -1;
}

// After a project command: an exit request closes the executing window when it is modal
// (or in the designer), which carries it on to the window that opened it; else the main
// window, whose closing ends the application.
void FollowExitRequest(TKivoForm* form) {
  if (!ProcessState().exitRequested.load()) return;
  if (form && (InDesigner() || form->IsModal)) {
    form->StartDeferredClose();
    return;
  }
  if (TKivoForm* main = MainKivoForm()) main->StartDeferredClose();
}

}  // namespace

bool OpenFormWindow(int index, int mode, bool anyKeyClose, TKivoForm* parent, int closeAfterMs) {
  TKivoProject& project = KivoProject();
  if (index < 0 || size_t(index) >= project.Forms.size() || !project.Forms[index]) return false;
  auto* form = new TKivoForm;
  // A form that fails to load has said why; its window still opens so it can be closed.
  LoadFormData(*project.Forms[index], *form, false);
  form->DoPosition();
  form->CloseFree = true;
  form->FormIndex = index;
  form->IsModal = mode == 1;
  form->CloseAfterMs = closeAfterMs;
  form->AnyKeyClose = anyKeyClose;
  form->ParentForm = parent;
  if (!form->IsModal) {
    form->show();
    return true;
  }
  form->CloseFree = false;
  QPointer<TKivoForm> window(form);
  window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  TModalLoopWatcher watcher(loop);
  window->installEventFilter(&watcher);
  QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  // OnShow may already have closed it (a close that came while the list ran is deferred,
  // so this is rare, but then there is nothing to wait for).
  if (window && window->isVisible() && !window->Closed) loop.exec(QEventLoop::DialogExec);
  if (window) {
    window->removeEventFilter(&watcher);
    delete window.data();
  }
  return true;
}

bool InterpretProjectAction(TKvAction& action, TKivoForm* window) {
  switch (action.Command) {
    case ctDatabase: {
      TKvDBConnectionBase* connection = FindDBConnection(action.Param1);
      if (!connection) return false;
      if (action.OptionInt == 0)
        connection->Open(true);
      else if (action.OptionInt == 1)
        connection->Close();
      return true;
    }
    case ctExit:
      ProcessState().exitRequested.store(true);
      return true;
    case ctShowForm:
    case ctShowFormModal: {
      if (InDesigner()) return false;
      const int index = FindFormIndex(action.Param1);
      if (index < 0) return false;
      return OpenFormWindow(index, action.Command == ctShowFormModal ? 1 : 0, action.OptionBool, window, 0);
    }
    default:
      return false;
  }
}

void DoDoCustomActions(TKivoForm& form, TKvAction& action) {
  TKvObject* label = nullptr;
  if (!IsPseudoWindow(action.Param1)) {
    label = form.GetKvObjectFromName(action.Param1);
  } else if (!InDesigner() && !action.Param3.isEmpty()) {
    TKivoForm* window = action.Param1 == QLatin1String("[MainForm]") ? MainKivoForm() : form.OpenParentForm();
    if (window) label = window->GetKvObjectFromName(action.Param3.trimmed());
  }
  if (!label || label->ObjectType != otSimpleText) return;
  // The list may belong to another window, which could close (and free it) while the
  // list waits in a box or a modal window: run a copy.
  TKvActions copy = label->OnMouseUpActions.Clone();
  form.RunActions(copy);
}

void DoSetFocusAction(TKivoForm& form, TKvAction& action) {
  TKvObject* object = form.GetKvObjectFromName(action.Param1);
  if (!object || !TakesFocusByKind(object->ObjectType)) return;
  auto* component = dynamic_cast<TKvWidgetComponent*>(object->ObjectControl.get());
  if (!component) return;
  QWidget* target = nullptr;
  if (auto* bar = dynamic_cast<TKvScrollBar*>(component)) target = FocusTarget(bar->ScrollBar());
  if (!target) target = FocusTarget(component->Widget());
  if (target) target->setFocus(Qt::OtherFocusReason);
}

void DoLoopAction(TKivoForm& form, TKvAction& action) {
  if (action.Actions1.IsEmpty()) return;
  TKvObject* object = form.GetKvObjectFromName(action.Param1);
  if (!object || object->ObjectType != otSimpleText) return;
  QPointer<TKivoForm> guard(&form);
  auto counter = [&]() -> TKvSimpleText* {
    // Looked up again on every pass: the body may change the form's objects.
    TKvObject* o = guard ? guard->GetKvObjectFromName(action.Param1) : nullptr;
    return o && o->ObjectType == otSimpleText ? dynamic_cast<TKvSimpleText*>(o->ObjectControl.get()) : nullptr;
  };
  while (TKvSimpleText* label = counter()) {
    if (label->IntegerValue <= 0) break;
    form.RunActions(action.Actions1);
    if (!guard) return;
    TKvSimpleText* after = counter();
    if (!after) return;
    --after->IntegerValue;
  }
}

bool InterpretAction(TKivoForm* form, TKvAction& action) {
  switch (action.Command) {
    case ctDatabase:
    case ctExit:
    case ctShowForm:
    case ctShowFormModal: {
      QPointer<TKivoForm> guard(form);
      const bool result = RunProjectAction(action, form);
      FollowExitRequest(guard.data());
      return result;
    }
    default:
      break;
  }
  if (!form) return false;
  switch (action.Command) {
    case ctDataSet:
      DoDataSetAction(*form, action);
      break;
    case ctDataSetLocate:
      form->DoDataSetLocateValueAction(action);
      break;
    case ctExecuteSQL:
      DoExecuteSQLAction(*form, action);
      break;
    case ctDBGridNextPage:
    case ctDBGridPriorPage:
      // Paging is the web runtime's; a desktop grid scrolls by itself.
      break;
    case ctPreviewPreport:
    case ctPrintReport:
    case ctPrinterSetup:
      DoReportAction(*form, action);
      break;
    case ctCloseForm:
      form->StartDeferredClose();
      return true;
    case ctMessage:
      DoMessageAction(*form, action);
      break;
    case ctShellExecute:
      DoShellExecuteAction(*form, action);
      break;
    case ctSetPropertyValue:
      form->DoSetPropertyValueAction(action);
      break;
    case ctIfThenElse:
      form->DoIfThenElseValueAction(action);
      break;
    case ctLoop:
      DoLoopAction(*form, action);
      break;
    case ctLoadFromFile:
    case ctSaveToFile:
      DoLoadSaveFileAction(*form, action);
      break;
    case ctDialog:
      DoDialogAction(*form, action);
      break;
    case ctDoCustomActions:
      DoDoCustomActions(*form, action);
      break;
    case ctSetFocus:
      DoSetFocusAction(*form, action);
      break;
    default:
      break;
  }
  return false;
}

void RunStartActions(TKvActions& list) {
  RunReportingFailure([&] {
    for (size_t i = 0; i < list.Actions.size(); ++i) {
      if (ProcessState().exitRequested.load()) return;
      if (TKvAction* action = list.Actions[i].get()) RunProjectAction(*action, nullptr);
    }
  });
}

void InstallActionInterpreter() {
  SetDoActionHook([](TKivoForm* form, TKvAction& action) { return InterpretAction(form, action); });
  SetRunProjectActionHook([](TKvAction& action, TKivoForm* window) { return InterpretProjectAction(action, window); });
}

}  // namespace ovaro

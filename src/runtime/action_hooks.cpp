/*
 * Keeps one optional callback per hook in a single function-local static, replaced by each Set
 * call and read by the matching entry point. Each entry point copies the callback before calling
 * it, so a hook may replace itself while it runs. An empty hook does nothing, and DoAction and
 * RunProjectAction then return false. RunReportingFailure turns any exception escaping an action
 * list into one error box.
 */
#include "action_hooks.h"

#include "data/data_errors.h"
#include "model/project_body.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

// Every field starts as an empty std::function; only the setters below assign them.
struct THooks {
  TDoActionHook doAction;
  TDBObjectsHook dbObjects;
  TCloseDataSetsHook closeDataSets;
  TProjectActionHook projectAction;
};

// A function-local static is built on first use, so a setter that runs before other static
// initialisation still finds the hooks.
THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

}  // namespace

void SetDoActionHook(TDoActionHook hook) { Hooks().doAction = std::move(hook); }

bool DoAction(TKivoForm* form, TKvAction& action) {
  // A copy, so a hook that replaces itself while it runs stays alive until it returns.
  const TDoActionHook hook = Hooks().doAction;
  return hook ? hook(form, action) : false;
}

void SetDoDBObjectsHook(TDBObjectsHook hook) { Hooks().dbObjects = std::move(hook); }

void DoDBObjects(TKivoForm* form) {
  const TDBObjectsHook hook = Hooks().dbObjects;
  if (hook) hook(form);
}

void SetCloseDataSetsHook(TCloseDataSetsHook hook) { Hooks().closeDataSets = std::move(hook); }

void CloseFormDataSets(TKivoForm* form) {
  const TCloseDataSetsHook hook = Hooks().closeDataSets;
  if (hook) hook(form);
}

void SetRunProjectActionHook(TProjectActionHook hook) { Hooks().projectAction = std::move(hook); }

bool RunProjectAction(TKvAction& action, TKivoForm* window) {
  const TProjectActionHook hook = Hooks().projectAction;
  return hook ? hook(action, window) : false;
}

// A data-layer error shows its own Message(); any other std::exception shows its what() bytes,
// read as UTF-8.
QString ActionFailureText(const std::exception& e) {
  if (const auto* db = dynamic_cast<const EDatabaseError*>(&e)) return db->Message();
  return QString::fromUtf8(e.what());
}

bool RunReportingFailure(const std::function<void()>& body) {
  QString text;
  try {
    body();
    return true;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler must come first to get this fixed
    // text rather than what().
    text = QStringLiteral("Out of memory.");
  } catch (const std::exception& e) {
    text = ActionFailureText(e);
  } catch (...) {
    text = QStringLiteral("Unknown error.");
  }
  // The title is read when the failure is shown, so an empty application title at that moment
  // falls back to "Error".
  QString title = KivoProject().AppTitle;
  if (title.isEmpty()) title = QStringLiteral("Error");
  ShowMessage(text, title, TMsgIcon::Error, mbOk);
  return false;
}

}  // namespace ovaro

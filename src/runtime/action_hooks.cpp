#include "action_hooks.h"

namespace ovaro {

namespace {

struct THooks {
  TDoActionHook doAction;
  TDBObjectsHook dbObjects;
  TCloseDataSetsHook closeDataSets;
  TProjectActionHook projectAction;
};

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

bool RunProjectAction(TKvAction& action) {
  const TProjectActionHook hook = Hooks().projectAction;
  return hook ? hook(action) : false;
}

}  // namespace ovaro

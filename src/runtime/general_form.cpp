#include "general_form.h"

namespace ovaro {

namespace {
TGeneralForm* g_generalForm = nullptr;
}

TGeneralForm::TGeneralForm() {
  setObjectName(QStringLiteral("GeneralForm"));
  g_generalForm = this;
}

TGeneralForm::~TGeneralForm() {
  auto& list = DBConnections();
  while (!list.empty()) {
    list.back()->DeactivateDataSets();
    list.back()->Close();
    list.pop_back();
  }
  if (g_generalForm == this) g_generalForm = nullptr;
}

std::vector<std::unique_ptr<TKvDBConnectionBase>>& TGeneralForm::DBConnections() const {
  return ovaro::DBConnections();
}

TGeneralForm* GeneralForm() { return g_generalForm; }

}  // namespace ovaro

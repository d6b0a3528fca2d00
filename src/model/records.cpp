/*
 * Implements the lifetime and lookup helpers of the model records. Action lists and menu items are
 * deep-copied by recursing into their nested lists and sub-items. Object trees are torn down
 * children first. Names are resolved by a depth-first walk over each object's children. Forms are
 * found by a linear search in list order, and the process shares one lazily built project record.
 */
#include "records.h"

#include "component.h"

namespace ovaro {

TKvActions::TKvActions() = default;
TKvActions::~TKvActions() { FreeActions(this); }
TKvActions::TKvActions(TKvActions&&) noexcept = default;
// Frees this list's own actions before taking the other's, so none leak. The self check keeps `a =
// std::move(a)` from emptying the list.
TKvActions& TKvActions::operator=(TKvActions&& other) noexcept {
  if (this != &other) {
    FreeActions(this);
    Actions = std::move(other.Actions);
  }
  return *this;
}

TKvActions TKvActions::Clone() const {
  TKvActions copy;
  copy.Actions.reserve(Actions.size());
  // Each action's Clone recurses into its Actions1 and Actions2, so nested then/else lists are
  // copied too, not shared.
  for (const auto& a : Actions) copy.Actions.push_back(a->Clone());
  return copy;
}

std::unique_ptr<TKvAction> TKvAction::Clone() const {
  auto a = std::make_unique<TKvAction>();
  a->Command = Command;
  a->Param1 = Param1;
  a->Param2 = Param2;
  a->Param3 = Param3;
  a->Param4 = Param4;
  a->OptionBool = OptionBool;
  a->OptionInt = OptionInt;
  a->Actions1 = Actions1.Clone();
  a->Actions2 = Actions2.Clone();
  return a;
}

void FreeActions(TKvActions* list) {
  if (!list) return;
  // Last to first; each action's nested lists go with it.
  while (!list->Actions.empty()) list->Actions.pop_back();
}

std::unique_ptr<TKvMenuItem> TKvMenuItem::Clone() const {
  auto m = std::make_unique<TKvMenuItem>();
  m->Caption = Caption;
  m->Hint = Hint;
  m->ShortCut = ShortCut;
  m->RadioItem = RadioItem;
  m->GroupIndex = GroupIndex;
  m->Enabled = Enabled;
  m->Default = Default;
  m->Checked = Checked;
  m->AutoCheck = AutoCheck;
  m->Visible = Visible;
  m->Bitmap = Bitmap;
  for (const auto& i : Items) m->Items.push_back(i->Clone());
  return m;
}

TKvObject::TKvObject() = default;

TKvObject::~TKvObject() {
  // Children first (their components sit inside ours), then our own component.
  FreeChildren();
  PopupMenu.reset();
  ObjectControl.reset();
}

void TKvObject::FreeChildren() {
  while (!Objects.empty()) Objects.pop_back();
}

std::unique_ptr<TKvObject> NewKvObject() { return std::make_unique<TKvObject>(); }

void FreeKvObject(std::unique_ptr<TKvObject>& object) { object.reset(); }

void FreeObjectInfo(std::unique_ptr<TObjectInfo>& info) { info.reset(); }

namespace {
// Depth-first in stacking order: a name is pushed before descending and popped when the subtree
// lacks the target. For root→A→B with target B, the path ends as ["A","B"], giving "A.B".
bool PathTo(const TKvObject* node, const TKvObject* target, QStringList& path) {
  for (const auto& child : node->Objects) {
    if (child.get() == target) {
      path.append(child->ObjectName);
      return true;
    }
    path.append(child->ObjectName);
    if (PathTo(child.get(), target, path)) return true;
    path.removeLast();
  }
  return false;
}
}  // namespace

QString QualifiedName(const TKvObject* root, const TKvObject* target) {
  if (!root || !target || root == target) return QString();
  QStringList path;
  return PathTo(root, target, path) ? path.join(QLatin1Char('.')) : QString();
}

bool ChildNameTaken(const TKvObject& parent, const QString& name, const TKvObject* except) {
  for (const auto& child : parent.Objects)
    if (child.get() != except && child->ObjectName == name) return true;
  return false;
}

QString UniqueChildName(const TKvObject& parent, TObjectType type) {
  const QString base = GetObjectTypeName(type);
  // Counts up from 1 with no upper bound; with Button1 and Button3 taken, this yields Button2.
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n);
    if (!ChildNameTaken(parent, name)) return name;
  }
}

TFormData* TKivoProject::FindForm(const QString& name) const {
  for (const auto& f : Forms)
    if (f->FormName == name) return f.get();
  return nullptr;
}

int TKivoProject::FormIndex(const QString& name) const {
  for (size_t i = 0; i < Forms.size(); ++i)
    if (Forms[i]->FormName == name) return static_cast<int>(i);
  // -1 when no form matches; otherwise the index of the first match.
  return -1;
}

TKivoProject& KivoProject() {
  // Built on the first call.
  static TKivoProject project;
  return project;
}

}  // namespace ovaro

/*
 * A page loads one form's objects from the project source into a flat record list, in which each
 * record owns a web control. It opens and binds the data sets in separate passes, renders the page
 * as a whole HTML document and handles browser events. Render stores each control's markup in
 * sent_, indexed by the control's Tag, which is its record index. TakePatches renders again and
 * reports only the controls whose markup differs, updating sent_ as it goes. HandleEvent gives the
 * value to the control, runs ObjectClick when the kind's event matches and answers with the
 * patches. FreeObjects empties both the records and sent_.
 */
#include "web/page/web_form.h"

#include "data/data_errors.h"
#include "model/guarded.h"
#include "model/object_io.h"
#include "model/project_body.h"
#include "web/controls/web_data_sets.h"
#include "web/controls/web_kinds.h"

namespace ovaro {

TWebControl* WebControlOf(const TKvObject* record) {
  // dynamic_cast gives nullptr for a null record, for a record without a control and for a control
  // that is not a TWebControl.
  return record ? dynamic_cast<TWebControl*>(record->ObjectControl.get()) : nullptr;
}

TWebForm::TWebForm(std::shared_ptr<const TWebProject> project)
    : WebObjects(NewKvObject()), project_(std::move(project)) {}

TWebForm::~TWebForm() {
  // The child page goes first, while this page's records still exist.
  ChildForm.reset();
  FreeObjects();
}

void TWebForm::FreeObjects() {
  // Last to first: a table's detail goes before its master.
  auto& list = WebObjects->Objects;
  while (!list.empty()) {
    FreeKvObject(list.back());
    list.pop_back();
  }
  // sent_ is indexed by record position, so it must go along with the records.
  sent_.clear();
}

// --- building --------------------------------------------------------------------------

bool TWebForm::InitMainPage() {
  // FormIndex changes only on success; after a failed first load it stays at -1.
  BuildError = !LoadFromFormData(0);
  if (!BuildError) FormIndex = 0;
  return !BuildError;
}

bool TWebForm::LoadFromFormData(int formIndex) {
  // The records are freed before the index is checked, so a rejected index still leaves an empty
  // page.
  FreeObjects();
  if (formIndex < 0 || formIndex >= int(project_->Forms.size())) return false;
  const TWebFormInfo& form = project_->Forms[formIndex];
  Title = form.WebFormCaption;
  Color = form.WebFormColor;
  FreeActions(&OnShowActions);
  FreeActions(&OnCloseActions);
  // Both offsets are relative to the form record's Position and are summed in 64 bits. Position
  // 1000 and WebFormObjectsPosition 40 give 1040.
  const int64_t objects = int64_t(form.Position) + form.WebFormObjectsPosition;
  const int64_t actions = int64_t(form.Position) + form.WebFormActionsPosition;
  if (!LoadFormAt(*this, objects, actions, OnShowActions, OnCloseActions, project_->SourcePath)) return false;
  // Data sets are opened only when the whole form has been read.
  DoDBObjects();
  return true;
}

bool TWebForm::ReadFormObjects(TStream* stream) {
  return GuardedRecord(kCodeFormStreamRead, [&] {
    TStream& s = NeedStream(stream);
    const int32_t count = s.ReadCount(kMinObjectRecordBytes);
    // Each record's loop index becomes its control's Tag. Because the list was emptied first and
    // records are appended in order, the Tag equals the record's position in WebObjects->Objects.
    for (int32_t i = 0; i < count; ++i) {
      std::unique_ptr<TKvObject> record = NewKvObject();
      // The failing record is dropped; the records appended before it stay in the list.
      if (!LoadWebObjectFromStream(s, *record, i)) return false;
      WebObjects->Objects.push_back(std::move(record));
    }
    return true;
  });
}

bool TWebForm::LoadWebObjectFromStream(TStream& s, TKvObject& record, int index) {
  // The header comes first, then the control's payload, then a child count.
  if (!ReadKvObjectHeader(s, record)) return false;
  // Pages have no popup menus: read, then dropped.
  record.PopupMenu.reset();
  if (!CreateWebObjectControl(&record, s, index)) return false;
  // A page's objects have no children.
  return s.ReadI32() == 0;
}

bool TWebForm::CreateWebObjectControl(TKvObject* record, TStream& s, int index) {
  if (!record) return false;
  // The old control is dropped first, so a record whose new control fails to load keeps none.
  record->ObjectControl.reset();
  const TWebKind* kind = FindWebKind(record->ObjectType);
  // An object type with no web kind fails the whole load.
  if (!kind) return false;
  std::unique_ptr<TWebControl> control = kind->Create();
  control->Page = this;
  control->KvObject = record;
  control->FriendlyName = record->ObjectName;
  control->Tag = index;
  if (!control->LoadFromStream(&s)) return false;
  control->ApplyCommon(*record);
  // HandleEvent runs click actions only for wired controls: the kind must have a click event and
  // the record must hold actions.
  control->ClickWired = kind->ClickEvent != TWebClickEvent::None && !record->OnClickActions.IsEmpty();
  record->ObjectControl = std::move(control);
  return true;
}

void TWebForm::DoDBObjects() {
  // Four passes, each finished for every data set before the next begins: close all, open as
  // stored, link masters, bind controls. None of the steps depends on list order.
  const std::vector<TWebControl*> controls = Controls();
  for (TWebControl* c : controls)
    if (TWebDataSetControl* d = c->AsDataSet()) d->DoActive(false);
  for (TWebControl* c : controls)
    if (TWebDataSetControl* d = c->AsDataSet()) d->DoActive(d->StoredActive());
  for (TWebControl* c : controls)
    if (TWebDataSetControl* d = c->AsDataSet()) d->LinkMasterSource();
  for (TWebControl* c : controls) {
    // An unknown name, or a name that is not a data set, passes nullptr to the bind.
    if (const QString name = c->DataSetName(); !name.isEmpty()) c->BindDataSource(GetDataSourceFromName(name));
    if (const QString name = c->ListDataSetName(); !name.isEmpty()) c->BindListSource(GetDataSourceFromName(name));
    // Called for every control, bound or not.
    c->DataBound();
  }
}

// --- lookup ----------------------------------------------------------------------------

TKvObject* TWebForm::GetKvObjectFromName(const QString& objectName) const {
  // Linear and exact; with duplicate names, the first record wins.
  for (const auto& record : WebObjects->Objects)
    if (record->ObjectName == objectName) return record.get();
  return nullptr;
}

TWebControl* TWebForm::ControlNamed(const QString& objectName) const {
  return WebControlOf(GetKvObjectFromName(objectName));
}

TDataSource* TWebForm::GetDataSourceFromName(const QString& objectName) const {
  TWebControl* control = ControlNamed(objectName);
  TWebDataSetControl* d = control ? control->AsDataSet() : nullptr;
  return d ? d->DataSource() : nullptr;
}

TWebControl* TWebForm::Control(int index) const {
  const auto& list = WebObjects->Objects;
  // The index is a record position, the same as the control's Tag.
  if (index < 0 || index >= int(list.size())) return nullptr;
  return WebControlOf(list[index].get());
}

std::vector<TWebControl*> TWebForm::Controls() const {
  std::vector<TWebControl*> out;
  out.reserve(WebObjects->Objects.size());
  // Records without a control are skipped, so positions in this list can differ from record
  // indexes; use Tag to get back to the record.
  for (const auto& record : WebObjects->Objects)
    if (TWebControl* c = WebControlOf(record.get())) out.push_back(c);
  return out;
}

// --- the browser -----------------------------------------------------------------------

QString TWebForm::Render() const {
  THtmlBuilder out;
  out.Raw(QStringLiteral("<!DOCTYPE html>\n"));
  out.Open("html").Attr("lang", QStringLiteral("en")).Body();
  out.Open("head").Body();
  out.Open("meta").Attr("charset", QStringLiteral("utf-8")).Empty();
  out.Open("title").Body().Text(Title).Close("title");
  out.Open("link").Attr("rel", QStringLiteral("stylesheet")).Attr("href", QStringLiteral("/ovaro.css")).Empty();
  // Body and Close give an empty script element, since HTML does not honour a self-closing
  // <script/>.
  out.Open("script").Attr("src", QStringLiteral("/ovaro.js")).Flag("defer").Body().Close("script");
  out.Close("head");
  TCssStyle body;
  body.Color("background-color", Color);
  out.Open("body").Attr("style", body.Text()).Body();
  if (BuildError)
    out.Open("div").Attr("class", QStringLiteral("kv-message")).Attr("role", QStringLiteral("alert")).Body()
        .Text(QString::fromLatin1(kCreateWebPageErrorText)).Close("div");
  out.Open("div").Attr("id", QStringLiteral("kv-page")).Attr("class", QStringLiteral("kv-page")).Body();
  const std::vector<TWebControl*> controls = Controls();
  // Reset to one empty entry per record, so nothing from an earlier render survives.
  sent_.assign(WebObjects->Objects.size(), QString());
  for (TWebControl* c : controls) {
    // Controls that are not rendered are neither written nor remembered.
    if (!c->Rendered()) continue;
    QString markup = c->Render();
    out.Raw(markup);
    if (c->Tag >= 0 && c->Tag < int(sent_.size())) sent_[c->Tag] = std::move(markup);
  }
  out.Close("div").Close("body").Close("html");
  return out.Take();
}

std::vector<std::pair<QString, QString>> TWebForm::TakePatches() const {
  std::vector<std::pair<QString, QString>> patches;
  // resize keeps what was sent and fills any new positions with empty strings. After a reload
  // without a Render, every rendered control therefore counts as changed.
  sent_.resize(WebObjects->Objects.size());
  for (TWebControl* c : Controls()) {
    if (!c->Rendered() || c->Tag < 0 || c->Tag >= int(sent_.size())) continue;
    QString markup = c->Render();
    // Plain string comparison: a control whose markup is unchanged sends nothing.
    if (markup == sent_[c->Tag]) continue;
    sent_[c->Tag] = markup;
    patches.emplace_back(c->ElementId(), std::move(markup));
  }
  return patches;
}

TPageEventResult TWebForm::HandleEvent(int index, const TBrowserValue& value) {
  TPageEventResult result;
  TWebControl* control = Control(index);
  // A missing, hidden, disabled or unrendered control gets an empty result: not accepted and no
  // patches.
  if (!control || !control->Rendered() || !control->Visible || !control->Enabled) return result;
  // Control(index) returned non-null, so the index is in range.
  TKvObject* record = WebObjects->Objects[index].get();
  const TWebKind* kind = FindWebKind(record->ObjectType);
  try {
    result.Accepted = control->TakeBrowserValue(value);
    // Click kinds answer only "click" events and change kinds only "change" events. Any other
    // event only passes its value.
    const bool clickEvent =
        kind && ((kind->ClickEvent == TWebClickEvent::Click && value.Event == QLatin1String("click")) ||
                 (kind->ClickEvent == TWebClickEvent::Change && value.Event == QLatin1String("change")));
    if (result.Accepted && clickEvent && control->ClickWired && ObjectClick) ObjectClick(*this, *record);
  } catch (const std::exception& e) {
    result.Alert = QString::fromUtf8(e.what());
  }
  // Patches are taken even when the value was not accepted.
  result.Patches = TakePatches();
  return result;
}

}  // namespace ovaro

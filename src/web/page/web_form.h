#pragma once
// A page: one designed form shown to one browser session. It reads only what the web can
// show of the stored form (the root panel's children, as a flat list of page controls,
// and the form's two action lists), opens and binds its data sets, renders itself as a
// whole HTML document, takes the browser's events for its controls and tells which
// controls changed since it was last sent (patches by element id).
//
// A page lives on its session's thread and is used from it only.

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/project_file.h"
#include "model/records.h"
#include "web/controls/web_control.h"
#include "web/server/web_project.h"

namespace ovaro {

class TDataSource;

inline constexpr const char* kCreateWebPageErrorText = "Create web page error!";

// What the page answers an event with.
struct TPageEventResult {
  bool Accepted = false;  // the control took the value or the click
  QString Alert;          // a data error met on the way, shown to the browser
  // Controls whose markup changed since the page was last sent: element id, new markup.
  std::vector<std::pair<QString, QString>> Patches;
};

class TWebForm : public TWebFormReader {
 public:
  explicit TWebForm(std::shared_ptr<const TWebProject> project);
  ~TWebForm() override;

  const TWebProject& Project() const { return *project_; }

  int FormIndex = -1;
  TKvActions OnShowActions;
  TKvActions OnCloseActions;
  // Holds the page's object records in stream order (a flat list).
  std::unique_ptr<TKvObject> WebObjects;
  TWebForm* ParentForm = nullptr;
  std::unique_ptr<TWebForm> ChildForm;
  QString Title;
  TColor Color = clBtnFace;
  // The page could not be built; it shows kCreateWebPageErrorText.
  bool BuildError = false;

  // What a click (or, for lists, a new selection) on a control wired to its object's
  // click actions runs; the web action executor supplies it.
  std::function<void(TWebForm& page, TKvObject& object)> ObjectClick;

  // --- building ---
  // Form 0 into the session's first page; false (and BuildError) when it cannot be built.
  bool InitMainPage();
  // Frees the records, reads the form's objects and action lists from the project's
  // source and binds the data sets. False when the form cannot be read, holds a kind
  // without page control, a nested object or a payload that does not read.
  bool LoadFromFormData(int formIndex);
  // The objects at the stream's position (the root's child count onwards); records read
  // before a failure stay (code 5524 on a short stream).
  bool ReadFormObjects(TStream* stream) override;
  bool LoadWebObjectFromStream(TStream& stream, TKvObject& record, int index);
  bool CreateWebObjectControl(TKvObject* record, TStream& stream, int index);
  // Every table and query closed, then opened as stored, masters linked, then every
  // control bound to the data source its data set names.
  void DoDBObjects();

  // --- lookup ---
  TKvObject* GetKvObjectFromName(const QString& objectName) const;
  TWebControl* ControlNamed(const QString& objectName) const;
  TDataSource* GetDataSourceFromName(const QString& objectName) const;
  TWebControl* Control(int index) const;
  std::vector<TWebControl*> Controls() const;

  // --- the browser ---
  // The whole document; remembers what each control looked like.
  QString Render() const;
  // An event for the control at index: taken only for a control that is shown, visible
  // and enabled, and only as its kind takes it.
  TPageEventResult HandleEvent(int index, const TBrowserValue& value);
  // The controls whose markup differs from what was sent last; remembered as sent.
  std::vector<std::pair<QString, QString>> TakePatches() const;

 private:
  void FreeObjects();

  std::shared_ptr<const TWebProject> project_;
  mutable std::vector<QString> sent_;
};

// The control of a page record; nullptr for a record without one.
TWebControl* WebControlOf(const TKvObject* record);

}  // namespace ovaro

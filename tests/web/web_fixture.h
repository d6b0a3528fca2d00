#pragma once
// Web projects for the page and server tests: forms designed with the desktop components
// (so the pages read exactly what the designer writes), saved to a project file beside an
// SQLite database, and read back as a running application reads its project.

#include <QRect>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "components/core/kv_component.h"
#include "model/records.h"
#include "web/server/web_project.h"

namespace ovaro {
class TKivoForm;
}

namespace ovaro::test {

// Adds objects to a designed form.
class TFormDesign {
 public:
  explicit TFormDesign(TKivoForm& form) : form_(form) {}
  TKivoForm& Form() { return form_; }

  // A new object of the kind at bounds, named; its component for the settings, which
  // the test changes and then applies (ApplySettings) before the form is stored.
  TKvObject& Add(TObjectType kind, const QString& name, const QRect& bounds);
  template <class C>
  C& Add(TObjectType kind, const QString& name, const QRect& bounds) {
    return *dynamic_cast<C*>(Add(kind, name, bounds).ObjectControl.get());
  }

 private:
  TKivoForm& form_;
};

class TWebProjectFixture {
 public:
  TWebProjectFixture();
  ~TWebProjectFixture();

  QString Path(const QString& name) const { return dir_.filePath(name); }
  const QString& DatabasePath() const { return database_; }

  // "items": id 1..rows, name "Item <id>", qty id * 10.
  void CreateDatabase(int rows);
  // A new web project with the connection "Db" to databasePath (the fixture's database
  // when empty), stored connected when connected (it is opened to be stored so).
  void BeginProject(bool connected = true, const QString& databasePath = QString());
  void AddForm(const QString& name, const std::function<void(TFormDesign&)>& build);
  // Saves the project file and reads it back; the project as a web server sees it.
  std::shared_ptr<const TWebProject> Save();
  QString ProjectFile() const { return Path(QStringLiteral("web.ovprj")); }
  // After Save: the project appended to a copy of program named name in folder, as a
  // build makes it, with a copy of the database beside it (the connection names the
  // copy); the built file's path.
  QString BuildApplication(const QString& program, const QString& folder, const QString& name, uint32_t webPort);

 private:
  QTemporaryDir dir_;
  QString database_;
};

// A form "Main": a query "Items" over items ordered by id, stored active, a grid on it, a
// data-aware edit on its name, an edit "Input", a button "Go" with a click action and a
// label "Caption".
void BuildItemsForm(TFormDesign& form, int rowLimit = 5);
// The items form and, after its objects, one object of most kinds a page shows: check
// box, two radio buttons, list and combo boxes, a memo, a password edit, a picture, a
// rule, a navigator, a data-aware text and radio group on the items query.
void BuildShowcaseForm(TFormDesign& form);

}  // namespace ovaro::test

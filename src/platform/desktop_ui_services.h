#pragma once
// The desktop implementation of the UI services seam: real Qt message boxes and dialogs,
// and the system's handlers for documents, folders and programs.

#include <QString>
#include <QStringList>
#include <QUrl>

#include "ui_services.h"

namespace ovaro {

class DesktopUiServices : public UiServices {
 public:
  int MessageBox(const TMessageRequest& request) override;
  bool SelectColor(QColor* inOut, const QString& title) override;
  bool Login(QString* user, QString* password, const QString& title) override;
  bool FileDialog(TFileDialogRequest* request) override;
  bool SelectFont(QFont* inOut, const QString& title) override;
  bool ShellExecute(const TShellRequest& request) override;
  bool PrintDialog(TPrintRequest* request, bool print) override;
  int ExecDialog(QObject* dialog) override;
};

// Our stored filter pairs ("Name|*.a;*.b|Name2|*.c") as Qt name filters, one per pair:
// "Name (*.a *.b)". A name that already ends with its patterns in parentheses is kept as
// it is; a name without patterns matches every file.
QStringList QtFileFilters(const QString& pairs);

// What a shell request comes to on Linux. Nothing here goes through a shell: a program
// gets its parameters as an argument list.
struct TShellPlan {
  enum TKind : uint8_t { None, OpenUrl, StartProgram };
  TKind kind = None;
  QUrl url;          // OpenUrl: a document, folder or web address
  QString program;   // StartProgram
  QStringList arguments;
};
// "open" (or no verb): a web address or other URL opens in its handler, an executable
// file (or a bare program name found on PATH) starts with the parameters split as a
// command line would split them, any other existing file or folder opens in its
// handler. "explore": the folder, or the folder holding the file. "print": `lp` with
// the file. Anything else, or a file that does not exist: None.
TShellPlan PlanShellExecute(const TShellRequest& request);

}  // namespace ovaro

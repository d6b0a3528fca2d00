#pragma once
// The one seam through which the program talks to the person in front of it.
//
// Every message box, question and dialog goes through UiServices. The desktop
// implementation shows real Qt dialogs; a web session installs the silent one (its
// messages become page alerts elsewhere); tests install the scripted one, which records
// each call and answers from a script.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;

namespace ovaro {

enum class TMsgIcon : uint8_t { None, Information, Warning, Error, Question };

// Buttons of a message box, combinable as flags; an answer is one of them.
enum TMsgButton : int {
  mbNone = 0,
  mbOk = 0x0001,
  mbCancel = 0x0002,
  mbYes = 0x0004,
  mbNo = 0x0008,
  mbAbort = 0x0010,
  mbRetry = 0x0020,
  mbIgnore = 0x0040,
};

struct TMessageRequest {
  QString text;
  QString title;
  TMsgIcon icon = TMsgIcon::None;
  int buttons = mbOk;
};

// A request for a colour: the dialog opens on initial.
struct TColorRequest {
  QColor initial;
  QString title;
};

// A file dialog. The filter is stored as pairs "Name|*.a;*.b|Name2|*.c"; filterIndex is
// 1-based in and out. fileName is preselected (a bare name or a path) and holds the chosen
// full path on acceptance. defaultExt (without the dot) is what the dialog appends to a
// typed name that has none.
struct TFileDialogRequest {
  bool save = false;
  QString title;
  QString filter;
  int filterIndex = 1;
  QString initialDir;
  QString fileName;
  QString defaultExt;
};

// Asks the system to perform verb ("open", "print", "explore", or empty for open) on file,
// with parameters for a program; showCommand is the stored window-show value.
struct TShellRequest {
  QString verb;
  QString file;
  QString parameters;
  int showCommand = 1;
};

// A printer choice. In: title, page range limits, the current settings. Out: the printer
// chosen (by name), or an output file for printing to PDF, copies, range and orientation.
struct TPrintRequest {
  QString title;
  QString printerName;
  QString outputFileName;  // not empty: print to this PDF file instead of a printer
  int copies = 1;
  int minPage = 1;
  int maxPage = 1;
  int fromPage = 0;  // 0: all pages
  int toPage = 0;
  bool landscape = false;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // Shows a modal message box and returns the button pressed (a TMsgButton).
  virtual int MessageBox(const TMessageRequest& request) = 0;
  // Lets the person pick a colour, starting from *inOut. True with the colour in *inOut
  // when one was chosen; false, with *inOut untouched, when the choice was cancelled or
  // no dialog can be shown (the default, so implementations without dialogs need not
  // care).
  virtual bool SelectColor(QColor* inOut, const QString& title);
  // Asks for a user name and password (a database login). *user holds the name to
  // offer; on acceptance both are filled and true comes back. Nothing is shown by
  // default, which refuses the login.
  virtual bool Login(QString* user, QString* password, const QString& title);
  // A file open or save dialog; true with request->fileName set when accepted. Default:
  // cancelled.
  virtual bool FileDialog(TFileDialogRequest* request);
  // A font dialog starting from *inOut; true with the font in *inOut when accepted.
  // Default: cancelled.
  virtual bool SelectFont(QFont* inOut, const QString& title);
  // Hands a document, URL, folder or program to the system; true when it was started.
  // Default: nothing is started.
  virtual bool ShellExecute(const TShellRequest& request);
  // The print dialog (print = true) or the printer set-up dialog; true with the choice in
  // *request when accepted. Default: cancelled.
  virtual bool PrintDialog(TPrintRequest* request, bool print);
  // Runs one of the program's own modal dialogs (a QDialog, passed as a QObject so this
  // layer needs no widgets) and returns its result: kDialogAccepted or kDialogRejected.
  // The dialog is fully built and keeps whatever the person chose. Default: rejected
  // without being shown.
  virtual int ExecDialog(QObject* dialog);
};

inline constexpr int kDialogRejected = 0;
inline constexpr int kDialogAccepted = 1;

// The implementation boxes go through: the calling thread's own when one is set, else
// the process-wide one. Until one is installed a silent one answers.
UiServices& Ui();
// Installs the process-wide implementation and returns the previous one (so tests can
// restore it).
std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services);
// Gives the calling thread an implementation of its own (not owned; nullptr goes back
// to the process-wide one). A web session's thread answers its boxes itself, so a
// server started inside the designer never reaches the designer's dialogs.
void SetThreadUiServices(UiServices* services);

// Convenience wrappers.
bool SelectColor(QColor* inOut, const QString& title);
int ShowMessage(const QString& text, const QString& title, TMsgIcon icon, int buttons = mbOk);

// Shows nothing; answers the first of Ok, Yes, Cancel that the box offers.
class SilentUiServices : public UiServices {
 public:
  int MessageBox(const TMessageRequest& request) override;
  bool SelectColor(QColor* inOut, const QString& title) override;
};

// Records every request and answers from a queue of scripted answers (else as the
// silent implementation does). Safe to call from any thread.
class ScriptedUiServices : public UiServices {
 public:
  ScriptedUiServices() = default;
  // Loads answers from a script file: one answer a line ("ok", "cancel", "yes", "no",
  // "abort", "retry", "ignore" for message boxes; "color #RRGGBB" or "color cancel" for
  // colour dialogs; "file <path>" or "file cancel" for file dialogs; "font <the text of
  // QFont::toString()>" or "font cancel" for font dialogs; "print <pdf path>" or "print
  // cancel" for print and printer set-up dialogs; each kind of dialog keeps a queue of
  // its own); blank lines and lines starting with '#' are skipped. Each request is
  // appended to logPath (when not empty) as one line: icon<TAB>title<TAB>text<TAB>
  // buttons<TAB>answer for a box, color<TAB>title<TAB>#initial<TAB>0<TAB>#answer or
  // cancel for a colour dialog, file<TAB>title<TAB>initial path<TAB>0 open or 1 save
  // <TAB>path or cancel, font<TAB>title<TAB>initial font<TAB>0<TAB>font or cancel,
  // print<TAB>title<TAB>printer<TAB>1 print or 0 set-up<TAB>pdf path or cancel, and
  // shell<TAB>verb<TAB>file<TAB>show command<TAB>parameters; tabs and newlines in texts
  // are written as \t and \n. Own dialogs (ExecDialog) answer from "dialog ok" or "dialog
  // cancel" lines, accepting the dialog as it was built, and are logged as
  // dialog<TAB>title<TAB>object name<TAB>0<TAB>ok or cancel.
  bool LoadScript(const QString& scriptPath, const QString& logPath);

  int MessageBox(const TMessageRequest& request) override;
  // Answers with the next queued colour; an invalid one, or none left, cancels.
  bool SelectColor(QColor* inOut, const QString& title) override;

  void QueueAnswer(int button);
  void QueueColor(const QColor& color);  // an invalid QColor scripts a cancel
  std::vector<TMessageRequest> Requests() const;
  std::vector<TColorRequest> ColorRequests() const;
  void Clear();

  // Logins answer from their own queue (refused when it runs dry). A request records the
  // title and the user name offered; the password is never recorded nor logged.
  struct TLoginAnswer {
    bool accept = false;
    QString user;
    QString password;
  };
  struct TLoginRequest {
    QString title;
    QString offeredUser;
  };
  bool Login(QString* user, QString* password, const QString& title) override;
  void QueueLogin(const TLoginAnswer& answer);
  std::vector<TLoginRequest> LoginRequests() const;

  // File dialogs answer with the next queued path (the request's defaultExt appended
  // to one without an extension); an empty optional, or none left, cancels.
  bool FileDialog(TFileDialogRequest* request) override;
  void QueueFile(std::optional<QString> path);
  std::vector<TFileDialogRequest> FileRequests() const;
  // Font dialogs: the next queued font, else cancelled. A request records the start.
  struct TFontRequest {
    QFont initial;
    QString title;
  };
  bool SelectFont(QFont* inOut, const QString& title) override;
  void QueueFont(std::optional<QFont> font);
  std::vector<TFontRequest> FontRequests() const;
  // Print and set-up dialogs: accepted with the next queued PDF path as outputFileName,
  // else cancelled. A request records what came in and whether it was the print dialog.
  struct TPrintDialogCall {
    TPrintRequest request;
    bool print = true;
  };
  bool PrintDialog(TPrintRequest* request, bool print) override;
  void QueuePrint(std::optional<QString> pdfPath);
  std::vector<TPrintDialogCall> PrintRequests() const;
  // Shell requests are recorded and logged and start nothing; the answer is true.
  bool ShellExecute(const TShellRequest& request) override;
  std::vector<TShellRequest> ShellRequests() const;
  // Own dialogs: the next queued handler gets the open dialog (a test may fill it in, or
  // press its buttons) and returns the result; with none left the dialog is rejected.
  // A request records the dialog's window title and object name.
  using TDialogHandler = std::function<int(QObject* dialog)>;
  int ExecDialog(QObject* dialog) override;
  void QueueDialog(TDialogHandler handler);
  void QueueDialogResult(int result);
  struct TDialogCall {
    QString title;
    QString objectName;
  };
  std::vector<TDialogCall> DialogRequests() const;

  static QString IconName(TMsgIcon icon);
  static int ButtonFromName(const QString& name);  // mbNone when unknown
  static QString ButtonName(int button);

 private:
  mutable std::mutex mutex_;
  std::vector<TMessageRequest> requests_;
  std::vector<int> answers_;
  size_t nextAnswer_ = 0;
  std::vector<TLoginRequest> loginRequests_;
  std::vector<TLoginAnswer> loginAnswers_;
  size_t nextLogin_ = 0;
  std::vector<TColorRequest> colorRequests_;
  std::vector<QColor> colors_;
  size_t nextColor_ = 0;
  std::vector<TFileDialogRequest> fileRequests_;
  std::vector<std::optional<QString>> files_;
  size_t nextFile_ = 0;
  std::vector<TFontRequest> fontRequests_;
  std::vector<std::optional<QFont>> fonts_;
  size_t nextFont_ = 0;
  std::vector<TPrintDialogCall> printRequests_;
  std::vector<std::optional<QString>> prints_;
  size_t nextPrint_ = 0;
  std::vector<TShellRequest> shellRequests_;
  std::vector<TDialogHandler> dialogs_;
  size_t nextDialog_ = 0;
  std::vector<TDialogCall> dialogRequests_;
  QString logPath_;
};

// Installs a ScriptedUiServices when OVARO_UI_SCRIPT names a script of answers
// (OVARO_UI_LOG names the log); returns true when it did.
bool InstallScriptedUiFromEnvironment();

}  // namespace ovaro

/*
 * Routes every message box and dialog to one replaceable UiServices: Ui() returns the calling
 * thread's own implementation when SetThreadUiServices gave one, else the process-wide one, which
 * SetUiServices swaps under g_uiMutex and which starts as a SilentUiServices. ScriptedUiServices
 * keeps, for each kind of dialog, a queue of answers with a read index, filled by LoadScript or
 * the Queue methods. Each call records its request, takes the next answer (or a cancel or default
 * once the queue is used up) and appends one tab-separated line to the log. Its members hold
 * mutex_ throughout, except that ExecDialog drops it while a handler runs.
 */
#include "ui_services.h"

#include <QFile>
#include <QObject>
#include <QTextStream>
#include <QVariant>

namespace ovaro {

namespace {

// Guards only the process-wide pointer; a thread-local implementation is read without it.
std::mutex g_uiMutex;
// A function-local static built on first use, so Ui() called before any SetUiServices gets a
// silent implementation rather than a null pointer.
std::unique_ptr<UiServices>& CurrentUi() {
  static std::unique_ptr<UiServices> ui = std::make_unique<SilentUiServices>();
  return ui;
}

// Scans in the order Ok, Yes, Cancel, No, Abort, Retry, Ignore and returns the first flag the box
// offers: mbYes | mbNo (0x0C) gives mbYes, mbCancel | mbRetry gives mbCancel, and 0 falls through
// to mbOk.
int DefaultAnswer(int buttons) {
  for (int b : {mbOk, mbYes, mbCancel, mbNo, mbAbort, mbRetry, mbIgnore})
    if (buttons & b) return b;
  return mbOk;
}

// Backslashes are doubled first, so the backslashes added by the later replacements are not
// doubled again; a literal backslash followed by t and a real tab therefore stay distinct in the
// log.
QString Escape(QString s) {
  s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  return s;
}

// The next scripted answer of a queue, or otherwise when the script has run dry.
template <class T>
T NextScripted(const std::vector<T>& queue, size_t& next, T otherwise) {
  // Reads without removing: the queue keeps every answer and only `next` advances, so Clear is
  // what rewinds a script.
  return next < queue.size() ? queue[next++] : otherwise;
}

// An invalid colour, the queued form of a cancel, is logged as cancel; any other colour is logged
// as its #rrggbb name.
QString ColorText(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("cancel"); }

// Opens and closes the file for every line in append mode, so lines from earlier runs stay. An
// empty path, or a file that cannot be opened, drops the line without any error.
void AppendLog(const QString& path, const QString& line) {
  if (path.isEmpty()) return;
  QFile f(path);
  if (f.open(QIODevice::Append | QIODevice::Text)) QTextStream(&f) << line << '\n';
}

// "color #RRGGBB" (any colour name Qt reads) or "color cancel"; false for other lines.
bool ParseColorLine(const QString& line, QColor* out) {
  static const QLatin1String kPrefix("color ");
  if (!line.startsWith(kPrefix, Qt::CaseInsensitive)) return false;
  const QString value = line.mid(kPrefix.size()).trimmed();
  // cancel is tested before fromString, so it is stored as an invalid colour, which is how a
  // cancel is queued.
  if (value.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0) {
    *out = QColor();
    return true;
  }
  *out = QColor::fromString(value);
  // A value Qt cannot read returns false, so the line falls through to the other parsers and,
  // matching none of them nor a button name, is dropped.
  return out->isValid();
}

// "<word> <value>" or "<word> cancel" for the dialogs answered by a text: true with
// *out set (nullopt for cancel) when line starts with word.
bool ParseAnswerLine(const QString& line, const char* word, std::optional<QString>* out) {
  // The word must be followed by a space, so "files x" does not match "file". A value of cancel,
  // in any case, always means a cancel and cannot be scripted as a path.
  const QString prefix = QLatin1String(word) + QLatin1Char(' ');
  if (!line.startsWith(prefix, Qt::CaseInsensitive)) return false;
  const QString value = line.mid(prefix.size()).trimmed();
  if (value.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0) *out = std::nullopt;
  else *out = value;
  return true;
}

QString AnswerText(const std::optional<QString>& answer) {
  return answer ? Escape(*answer) : QStringLiteral("cancel");
}

// The file name part of path has an extension (a leading dot alone is a hidden file).
bool HasExtension(const QString& path) {
  // Takes the part after the last slash, or the whole path when there is none (lastIndexOf gives
  // -1): "/a.d/report" has no extension, "x.txt" has one, and ".profile" has none because its dot
  // is at index 0.
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.lastIndexOf(QLatin1Char('.')) > 0;
}

// A thread's own implementation (web sessions), not owned.
thread_local UiServices* t_threadUi = nullptr;

}  // namespace

UiServices& Ui() {
  // The thread's own implementation wins and is read without the lock, because only its own thread
  // sets it.
  if (t_threadUi) return *t_threadUi;
  std::lock_guard lock(g_uiMutex);
  return *CurrentUi();
}

std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services) {
  std::lock_guard lock(g_uiMutex);
  // A null argument is replaced by a silent implementation, so the process-wide pointer is never
  // null. The old implementation goes back to the caller, who then owns it.
  if (!services) services = std::make_unique<SilentUiServices>();
  std::swap(CurrentUi(), services);
  return services;
}

// Only stores the pointer. The caller keeps ownership and has to reset it with nullptr before the
// object is destroyed.
void SetThreadUiServices(UiServices* services) { t_threadUi = services; }

// Base defaults: every optional dialog reports a cancel or a refusal without showing anything.
bool UiServices::SelectColor(QColor*, const QString&) { return false; }

bool SelectColor(QColor* inOut, const QString& title) { return Ui().SelectColor(inOut, title); }

int ShowMessage(const QString& text, const QString& title, TMsgIcon icon, int buttons) {
  return Ui().MessageBox(TMessageRequest{text, title, icon, buttons});
}

bool UiServices::Login(QString* /*user*/, QString* /*password*/, const QString& /*title*/) { return false; }
bool UiServices::FileDialog(TFileDialogRequest* /*request*/) { return false; }
bool UiServices::SelectFont(QFont* /*inOut*/, const QString& /*title*/) { return false; }
bool UiServices::ShellExecute(const TShellRequest& /*request*/) { return false; }
bool UiServices::PrintDialog(TPrintRequest* /*request*/, bool /*print*/) { return false; }
int UiServices::ExecDialog(QObject* /*dialog*/) { return kDialogRejected; }

// Silent boxes answer the default button; SelectColor is overridden with the same false as the
// base.
int SilentUiServices::MessageBox(const TMessageRequest& request) { return DefaultAnswer(request.buttons); }

bool SilentUiServices::SelectColor(QColor*, const QString&) { return false; }

// logPath_ is set before the script is opened. An empty script path (log-only mode) therefore
// returns true, and a script that cannot be opened returns false with the log still active. Parsed
// answers are appended after anything already queued.
bool ScriptedUiServices::LoadScript(const QString& scriptPath, const QString& logPath) {
  std::lock_guard lock(mutex_);
  logPath_ = logPath;
  if (scriptPath.isEmpty()) return true;
  QFile f(scriptPath);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    // Lines are trimmed first, so an indented # also marks a comment.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    QColor color;
    // Order matters: colour, file, dialog, print and font prefixes are tried before button names,
    // and a line matching none of them is ignored.
    if (ParseColorLine(line, &color)) {
      colors_.push_back(color);
      continue;
    }
    std::optional<QString> answer;
    if (ParseAnswerLine(line, "file", &answer)) {
      files_.push_back(answer);
      continue;
    }
    if (ParseAnswerLine(line, "dialog", &answer)) {
      // Only ok accepts; cancel or any other word scripts a rejection.
      const bool accept = answer && answer->compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0;
      const int result = accept ? kDialogAccepted : kDialogRejected;
      dialogs_.push_back([result](QObject*) { return result; });
      continue;
    }
    if (ParseAnswerLine(line, "print", &answer)) {
      prints_.push_back(answer);
      continue;
    }
    if (ParseAnswerLine(line, "font", &answer)) {
      std::optional<QFont> font;
      if (answer) {
        QFont f;
        if (!f.fromString(*answer)) continue;  // a line Qt cannot read is skipped
        font = f;
      }
      fonts_.push_back(font);
      continue;
    }
    // Bare button names are matched whole and case-insensitively, so "yes please" is dropped.
    const int b = ButtonFromName(line);
    if (b != mbNone) answers_.push_back(b);
  }
  return true;
}

int ScriptedUiServices::MessageBox(const TMessageRequest& request) {
  std::lock_guard lock(mutex_);
  // Recorded before the answer is chosen, so Requests() also holds boxes that were answered by
  // default.
  requests_.push_back(request);
  // A scripted button is returned as it stands, whether or not the box offers it; once the queue
  // is used up, the silent default applies.
  const int answer = NextScripted(answers_, nextAnswer_, DefaultAnswer(request.buttons));
  AppendLog(logPath_, IconName(request.icon) + '\t' + Escape(request.title) + '\t' + Escape(request.text) + '\t' +
                         QString::number(request.buttons) + '\t' + ButtonName(answer));
  return answer;
}

bool ScriptedUiServices::SelectColor(QColor* inOut, const QString& title) {
  std::lock_guard lock(mutex_);
  // A null inOut is allowed. The request is recorded with an invalid initial colour, an answer is
  // still consumed and logged, and false comes back.
  const QColor initial = inOut ? *inOut : QColor();
  colorRequests_.push_back(TColorRequest{initial, title});
  const QColor answer = NextScripted(colors_, nextColor_, QColor());
  AppendLog(logPath_, QStringLiteral("color\t") + Escape(title) + '\t' + ColorText(initial) + QStringLiteral("\t0\t") +
                          ColorText(answer));
  if (!answer.isValid() || !inOut) return false;
  *inOut = answer;
  return true;
}

void ScriptedUiServices::QueueAnswer(int button) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button);
}

void ScriptedUiServices::QueueColor(const QColor& color) {
  std::lock_guard lock(mutex_);
  colors_.push_back(color);
}

std::vector<TColorRequest> ScriptedUiServices::ColorRequests() const {
  std::lock_guard lock(mutex_);
  return colorRequests_;
}

std::vector<TMessageRequest> ScriptedUiServices::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Rewinds every queue and forgets every record but keeps logPath_, so logging continues after a
// reset.
void ScriptedUiServices::Clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  answers_.clear();
  nextAnswer_ = 0;
  colorRequests_.clear();
  colors_.clear();
  nextColor_ = 0;
  loginRequests_.clear();
  loginAnswers_.clear();
  nextLogin_ = 0;
  fileRequests_.clear();
  files_.clear();
  nextFile_ = 0;
  fontRequests_.clear();
  fonts_.clear();
  nextFont_ = 0;
  printRequests_.clear();
  prints_.clear();
  nextPrint_ = 0;
  shellRequests_.clear();
  dialogs_.clear();
  nextDialog_ = 0;
  dialogRequests_.clear();
}

bool ScriptedUiServices::FileDialog(TFileDialogRequest* request) {
  // A null request returns before locking, so nothing is recorded and no answer is consumed.
  if (!request) return false;
  std::lock_guard lock(mutex_);
  // The request is copied before defaultExt is applied or fileName replaced, so FileRequests()
  // shows what the caller passed in.
  fileRequests_.push_back(*request);
  std::optional<QString> answer = NextScripted(files_, nextFile_, std::optional<QString>());
  // With defaultExt "csv", a scripted "out" becomes "out.csv" while "out.tar.gz" stays as it is; a
  // cancel is never extended.
  if (answer && !request->defaultExt.isEmpty() && !HasExtension(*answer))
    *answer += QLatin1Char('.') + request->defaultExt;
  QString initial = request->fileName;
  // Only the log uses this joined path: initialDir "/tmp" and fileName "a.txt" are logged as
  // "/tmp/a.txt", while an absolute fileName is logged unchanged.
  if (!request->initialDir.isEmpty() && !initial.startsWith(QLatin1Char('/')))
    initial = request->initialDir + QLatin1Char('/') + initial;
  AppendLog(logPath_, QStringLiteral("file\t") + Escape(request->title) + '\t' + Escape(initial) + '\t' +
                          (request->save ? QStringLiteral("1") : QStringLiteral("0")) + '\t' + AnswerText(answer));
  // On a cancel, request->fileName keeps its preselected value; filterIndex is never changed.
  if (!answer) return false;
  request->fileName = *answer;
  return true;
}

void ScriptedUiServices::QueueFile(std::optional<QString> path) {
  std::lock_guard lock(mutex_);
  files_.push_back(std::move(path));
}

std::vector<TFileDialogRequest> ScriptedUiServices::FileRequests() const {
  std::lock_guard lock(mutex_);
  return fileRequests_;
}

bool ScriptedUiServices::SelectFont(QFont* inOut, const QString& title) {
  std::lock_guard lock(mutex_);
  // As in SelectColor, a null inOut still records a default QFont, consumes an answer and returns
  // false.
  const QFont initial = inOut ? *inOut : QFont();
  fontRequests_.push_back(TFontRequest{initial, title});
  const std::optional<QFont> answer = NextScripted(fonts_, nextFont_, std::optional<QFont>());
  AppendLog(logPath_, QStringLiteral("font\t") + Escape(title) + '\t' + Escape(initial.toString()) +
                          QStringLiteral("\t0\t") + (answer ? Escape(answer->toString()) : QStringLiteral("cancel")));
  if (!answer || !inOut) return false;
  *inOut = *answer;
  return true;
}

void ScriptedUiServices::QueueFont(std::optional<QFont> font) {
  std::lock_guard lock(mutex_);
  fonts_.push_back(std::move(font));
}

std::vector<ScriptedUiServices::TFontRequest> ScriptedUiServices::FontRequests() const {
  std::lock_guard lock(mutex_);
  return fontRequests_;
}

bool ScriptedUiServices::PrintDialog(TPrintRequest* request, bool print) {
  if (!request) return false;
  std::lock_guard lock(mutex_);
  // The copy is taken before any change. On acceptance only outputFileName is set; printer,
  // copies, pages and orientation come back exactly as they were passed.
  printRequests_.push_back(TPrintDialogCall{*request, print});
  const std::optional<QString> answer = NextScripted(prints_, nextPrint_, std::optional<QString>());
  AppendLog(logPath_, QStringLiteral("print\t") + Escape(request->title) + '\t' + Escape(request->printerName) + '\t' +
                          (print ? QStringLiteral("1") : QStringLiteral("0")) + '\t' + AnswerText(answer));
  if (!answer) return false;
  request->outputFileName = *answer;
  return true;
}

void ScriptedUiServices::QueuePrint(std::optional<QString> pdfPath) {
  std::lock_guard lock(mutex_);
  prints_.push_back(std::move(pdfPath));
}

std::vector<ScriptedUiServices::TPrintDialogCall> ScriptedUiServices::PrintRequests() const {
  std::lock_guard lock(mutex_);
  return printRequests_;
}

// Nothing is started, yet true comes back, so callers take their success path.
bool ScriptedUiServices::ShellExecute(const TShellRequest& request) {
  std::lock_guard lock(mutex_);
  shellRequests_.push_back(request);
  AppendLog(logPath_, QStringLiteral("shell\t") + Escape(request.verb) + '\t' + Escape(request.file) + '\t' +
                          QString::number(request.showCommand) + '\t' + Escape(request.parameters));
  return true;
}

std::vector<TShellRequest> ScriptedUiServices::ShellRequests() const {
  std::lock_guard lock(mutex_);
  return shellRequests_;
}

int ScriptedUiServices::ExecDialog(QObject* dialog) {
  // Title and object name are read before locking; a null dialog leaves both empty.
  TDialogCall call;
  if (dialog) {
    call.title = dialog->property("windowTitle").toString();
    call.objectName = dialog->objectName();
  }
  TDialogHandler handler;
  {
    std::lock_guard lock(mutex_);
    dialogRequests_.push_back(call);
    // The handler is taken from the queue under the lock, so two threads never receive the same
    // one.
    handler = NextScripted(dialogs_, nextDialog_, TDialogHandler());
  }
  // The handler may show boxes of its own: it runs without the lock.
  const int result = handler && dialog ? handler(dialog) : kDialogRejected;
  // The lock is taken again only for logging. Any result other than kDialogAccepted is logged as
  // cancel but returned as the handler gave it. A null dialog consumes a handler without running
  // it.
  std::lock_guard lock(mutex_);
  AppendLog(logPath_, QStringLiteral("dialog\t") + Escape(call.title) + '\t' + Escape(call.objectName) +
                          QStringLiteral("\t0\t") +
                          (result == kDialogAccepted ? QStringLiteral("ok") : QStringLiteral("cancel")));
  return result;
}

void ScriptedUiServices::QueueDialog(TDialogHandler handler) {
  std::lock_guard lock(mutex_);
  dialogs_.push_back(std::move(handler));
}

void ScriptedUiServices::QueueDialogResult(int result) {
  // Wraps a fixed result in a handler that ignores the dialog, the same form a "dialog" script
  // line produces.
  QueueDialog([result](QObject*) { return result; });
}

std::vector<ScriptedUiServices::TDialogCall> ScriptedUiServices::DialogRequests() const {
  std::lock_guard lock(mutex_);
  return dialogRequests_;
}

bool ScriptedUiServices::Login(QString* user, QString* password, const QString& title) {
  std::lock_guard lock(mutex_);
  // Only the offered user name is recorded and logged.
  const QString offered = user ? *user : QString();
  loginRequests_.push_back(TLoginRequest{title, offered});
  // A default-constructed answer has accept false, so a used-up queue refuses the login.
  const TLoginAnswer answer = NextScripted(loginAnswers_, nextLogin_, TLoginAnswer());
  AppendLog(logPath_, QStringLiteral("login\t") + Escape(title) + '\t' + Escape(offered) + QStringLiteral("\t0\t") +
                          (answer.accept ? QStringLiteral("accepted") : QStringLiteral("refused")));
  if (!answer.accept) return false;
  // user and password may each be null; the accepted values are written only where a pointer was
  // given.
  if (user) *user = answer.user;
  if (password) *password = answer.password;
  return true;
}

void ScriptedUiServices::QueueLogin(const TLoginAnswer& answer) {
  std::lock_guard lock(mutex_);
  loginAnswers_.push_back(answer);
}

std::vector<ScriptedUiServices::TLoginRequest> ScriptedUiServices::LoginRequests() const {
  std::lock_guard lock(mutex_);
  return loginRequests_;
}

QString ScriptedUiServices::IconName(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information: return QStringLiteral("information");
    case TMsgIcon::Warning: return QStringLiteral("warning");
    case TMsgIcon::Error: return QStringLiteral("error");
    case TMsgIcon::Question: return QStringLiteral("question");
    // None breaks out to the shared return below, which also answers any value outside the enum.
    case TMsgIcon::None: break;
  }
  return QStringLiteral("none");
}

namespace {
struct ButtonName {
  int button;
  const char* name;
};
// One table serves both lookups, so every button name written to the log reads back as the same
// button in a script.
constexpr ButtonName kButtonNames[] = {{mbOk, "ok"},         {mbCancel, "cancel"}, {mbYes, "yes"},
                                       {mbNo, "no"},         {mbAbort, "abort"},   {mbRetry, "retry"},
                                       {mbIgnore, "ignore"}};
}  // namespace

int ScriptedUiServices::ButtonFromName(const QString& name) {
  for (const auto& b : kButtonNames)
    if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return b.button;
  return mbNone;
}

// Matches a single flag exactly: a combination such as mbOk | mbCancel (3), or mbNone, is named
// none.
QString ScriptedUiServices::ButtonName(int button) {
  for (const auto& b : kButtonNames)
    if (b.button == button) return QString::fromLatin1(b.name);
  return QStringLiteral("none");
}

bool InstallScriptedUiFromEnvironment() {
  const QString script = qEnvironmentVariable("OVARO_UI_SCRIPT");
  const QString log = qEnvironmentVariable("OVARO_UI_LOG");
  // Either variable alone installs the scripted implementation; a log with no script records every
  // call and answers with defaults.
  if (script.isEmpty() && log.isEmpty()) return false;
  auto ui = std::make_unique<ScriptedUiServices>();
  // The LoadScript result is ignored: an unreadable script still installs the implementation with
  // empty queues, and true is returned. The replaced implementation that SetUiServices returns is
  // destroyed here.
  ui->LoadScript(script, log);
  SetUiServices(std::move(ui));
  return true;
}

}  // namespace ovaro

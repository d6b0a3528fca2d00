#include "ui_services.h"

#include <QFile>
#include <QTextStream>

namespace ovaro {

namespace {

std::mutex g_uiMutex;
std::unique_ptr<UiServices>& CurrentUi() {
  static std::unique_ptr<UiServices> ui = std::make_unique<SilentUiServices>();
  return ui;
}

int DefaultAnswer(int buttons) {
  for (int b : {mbOk, mbYes, mbCancel, mbNo, mbAbort, mbRetry, mbIgnore})
    if (buttons & b) return b;
  return mbOk;
}

QString Escape(QString s) {
  s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  return s;
}

}  // namespace

UiServices& Ui() {
  std::lock_guard lock(g_uiMutex);
  return *CurrentUi();
}

std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services) {
  std::lock_guard lock(g_uiMutex);
  if (!services) services = std::make_unique<SilentUiServices>();
  std::swap(CurrentUi(), services);
  return services;
}

int ShowMessage(const QString& text, const QString& title, TMsgIcon icon, int buttons) {
  return Ui().MessageBox(TMessageRequest{text, title, icon, buttons});
}

bool UiServices::Login(QString* /*user*/, QString* /*password*/, const QString& /*title*/) { return false; }

int SilentUiServices::MessageBox(const TMessageRequest& request) { return DefaultAnswer(request.buttons); }

bool ScriptedUiServices::LoadScript(const QString& scriptPath, const QString& logPath) {
  std::lock_guard lock(mutex_);
  logPath_ = logPath;
  if (scriptPath.isEmpty()) return true;
  QFile f(scriptPath);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const int b = ButtonFromName(line);
    if (b != mbNone) answers_.push_back(b);
  }
  return true;
}

int ScriptedUiServices::MessageBox(const TMessageRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  int answer = DefaultAnswer(request.buttons);
  if (nextAnswer_ < answers_.size()) answer = answers_[nextAnswer_++];
  if (!logPath_.isEmpty()) {
    QFile f(logPath_);
    if (f.open(QIODevice::Append | QIODevice::Text)) {
      QTextStream out(&f);
      out << IconName(request.icon) << '\t' << Escape(request.title) << '\t' << Escape(request.text) << '\t'
          << request.buttons << '\t' << ButtonName(answer) << '\n';
    }
  }
  return answer;
}

void ScriptedUiServices::QueueAnswer(int button) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button);
}

std::vector<TMessageRequest> ScriptedUiServices::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedUiServices::Clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  answers_.clear();
  nextAnswer_ = 0;
  loginRequests_.clear();
  loginAnswers_.clear();
  nextLogin_ = 0;
}

bool ScriptedUiServices::Login(QString* user, QString* password, const QString& title) {
  std::lock_guard lock(mutex_);
  const QString offered = user ? *user : QString();
  loginRequests_.push_back(TLoginRequest{title, offered});
  TLoginAnswer answer;
  if (nextLogin_ < loginAnswers_.size()) answer = loginAnswers_[nextLogin_++];
  if (!logPath_.isEmpty()) {
    QFile f(logPath_);
    if (f.open(QIODevice::Append | QIODevice::Text))
      QTextStream(&f) << "login\t" << Escape(title) << '\t' << Escape(offered) << "\t0\t"
                      << (answer.accept ? "accepted" : "refused") << '\n';
  }
  if (!answer.accept) return false;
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
    case TMsgIcon::None: break;
  }
  return QStringLiteral("none");
}

namespace {
struct ButtonName {
  int button;
  const char* name;
};
constexpr ButtonName kButtonNames[] = {{mbOk, "ok"},         {mbCancel, "cancel"}, {mbYes, "yes"},
                                       {mbNo, "no"},         {mbAbort, "abort"},   {mbRetry, "retry"},
                                       {mbIgnore, "ignore"}};
}  // namespace

int ScriptedUiServices::ButtonFromName(const QString& name) {
  for (const auto& b : kButtonNames)
    if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return b.button;
  return mbNone;
}

QString ScriptedUiServices::ButtonName(int button) {
  for (const auto& b : kButtonNames)
    if (b.button == button) return QString::fromLatin1(b.name);
  return QStringLiteral("none");
}

bool InstallScriptedUiFromEnvironment() {
  const QString script = qEnvironmentVariable("OVARO_UI_SCRIPT");
  const QString log = qEnvironmentVariable("OVARO_UI_LOG");
  if (script.isEmpty() && log.isEmpty()) return false;
  auto ui = std::make_unique<ScriptedUiServices>();
  ui->LoadScript(script, log);
  SetUiServices(std::move(ui));
  return true;
}

}  // namespace ovaro

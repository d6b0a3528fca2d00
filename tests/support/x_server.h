#pragma once
// An X server of its own for one test (Xvfb), optionally with a real window manager
// (openbox) that reparents windows into decorated frames, and the X client tools that
// read what the window system holds.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>

namespace ovaro::test {

class TXServer {
 public:
  TXServer() = default;
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
  ~TXServer() {
    for (QProcess* p : {&wm_, &server_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(10000)) p->kill();
      p->waitForFinished(5000);
    }
  }

  // A screen of the given size; false when Xvfb is missing or did not come up.
  bool Start(int width = 1024, int height = 768) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return false;
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000)) return false;
    for (int i = 0; i < 100 && !server_.canReadLine(); ++i) server_.waitForReadyRead(100);
    display_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine()).trimmed();
    return display_.size() > 1;
  }

  // Starts openbox on the server and waits until it manages the screen; false when it is
  // missing or did not come up.
  bool StartWindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty() || display_.isEmpty()) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    wm_.setProcessEnvironment(env);
    wm_.start(openbox, {QStringLiteral("--sm-disable")});
    if (!wm_.waitForStarted(10000)) return false;
    for (int i = 0; i < 200; ++i) {
      if (Ask(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
              .contains(QStringLiteral("window id")))
        return true;
      if (wm_.state() == QProcess::NotRunning) return false;
      QThread::msleep(50);
    }
    return false;
  }

  const QString& Display() const { return display_; }

  // The output of an X client tool run against this server.
  QString Ask(const QString& tool, const QStringList& args) const {
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), QStringList{QStringLiteral("-display"), display_} + args);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
  }

  // The id of the first client window whose title matches, waiting up to timeoutMs.
  QString WaitForWindow(const QString& titlePattern, int timeoutMs = 30000) const {
    const QRegularExpression line(QStringLiteral(R"((0x[0-9a-f]+) ")") + titlePattern + QStringLiteral("\""));
    for (int waited = 0; waited <= timeoutMs; waited += 200) {
      const auto match = line.match(Ask(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}));
      if (match.hasMatch()) return match.captured(1);
      QThread::msleep(200);
    }
    return {};
  }

  // A text property of a window as xprop shows it, unquoted; nullopt when not set.
  std::optional<QString> TextProperty(const QString& windowId, const QString& name) const {
    const QString out = Ask(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, name});
    const QRegularExpression value(QRegularExpression::escape(name) + QStringLiteral(R"re(\([^)]*\) = "(.*)"\s*$)re"));
    const auto match = value.match(out);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
  }

 private:
  QProcess server_;
  QProcess wm_;
  QString display_;
};

// True when the tools these tests read the window system with are installed.
inline bool HasXTools() {
  for (const char* tool : {"Xvfb", "xprop", "xwininfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
  return true;
}

}  // namespace ovaro::test

#pragma once
// An X server of its own (Xvfb, 1024 x 768, no window manager) for one test, and the
// output of X client tools run against it.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace ovaro::test {

class TXServer {
 public:
  // False when Xvfb is missing or does not come up.
  bool Start() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) return false;
    server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(10000)) return false;
    for (int i = 0; i < 100 && !server_.canReadLine(); ++i) server_.waitForReadyRead(100);
    display_ = ":" + QString::fromLatin1(server_.readLine()).trimmed();
    return display_.size() > 1;
  }
  ~TXServer() {
    server_.terminate();
    if (!server_.waitForFinished(10000)) server_.kill();
    server_.waitForFinished(5000);
  }
  const QString& Display() const { return display_; }

  // The output of an X client tool run against this server.
  QString Ask(const QString& tool, const QStringList& args) const {
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), QStringList{"-display", display_} + args);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
  }

 private:
  QProcess server_;
  QString display_;
};

}  // namespace ovaro::test

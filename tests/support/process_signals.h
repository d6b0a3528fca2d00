#pragma once
// Waiting until a started program handles a signal, so a test that stops it with SIGTERM
// or SIGINT tests its shutdown and not how fast a loaded machine starts it.

#include <QByteArray>
#include <QFile>
#include <QThread>

namespace ovaro::test {

// True once the process catches sig (its SigCgt mask in /proc); false when it ended or
// timeoutMs passed first.
inline bool WaitForSignalHandler(qint64 pid, int sig, int timeoutMs = 60000) {
  const QString status = QStringLiteral("/proc/%1/status").arg(pid);
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    QFile f(status);
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (!line.startsWith("SigCgt:")) continue;
      bool ok = false;
      const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
      if (ok && (caught >> (sig - 1)) & 1u) return true;
    }
    QThread::msleep(50);
  }
  return false;
}

}  // namespace ovaro::test

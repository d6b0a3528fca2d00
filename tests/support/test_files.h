#pragma once
// Whole files read and written by tests that check what the program put on disk.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace ovaro::test {

// The file's bytes, or "<missing>" so a comparison shows that no file was written.
inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace ovaro::test

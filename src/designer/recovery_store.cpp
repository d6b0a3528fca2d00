/*
 * Writes this process's recovery copy of the open project and finds copies left by others. Each
 * store has an id made of the process id and a random number, which names three files in the
 * folder. These are the project copy, an INI info file with the original path, title and UTC save
 * time, and a lock file held from the first successful lock. Abandoned lists the other ids whose
 * lock is free and whose copy exists, newest first, and Discard deletes such a set.
 */
#include "recovery_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>
#include <algorithm>

#include "model/progress.h"
#include "model/project_file.h"
#include "model/records.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

constexpr const char* kCopySuffix = ".ovprj";
constexpr const char* kInfoSuffix = ".info";
constexpr const char* kLockSuffix = ".lock";

// No boxes and no progress window while it lives.
class TQuietScope {
 public:
  // Swaps in silent UI services and no progress factory, keeping the old ones; the destructor
  // restores them, also on early returns from Write.
  TQuietScope()
      : ui_(SetUiServices(std::make_unique<SilentUiServices>())), progress_(SetProgressFactory(nullptr)) {}
  ~TQuietScope() {
    SetProgressFactory(std::move(progress_));
    SetUiServices(std::move(ui_));
  }

 private:
  std::unique_ptr<UiServices> ui_;
  TProgressFactory progress_;
};

}  // namespace

QString TRecoveryStore::DefaultFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative or unset XDG_STATE_HOME falls back to ~/.local/state.
  if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/Ovaro/recovery");
}

TRecoveryStore::TRecoveryStore(QString folder) : folder_(std::move(folder)) {
  // The random part is 16 zero-padded hex digits, so two stores with the same process id still get
  // different file names.
  id_ = QStringLiteral("%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

TRecoveryStore::~TRecoveryStore() = default;

QString TRecoveryStore::PathOf(const QString& id, const char* suffix) const {
  return folder_ + QLatin1Char('/') + id + QLatin1String(suffix);
}

QString TRecoveryStore::CopyFile() const { return PathOf(id_, kCopySuffix); }

bool TRecoveryStore::Write(const QString& originalFile, const QString& sourceFile) {
  if (!QDir().mkpath(folder_)) return false;
  if (!lock_) {
    auto lock = std::make_unique<QLockFile>(PathOf(id_, kLockSuffix));
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait. On failure lock_ stays unset, so a later Write tries again.
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
  }
  {
    TQuietScope quiet;
    // A missing or empty source file passes an empty source to SaveProjectCopy.
    const QString source = !sourceFile.isEmpty() && QFileInfo(sourceFile).isFile() ? sourceFile : QString();
    if (!SaveProjectCopy(CopyFile(), source)) return false;
  }
  // The info file is written only after the copy was saved, so written_ is true only when both are
  // on disk.
  QSettings info(PathOf(id_, kInfoSuffix), QSettings::IniFormat);
  info.setValue(QStringLiteral("ORIGINAL"), originalFile);
  info.setValue(QStringLiteral("TITLE"), KivoProject().AppTitle);
  info.setValue(QStringLiteral("SAVED"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  info.sync();
  written_ = info.status() == QSettings::NoError;
  return written_;
}

// The lock file and the held lock stay, so the id remains claimed.
void TRecoveryStore::Remove() {
  QFile::remove(PathOf(id_, kInfoSuffix));
  QFile::remove(CopyFile());
  written_ = false;
}

std::vector<TRecoveryStore::TEntry> TRecoveryStore::Abandoned() const {
  std::vector<TEntry> out;
  const QDir dir(folder_);
  for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*") + QLatin1String(kInfoSuffix)}, QDir::Files)) {
    const QString id = file.completeBaseName();
    if (id == id_) continue;
    // A lock that can be taken belongs to nobody running.
    QLockFile lock(PathOf(id, kLockSuffix));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    // The lock was taken only to test it and is released at once.
    lock.unlock();
    TEntry e;
    e.Id = id;
    e.CopyFile = PathOf(id, kCopySuffix);
    if (!QFileInfo(e.CopyFile).isFile()) continue;
    const QSettings info(file.absoluteFilePath(), QSettings::IniFormat);
    e.OriginalFile = info.value(QStringLiteral("ORIGINAL")).toString();
    e.Title = info.value(QStringLiteral("TITLE")).toString();
    e.Saved = QDateTime::fromString(info.value(QStringLiteral("SAVED")).toString(), Qt::ISODateWithMs);
    out.push_back(e);
  }
  std::sort(out.begin(), out.end(), [](const TEntry& a, const TEntry& b) { return a.Saved > b.Saved; });
  return out;
}

void TRecoveryStore::Discard(const TEntry& entry) {
  // The paths are built from the copy's folder and the id, not from folder_.
  const QString base = QFileInfo(entry.CopyFile).absolutePath() + QLatin1Char('/') + entry.Id;
  QFile::remove(base + QLatin1String(kInfoSuffix));
  QFile::remove(entry.CopyFile);
  QFile::remove(base + QLatin1String(kLockSuffix));
}

// Reads each form's bytes at Position and Length into FormInfoData, skipping forms that already
// hold data. A bad offset, failed seek or short read returns false and leaves forms read earlier
// filled.
bool TRecoveryStore::KeepFormsInMemory(const QString& projectFile) {
  QFile file(projectFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const auto& form : KivoProject().Forms) {
    if (form->FormInfoData) continue;
    if (form->Position < 0 || form->Length < 0 || !file.seek(form->Position)) return false;
    const QByteArray bytes = file.read(form->Length);
    if (bytes.size() != form->Length) return false;
    form->FormInfoData = std::make_unique<TMemoryStream>(bytes);
  }
  return true;
}

}  // namespace ovaro

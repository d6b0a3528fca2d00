#pragma once
// Recovery copies of unsaved work. While a project has unsaved changes the designer
// writes it now and then, with the project file writer, into the recovery folder
// ($XDG_STATE_HOME/Ovaro/recovery, else ~/.local/state/Ovaro/recovery). A session that
// saves or closes normally removes its copy; a copy whose session ended without doing
// so (a crash, a kill) is offered on the next start.
//
// Each session holds a lock file beside its copy for as long as it runs, so a copy is
// offered only once the process that wrote it is gone. Writing never shows a box or a
// progress window: the person did not ask for it, and a failure only means there is no
// fresh copy this time.

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class QLockFile;

namespace ovaro {

class TRecoveryStore {
 public:
  explicit TRecoveryStore(QString folder = DefaultFolder());
  ~TRecoveryStore();  // lets go of the lock; the copy stays until Remove
  TRecoveryStore(const TRecoveryStore&) = delete;
  TRecoveryStore& operator=(const TRecoveryStore&) = delete;

  static QString DefaultFolder();
  const QString& Folder() const { return folder_; }

  // Writes the current project as this session's copy. Forms without a stored change
  // are copied from sourceFile; originalFile is the project's own file (empty when it
  // has never been saved) and is what a restore saves to.
  bool Write(const QString& originalFile, const QString& sourceFile);
  // Removes this session's copy (after a save, and when the designer closes normally).
  void Remove();
  bool HasCopy() const { return written_; }
  QString CopyFile() const;

  struct TEntry {
    QString Id;
    QString CopyFile;      // the project as it was written
    QString OriginalFile;  // where it belongs; empty for a never-saved project
    QString Title;
    QDateTime Saved;
  };
  // Copies of sessions that are not running any more, newest first.
  std::vector<TEntry> Abandoned() const;
  static void Discard(const TEntry& entry);
  // Reads every form's stream of the loaded project from its file into memory, so the
  // project no longer needs that file. False when the file does not hold them all.
  static bool KeepFormsInMemory(const QString& projectFile);

 private:
  QString PathOf(const QString& id, const char* suffix) const;

  QString folder_;
  QString id_;
  std::unique_ptr<QLockFile> lock_;
  bool written_ = false;
};

}  // namespace ovaro

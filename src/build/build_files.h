#pragma once
// The files one build writes, kept out of sight until every one of them is complete, so
// a failed build leaves nothing at the output path and an earlier build there untouched.
//
// Plain build: the executable is made in a temporary file beside its target; the
// picture and the desktop entry are written to temporary files beside theirs. Commit
// renames the two companions into place, then the executable (last, so a desktop entry
// never points at an executable that is not there yet). An executable that is still
// running at the target keeps running from its old file.
//
// Bundle: everything is made in a private folder beside the target folder. Commit packs
// that folder into <name>.tar.gz (through a temporary file) and then exchanges it with
// the target folder in one rename; the old folder is removed afterwards.
//
// Every path is absolute. Failures set the thread's last system error. Not thread-safe;
// one build at a time.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace ovaro {

class TSafeWriteFile;

class TBuildFiles {
 public:
  // outputPath: the executable of a plain build, the folder of a bundle (whose
  // executable carries the folder's name).
  TBuildFiles(const QString& outputPath, bool bundle);
  ~TBuildFiles();  // discards whatever was not committed
  TBuildFiles(const TBuildFiles&) = delete;
  TBuildFiles& operator=(const TBuildFiles&) = delete;

  // Creates the working executable, empty, with the mode it will keep: that of the file
  // it replaces, else 0777 less the umask. A bundle's private folder is made first.
  bool Begin();

  bool IsBundle() const { return bundle_; }
  // The working copy of the executable, to be filled, patched and appended to.
  const QString& WorkExecutable() const { return workExecutable_; }
  // The bundle's private folder; empty for a plain build.
  const QString& WorkFolder() const { return workFolder_; }
  // Where the executable ends up, and a companion (its name plus suffix) beside it.
  QString FinalExecutable() const;
  QString FinalCompanion(const QString& suffix) const;
  // The bundle's archive; empty for a plain build.
  QString FinalArchive() const;

  // Writes a companion file (the executable's name plus suffix), complete but not in
  // place yet.
  bool Stage(const QString& suffix, const QByteArray& bytes);

  // Puts everything in place. On failure *error says what failed (when it was not a
  // system call) and nothing of this build is left behind.
  bool Commit(QString* error);
  void Discard();

 private:
  bool BeginBundle();
  bool CommitPlain();
  bool CommitBundle(QString* error);

  QString output_;  // the target: executable or bundle folder
  QString name_;    // the executable's file name
  bool bundle_;
  QString workExecutable_;
  QString workFolder_;
  QString workArchive_;
  std::vector<std::unique_ptr<TSafeWriteFile>> companions_;
};

// Writes bytes to path (created with mode less the umask, or truncated), or copies the
// bytes of the file from into it. False with the last system error set.
bool WriteFileContents(const QString& path, const QByteArray& bytes, int mode);
bool CopyFileContents(const QString& from, const QString& to, int mode);

// Creates a new file or folder beside target, named ".<target name>.<tag>-<random>",
// and returns its path (empty on failure, with the last system error set). Files are
// created with mode (less the umask), folders with 0777 less the umask.
QString CreateUniqueFile(const QString& target, const QString& tag, int mode);
QString CreateUniqueFolder(const QString& target, const QString& tag);

}  // namespace ovaro

#pragma once
// What the builder's tests share: a designer stand-in behind TBuildHost, a small program
// to copy (an ELF file with the program's template version block), reading back what a
// build wrote, and a small file system of its own for failing disks.

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

#include "build/build_command.h"
#include "platform/version_block.h"

namespace ovaro::test {

// The designer's side of a build, scripted.
class TFakeDesigner : public TBuildHost {
 public:
  bool CommitPendingEdit() override {
    ++commits;
    return commitAccepted;
  }
  QString ProjectFileName() const override { return projectFile; }
  bool SaveProjectAs() override {
    ++saveAsCalls;
    return saveAs ? saveAs(*this) : false;
  }
  bool StoreOpenForm() override {
    ++stores;
    return storeSucceeds;
  }
  void ProjectRestored() override { ++restored; }

  QString projectFile;
  bool commitAccepted = true;
  bool storeSucceeds = true;
  std::function<bool(TFakeDesigner&)> saveAs;
  int commits = 0;
  int saveAsCalls = 0;
  int stores = 0;
  int restored = 0;
};

// The version block our program carries (texts of the CMake build).
TVersionBlockSettings ProgramVersionTemplate();
// A program to copy: an ELF file with that block, padded to at least minSize bytes.
QString WriteSmallProgram(const QString& path, qsizetype minSize = 0);

// The texts of the executable's version block (trailing blanks kept).
QString VersionText(const QString& executable, const char* key);
// The payload start written in the executable's last 4 bytes.
qint64 PayloadStart(const QString& executable);
// Entries of a folder, hidden ones included, sorted.
QStringList FolderEntries(const QString& folder);

// A tmpfs mounted on a new folder for the life of the object; unusable (Mounted() is
// false) where the process may not mount.
class TSmallDisk {
 public:
  TSmallDisk(const QString& folder, qint64 bytes);
  ~TSmallDisk();
  bool Mounted() const { return mounted_; }
  bool MakeReadOnly();
  const QString& Folder() const { return folder_; }

 private:
  QString folder_;
  bool mounted_ = false;
};

// desktop-file-validate's complaints about the file (empty when it accepts it).
QString DesktopFileComplaints(const QString& path);

}  // namespace ovaro::test

/*
 * Keeps the ten recent-project slots and builds the dialog entries. Load and Save mirror the slots
 * in the NAME and FILENAME keys of an INI file's [RECENT] group. Add moves a file to slot 0 and
 * shifts the others down. RecentDialogEntries merges the recent files that exist with the demo
 * project files, then reads each file's icon flag.
 */
#include "recent_projects.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "model/project_file.h"

namespace ovaro {

namespace {

// canonicalFilePath resolves links but is empty for a missing file, which then falls back to the
// cleaned absolute path.
QString CanonicalPath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// E.g. Key("NAME", 3) gives "NAME3".
QString Key(const char* name, int index) { return QLatin1String(name) + QString::number(index); }

}  // namespace

bool SameProjectFile(const QString& a, const QString& b) {
  // Empty paths never match, so empty slots are never taken for the file being added.
  if (a.isEmpty() || b.isEmpty()) return false;
  return CanonicalPath(a) == CanonicalPath(b);
}

void TRecentProjects::Load(const QString& settingsPath) {
  // Slots are reset first, so with an empty path or missing keys the slots stay empty.
  for (auto& slot : Slots) slot = TRecentProject{};
  if (settingsPath.isEmpty()) return;
  QSettings ini(settingsPath, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("RECENT"));
  for (int i = 0; i < kRecentProjectCount; ++i) {
    Slots[i].ProjectName = ini.value(Key("NAME", i)).toString();
    Slots[i].ProjectFileName = ini.value(Key("FILENAME", i)).toString();
  }
}

void TRecentProjects::Save(const QString& settingsPath) const {
  if (settingsPath.isEmpty()) return;
  QSettings ini(settingsPath, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("RECENT"));
  for (int i = 0; i < kRecentProjectCount; ++i) {
    ini.setValue(Key("NAME", i), Slots[i].ProjectName);
    ini.setValue(Key("FILENAME", i), Slots[i].ProjectFileName);
  }
}

void TRecentProjects::Add(const QString& title, const QString& file) {
  // Starts at the last slot, so a new file pushes slot 9 out. A matching slot is overwritten by
  // the shift instead; e.g. a file in slot 4 moves slots 0..3 to 1..4 and lands in slot 0.
  int index = kRecentProjectCount - 1;
  for (int i = 0; i < kRecentProjectCount; ++i) {
    if (SameProjectFile(Slots[i].ProjectFileName, file)) {
      index = i;
      break;
    }
  }
  for (int k = index; k >= 1; --k) Slots[k] = Slots[k - 1];
  Slots[0] = TRecentProject{title, file};
}

std::vector<int> TRecentProjects::ExistingSlots() const {
  std::vector<int> out;
  for (int i = 0; i < kRecentProjectCount; ++i)
    if (!Slots[i].ProjectFileName.isEmpty() && QFileInfo(Slots[i].ProjectFileName).isFile()) out.push_back(i);
  return out;
}

QString TRecentProjects::ReopenCaption(int index) const {
  // at() throws std::out_of_range for an index outside 0..9.
  const TRecentProject& slot = Slots.at(index);
  const QString title = slot.ProjectName.isEmpty() ? QString::fromLatin1(kUntitledProject) : slot.ProjectName;
  return QString::number(index) + QStringLiteral(" [") + title + QStringLiteral("] ") + slot.ProjectFileName;
}

std::vector<TRecentEntry> RecentDialogEntries(const TRecentProjects& recent, const QString& demosFolder) {
  std::vector<TRecentEntry> entries;
  for (int i : recent.ExistingSlots()) {
    const TRecentProject& slot = recent.Slots[i];
    TRecentEntry e;
    e.Group = TRecentEntry::Recent;
    e.Caption = slot.ProjectName.isEmpty() ? QString::fromLatin1(kUntitledProject) : slot.ProjectName;
    e.FileName = slot.ProjectFileName;
    entries.push_back(e);
  }
  if (!demosFolder.isEmpty() && QFileInfo(demosFolder).isDir()) {
    const QDir dir(demosFolder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
      if (info.suffix().compare(QLatin1String("ovprj"), Qt::CaseInsensitive) != 0) continue;
      TRecentEntry e;
      e.Group = TRecentEntry::Demos;
      e.FileName = info.absoluteFilePath();
      entries.push_back(e);
    }
  }
  // Runs after both groups are collected, so every entry gets its icon from its own file.
  for (TRecentEntry& e : entries) e.Icon = ReadProjectFileInfo(e.FileName, e.Caption);
  return entries;
}

}  // namespace ovaro

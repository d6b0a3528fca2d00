#pragma once
// The recently saved projects (ten slots, most recent first, kept in the settings file's
// [RECENT] section) and the entries the recent-projects dialog offers.
//
// Two paths name the same project when their canonical absolute paths are equal, compared
// exactly: on Linux "A.ovprj" and "a.ovprj" are two files.

#include <QString>
#include <array>
#include <vector>

namespace ovaro {

struct TRecentProject {
  QString ProjectName;      // the application title when it was saved
  QString ProjectFileName;  // full path; empty marks an empty slot
};

inline constexpr int kRecentProjectCount = 10;
inline constexpr const char* kUntitledProject = "[Untitled]";

bool SameProjectFile(const QString& a, const QString& b);

class TRecentProjects {
 public:
  std::array<TRecentProject, kRecentProjectCount> Slots;

  // NAME<i> and FILENAME<i> of [RECENT] for i = 0..9; missing keys give empty slots.
  void Load(const QString& settingsPath);
  // All ten slots, empty ones included.
  void Save(const QString& settingsPath) const;
  // Puts (title, file) into slot 0: the slot that already names the file moves up,
  // otherwise the last slot drops out.
  void Add(const QString& title, const QString& file);
  // Indexes of the slots whose file is set and exists, in slot order.
  std::vector<int> ExistingSlots() const;
  // The Reopen menu's caption of a slot: "<i> [<title or [Untitled]>] <path>".
  QString ReopenCaption(int index) const;
};

// One line of the recent-projects dialog.
struct TRecentEntry {
  enum TGroup : uint8_t { Recent = 0, Demos = 1 };
  TGroup Group = Recent;
  QString Caption;
  QString FileName;
  int Icon = -1;  // the project file's web flag: 0 desktop, 1 web, -1 unreadable
};

// The recent slots whose file exists (caption: the stored title or "[Untitled]"), then
// every "*.ovprj" file (extension in any case) directly in demosFolder, in the order the
// folder lists them (caption: the title stored in the file, "[Too Long]" past 100
// characters). Each entry's icon is read from its file.
std::vector<TRecentEntry> RecentDialogEntries(const TRecentProjects& recent, const QString& demosFolder);

}  // namespace ovaro

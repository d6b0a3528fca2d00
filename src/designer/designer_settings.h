#pragma once
// The designer's settings file (an INI file, chosen at start-up): the user's grid and
// colour settings, the last saved project, and the Help menu's addresses. Reading and
// writing never fail loudly: a missing or unreadable file, key or value keeps the
// default, and a file that cannot be written is left as it is.

#include <QString>
#include <cstdint>

#include "platform/color.h"

namespace ovaro {

inline constexpr const char* kDefaultSupportAddress = "mailto:support@tessaly.example";
inline constexpr const char* kDefaultWebsiteAddress = "https://tessaly.example/ovaro";

// Grid steps outside this range are brought into it when read.
inline constexpr int32_t kMinGridSize = 2;
inline constexpr int32_t kMaxGridSize = 99;

struct TDesignerSettings {
  // [SETTINGS]
  bool DisplayGrid = true;    // DISPLAYGRID
  bool SnapToGrid = true;     // SNAPTOGRID
  int32_t GridSizeX = 8;      // GRIDSIZEX, 2..99
  int32_t GridSizeY = 8;      // GRIDSIZEY, 2..99
  TColor BackgroundColor = clInfoBk;  // BACKGROUNDCOLOR; a value outside 32 bits is ignored
  // [HELP], read only: what "Technical Support..." and "Visit Website..." open; a value
  // that is not a mailto: (SUPPORT) or http(s): (WEBSITE) address is ignored.
  QString SupportAddress = QString::fromLatin1(kDefaultSupportAddress);  // SUPPORT
  QString WebsiteAddress = QString::fromLatin1(kDefaultWebsiteAddress);  // WEBSITE
};

// Reads [SETTINGS] and [HELP] over the values already in settings (the defaults).
void LoadDesignerSettings(const QString& settingsPath, TDesignerSettings& settings);
// Writes the five [SETTINGS] keys.
void SaveDesignerSettings(const QString& settingsPath, const TDesignerSettings& settings);

// [START] DEFAULTFILE: the last project saved.
void WriteDefaultProjectFile(const QString& settingsPath, const QString& projectFile);
QString ReadDefaultProjectFile(const QString& settingsPath);

}  // namespace ovaro

#pragma once
// The shell's special folders, by the members start-up and the designer need.

#include <QString>
#include <cstdint>

namespace ovaro {

// Ordinals follow the original list of 57 folders; only those with a Linux meaning resolve.
enum TSpecialFolder : uint8_t {
  sfDesktop = 0,
  sfPrograms = 2,
  sfPersonal = 5,
  sfFavorites = 6,
  sfStartup = 7,
  sfRecent = 8,
  sfSendTo = 9,
  sfStartMenu = 11,
  sfMyMusic = 13,
  sfMyVideo = 14,
  sfDesktopDirectory = 16,
  sfFonts = 20,
  sfTemplates = 21,
  sfAppData = 26,
  sfLocalAppData = 28,
  sfInternetCache = 32,
  sfCommonAppData = 35,
  sfWindows = 36,
  sfSystem = 37,
  sfProgramFiles = 38,
  sfMyPictures = 39,
  sfProfile = 40,
};

// The folder's path without a trailing separator, or empty when it has no Linux form.
// sfPersonal is the documents folder; sfLocalAppData and sfAppData are the XDG config folder.
QString GetSpecialFolderPath(TSpecialFolder folder);

}  // namespace ovaro

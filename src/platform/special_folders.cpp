#include "special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace ovaro {

namespace {

QString Location(QStandardPaths::StandardLocation location) {
  const QString path = QStandardPaths::writableLocation(location);
  // cleanPath drops a trailing separator (but keeps a bare root).
  return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

}  // namespace

QString GetSpecialFolderPath(TSpecialFolder folder) {
  switch (folder) {
    case sfDesktop:
    case sfDesktopDirectory: return Location(QStandardPaths::DesktopLocation);
    case sfPersonal: return Location(QStandardPaths::DocumentsLocation);
    // Per-user settings live in the XDG config folder, roaming or not.
    case sfAppData:
    case sfLocalAppData: return Location(QStandardPaths::GenericConfigLocation);
    case sfMyMusic: return Location(QStandardPaths::MusicLocation);
    case sfMyVideo: return Location(QStandardPaths::MoviesLocation);
    case sfMyPictures: return Location(QStandardPaths::PicturesLocation);
    case sfFonts: return Location(QStandardPaths::FontsLocation);
    case sfTemplates: return Location(QStandardPaths::TemplatesLocation);
    case sfProfile: return Location(QStandardPaths::HomeLocation);
    case sfInternetCache: return Location(QStandardPaths::GenericCacheLocation);
    // No Linux folder plays the part of the others (system, program and start-menu
    // folders included): callers get nothing to write into.
    default: return QString();
  }
}

}  // namespace ovaro

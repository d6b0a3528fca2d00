#pragma once
// What a bundled application carries so that it runs on a Linux desktop without Qt:
//
//   <name>/<name>          the executable, its run path set to $ORIGIN/lib (patchelf)
//   <name>/lib/            the shared libraries it and its plugins need, except those
//                          every desktop has (IsSystemLibrary)
//   <name>/plugins/<kind>/ the Qt plugins: platforms (xcb, offscreen, wayland when
//                          installed), the xcb GL integrations, input contexts, SQL
//                          drivers, image formats, print support
//   <name>/qt.conf         points Qt at lib/ and plugins/
//
// Libraries are found the way the loader finds them (ldd on the program and on every
// plugin), so whatever Qt pulls in comes along. A plugin whose own libraries are not
// all there could never load and is left out. External programs are started with
// argument lists, never through a shell.

#include <QMap>
#include <QString>
#include <QStringList>

namespace ovaro {

inline constexpr const char* kQtConfFileName = "qt.conf";
inline constexpr const char* kBundleRunPath = "$ORIGIN/lib";

// True for a library the bundle leaves to the system, by its file name (soname).
bool IsSystemLibrary(const QString& soname);

struct TLibraryList {
  QMap<QString, QString> resolved;  // soname -> file the loader picks
  QStringList missing;              // sonames the loader cannot find
};

// The shared libraries a program or library loads, directly or not, as ldd reports
// them. extraLibraryPath (may be empty) is searched first, as LD_LIBRARY_PATH.
// False with *error when ldd cannot be run or fails.
bool ListSharedLibraries(const QString& file, const QString& extraLibraryPath, TLibraryList* out,
                         QString* error);

// Fills folder (the bundle's private folder) with lib/, plugins/ and qt.conf for the
// program at programFile (the file the build copied, read where it lies). False with
// *error, or with the last system error when a copy failed.
bool CopyBundleRuntime(const QString& folder, const QString& programFile, QString* error);

// Sets the executable's run path to $ORIGIN/lib as an RPATH, which also covers the
// libraries and plugins it loads. False with *error.
bool SetBundleRunPath(const QString& executable, QString* error);

// Packs folder into a gzip-compressed tar at archive, its entries under topName/.
bool PackFolder(const QString& folder, const QString& topName, const QString& archive, QString* error);

}  // namespace ovaro

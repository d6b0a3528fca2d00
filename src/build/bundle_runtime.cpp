#include "build/bundle_runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <cerrno>

#include "build/build_files.h"
#include "platform/error_report.h"

namespace ovaro {

namespace {

// Libraries every Linux desktop has, left to the system (matched as file-name prefixes):
// - the C library: a bundle runs on the system's loader, which must match it;
// - the compiler's runtime: graphics drivers load the system's copy, and two copies in
//   one process break them (a system with our C library has a new enough one);
// - the X and graphics stack: it must match the display server and the drivers;
// - fonts and their configuration: the system's configuration files belong to its own;
// - system services and security: they follow the system's configuration and updates.
constexpr std::array kSystemLibraryPrefixes = {
    // C library
    "ld-linux", "linux-vdso", "libc.so", "libm.so", "libmvec.so", "libpthread.so", "libdl.so", "librt.so",
    "libresolv.so", "libutil.so", "libnsl.so", "libanl.so", "libBrokenLocale.so", "libcrypt.so",
    // compiler runtime
    "libstdc++.so", "libgcc_s.so", "libatomic.so", "libgomp.so", "libasan.so", "libubsan.so", "liblsan.so",
    "libtsan.so",
    // X and graphics
    "libX11.so", "libX11-xcb.so", "libXau.so", "libXdmcp.so", "libXext.so", "libXrender.so", "libXfixes.so",
    "libXi.so", "libXcursor.so", "libXrandr.so", "libXinerama.so", "libXxf86vm.so", "libxshmfence.so", "libSM.so",
    "libICE.so", "libxcb.so", "libxcb-dri2.so", "libxcb-dri3.so", "libxcb-glx.so", "libxcb-present.so",
    "libxcb-sync.so", "libxcb-xfixes.so", "libxcb-randr.so", "libxcb-shm.so", "libxcb-render.so", "libxcb-shape.so",
    "libGL.so", "libGLX.so", "libGLdispatch.so", "libOpenGL.so", "libEGL.so", "libGLESv2.so", "libgbm.so",
    "libdrm.so", "libdrm_", "libwayland-", "libvulkan.so", "libxkbcommon.so",
    // fonts
    "libfontconfig.so", "libfreetype.so", "libexpat.so", "libbrotli",
    // system services and security
    "libdbus-1.so", "libsystemd.so", "libudev.so", "libglib-2.0.so", "libgobject-2.0.so", "libgio-2.0.so",
    "libgmodule-2.0.so", "libgthread-2.0.so", "libcups.so", "libavahi-", "libssl.so", "libcrypto.so",
    "libgssapi_krb5.so", "libkrb5.so", "libkrb5support.so", "libk5crypto.so", "libcom_err.so", "libkeyutils.so",
    "libldap", "liblber", "libsasl2.so", "libgnutls.so", "libnettle.so", "libhogweed.so", "libgmp.so",
    "libp11-kit.so", "libtasn1.so", "libidn2.so", "libunistring.so", "libgcrypt.so", "libgpg-error.so",
    "libselinux.so", "libmount.so", "libblkid.so", "libcap.so", "libuuid.so", "libbsd.so", "libmd.so",
    "liblzma.so", "liblz4.so",
};

struct TPluginKind {
  const char* folder;
  QStringList only;  // file-name patterns; empty: every plugin of the kind
};

// The Qt plugins a built application needs.
std::vector<TPluginKind> PluginKinds() {
  return {
      {"platforms", {"libqxcb.so", "libqoffscreen.so", "libqwayland*.so"}},
      {"xcbglintegrations", {}},
      {"platforminputcontexts", {}},
      {"sqldrivers", {}},
      {"imageformats", {}},
      {"printsupport", {}},
  };
}

constexpr int kToolTimeoutMs = 300000;

// Runs an installed program with an argument list; its standard output in *out.
bool RunTool(const QString& tool, const QStringList& args, const QProcessEnvironment& env, QByteArray* out,
             QString* error) {
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty()) {
    *error = QStringLiteral("The bundle needs the program \"%1\", which is not installed.").arg(tool);
    return false;
  }
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(path, args);
  if (!p.waitForStarted(30000) || !p.waitForFinished(kToolTimeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    *error = QStringLiteral("\"%1\" did not finish.").arg(tool);
    return false;
  }
  if (out) *out = p.readAllStandardOutput();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section(u'\n', 0, 0);
    *error = QStringLiteral("\"%1\" failed: %2").arg(tool, said.isEmpty() ? QStringLiteral("exit code %1").arg(p.exitCode()) : said);
    return false;
  }
  return true;
}

bool MakeFolder(const QString& path) {
  if (QDir().mkpath(path)) return true;
  SetLastSystemError(errno != 0 ? errno : EIO);
  return false;
}

}  // namespace

bool IsSystemLibrary(const QString& soname) {
  for (const char* prefix : kSystemLibraryPrefixes)
    if (soname.startsWith(QLatin1String(prefix))) return true;
  return false;
}

bool ListSharedLibraries(const QString& file, const QString& extraLibraryPath, TLibraryList* out, QString* error) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LD_PRELOAD"));
  if (extraLibraryPath.isEmpty())
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
  else
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), extraLibraryPath);
  QByteArray text;
  if (!RunTool(QStringLiteral("ldd"), {file}, env, &text, error)) return false;
  // "\tlibX.so.1 => /path/libX.so.1 (0x...)", "\tlibY.so.2 => not found"; the loader
  // and the kernel's vdso have no arrow.
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromLocal8Bit(raw).trimmed();
    const qsizetype arrow = line.indexOf(QStringLiteral(" => "));
    if (arrow < 0) continue;
    const QString soname = line.left(arrow).trimmed();
    QString where = line.mid(arrow + 4).trimmed();
    if (where.startsWith(QStringLiteral("not found"))) {
      out->missing << soname;
      continue;
    }
    const qsizetype address = where.lastIndexOf(QStringLiteral(" ("));
    if (address >= 0) where = where.left(address);
    if (!soname.isEmpty() && !where.isEmpty()) out->resolved.insert(soname, where);
  }
  return true;
}

bool CopyBundleRuntime(const QString& folder, const QString& programFile, QString* error) {
  // A program that itself runs from a bundle finds its libraries in its own lib/.
  const QString ownLibs = QFileInfo(programFile).absolutePath() + QStringLiteral("/lib");
  const QString extra = QFileInfo(ownLibs).isDir() ? ownLibs : QString();

  TLibraryList libraries;
  if (!ListSharedLibraries(programFile, extra, &libraries, error)) return false;
  if (!libraries.missing.isEmpty()) {
    *error = QStringLiteral("The program's libraries cannot all be found: %1").arg(libraries.missing.join(u' '));
    return false;
  }

  const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  for (const TPluginKind& kind : PluginKinds()) {
    const QString kindFolder = QString::fromLatin1(kind.folder);
    const QDir source(plugins.filePath(kindFolder));
    if (!source.exists()) continue;
    const QStringList patterns = kind.only.isEmpty() ? QStringList{QStringLiteral("*.so")} : kind.only;
    const QStringList files = source.entryList(patterns, QDir::Files, QDir::Name);
    if (files.isEmpty()) continue;
    const QString target = folder + QStringLiteral("/plugins/") + kindFolder;
    if (!MakeFolder(target)) return false;
    for (const QString& name : files) {
      TLibraryList needs;
      if (!ListSharedLibraries(source.filePath(name), extra, &needs, error)) return false;
      if (!needs.missing.isEmpty()) continue;  // it could not load anywhere
      if (!CopyFileContents(source.filePath(name), target + u'/' + name, 0666)) return false;
      for (auto it = needs.resolved.cbegin(); it != needs.resolved.cend(); ++it)
        libraries.resolved.insert(it.key(), it.value());
    }
  }

  const QString lib = folder + QStringLiteral("/lib");
  if (!MakeFolder(lib)) return false;
  for (auto it = libraries.resolved.cbegin(); it != libraries.resolved.cend(); ++it) {
    if (IsSystemLibrary(it.key())) continue;
    if (!CopyFileContents(it.value(), lib + u'/' + it.key(), 0666)) return false;
  }

  // Paths in qt.conf are relative to the executable's folder.
  const QByteArray conf = "[Paths]\nPrefix = .\nLibraries = lib\nPlugins = plugins\n";
  return WriteFileContents(folder + u'/' + QString::fromLatin1(kQtConfFileName), conf, 0666);
}

bool SetBundleRunPath(const QString& executable, QString* error) {
  return RunTool(QStringLiteral("patchelf"),
                 {QStringLiteral("--force-rpath"), QStringLiteral("--set-rpath"), QString::fromLatin1(kBundleRunPath),
                  executable},
                 QProcessEnvironment::systemEnvironment(), nullptr, error);
}

bool PackFolder(const QString& folder, const QString& topName, const QString& archive, QString* error) {
  // The entries are "./..." inside the folder; the transform renames the leading "." to
  // the top folder's name (escaped for the replacement text).
  QString replacement;
  for (QChar c : topName) {
    if (c == u'\\' || c == u'&' || c == u',') replacement += u'\\';
    replacement += c;
  }
  const QStringList args = {QStringLiteral("--create"),
                            QStringLiteral("--gzip"),
                            QStringLiteral("--file"),
                            archive,
                            QStringLiteral("--directory"),
                            folder,
                            QStringLiteral("--owner=0"),
                            QStringLiteral("--group=0"),
                            QStringLiteral("--numeric-owner"),
                            QStringLiteral("--sort=name"),
                            QStringLiteral("--transform=s,^\\.,") + replacement + QStringLiteral(","),
                            QStringLiteral(".")};
  return RunTool(QStringLiteral("tar"), args, QProcessEnvironment::systemEnvironment(), nullptr, error);
}

}  // namespace ovaro

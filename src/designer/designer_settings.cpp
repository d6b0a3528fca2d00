/*
 * Reads and writes the designer's INI file through QSettings, one key at a time. Each read falls
 * back to the value the caller's settings already hold. Grid steps are clamped, colours are
 * range-checked, and Help addresses are checked for scheme and host before they replace a default.
 * Saving writes only the [SETTINGS] group, so [HELP] is never written back. The START/DEFAULTFILE
 * key is read and written on its own, outside the settings structure.
 */
#include "designer_settings.h"

#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace ovaro {

namespace {

constexpr const char* kSettingsGroup = "SETTINGS";

int32_t ReadGridSize(const QSettings& ini, const char* key, int32_t fallback) {
  bool ok = false;
  // The value is parsed from its trimmed text, so " 12 " still reads as 12. A missing key gives an
  // empty string, which fails the parse.
  const qlonglong v = ini.value(QLatin1String(key)).toString().trimmed().toLongLong(&ok);
  if (!ok) return fallback;
  // Out-of-range values are clamped rather than rejected: 1 becomes 2 and 500 becomes 99.
  return static_cast<int32_t>(std::clamp<qlonglong>(v, kMinGridSize, kMaxGridSize));
}

// A colour is a 32-bit value, written signed or unsigned; anything else is not a colour.
TColor ReadColor(const QSettings& ini, const char* key, TColor fallback) {
  bool ok = false;
  const qlonglong v = ini.value(QLatin1String(key)).toString().trimmed().toLongLong(&ok);
  // Both the signed and the unsigned reading are accepted. For example, -1 and 4294967295 both end
  // as the same 32 bits after the cast through uint32_t.
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max()) return fallback;
  return static_cast<TColor>(static_cast<uint32_t>(v));
}

bool ReadBool(const QSettings& ini, const char* key, bool fallback) {
  const QVariant v = ini.value(QLatin1String(key));
  // Only a missing key keeps the fallback. A present value goes through QVariant::toBool, so text
  // such as "false" or "0" reads as false.
  return v.isValid() ? v.toBool() : fallback;
}

// An address of one of the given schemes: what the Help menu opens is a mail or a web
// page, never a program or a file that a changed settings file could name.
QString ReadAddress(const QSettings& ini, const char* key, const QStringList& schemes, const QString& fallback) {
  const QString v = ini.value(QLatin1String(key)).toString().trimmed();
  const QUrl url(v, QUrl::StrictMode);
  if (!url.isValid() || !schemes.contains(url.scheme(), Qt::CaseInsensitive)) return fallback;
  // A web address must also name a host, so "http:foo" is refused. A mailto: address has no host
  // and skips this check.
  if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 && url.host().isEmpty()) return fallback;
  // The trimmed text is kept as written, not the URL's normalized form.
  return v;
}

}  // namespace

void LoadDesignerSettings(const QString& settingsPath, TDesignerSettings& s) {
  // An empty path means there is no settings file, and every value keeps what the caller set.
  if (settingsPath.isEmpty()) return;
  QSettings ini(settingsPath, QSettings::IniFormat);
  ini.beginGroup(QLatin1String(kSettingsGroup));
  s.DisplayGrid = ReadBool(ini, "DISPLAYGRID", s.DisplayGrid);
  s.SnapToGrid = ReadBool(ini, "SNAPTOGRID", s.SnapToGrid);
  s.GridSizeX = ReadGridSize(ini, "GRIDSIZEX", s.GridSizeX);
  s.GridSizeY = ReadGridSize(ini, "GRIDSIZEY", s.GridSizeY);
  s.BackgroundColor = ReadColor(ini, "BACKGROUNDCOLOR", s.BackgroundColor);
  ini.endGroup();
  ini.beginGroup(QStringLiteral("HELP"));
  s.SupportAddress = ReadAddress(ini, "SUPPORT", {QStringLiteral("mailto")}, s.SupportAddress);
  s.WebsiteAddress = ReadAddress(ini, "WEBSITE", {QStringLiteral("https"), QStringLiteral("http")}, s.WebsiteAddress);
  ini.endGroup();
}

void SaveDesignerSettings(const QString& settingsPath, const TDesignerSettings& s) {
  if (settingsPath.isEmpty()) return;
  QSettings ini(settingsPath, QSettings::IniFormat);
  ini.beginGroup(QLatin1String(kSettingsGroup));
  ini.setValue(QStringLiteral("DISPLAYGRID"), s.DisplayGrid);
  ini.setValue(QStringLiteral("SNAPTOGRID"), s.SnapToGrid);
  ini.setValue(QStringLiteral("GRIDSIZEX"), s.GridSizeX);
  ini.setValue(QStringLiteral("GRIDSIZEY"), s.GridSizeY);
  ini.setValue(QStringLiteral("BACKGROUNDCOLOR"), s.BackgroundColor);
  ini.endGroup();
}

void WriteDefaultProjectFile(const QString& settingsPath, const QString& projectFile) {
  if (settingsPath.isEmpty()) return;
  QSettings ini(settingsPath, QSettings::IniFormat);
  ini.setValue(QStringLiteral("START/DEFAULTFILE"), projectFile);
}

QString ReadDefaultProjectFile(const QString& settingsPath) {
  if (settingsPath.isEmpty()) return {};
  return QSettings(settingsPath, QSettings::IniFormat).value(QStringLiteral("START/DEFAULTFILE")).toString();
}

}  // namespace ovaro

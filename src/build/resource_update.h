#pragma once
// Makes a copy of the program look like the user's application: the "OriginalFilename"
// version text is blanked (so the copy starts as an application, whatever its name),
// the project's icon is checked and turned into the application's picture, and the
// version texts and the fixed file version are rewritten.
//
// The version block lives in the executable's .ovaro_version ELF section and is patched
// in place: no write changes its size or layout, so every text takes exactly the room
// the program's own block gives it (shorter texts are padded with spaces, longer ones
// cut). A block that is malformed is never walked outside the section and never loops
// (FindVersionValue); it fails the update instead.
//
// Every failure raises EResourceUpdateError ("Resource update error: " + text). An
// executable held by another process (an exclusive flock, or ETXTBSY) is tried again
// after the retry delay; other failures cannot change by waiting and end the step at
// once. Thread: any; each call opens the file itself.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/version_block.h"

namespace ovaro {

// Attempts of each step.
inline constexpr int kBlankOriginalFilenameAttempts = 5;
inline constexpr int kReplaceIconAttempts = 5;
inline constexpr int kPatchVersionAttempts = 6;
inline constexpr int kDefaultResourceRetryDelayMs = 500;

// The wait after a failed attempt, process-wide; returns the previous value (tests
// shorten it).
int SetResourceRetryDelay(int milliseconds);

// Writes text into OriginalFilename of the executable's version block.
void BlankOriginalFilename(const QString& executable, const QString& text);

// Checks the icon file (at most kMaxIconFileBytes: "Icon file is too large"; a valid
// entry table whose images lie inside the file and at least one image that decodes:
// "Icon file is invalid") and returns its largest image as PNG bytes.
QByteArray ReplaceMainIconGroup(const QByteArray& iconFile);

struct TVersionTexts {
  QString companyName;
  QString fileDescription;
  QString legalCopyright;
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t release = 0;
  uint16_t build = 0;
};

// Writes CompanyName, FileDescription, FileVersion ("major.minor.release.build") and
// LegalCopyright, each padded with spaces to its value's room, then the fixed file
// version; the block goes back only when every write succeeded.
void PatchVersionStrings(const QString& executable, const TVersionTexts& texts);

struct TBuiltResources {
  QString executable;
  QByteArray iconFile;  // empty: the icon is left alone
  QString originalFilename;
  TVersionTexts texts;
};

struct TResourceUpdateResult {
  bool originalFilenameBlanked = false;
  bool iconReplaced = false;  // also true when there was no icon to place
  bool versionPatched = false;
  QByteArray iconPng;         // the application's picture; empty without an icon
  QStringList failures;       // the message of each failed step's last attempt

  bool Ok() const { return originalFilenameBlanked && iconReplaced && versionPatched; }
};

// The three steps in order, each with its attempts; never throws.
TResourceUpdateResult UpdateBuiltResources(const TBuiltResources& resources);

}  // namespace ovaro

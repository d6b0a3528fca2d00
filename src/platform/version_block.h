#pragma once
// The version-information block our executables carry (a VS_VERSION_INFO tree with the
// fixed file information and the "040904E4" string table), how it is built at build
// time, and how single values are found, read and rewritten in place.
//
// A block is a tree of nodes, each: uint16 total length, uint16 value length, uint16
// type (1 text, 0 binary), a null-terminated UTF-16 key, padding to 4 bytes, the value
// (text: UTF-16 units, binary: bytes), then the children, each on a 4-byte boundary.
// Offsets are relative to the start of the block, so the block may sit anywhere in a
// file. Built applications are patched in place: no write ever changes the block's
// size or layout, so every text can only take the room the template gives it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace ovaro {

// Every failure of the resource updates; the message is "Resource update error: "
// followed by the failure's text.
class EResourceUpdateError : public std::runtime_error {
 public:
  explicit EResourceUpdateError(const QString& text);
  // The text without the "Resource update error: " prefix.
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr int kFixedFileInfoBytes = 52;
// Room of CompanyName, FileDescription and LegalCopyright in the template.
inline constexpr int kVersionTextUnits = 100;
// Room of FileVersion: enough for "65535.65535.65535.65535".
inline constexpr int kFileVersionUnits = 23;
inline constexpr const char* kVersionStringTable = "040904E4";

struct TVersionBlockSettings {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t release = 0;
  uint16_t build = 0;
  QString companyName;      // padded with spaces (or cut) to textUnits
  QString fileDescription;  // likewise
  QString legalCopyright;   // likewise
  QString originalFilename = QStringLiteral("ovaro");
  int textUnits = kVersionTextUnits;
  int fileVersionUnits = kFileVersionUnits;  // FileVersion padded with spaces or cut
};

// "major.minor.release.build" in decimal.
QString VersionText(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);

// The template block: VS_VERSION_INFO (fixed file information) with StringFileInfo ->
// "040904E4" (CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
// LegalTrademarks, OriginalFilename, ProductName, ProductVersion) and VarFileInfo ->
// Translation (0x0409, 1252). Throws std::length_error when the texts do not fit the
// 16-bit lengths of the format.
QByteArray BuildVersionBlock(const TVersionBlockSettings& settings);

struct TVersionValue {
  qsizetype offset = 0;     // from the start of the block
  int valueLength = 0;      // as stored: UTF-16 units for text, bytes for binary
  bool isText = false;
  qsizetype byteLength = 0; // bytes the value occupies (inside its node)
};

// The value at the key path ("VS_VERSION_INFO", "StringFileInfo", "040904e4",
// "CompanyName"). Keys compare with only a-z folded to capitals. Nothing when the path
// is not there or the block is malformed (a length of less than a node header, a node
// running past its parent or the buffer, a key without terminator, a value past its
// node): the walk never reads outside the buffer and always ends.
std::optional<TVersionValue> FindVersionValue(const QByteArray& block, const QStringList& keyPath);

// Writes the text through code page 1252 (characters outside it become '?') into the
// value's UTF-16 units, at most as many as the value has up to its terminating null.
// A shorter text leaves the old units after it; a longer one is cut. Throws
// EResourceUpdateError "Unexpected version resource format (1)" when not found.
void WriteVersionString(QByteArray& block, const QStringList& keyPath, const QString& text);

// Writes major*65536+minor at value offset 8 and release*65536+build at offset 12 of
// the root's fixed file information; the product version is left alone. Throws
// "Unexpected version resource format (2)" when the root value is missing and "(3)"
// when it is not fixed file information.
void WriteFixedFileVersion(QByteArray& block, uint16_t major, uint16_t minor, uint16_t release,
                           uint16_t build);

// The text of a value up to its null; nothing when the path is not there.
std::optional<QString> ReadVersionString(const QByteArray& block, const QStringList& keyPath);

// {"VS_VERSION_INFO", "StringFileInfo", "040904E4", key}
QStringList StringTablePath(const QString& key);

// The text as it comes back after a trip through code page 1252.
QString RoundTripCodePage1252(const QString& text);

}  // namespace ovaro

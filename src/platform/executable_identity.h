#pragma once
// Who the running executable is: the designer, or an application built from it. The
// builder blanks OriginalFilename in every copy it makes, so a built application stays
// an application even when its file is renamed to the designer's name.

#include <QByteArray>
#include <QString>
#include <optional>

namespace ovaro {

// The designer's file name and its OriginalFilename, both compared case-insensitively.
inline constexpr const char* kDesignerFileName = "ovaro";

// The bytes of the version block section of an executable file (for example
// /proc/self/exe); nothing when the file cannot be read or has no such section.
std::optional<QByteArray> ReadOwnVersionBlock(const QString& filePath);

// True exactly when the file is called "ovaro" and its version block's
// "040904E4" OriginalFilename is "ovaro", both in any case.
bool IsDesignerExecutable(const QString& filePath);

// A text of the file's "040904E4" string table ("FileVersion", "LegalCopyright"...)
// without its padding; empty when the file has no version block or no such text.
QString ExecutableVersionString(const QString& filePath, const QString& key);

}  // namespace ovaro

#pragma once
// ctLoadFromFile and ctSaveToFile: an object's picture, lines, rich text, BLOB field or
// report export from or to a file, by the object's kind and the named property.
//
// What each kind does is a row of a table; kinds that come later (the data-aware
// controls, the report's memo and rich text) add their rows with RegisterLoadSaveRow,
// usually built from the file helpers below.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "model/records.h"

namespace ovaro {

class TKivoForm;
class TKvPicture;

// action.Command says which way; does nothing for combinations that have no meaning.
void DoLoadSaveFileAction(TKivoForm& form, TKvAction& action);

// One row: the kinds and property names it serves, and what load and save do. A missing
// Load or Save does nothing that way. DefaultExtension (".txt", or empty for none) is
// appended to a save name that has no extension.
struct TLoadSaveRow {
  std::vector<TObjectType> Kinds;
  QStringList Properties;  // empty: any property name (a data set's field)
  std::function<void(TKivoForm& form, TKvObject& object, const QString& property, const QString& fileName)> Load;
  std::function<void(TKivoForm& form, TKvObject& object, const QString& property, const QString& fileName)> Save;
  std::function<QString(TKvObject& object, const QString& property)> DefaultExtension;
};
// Later rows for the same kind and property take precedence over earlier ones.
void RegisterLoadSaveRow(TLoadSaveRow row);
// The row for kind and property, or nullptr.
const TLoadSaveRow* FindLoadSaveRow(TObjectType kind, const QString& property);

// --- file helpers for the rows ---
// The default extension of a picture by its class (".gif", ".png", ".jpg", ".bmp",
// ".ico", ".tif", ".emf"); empty for an empty picture.
QString PictureDefaultExtension(const TKvPicture& picture);
// fileName with extension appended when its file-name part has no extension.
QString WithDefaultExtension(const QString& fileName, const QString& extension);
// The whole file; empty, after one file-error report, when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& fileName);
// Replaces the file with bytes atomically (an earlier file survives a failure); false
// after one file-error report.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes);
// A text file as lines: UTF-8 (a byte-order mark is skipped), code page 1252 when the
// bytes are no UTF-8; CR LF, CR or LF between lines.
std::optional<QStringList> ReadLinesFile(const QString& fileName);
// Lines as UTF-8, each followed by a line feed.
bool WriteLinesFile(const QString& fileName, const QStringList& lines);

}  // namespace ovaro

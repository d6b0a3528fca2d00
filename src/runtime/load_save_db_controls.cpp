/*
 * Adds load and save rows for the data-aware kinds: the image's picture, the memo's text, rich
 * text, and list items and values. RegisterDataControlFileRows appends them through
 * RegisterLoadSaveRow, and because FindLoadSaveRow scans newest first, they take precedence over
 * any earlier row for the same kind and property. Each callback casts the object's control to its
 * own class and does nothing on a mismatch. Read and write failures are reported by the shared
 * file helpers.
 */
#include "runtime/load_save_db_controls.h"

#include <mutex>

#include "components/data_aware/db_image.h"
#include "components/data_aware/db_rich_text.h"
#include "platform/rtf.h"
#include "runtime/load_save_action.h"
#include "runtime/property_controls.h"

namespace ovaro {

namespace {

TKvWidgetComponent* WidgetOf(TKvObject& object) {
  return dynamic_cast<TKvWidgetComponent*>(object.ObjectControl.get());
}

// Lines into a list property ([Items], [Values]) and back, one entry a line.
void LoadLines(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TKvWidgetComponent* c = WidgetOf(object);
  if (!c) return;
  const auto lines = ReadLinesFile(fileName);
  // The list property gets the lines joined into one string, and an unreadable file leaves it as
  // it was.
  if (lines) WriteControlProperty(*c, property, TKvValue::OfString(JoinLines(*lines)));
}

void SaveLines(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TKvWidgetComponent* c = WidgetOf(object);
  TKvValue value;
  // The property's string is split back into lines, and each line is written with a trailing LF.
  if (c && ReadControlProperty(*c, property, value)) WriteLinesFile(fileName, SplitLines(value.String));
}

// A memo's text has no line break after its last line.
void LoadMemo(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TKvWidgetComponent* c = WidgetOf(object);
  if (!c) return;
  const auto lines = ReadLinesFile(fileName);
  // The lines are joined with CR LF, as in the built-in memo row.
  if (lines) WriteControlProperty(*c, property, TKvValue::OfString(lines->join(QStringLiteral("\r\n"))));
}

QString TextExtension(TKvObject&, const QString&) { return QStringLiteral(".txt"); }

void LoadPicture(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* image = dynamic_cast<TKvDBImage*>(object.ObjectControl.get());
  if (!image) return;
  // An unreadable file is reported; bytes that hold no picture change nothing.
  if (const auto bytes = ReadWholeFile(fileName)) image->LoadImageFromData(*bytes);
}

void SavePicture(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* image = dynamic_cast<TKvDBImage*>(object.ObjectControl.get());
  // An empty picture writes no file.
  if (image && !image->Picture().IsEmpty()) WriteWholeFile(fileName, image->Picture().Data());
}

QString PictureExtension(TKvObject& object, const QString&) {
  auto* image = dynamic_cast<TKvDBImage*>(object.ObjectControl.get());
  // A non-image control or an empty picture gives no extension, and the save name is kept as
  // typed.
  return image ? PictureDefaultExtension(image->Picture()) : QString();
}

void LoadRich(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* rich = dynamic_cast<TKvDBRichText*>(object.ObjectControl.get());
  if (!rich) return;
  if (const auto bytes = ReadWholeFile(fileName)) rich->SetRichText(*bytes);
}

// Plain text held by the field is written as rich text.
void SaveRich(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* rich = dynamic_cast<TKvDBRichText*>(object.ObjectControl.get());
  if (!rich) return;
  // RichText() is held by value. Unlike the built-in rich text row, no font is passed to
  // PlainTextToRtf.
  const QByteArray bytes = rich->RichText();
  WriteWholeFile(fileName, LooksLikeRtf(bytes) ? bytes : PlainTextToRtf(DecodePlainTextBytes(bytes)));
}

QString RichExtension(TKvObject&, const QString&) { return QStringLiteral(".rtf"); }

}  // namespace

void RegisterDataControlFileRows() {
  // call_once stops repeated calls from appending the rows again.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterLoadSaveRow({{otDBImage}, {QStringLiteral("[Image]")}, LoadPicture, SavePicture, PictureExtension});
    RegisterLoadSaveRow({{otDBMemo}, {QStringLiteral("[Text]")}, LoadMemo, SaveLines, TextExtension});
    RegisterLoadSaveRow({{otDBRichText}, {QStringLiteral("[RichText]")}, LoadRich, SaveRich, RichExtension});
    // The DB lists take only [Items], while the radio group below also takes [Values] with the
    // same callbacks.
    RegisterLoadSaveRow({{otDBListBox, otDBComboBox}, {QStringLiteral("[Items]")}, LoadLines, SaveLines, TextExtension});
    RegisterLoadSaveRow({{otDBRadioGroup},
                         {QStringLiteral("[Items]"), QStringLiteral("[Values]")},
                         LoadLines,
                         SaveLines,
                         TextExtension});
  });
}

}  // namespace ovaro

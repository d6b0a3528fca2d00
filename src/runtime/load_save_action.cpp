/*
 * Carries out the load-from-file and save-to-file actions. DoLoadSaveFileAction resolves the named
 * object and the file-name value, FindLoadSaveRow picks the row for the object's kind and
 * property, and that row's Load or Save callback moves a picture, lines, rich text, a BLOB field
 * or a report export. The rows live in one deque that is built on first use with the built-in
 * kinds, and RegisterLoadSaveRow appends more under a mutex. Lookups scan from the newest row, so
 * later registrations win. The file helpers read or write whole files, report a failure with an
 * errno-style code and the load or save location code, and then return nothing or false.
 */
#include "runtime/load_save_action.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <exception>
#include <mutex>
#include <new>

#include "components/display/image_ex.h"
#include "components/reports/report_commands.h"
#include "components/data_sets/db_query.h"
#include "components/inputs/rich_text.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/field_types.h"
#include "platform/error_report.h"
#include "platform/picture.h"
#include "platform/rtf.h"
#include "platform/ui_services.h"
#include "runtime/kivo_form.h"
#include "runtime/property_controls.h"

namespace ovaro {

namespace {

// Location codes of the file side of the load and save actions.
enum : int { kCodeLoadFromFile = 5601, kCodeSaveToFile = 5602 };

// Serialises the two public entry points that touch Rows(), because push_back and the reverse scan
// may not run at the same time.
std::mutex g_rowsMutex;

// A deque, so the rows found stay where they are when later ones are added.
std::deque<TLoadSaveRow>& Rows();

// Returns nullptr when the object has no control or the control is not a widget component, and
// callers then do nothing.
TKvWidgetComponent* WidgetOf(TKvObject& object) {
  return dynamic_cast<TKvWidgetComponent*>(object.ObjectControl.get());
}

// --- pictures ---

void LoadImage(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* image = dynamic_cast<TKvImage*>(object.ObjectControl.get());
  if (!image) return;
  const auto bytes = ReadWholeFile(fileName);
  if (!bytes) return;
  TKvPicture picture;
  // A file that reads but does not decode is reported under the load code with kErrUnknownClass
  // instead of an errno value, and the image keeps its old picture.
  if (!picture.LoadFromData(*bytes)) {
    SetLastSystemError(kErrUnknownClass);
    ReportFileError(kCodeLoadFromFile, fileName);
    return;
  }
  // Refresh, change and apply is the same order used for rich text below, so the rest of Settings
  // is current when it is applied.
  image->RefreshSettings();
  image->Settings.Picture = picture;
  image->ApplySettings();
}

// Returns null when the control is not an image or holds no image object; SaveImage and
// ImageExtension both treat that as nothing to do.
const TKvPicture* ImagePicture(TKvObject& object) {
  auto* image = dynamic_cast<TKvImage*>(object.ObjectControl.get());
  return image && image->Image() ? &image->Image()->Picture() : nullptr;
}

// The picture's own bytes, so a saved file is the one that was loaded.
void SaveImage(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  const TKvPicture* picture = ImagePicture(object);
  // An empty picture writes no file, so an existing file of that name is left as it was.
  if (!picture || picture->IsEmpty()) return;
  WriteWholeFile(fileName, picture->Data());
}

QString ImageExtension(TKvObject& object, const QString&) {
  const TKvPicture* picture = ImagePicture(object);
  return picture ? PictureDefaultExtension(*picture) : QString();
}

// --- lines through the list and memo properties ---

void LoadListLines(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TKvWidgetComponent* c = WidgetOf(object);
  if (!c) return;
  const auto lines = ReadLinesFile(fileName);
  if (!lines) return;
  // An unreadable file has already been reported by ReadLinesFile, and the list keeps its
  // contents.
  WriteControlProperty(*c, property, TKvValue::OfString(JoinLines(*lines)));
}

void SaveListLines(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TKvWidgetComponent* c = WidgetOf(object);
  TKvValue value;
  if (!c || !ReadControlProperty(*c, property, value)) return;
  // WriteLinesFile ends every line with LF, so items a and b are saved as a, LF, b, LF.
  WriteLinesFile(fileName, SplitLines(value.String));
}

// A memo's text has no break after its last line.
void LoadMemoLines(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TKvWidgetComponent* c = WidgetOf(object);
  if (!c) return;
  const auto lines = ReadLinesFile(fileName);
  if (!lines) return;
  // The lines are joined with CR LF here instead of JoinLines, so file lines x and y become the
  // text x, CR LF, y.
  WriteControlProperty(*c, property, TKvValue::OfString(lines->join(QStringLiteral("\r\n"))));
}

QString TextExtension(TKvObject&, const QString&) { return QStringLiteral(".txt"); }

// --- rich text ---

void LoadRichText(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* rich = dynamic_cast<TKvRichText*>(object.ObjectControl.get());
  if (!rich) return;
  const auto bytes = ReadWholeFile(fileName);
  if (!bytes) return;
  rich->RefreshSettings();
  // The raw file bytes become the document, and PlainText is cleared so they are not taken as
  // plain text.
  rich->Settings.Document = *bytes;
  rich->Settings.PlainText = false;
  rich->ApplySettings();
}

// Plain documents are written as rich text in the component's font.
void SaveRichText(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  auto* rich = dynamic_cast<TKvRichText*>(object.ObjectControl.get());
  if (!rich) return;
  rich->RefreshSettings();
  const QByteArray& document = rich->Settings.Document;
  // Bytes that already look like RTF are written unchanged; anything else is decoded and wrapped,
  // so the ".rtf" from RichExtension matches the content.
  WriteWholeFile(fileName, LooksLikeRtf(document)
                               ? document
                               : PlainTextToRtf(DecodePlainTextBytes(document), &rich->Settings.Font));
}

QString RichExtension(TKvObject&, const QString&) { return QStringLiteral(".rtf"); }

// --- BLOB fields of tables and queries ---

void ShowFieldInformation(const QString& text, const QString& field) {
  ShowMessage(text + QStringLiteral(" \"") + field + QLatin1Char('"'), QStringLiteral("Information"),
              TMsgIcon::Information);
}

// The BLOB field named, or nullptr after saying why (a closed data set says nothing).
TField* BlobField(TKvObject& object, const QString& name) {
  // A missing or inactive data set returns nullptr with no message; only a missing field or a
  // non-BLOB field shows a box naming it.
  TDataSet* ds = DataSetOfObject(&object);
  if (!ds || !ds->Active()) return nullptr;
  TField* field = ds->FindField(name);
  if (!field) {
    ShowFieldInformation(QStringLiteral("Field can not be found."), name);
    return nullptr;
  }
  if (!IsBlobFieldType(field->DataType())) {
    ShowFieldInformation(QStringLiteral("The field is not Blob field."), name);
    return nullptr;
  }
  return field;
}

// A record being browsed is put into edit state first, as a data-aware control does
// before it changes its field.
void LoadBlob(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  // The action's property is a field name here, because the BLOB row lists no properties and so
  // matches any name.
  TField* field = BlobField(object, property);
  if (!field) return;
  const auto bytes = ReadWholeFile(fileName);
  if (!bytes) return;
  TDataSet* ds = DataSetOfObject(&object);
  // BlobField already saw that the data set is active, so ds is not null. A record that is already
  // being edited or inserted stays in that state.
  if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
  field->SetAsBytes(*bytes);
}

void SaveBlob(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  TField* field = BlobField(object, property);
  if (!field) return;
  // A null field still writes a file of zero bytes, which replaces any existing one. The BLOB row
  // has no DefaultExtension, so the name is used as given.
  WriteWholeFile(fileName, field->IsNull() ? QByteArray() : field->AsBytes());
}

// --- report exports ---

struct TExportName {
  const char* property;
  TReportOutput output;
  const char* extension;
};
// One table serves three uses: ExportOf matches names, ReportExtension gives extensions, and
// Rows() lists the names as the report row's properties.
constexpr TExportName kExports[] = {
    {"[ExportPDF]", roPDF, ".pdf"},
    {"[ExportRichText]", roRichText, ".rtf"},
    {"[ExportExcel]", roExcel, ".xls"},
    {"[ExportText]", roText, ".txt"},
};

// A name not in the table yields nullptr, and then SaveReport does nothing and ReportExtension
// returns an empty string.
const TExportName* ExportOf(const QString& property) {
  for (const auto& e : kExports)
    if (property == QLatin1String(e.property)) return &e;
  return nullptr;
}

// The report row has no Load, so loading into a report does nothing.
void SaveReport(TKivoForm&, TKvObject& object, const QString& property, const QString& fileName) {
  auto* report = dynamic_cast<TReportCommands*>(object.ObjectControl.get());
  const TExportName* e = ExportOf(property);
  if (report && e) report->ExportReport(e->output, fileName);
}

QString ReportExtension(TKvObject&, const QString& property) {
  const TExportName* e = ExportOf(property);
  return e ? QString::fromLatin1(e->extension) : QString();
}

std::deque<TLoadSaveRow>& Rows() {
  // Function-local static initialisation runs once and is thread-safe; rows from
  // RegisterLoadSaveRow come after these six.
  static std::deque<TLoadSaveRow> rows = [] {
    std::deque<TLoadSaveRow> r;
    const QStringList lists{QStringLiteral("[Items]"), QStringLiteral("[Values]")};
    r.push_back({{otImage}, {QStringLiteral("[Image]")}, LoadImage, SaveImage, ImageExtension});
    r.push_back({{otListBox, otComboBox}, lists, LoadListLines, SaveListLines, TextExtension});
    // Memos load with CR LF joins but save through the same saver as the lists.
    r.push_back({{otMemo}, {QStringLiteral("[Text]")}, LoadMemoLines, SaveListLines, TextExtension});
    r.push_back({{otRichText}, {QStringLiteral("[RichText]")}, LoadRichText, SaveRichText, RichExtension});
    // An empty property list matches any property, which LoadBlob and SaveBlob treat as a field
    // name.
    r.push_back({{otDBQuery, otDBTable}, {}, LoadBlob, SaveBlob, nullptr});
    QStringList exports;
    for (const auto& e : kExports) exports << QString::fromLatin1(e.property);
    r.push_back({{otReport}, exports, nullptr, SaveReport, ReportExtension});
    return r;
  }();
  return rows;
}

// Stores error as the last system error and then reports the file under code, which the callers
// set to the load or save code.
void ReportFailure(const QString& fileName, int code, int error) {
  SetLastSystemError(error);
  ReportFileError(code, fileName);
}

}  // namespace

void RegisterLoadSaveRow(TLoadSaveRow row) {
  std::lock_guard lock(g_rowsMutex);
  // FindLoadSaveRow scans newest first, so this row outranks every earlier row for the same kind
  // and property.
  Rows().push_back(std::move(row));
}

const TLoadSaveRow* FindLoadSaveRow(TObjectType kind, const QString& property) {
  std::lock_guard lock(g_rowsMutex);
  const auto& rows = Rows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (std::find(it->Kinds.begin(), it->Kinds.end(), kind) == it->Kinds.end()) continue;
    // A row with no properties matches any property name for its kinds.
    if (it->Properties.isEmpty() || it->Properties.contains(property)) return &*it;
  }
  return nullptr;
}

QString PictureDefaultExtension(const TKvPicture& picture) {
  const auto c = picture.GraphicClass();
  // An empty picture, or one with no graphic class, gives an empty string, and so no extension is
  // appended.
  if (picture.IsEmpty() || !c) return {};
  switch (*c) {
    case TGraphicClass::GIFImage: return QStringLiteral(".gif");
    case TGraphicClass::PngImage: return QStringLiteral(".png");
    case TGraphicClass::JPEGImage: return QStringLiteral(".jpg");
    case TGraphicClass::Bitmap: return QStringLiteral(".bmp");
    case TGraphicClass::Icon: return QStringLiteral(".ico");
    case TGraphicClass::WICImage: return QStringLiteral(".tif");
    case TGraphicClass::Metafile: return QStringLiteral(".emf");
  }
  return {};
}

QString WithDefaultExtension(const QString& fileName, const QString& extension) {
  if (extension.isEmpty() || fileName.isEmpty()) return fileName;
  // Only '/' separates folders here. Example: "a.b/report" with ".txt" has the name part "report"
  // and no dot, so it becomes "a.b/report.txt".
  const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
  // A leading dot names a hidden file, not an extension.
  if (name.lastIndexOf(QLatin1Char('.')) > 0) return fileName;
  return fileName + extension;
}

std::optional<QByteArray> ReadWholeFile(const QString& fileName) {
  QFile file(fileName);
  // errno is cleared so a stale value is not reported; if open leaves it at zero, ENOENT is
  // reported instead.
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) {
    ReportFailure(fileName, kCodeLoadFromFile, errno ? errno : ENOENT);
    return std::nullopt;
  }
  try {
    QByteArray bytes = file.readAll();
    // A read error is checked after readAll and reported as EIO, and no partial data is returned.
    if (file.error() != QFileDevice::NoError) {
      ReportFailure(fileName, kCodeLoadFromFile, EIO);
      return std::nullopt;
    }
    return bytes;
  } catch (const std::bad_alloc&) {
    ReportFailure(fileName, kCodeLoadFromFile, ENOMEM);
  }
  return std::nullopt;
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    ReportFailure(fileName, kCodeSaveToFile, errno ? errno : EACCES);
    return false;
  }
  // errno is captured before cancelWriting, with EIO as the default. Cancelling discards
  // QSaveFile's temporary file, so the old target stays.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    const int error = errno ? errno : EIO;
    file.cancelWriting();
    ReportFailure(fileName, kCodeSaveToFile, error);
    return false;
  }
  return true;
}

std::optional<QStringList> ReadLinesFile(const QString& fileName) {
  auto bytes = ReadWholeFile(fileName);
  if (!bytes) return std::nullopt;
  // The UTF-8 byte-order mark is stripped before decoding so it does not start the first line.
  if (bytes->startsWith("\xEF\xBB\xBF")) bytes->remove(0, 3);
  return SplitLines(DecodePlainTextBytes(*bytes));
}

bool WriteLinesFile(const QString& fileName, const QStringList& lines) {
  QByteArray bytes;
  // Each line, the last one included, gets a trailing LF, and an empty list writes an empty file.
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return WriteWholeFile(fileName, bytes);
}

// Param1 names the object, Param2 and Param4 give the file-name value, and Param3 gives the
// property.
void DoLoadSaveFileAction(TKivoForm& form, TKvAction& action) {
  const bool load = action.Command == ctLoadFromFile;
  if (!load && action.Command != ctSaveToFile) return;
  TKvObject* object = form.GetKvObjectFromName(action.Param1);
  if (!object) return;
  const auto name = form.GetKvObjectValue(action.Param2, action.Param4);
  // A name value that is missing or not a string ends the action without a message.
  if (!name || name->Id != vkString) return;
  const TLoadSaveRow* row = FindLoadSaveRow(object->ObjectType, action.Param3);
  if (!row) return;
  if (load) {
    if (row->Load) row->Load(form, *object, action.Param3, name->String);
    return;
  }
  if (!row->Save) return;
  // The extension is asked for right before saving, because it may depend on the current content,
  // such as an image's graphic class. Loading never adds one.
  const QString extension = row->DefaultExtension ? row->DefaultExtension(*object, action.Param3) : QString();
  row->Save(form, *object, action.Param3, WithDefaultExtension(name->String, extension));
}

}  // namespace ovaro

#pragma once
// The two containers of a project body: the project file the designer saves and opens,
// and the payload appended to a built executable, which the runtime finds at the end of
// its own file. Form streams are fetched later from either, by absolute offset
// (LoadFormAt).
//
// Project file:  int32 465567, int32 web flag, title string, int32 version 0, three
//                reserved strings, body.
// Executable:    program image, then at P: int32 82375, int32 reserved, date-time of
//                the build, body; the last 4 bytes hold P.
//
// Every write goes to a temporary file beside the target that replaces it only once it
// is complete, and the form records are pointed at their new places only after that;
// a failed save or build leaves both the file and the records as they were.

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

#include "form_stream.h"
#include "platform/byte_stream.h"
#include "records.h"

namespace ovaro {

// Location codes of the container operations.
enum : int {
  kCodeAppendProject = 100,
  kCodeLoadFromExecutable = 101,
  kCodeLoadFormAt = 102,
  kCodeSaveProjectFile = 104,
  kCodeLoadProjectFile = 105,
};

inline constexpr int32_t kProjectFileMagic = 465567;
inline constexpr int32_t kPayloadMarker = 82375;
inline constexpr int32_t kProjectFileVersion = 0;
// Titles longer than this are not read by ReadProjectFileInfo.
inline constexpr int32_t kMaxListedTitle = 100;

inline constexpr const char* kInvalidFileFormatText = "Invalid file format.";
inline constexpr const char* kInvalidFileFormatTitle = "File Format";
inline constexpr const char* kFileTooNewText =
    "The file is too new to read, maybe you need install newest version of the software.";
inline constexpr const char* kFileTooNewTitle = "Information";
inline constexpr const char* kTitleTooLong = "[Too Long]";

// Saves the project record as a project file. sourceFileName (empty for none) is the
// file the unchanged forms are copied from; it may be fileName itself. On success the
// form records point into fileName, which becomes the process's source file.
bool SaveProjectFile(const QString& fileName, const QString& sourceFileName);
// Writes the same file as SaveProjectFile but leaves the form records, the modified flag
// and the process's source file as they were: a copy beside the project (the designer's
// recovery copy).
bool SaveProjectCopy(const QString& fileName, const QString& sourceFileName);
// Resets the project and reads the file's body; forms stay on disk until LoadFormAt.
// On success fileName becomes the process's source file.
bool LoadProjectFile(const QString& fileName);
// The web flag (0 or 1) of a project file, or -1 when it cannot be read or is not a
// project file. When title is empty on entry it receives the title, "[Too Long]" for one
// longer than 100 code units.
int ReadProjectFileInfo(const QString& fileName, QString& title);

// Where the connection section of a project file starts, read without touching the open
// project or its connections; -1 when the file cannot be read as a project file.
int64_t ProjectFileConnectionOffset(const QString& fileName);

// Appends the project as a payload to a copy of the executable that then replaces it,
// keeping its permission bits. Waits while another process holds the executable
// (20 retries, then a last attempt). The form records keep pointing at the project file.
// Failures are reported under reportName when given (the builder appends to a working
// copy and names the output the person asked for), else under exeFileName.
bool AppendProjectToExecutable(const QString& exeFileName, const QString& sourceFileName,
                               const QString& reportName = QString());
// Resets the project and reads the payload at the end of the executable. The running
// program is read through /proc/self/exe. On success exePath becomes the source file.
bool LoadProjectFromExecutable(const QString& exePath);

// Reads one form stream from the process's source file (ProcessState().sourceFilePath):
// the running executable at run time, the project file in the designer. The offset must
// lie inside the file.
bool LoadFormAt(TFormStreamHost& form, int64_t objectsOffset, bool isGotoPage);

// The web runtime's page reads only the root's children of a form stream, then the
// form's two action lists. sourcePath names the file to read them from (a web server
// keeps the path it started with); empty means the process's source file.
class TWebFormReader {
 public:
  virtual ~TWebFormReader() = default;
  // Reads the objects at the stream's position (the root's child count onwards).
  virtual bool ReadFormObjects(TStream* stream) = 0;
};
bool LoadFormAt(TWebFormReader& webForm, int64_t objectsOffset, int64_t actionsOffset, TKvActions& onShow,
                TKvActions& onClose, const QString& sourcePath = QString());

// Makes LoadFormData fetch forms without an in-memory stream through LoadFormAt, reading
// exactly the form's Length bytes at its Position. The loaders and the saver install it;
// start-up may call it earlier.
void InstallFormAtLoader();

// The readers behind LoadProjectFile and LoadProjectFromExecutable, over any stream
// (the fuzz targets hand them memory). They do not reset the project; fileName only
// names the file in error reports.
bool ReadProjectFileStream(TStream* stream, const QString& fileName);
bool ReadExecutablePayloadStream(TStream* stream, const QString& fileName);
int ReadProjectFileInfoStream(TStream* stream, QString& title);
// What the form loader does with the open source: checks that the record's Length bytes
// at Position lie inside it and loads the form from exactly those bytes (code 102).
bool LoadFormRecordStream(TStream* source, const TFormData& record, TFormStreamHost& form, bool isGotoPage,
                          const QString& fileName);

// Test seam: wraps the temporary file a save or build writes into, so a test can hand
// the writer a device that fails. An empty hook writes to the file directly. Returns
// the previous hook.
using TSaveDeviceHook = std::function<std::unique_ptr<QIODevice>(QIODevice* file)>;
TSaveDeviceHook SetSaveDeviceHook(TSaveDeviceHook hook);

}  // namespace ovaro

#include "project_file.h"

#include <QFileInfo>
#include <cerrno>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "action_io.h"
#include "file_access.h"
#include "platform/date_time.h"
#include "platform/error_report.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "primitives.h"
#include "progress.h"
#include "project_body.h"
#include "platform/safe_write_file.h"

namespace ovaro {

namespace {

constexpr int64_t kMaxOffset = std::numeric_limits<int32_t>::max();
// Marker, reserved int32 and build time in front of an executable's body.
constexpr int64_t kPayloadHeaderBytes = 4 + 4 + 8;
constexpr int64_t kPayloadTrailerBytes = 4;
constexpr int64_t kCopyChunk = 1 << 20;

std::mutex g_hookMutex;
TSaveDeviceHook g_saveHook;

// Runs body; a failure inside it is reported once as a file error with the location
// code and becomes false. A body returning false itself has already said why.
template <typename F>
bool GuardedFile(int locationCode, const QString& fileName, F&& body) {
  try {
    return body();
  } catch (const EStreamError&) {
    ReportFileError(locationCode, fileName);
  } catch (const std::bad_alloc&) {
    SetLastSystemError(ENOMEM);
    ReportFileError(locationCode, fileName);
  } catch (const std::exception&) {
    SetLastSystemError(EIO);
    ReportFileError(locationCode, fileName);
  }
  return false;
}

void ShowInvalidFileFormat() {
  if (!LoadErrorBoxesAllowed()) return;
  ShowMessage(QString::fromLatin1(kInvalidFileFormatText), QString::fromLatin1(kInvalidFileFormatTitle),
              TMsgIcon::Information);
}

void ShowFileTooNew() {
  if (!LoadErrorBoxesAllowed()) return;
  ShowMessage(QString::fromLatin1(kFileTooNewText), QString::fromLatin1(kFileTooNewTitle), TMsgIcon::Information);
}

// "<system message> \"<path>\" ": what the runtime shows when its own file stays held.
void ShowHeldFileError(const QString& path) {
  ShowErrorBox(SystemErrorMessage(LastSystemError()) + QStringLiteral(" \"") + path + QStringLiteral("\" "));
}

// The device a writer writes into: the temporary file, or what the test hook makes of it.
struct TWriteTarget {
  std::unique_ptr<QIODevice> wrapped;
  QIODevice* device = nullptr;
};

TWriteTarget WriteTargetFor(QFile* file) {
  TSaveDeviceHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_saveHook;
  }
  TWriteTarget target;
  if (hook) target.wrapped = hook(file);
  target.device = target.wrapped ? target.wrapped.get() : file;
  return target;
}

// Throws with the error the failed step left behind (so the report names it).
[[noreturn]] void FailWithLastError(const char* what) {
  const int err = LastSystemError();
  TStream::Fail(err != 0 ? err : EIO, what);
}

// Offsets handed to LoadFormAt come from headers in the file: they must lie inside it.
void RequireInside(const TStream& stream, int64_t offset, int64_t length = 1) {
  if (offset < 0 || length < 0 || offset > stream.Size() || length > stream.Size() - offset)
    TStream::Fail(kErrTruncated, "offset outside the file");
}

QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The file records now point into: later LoadFormAt calls read from it.
void BecomeSource(const QString& path) {
  ProcessState().sourceFilePath = AbsolutePath(path);
  InstallFormAtLoader();
}

// Opens the source of unchanged forms (when named) and the temporary file that will
// replace the target; reports its own failure. The source is opened before the target
// is replaced, so saving a project onto the file its forms are read from still reads the
// old bytes.
bool OpenWriteFiles(int locationCode, const QString& sourceFileName, TSafeWriteFile& out,
                    std::unique_ptr<QFile>& source, const QString& reportName = QString()) {
  if (!sourceFileName.isEmpty()) {
    source = OpenRead(SourceReadPath(sourceFileName));
    if (!source) {
      ReportFileError(locationCode, sourceFileName);
      return false;
    }
  }
  if (!out.Open()) {
    ReportFileError(locationCode, reportName.isEmpty() ? out.TargetPath() : reportName);
    return false;
  }
  return true;
}

void WriteProjectFileHeader(TStream& stream) {
  const TKivoProject& project = KivoProject();
  stream.WriteI32(kProjectFileMagic);
  stream.WriteI32(project.ApplicationType != atNormal ? 1 : 0);
  PutString(stream, project.AppTitle);
  stream.WriteI32(kProjectFileVersion);
  for (int i = 0; i < 3; ++i) PutString(stream, QString());
}

// Opens the process's source file for one form read: the running program (through
// /proc/self/exe, waiting while it is held) at run time, the project file in the
// designer. Reports its own failure.
std::unique_ptr<QFile> OpenFormSource(const QString& path) {
  if (ProcessState().designerMode.load()) {
    auto file = OpenRead(path);
    if (!file) ReportFileError(kCodeLoadFormAt, path);
    return file;
  }
  auto file = OpenSharedRead(SourceReadPath(path), kReadRetries);
  if (!file) ShowHeldFileError(path);
  return file;
}

// Opens the source (the process's own unless named) and runs body over it inside the
// LoadFormAt trap.
template <typename F>
bool WithFormSource(F&& body, const QString& sourcePath = QString()) {
  const QString path = sourcePath.isEmpty() ? ProcessState().sourceFilePath : sourcePath;
  std::unique_ptr<QFile> file = OpenFormSource(path);
  if (!file) return false;
  TStream stream(file.get());
  return GuardedFile(kCodeLoadFormAt, path, [&] { return body(stream); });
}

}  // namespace

TSaveDeviceHook SetSaveDeviceHook(TSaveDeviceHook hook) {
  std::lock_guard lock(g_hookMutex);
  TSaveDeviceHook previous = std::move(g_saveHook);
  g_saveHook = std::move(hook);
  return previous;
}

namespace {

// Writes the project file through a temporary file renamed over fileName; the new form
// places come back in placements and the records are left as they were.
bool WriteProjectFile(const QString& fileName, const QString& sourceFileName,
                      std::vector<TFormPlacement>& placements) {
  std::unique_ptr<QFile> source;
  TSafeWriteFile out(fileName);
  if (!OpenWriteFiles(kCodeSaveProjectFile, sourceFileName, out, source)) return false;
  const bool ok = GuardedFile(kCodeSaveProjectFile, fileName, [&] {
    TWriteTarget target = WriteTargetFor(out.Device());
    TStream stream(target.device);
    std::unique_ptr<TStream> sourceStream = source ? std::make_unique<TStream>(source.get()) : nullptr;
    WriteProjectFileHeader(stream);
    if (!WriteProjectBody(&stream, sourceStream.get(), QStringLiteral("Save Project"), &placements)) return false;
    // Form positions are int32: a file past 2 GiB could not be read back.
    if (stream.Size() > kMaxOffset) TStream::Fail(kErrTooLarge, "project file too large");
    target.wrapped.reset();
    if (!out.Commit()) FailWithLastError("replacing the project file failed");
    return true;
  });
  if (!ok) {
    CloseProgress();
    out.Cancel();
    return false;
  }
  return true;
}

}  // namespace

bool SaveProjectFile(const QString& fileName, const QString& sourceFileName) {
  std::vector<TFormPlacement> placements;
  if (!WriteProjectFile(fileName, sourceFileName, placements)) return false;
  CommitFormPlacements(placements);
  BecomeSource(fileName);
  return true;
}

bool SaveProjectCopy(const QString& fileName, const QString& sourceFileName) {
  std::vector<TFormPlacement> placements;
  return WriteProjectFile(fileName, sourceFileName, placements);
}

namespace {

enum class THeaderCheck { Ok, NotAProjectFile, TooNew };

// The project file's own header, up to the body.
THeaderCheck SkipProjectFileHeader(TStream& stream) {
  if (stream.Remaining() < 4 || stream.ReadI32() != kProjectFileMagic) return THeaderCheck::NotAProjectFile;
  stream.ReadI32();   // web flag: the body carries the application type
  GetString(stream);  // title: likewise
  if (stream.ReadI32() != kProjectFileVersion) return THeaderCheck::TooNew;
  for (int i = 0; i < 3; ++i) GetString(stream);
  return THeaderCheck::Ok;
}

}  // namespace

int64_t ProjectFileConnectionOffset(const QString& fileName) {
  std::unique_ptr<QFile> file = OpenRead(fileName);
  if (!file) return -1;
  TStream stream(file.get());
  try {
    if (SkipProjectFileHeader(stream) != THeaderCheck::Ok) return -1;
    TKivoProject scratch;
    if (!ReadBodySettings(stream, scratch)) return -1;
    return stream.Position();
  } catch (const std::exception&) {
    return -1;
  }
}

bool ReadProjectFileStream(TStream* stream, const QString& fileName) {
  return GuardedFile(kCodeLoadProjectFile, fileName, [&] {
    if (!stream) TStream::Fail(kErrNoDevice, "no stream");
    switch (SkipProjectFileHeader(*stream)) {
      case THeaderCheck::NotAProjectFile:
        ShowInvalidFileFormat();
        return false;
      case THeaderCheck::TooNew:
        ShowFileTooNew();
        return false;
      case THeaderCheck::Ok:
        break;
    }
    return ReadProjectBody(stream);
  });
}

bool LoadProjectFile(const QString& fileName) {
  ResetProject(false, atNormal);
  std::unique_ptr<QFile> file = OpenRead(fileName);
  if (!file) {
    ReportFileError(kCodeLoadProjectFile, fileName);
    return false;
  }
  TStream stream(file.get());
  if (!ReadProjectFileStream(&stream, fileName)) return false;
  BecomeSource(fileName);
  return true;
}

int ReadProjectFileInfoStream(TStream* stream, QString& title) {
  if (!stream) return -1;
  try {
    if (stream->ReadI32() != kProjectFileMagic) return -1;
    const int32_t web = stream->ReadI32();
    if (web != 0 && web != 1) return -1;
    if (!title.isEmpty()) return web;
    const int64_t at = stream->Position();
    const int32_t length = stream->ReadI32();
    if (length < 0) return -1;
    if (length > kMaxListedTitle) {
      title = QString::fromLatin1(kTitleTooLong);
    } else {
      stream->Seek(at);
      title = GetString(*stream);
    }
    return web;
  } catch (const std::exception&) {
    // Listing files is silent: whatever cannot be read is simply not a project.
    return -1;
  }
}

int ReadProjectFileInfo(const QString& fileName, QString& title) {
  std::unique_ptr<QFile> file = OpenRead(fileName);
  if (!file) return -1;
  TStream stream(file.get());
  return ReadProjectFileInfoStream(&stream, title);
}

bool AppendProjectToExecutable(const QString& exeFileName, const QString& sourceFileName,
                               const QString& reportName) {
  const QString shownName = reportName.isEmpty() ? exeFileName : reportName;
  // Held for the whole build: no other build or save works on the executable meanwhile.
  std::unique_ptr<QFile> executable = OpenExclusiveWrite(exeFileName, kWriteRetries);
  if (!executable) {
    ReportFileError(kCodeAppendProject, shownName);
    return false;
  }
  std::unique_ptr<QFile> source;
  TSafeWriteFile out(exeFileName);
  if (!OpenWriteFiles(kCodeAppendProject, sourceFileName, out, source, reportName)) return false;
  const bool ok = GuardedFile(kCodeAppendProject, shownName, [&] {
    const int64_t imageSize = executable->size();
    if (imageSize > kMaxOffset - kPayloadHeaderBytes - kPayloadTrailerBytes)
      TStream::Fail(kErrTooLarge, "executable too large for a payload");
    TWriteTarget target = WriteTargetFor(out.Device());
    TStream stream(target.device);
    TStream image(executable.get());
    image.Seek(0);
    for (int64_t left = imageSize; left > 0;) {
      const int64_t n = left < kCopyChunk ? left : kCopyChunk;
      stream.WriteBytes(image.ReadBytes(n));
      left -= n;
    }
    const int64_t payloadStart = stream.Position();
    stream.WriteI32(kPayloadMarker);
    stream.WriteI32(0);
    stream.WriteDouble(NowDateTime());
    std::unique_ptr<TStream> sourceStream = source ? std::make_unique<TStream>(source.get()) : nullptr;
    // The placements are not committed: the records keep pointing into the project
    // file, which is where the designer goes on reading its forms from.
    std::vector<TFormPlacement> placements;
    if (!WriteProjectBody(&stream, sourceStream.get(), QStringLiteral("Build"), &placements)) return false;
    stream.Seek(stream.Size());
    if (stream.Position() > kMaxOffset - kPayloadTrailerBytes) TStream::Fail(kErrTooLarge, "payload too large");
    stream.WriteI32(static_cast<int32_t>(payloadStart));
    target.wrapped.reset();
    if (!out.Commit()) FailWithLastError("replacing the executable failed");
    return true;
  });
  if (!ok) {
    CloseProgress();
    out.Cancel();
  }
  return ok;
}

bool ReadExecutablePayloadStream(TStream* stream, const QString& fileName) {
  return GuardedFile(kCodeLoadFromExecutable, fileName, [&] {
    if (!stream) TStream::Fail(kErrNoDevice, "no stream");
    const int64_t size = stream->Size();
    // The start in the trailer must leave room for the payload header before the
    // trailer itself, and the marker must be there: anything else is not our payload.
    int64_t start = -1;
    if (size >= kPayloadHeaderBytes + kPayloadTrailerBytes) {
      stream->Seek(size - kPayloadTrailerBytes);
      start = stream->ReadI32();
    }
    if (start < 0 || start > size - kPayloadTrailerBytes - kPayloadHeaderBytes) {
      ShowInvalidFileFormat();
      return false;
    }
    stream->Seek(start);
    if (stream->ReadI32() != kPayloadMarker) {
      ShowInvalidFileFormat();
      return false;
    }
    stream->ReadI32();     // reserved
    stream->ReadDouble();  // build time: informative only
    return ReadProjectBody(stream);
  });
}

bool LoadProjectFromExecutable(const QString& exePath) {
  ResetProject(false, atNormal);
  std::unique_ptr<QFile> file = OpenSharedRead(SourceReadPath(exePath), kReadRetries);
  if (!file) {
    ShowHeldFileError(exePath);
    return false;
  }
  TStream stream(file.get());
  if (!ReadExecutablePayloadStream(&stream, exePath)) return false;
  BecomeSource(exePath);
  return true;
}

bool LoadFormAt(TFormStreamHost& form, int64_t objectsOffset, bool isGotoPage) {
  return WithFormSource([&](TStream& stream) {
    RequireInside(stream, objectsOffset);
    stream.Seek(objectsOffset);
    return form.LoadFromStream(&stream, isGotoPage);
  });
}

bool LoadFormAt(TWebFormReader& webForm, int64_t objectsOffset, int64_t actionsOffset, TKvActions& onShow,
                TKvActions& onClose, const QString& sourcePath) {
  return WithFormSource(
      [&](TStream& stream) {
        RequireInside(stream, objectsOffset);
        RequireInside(stream, actionsOffset);
        stream.Seek(objectsOffset);
        if (!webForm.ReadFormObjects(&stream)) return false;
        stream.Seek(actionsOffset);
        return ReadActions(&stream, onShow) && ReadActions(&stream, onClose);
      },
      sourcePath);
}

namespace {

// Exactly the form's own bytes: a damaged form cannot read into its neighbours.
bool LoadFormRecord(TStream& source, const TFormData& record, TFormStreamHost& form, bool isGotoPage) {
  RequireInside(source, record.Position, record.Length);
  source.Seek(record.Position);
  TMemoryStream bytes(source.ReadBytes(record.Length));
  return form.LoadFromStream(&bytes, isGotoPage);
}

}  // namespace

bool LoadFormRecordStream(TStream* source, const TFormData& record, TFormStreamHost& form, bool isGotoPage,
                          const QString& fileName) {
  return GuardedFile(kCodeLoadFormAt, fileName, [&] {
    if (!source) TStream::Fail(kErrNoDevice, "no stream");
    return LoadFormRecord(*source, record, form, isGotoPage);
  });
}

void InstallFormAtLoader() {
  SetFormAtLoader([](TFormStreamHost& form, const TFormData& record, bool isGotoPage) {
    return WithFormSource([&](TStream& stream) { return LoadFormRecord(stream, record, form, isGotoPage); });
  });
}

}  // namespace ovaro

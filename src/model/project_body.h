#pragma once
// The project body: settings, connections, icon, start/exit actions, form headers, name
// trees and the form streams, back to back. The same bytes go inside a project file and
// inside the payload appended to a built executable.

#include <QString>
#include <functional>
#include <vector>

#include "records.h"

namespace ovaro {

// Record location codes.
enum : int {
  kCodePackHint = 5501,
  kCodeUnpackHint = 5502,
  kCodeStatusPanelWrite = 5503,
  kCodeStatusPanelRead = 5504,
  kCodeMenuItemWrite = 5505,
  kCodeMenuItemRead = 5506,
  kCodeActionWrite = 5509,
  kCodeActionRead = 5510,
  kCodeActionListWrite = 5511,
  kCodeActionListRead = 5512,
  kCodeObjectWrite = 5513,
  kCodeObjectRead = 5514,
  kCodeNameTreeWrite = 5517,
  kCodeNameTreeRead = 5518,
  kCodeFormHeaderWrite = 5519,
  kCodeFormHeaderRead = 5520,
  kCodeFormStreamCopy = 5521,
  kCodeBodyWrite = 5522,
  kCodeBodyRead = 5523,
  kCodeFormStreamRead = 5524,
  kCodeFormStreamWrite = 5525,
};

// Where a form's stream landed in a file being written. Writers collect these aside;
// the records are only changed once the file is safely in place (CommitFormPlacements).
struct TFormPlacement {
  int32_t Position = 0;
  int32_t Length = 0;
};

// Writes the whole body at the stream's position. Forms without an in-memory stream are
// copied byte for byte from source at their old Position. The new positions are returned
// in placements (one per form) and the headers in the stream already carry them; the
// form records in memory are left as they were. Opens and closes the progress window
// with the caption. Returns false on any failure (reported once).
bool WriteProjectBody(TStream* stream, TStream* source, const QString& progressCaption,
                      std::vector<TFormPlacement>* placements);
// Points every form record at its new place and clears the project's modified flag.
void CommitFormPlacements(const std::vector<TFormPlacement>& placements);

// Reads the body into the project record and the shared connection list. Name trees are
// read in the designer only; the runtime reaches form streams by Position.
bool ReadProjectBody(TStream* stream);
// The offset of the connection count, recorded by the last ReadProjectBody.
int64_t ConnectionSectionOffset();
// The body's version and its settings (application type, web settings, texts, version
// numbers) into project; the stream then stands at the connection count. False for a
// version other than 0; a short stream throws EStreamError.
bool ReadBodySettings(TStream& stream, TKivoProject& project);

bool WriteFormHeader(TStream* stream, const TFormData& form);
bool ReadFormHeader(TStream* stream, TFormData& form);
bool WriteObjectInfo(TStream* stream, const TObjectInfo& info);
bool ReadObjectInfo(TStream* stream, TObjectInfo& info);
// Copies the form's stream: its in-memory stream whole, else Length bytes of source at
// Position; with neither shows "System Error, \"OrgStream\" Error!" and fails.
bool CopyFormStream(TStream* stream, const TFormData& form, TStream* source);

// Back to a fresh project. With createFirstForm, adds "Form1" and lets the first-form
// hook (the runtime form's InitForm + SaveToFormData) fill its stream.
void ResetProject(bool createFirstForm, TApplicationType type);
using TFirstFormHook = std::function<bool(TFormData& form)>;
void SetFirstFormHook(TFirstFormHook hook);

// Moves a form record within the list, shifting those between; equal or out-of-range
// indexes do nothing.
void MoveFormData(int from, int to);

}  // namespace ovaro

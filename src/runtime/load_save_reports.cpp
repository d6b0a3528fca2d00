/*
 * Adds load and save rows for the report's memo and rich text controls, which are both reached as
 * TKvRepControl. RepControlOf also checks the control's own Kind, so a control of another kind
 * yields nullptr and the callback does nothing. Loads change Settings and then call ApplySettings,
 * and RegisterReportFileRows appends the two rows only once.
 */
#include "runtime/load_save_reports.h"

#include <mutex>

#include "kinds/core/payload.h"
#include "components/reports/rep_controls.h"
#include "platform/rtf.h"
#include "runtime/load_save_action.h"

namespace ovaro {

namespace {

TKvRepControl* RepControlOf(TKvObject& object, TObjectType kind) {
  auto* c = dynamic_cast<TKvRepControl*>(object.ObjectControl.get());
  return c && c->Kind() == kind ? c : nullptr;
}

void LoadMemo(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  TKvRepControl* memo = RepControlOf(object, otRepMemo);
  if (!memo) return;
  const auto lines = ReadLinesFile(fileName);
  if (!lines) return;
  // The lines go through JoinTextList here and SplitTextList on save, not the JoinLines and
  // SplitLines used by the form controls.
  memo->Settings.Text = JoinTextList(*lines);
  memo->ApplySettings();
}

void SaveMemo(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  if (TKvRepControl* memo = RepControlOf(object, otRepMemo)) WriteLinesFile(fileName, SplitTextList(memo->Settings.Text));
}

QString TextExtension(TKvObject&, const QString&) { return QStringLiteral(".txt"); }

void LoadRich(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  TKvRepControl* rich = RepControlOf(object, otRepRichText);
  if (!rich) return;
  const auto bytes = ReadWholeFile(fileName);
  if (!bytes) return;
  // The file's raw bytes are stored as they are, whatever format they hold.
  rich->Settings.RichText = *bytes;
  rich->ApplySettings();
}

// A control that holds plain text still writes a rich-text file, so the name's ".rtf" is true.
void SaveRich(TKivoForm&, TKvObject& object, const QString&, const QString& fileName) {
  TKvRepControl* rich = RepControlOf(object, otRepRichText);
  if (!rich) return;
  const QByteArray& bytes = rich->Settings.RichText;
  // Plain text is wrapped using the control's own Settings.Font.
  WriteWholeFile(fileName, LooksLikeRtf(bytes) ? bytes : PlainTextToRtf(DecodePlainTextBytes(bytes), &rich->Settings.Font));
}

QString RichExtension(TKvObject&, const QString&) { return QStringLiteral(".rtf"); }

}  // namespace

void RegisterReportFileRows() {
  static std::once_flag once;
  // call_once stops repeated calls from appending the two rows again.
  std::call_once(once, [] {
    RegisterLoadSaveRow({{otRepMemo}, {QStringLiteral("[Text]")}, LoadMemo, SaveMemo, TextExtension});
    RegisterLoadSaveRow({{otRepRichText}, {QStringLiteral("[RichText]")}, LoadRich, SaveRich, RichExtension});
  });
}

}  // namespace ovaro

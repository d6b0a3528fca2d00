/*
 * Implements the shared payload framing and the helpers the component kinds build on. WritePayload
 * and ReadPayload put a version 0 ahead of a kind's fields and run both inside GuardedRecord with
 * the kind's save or load code. JoinTextList and SplitTextList turn a string list into its stored
 * CR LF form and back. DefaultComponentSize gives each kind's starting size.
 */
#include "payload.h"

#include "model/guarded.h"
#include "model/primitives.h"
#include "platform/error_report.h"

namespace ovaro {


bool WritePayload(TStream* stream, int saveCode, const std::function<bool(TStream&)>& fields) {
  if (!stream) return false;
  return GuardedRecord(saveCode, [&] {
    // The version goes out before any field, so a reader can refuse an unknown version without
    // touching the fields.
    stream->WriteI32(0);
    return fields(*stream);
  });
}

bool ReadPayload(TStream* stream, int loadCode, const std::function<bool(TStream&)>& fields) {
  if (!stream) return false;
  // The && short-circuits, so fields never runs once ReadVersion rejects the version.
  return GuardedRecord(loadCode, [&] { return ReadVersion(*stream) && fields(*stream); });
}

QString JoinTextList(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    // Every line, the last included, gets CR LF: {"a","b"} becomes "a\r\nb\r\n" and an empty list
    // gives "".
    text += QStringLiteral("\r\n");
  }
  return text;
}

QStringList SplitTextList(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      // A CR directly followed by LF is one break, so the LF is skipped rather than ending an
      // extra empty line: "a\r\nb" gives "a","b", while "a\n\nb" gives "a","","b".
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
    ++i;
  }
  // Text without a trailing break keeps its last line. With one, start equals n and nothing is
  // added, so "a\r\n" yields just "a".
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QSize DefaultComponentSize(int type) {
  switch (type) {
    case otPanel:
    case otGroupBox:
    case otImage:
    case otBevel:
    case otListBox:
    case otComboBox:
    case otMemo:
    case otRichText:
    case otDateTimePicker:
    case otMonthCalendar:
    case otDBMemo:
    case otDBListBox:
    case otDBComboBox:
    case otDBRadioGroup:
    case otDBLookupListBox:
    case otDBLookupComboBox:
    case otDBRichText:
    case otDBImage:
      return {193, 193};
    case otTabNotebook:
    case otScrollBox:
    case otDBGrid:
      return {289, 193};
    case otSplitter:
      return {5, -1};
    case otScrollBar:
    case otProgressBar:
      return {193, 17};
    case otStandardButton:
      return {97, 25};
    case otImageButton:
      return {129, 33};
    case otSimpleText:
    case otDBText:
    case otDBCheckBox:
      return {97, 17};
    case otEdit:
    case otCheckBox:
    case otRadioButton:
    case otMaskEdit:
    case otSpinEdit:
    case otDBEdit:
      return {97, -1};
    case otDBQuery:
    case otDBTable:
    case otTimer:
      return {24, 24};
    case otDBNavigator:
      return {289, 25};
    case otDBChart:
      return {361, 201};
    case otTrackBar:
      return {193, 33};
    case otColorBox:
      return {193, 25};
    case otRepLabel:
    case otRepDBText:
    case otRepDBRichText:
    case otRepDBImage:
    case otRepExpr:
    case otRepSysData:
    case otRepMemo:
    case otRepRichText:
    case otRepImage:
    case otRepShape:
    case otRepContainer:
      return {97, 17};
    default:  // reports and bands keep the platform's size
      return {-1, -1};
  }
}

}  // namespace ovaro

// Data sets by name: their own properties, the fields of the current record, and
// pictures and rich text kept in BLOB fields. A BLOB is outside input: a picture record
// read from one is checked against the bytes the field holds.
#include <limits>

#include "components/data_sets/db_query.h"
#include "components/data_aware/db_rich_text.h"
#include "components/data_sets/db_table.h"
#include "components/inputs/rich_text.h"
#include "data/data_set.h"
#include "data/field.h"
#include "model/primitives.h"
#include "platform/byte_stream.h"
#include "platform/rtf.h"
#include "runtime/property_controls.h"

namespace ovaro {

namespace {

bool Is(const QString& name, const char* literal) { return name == QLatin1String(literal); }

// The field's value as the other operand's kind; vkField when that kind takes no field
// value. Fields that do not convert raise the data layer's error.
TKvValue FieldAs(TField& field, const TKvValue& other) {
  switch (other.Id) {
    case vkString:
      return TKvValue::OfString(field.AsString());
    case vkInteger:
    case vkColor: {
      const int64_t v = field.AsInteger();
      // The field's integer is 64-bit. A value outside the int32 range, such as 3000000000, raises
      // an error instead of wrapping.
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EKvRuntimeError("Integer overflow");
      // A colour operand gets a colour, so the result keeps the operand's kind.
      return other.Id == vkColor ? TKvValue::OfColor(int32_t(v)) : TKvValue::OfInteger(int32_t(v));
    }
    case vkFloat:
      return TKvValue::OfFloat(field.AsFloat());
    case vkDateTime:
    case vkDate:
    case vkTime:
      // Date, time and date-time operands all read the same float, tagged with the operand's own
      // kind.
      return TKvValue::OfFloat(field.AsDateTime(), other.Id);
    case vkBoolean:
      return TKvValue::OfBoolean(field.AsBoolean());
    default:
      return TKvValue::OfField(&field);
  }
}

// Gives an empty array when the picture cannot be written, and WriteField then stores those empty
// bytes.
QByteArray PictureRecordBytes(const TKvPicture& picture) {
  TMemoryStream s;
  if (!WritePictureToStream(&s, &picture)) return {};
  return s.Data();
}

// The rich text of a rich component as RTF (plain documents converted).
QByteArray RichTextBytes(TKvWidgetComponent* c) {
  // A data-aware rich text gives its raw bytes. Empty or RTF bytes pass as they are; anything else
  // is decoded as plain text and wrapped in RTF.
  if (auto* db = dynamic_cast<TKvDBRichText*>(c)) {
    const QByteArray bytes = db->RichText();
    return bytes.isEmpty() || LooksLikeRtf(bytes) ? bytes : PlainTextToRtf(DecodePlainTextBytes(bytes));
  }
  auto* rich = dynamic_cast<TKvRichText*>(c);
  if (!rich) return {};
  rich->RefreshSettings();
  const QByteArray& doc = rich->Settings.Document;
  if (LooksLikeRtf(doc)) return doc;
  // A plain document is converted with the component's stored font passed to the conversion.
  return PlainTextToRtf(DecodePlainTextBytes(doc), &rich->Settings.Font);
}

// Stores by the value's kind, not the field's; the data layer converts the value or raises an
// error.
void WriteField(TField& field, const TKvValue& v) {
  switch (v.Id) {
    case vkString: field.SetAsString(v.String); break;
    case vkInteger:
    case vkColor: field.SetAsInteger(v.Integer); break;
    case vkFloat: field.SetAsFloat(v.Float); break;
    case vkDateTime:
    case vkDate:
    case vkTime: field.SetAsDateTime(v.Float); break;
    case vkBoolean: field.SetAsBoolean(v.Boolean); break;
    case vkField:
      // Copies the other field's value as it is; a null field pointer stores nothing.
      if (v.Field) field.SetValue(v.Field->Value());
      break;
    case vkImage: field.SetAsBytes(PictureRecordBytes(v.Image)); break;
    case vkRichText:
    case vkRepRichText:
    case vkDBRichText: {
      const QByteArray bytes = RichTextBytes(v.Rich);
      // Empty bytes, for example from a component that is not rich, leave the field as it was
      // rather than clearing it.
      if (!bytes.isEmpty()) field.SetAsBytes(bytes);
      break;
    }
    // A font has no field form and is dropped.
    case vkFont: break;
  }
}

}  // namespace

bool IsDataSetKind(TObjectType kind) { return kind == otDBQuery || kind == otDBTable; }

// nullopt means nothing is readable under the name: there is no data set, or it names a field
// while the data set is closed or lacks that field. The counts and flags answer even when the data
// set is closed.
std::optional<TKvValue> ReadDataSetProperty(TKvObject& object, const QString& name, const TKvValue* other) {
  TDataSet* ds = DataSetOfObject(&object);
  if (!ds) return std::nullopt;
  if (auto* q = dynamic_cast<TKvDBQuery*>(object.ObjectControl.get()); q && Is(name, "[SQL]"))
    return TKvValue::OfString(q->Settings.SQL);
  if (Is(name, "[Filter]") && object.ObjectType == otDBTable) return TKvValue::OfString(ds->Filter());
  // A closed data set counts 0 records without asking the data layer.
  if (Is(name, "[RecordCount]")) return TKvValue::OfInteger(ds->Active() ? ds->RecordCount() : 0);
  if (Is(name, "[IsFirstRecord]")) return TKvValue::OfBoolean(ds->Bof());
  if (Is(name, "[IsLastRecord]")) return TKvValue::OfBoolean(ds->Eof());
  if (Is(name, "[IsActive]")) return TKvValue::OfBoolean(ds->Active());
  if (!ds->Active()) return std::nullopt;
  TField* field = ds->FindField(name);
  if (!field) return std::nullopt;
  // With no other operand, the field itself is returned.
  return other ? FieldAs(*field, *other) : TKvValue::OfField(field);
}

void WriteDataSetProperty(TKvObject& object, const QString& name, const TKvValue& value) {
  TDataSet* ds = DataSetOfObject(&object);
  if (!ds) return;
  if (auto* q = dynamic_cast<TKvDBQuery*>(object.ObjectControl.get()); q && Is(name, "[SQL]")) {
    // Used when the query is next opened.
    q->Settings.SQL = value.String;
    return;
  }
  if (auto* t = dynamic_cast<TKvDBTable*>(object.ObjectControl.get()); t && Is(name, "[Filter]")) {
    ds->SetFilter(value.String);
    // Turning Filtered off and on makes an active filter use the new text at once. A filter that
    // is off stays off, with the text stored.
    if (ds->Filtered()) {
      ds->SetFiltered(false);
      ds->SetFiltered(true);
    }
    t->RefreshSettings();
    return;
  }
  // Field writes need an open data set; a missing field stores nothing.
  if (!ds->Active()) return;
  if (TField* field = ds->FindField(name)) WriteField(*field, value);
}

bool PictureFromField(const TField& field, TKvPicture& out) {
  out.Clear();
  // A null or empty BLOB gives the cleared picture and counts as success.
  if (field.IsNull()) return true;
  const QByteArray bytes = field.AsBytes();
  if (bytes.isEmpty()) return true;
  TMemoryStream s(bytes);
  return ReadPictureFromStream(&s, &out);
}

QByteArray RichTextFromField(const TField& field) { return field.IsNull() ? QByteArray() : field.AsBytes(); }

}  // namespace ovaro

#pragma once
// Reading and writing the named properties of live components, one kind at a time. The
// names and the kinds a write takes are checked against the property registry before
// these are called; here only the work on the component happens.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/enums.h"

#include "runtime/property_value.h"

namespace ovaro {

class TField;
class TKvPicture;
class TKvWidgetComponent;
class TKvSimpleText;
struct TKvObject;

// The common properties: [Enabled], [Visible], [Left], [Top], [Width], [Height], read
// from the component's own flags and geometry. False for any other name.
bool ReadCommonProperty(TKvObject& object, TKvWidgetComponent& c, const QString& name, TKvValue& out);
bool WriteCommonProperty(TKvObject& object, TKvWidgetComponent& c, const QString& name, const TKvValue& value);

// The kind's own properties (fonts and colours included). A read that has no value (no
// such property on this component) is false; writes of kinds the registry accepts.
bool ReadControlProperty(TKvWidgetComponent& c, const QString& name, TKvValue& out);
void WriteControlProperty(TKvWidgetComponent& c, const QString& name, const TKvValue& value);

// The data-aware edits, lists, lookups, check box, rich text and image: nullopt (and
// false for a write) when c is none of them, so the other kinds' code runs.
std::optional<bool> ReadDBControlProperty(TKvWidgetComponent& c, const QString& name, TKvValue& out);
bool WriteDBControlProperty(TKvWidgetComponent& c, const QString& name, const TKvValue& value);

// The label's typed variables. other is the other operand of the arithmetic forms
// (nullptr when the action gave none, and those forms then fail).
bool ReadLabelVariable(TKvSimpleText& label, const QString& name, const TKvValue* other, TKvValue& out);
// False when name is no variable of the label.
bool WriteLabelVariable(TKvSimpleText& label, const QString& name, const TKvValue& value);

// Tables and queries: [SQL], [Filter], the record counts and flags, and any other name as
// the field of the open data set (with other, converted to the other operand's kind).
// Writes store fields by the value's kind; a missing field or a closed data set stores
// nothing. The data layer's errors (a value the field cannot take, a data set not in
// edit mode, a filter it cannot parse) reach the caller.
bool IsDataSetKind(TObjectType kind);
std::optional<TKvValue> ReadDataSetProperty(TKvObject& object, const QString& name, const TKvValue* other);
void WriteDataSetProperty(TKvObject& object, const QString& name, const TKvValue& value);

// The picture record a BLOB field holds: an empty picture for a null or empty field;
// false, with the failure reported once, when the record does not fit the field's bytes.
bool PictureFromField(const TField& field, TKvPicture& out);
// The rich text a BLOB field holds; empty for null.
QByteArray RichTextFromField(const TField& field);
// The stored bytes of a rich component (rich text, data-aware rich text); nullopt for
// another kind.
std::optional<QByteArray> RichBytes(TKvWidgetComponent* c);

// Lists as one text: every line followed by a line break, as a list's text reads; a
// trailing break adds no empty line when the text is split again.
QString JoinLines(const QStringList& lines);
QStringList SplitLines(const QString& text);

}  // namespace ovaro

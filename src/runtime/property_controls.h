#pragma once
// Reading and writing the named properties of live components, one kind at a time. The
// names and the kinds a write takes are checked against the property registry before
// these are called; here only the work on the component happens.

#include <QString>
#include <QStringList>

#include "runtime/property_value.h"

namespace ovaro {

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

// The label's typed variables. other is the other operand of the arithmetic forms
// (nullptr when the action gave none, and those forms then fail).
bool ReadLabelVariable(TKvSimpleText& label, const QString& name, const TKvValue* other, TKvValue& out);
// False when name is no variable of the label.
bool WriteLabelVariable(TKvSimpleText& label, const QString& name, const TKvValue& value);

// Lists as one text: every line followed by a line break, as a list's text reads; a
// trailing break adds no empty line when the text is split again.
QString JoinLines(const QStringList& lines);
QStringList SplitLines(const QString& text);

}  // namespace ovaro

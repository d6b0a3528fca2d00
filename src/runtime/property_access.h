#pragma once
// Property access by name for the runtime form: evaluating a value source (an object
// and property, a constant, a global, a path on another window), storing a value into
// a property, and the two actions built on them (set a property, if-then-else).
//
// Conversions and arithmetic that cannot be done raise EKvRuntimeError (see
// property_value.h); everything else that does not match simply yields no value.

#include <QString>
#include <functional>
#include <optional>

#include "runtime/property_value.h"

namespace ovaro {

class TKivoForm;
struct TKvAction;
struct TKvObject;

// Evaluates (objectName, propertyName) on form. otherObject/otherProperty name the other
// operand used by the arithmetic forms and to convert a field's value; empty for none.
std::optional<TKvValue> GetKvObjectValue(TKivoForm& form, const QString& objectName, const QString& propertyName,
                                         const QString& otherObject = {}, const QString& otherProperty = {});

// Reads a property of an object found already (step after the lookup). other is the
// evaluated other operand, or nullptr.
std::optional<TKvValue> ReadKvObjectProperty(TKvObject& object, const QString& propertyName,
                                             const TKvValue* other = nullptr);

// Stores value into the property of object: a kind the property does not take shows the
// mismatch message; an unknown name or a read-only property stores nothing, silently.
void SetPropertyValue(TKvObject& object, const QString& propertyName, const TKvValue& value);

// "The value types are not matched": a box on the desktop and in the designer; in a web
// application the text goes to the web alert hook (the page shows it), or nowhere.
void ShowTypeMismatch();
using TWebAlertHook = std::function<void(const QString& text)>;
void SetWebAlertHook(TWebAlertHook hook);

// ctSetPropertyValue: the source (Param2, Param4) evaluated with the target (Param1,
// Param3) as other operand, stored into the target, which may lie on the main window or
// the parent window ("[MainForm]" / "[ParentForm]" with a path in Param3).
void DoSetPropertyValueAction(TKivoForm& form, const TKvAction& action);

// ctIfThenElse: whether the comparison holds, or empty when either side has no value,
// the kinds do not compare or OptionInt is out of range (then neither list runs).
std::optional<bool> EvaluateIfThenElse(TKivoForm& form, const TKvAction& action);

// "[MainForm]" or "[ParentForm]" with an object path and a property in text: the window
// (nullptr when missing, or always in the designer), the object's qualified name and the
// property, each part trimmed.
struct TWindowPath {
  TKivoForm* Window = nullptr;
  QString ObjectPath;
  QString Property;
};
std::optional<TWindowPath> ResolveWindowPath(TKivoForm& form, const QString& windowName, const QString& text);

}  // namespace ovaro

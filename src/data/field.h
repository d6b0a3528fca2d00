#pragma once
// TField: one column of a data set, read and written through the data set's current
// record. A field keeps no value of its own: the data set hands it the row to read (the
// current one, the edit buffer, or a row being calculated or read without moving).
//
// NULL is a state of its own: a NULL field reads as an empty text and as 0 from the
// numeric getters, but IsNull stays true, and neither 0 nor "" ever reads back as NULL.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "data/field_types.h"
#include "platform/date_time.h"

namespace ovaro {

class TDataSet;

// The texts dates and times are shown and stored in (SQLite keeps them as text):
// "HH:mm:ss" and "yyyy-MM-dd HH:mm:ss", with ".zzz" only when the milliseconds are not 0.
QString TimeValueText(const QTime& time);
QString DateTimeValueText(const QDateTime& dateTime);

enum TFieldKind : uint8_t { fkData = 0, fkCalculated = 1, fkLookup = 2, fkInternalCalc = 3, fkAggregate = 4 };

class TField {
 public:
  TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  const QString& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  TFieldKind FieldKind() const { return kind_; }
  // Position in the data set's field list, from 0.
  int Index() const;

  // Display attributes the bound controls read.
  QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
  int DisplayWidth() const;
  void SetDisplayWidth(int width) { displayWidth_ = width; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // The edit format numeric fields are edited with (set from the display formats).
  const QString& EditFormat() const { return editFormat_; }
  void SetEditFormat(const QString& format) { editFormat_ = format; }

  // A field is read-only when it was made so, when it is calculated or looked up, when it
  // is not a column of the data set's one base table, or when the data set cannot modify.
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  // Part of the key the data set updates and deletes rows by.
  bool IsKey() const { return isKey_; }

  // Values of the current record. Reading an inactive or empty data set gives NULL.
  bool IsNull() const;
  // The value as the field type holds it (see FieldValueMetaType); a stored value that
  // cannot be read as that type (SQLite keeps what it is given) is returned as stored.
  QVariant Value() const;
  // The value the record had before the pending edit (the current value in browse mode).
  QVariant OldValue() const;
  // Setters need the data set in edit or insert mode (dsCalcFields for calculated fields)
  // and throw EDatabaseError otherwise, or when the value cannot be read as the type.
  // A null QVariant sets NULL.
  void SetValue(const QVariant& value);
  void Clear() { SetValue(QVariant()); }

  // Text: NULL gives "". Numbers in the C locale, floats to 15 significant digits,
  // booleans "True"/"False", dates as yyyy-MM-dd, times as hh:mm:ss, date-times as
  // "yyyy-MM-dd hh:mm:ss" (milliseconds added when not 0), binary kinds as Latin-1.
  QString AsString() const;
  // Setting "" on a non-text field sets NULL; on a text field it sets "".
  void SetAsString(const QString& text);
  int64_t AsInteger() const;  // throws EDatabaseError when the value is no number
  void SetAsInteger(int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  double AsCurrency() const;  // rounded to 4 decimals
  void SetAsCurrency(double value);
  TDateTime AsDateTime() const;  // days since 1899-12-30; 0 for NULL
  void SetAsDateTime(TDateTime value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& bytes);

  // The text shown (displayText true) or edited: OnGetText decides when set, else AsString.
  QString DisplayText() const;
  QString Text() const;
  std::function<void(TField& sender, QString& text, bool displayText)> OnGetText;

  // Whole values from and to files (BLOB and memo fields, but any field accepts them).
  // Loading needs edit or insert mode. Saving writes through a temporary file renamed
  // over the target, so a failure leaves the old file as it was. Both throw
  // EDatabaseError with the file's error.
  void LoadFromFile(const QString& path);
  void SaveToFile(const QString& path) const;

  // Lookup fields: the value is LookupResultField of the row of LookupDataSet whose
  // LookupKeyFields equal this data set's KeyFields ("a;b" lists). Left empty, the field
  // reads NULL.
  QPointer<TDataSet> LookupDataSet;  // cleared when that data set goes
  QString LookupKeyFields;
  QString LookupResultField;
  QString KeyFields;

  // Converts value to what this field holds (see FieldValueMetaType). Returns false when
  // it cannot; a null value converts to a null one.
  bool ConvertValue(const QVariant& value, QVariant* out) const;
  // A stored value as this field's type, or as stored when it cannot be read so.
  QVariant NormalizeValue(const QVariant& stored) const;

 private:
  friend class TDataSet;
  bool ConvertTo(const QVariant& value, QVariant* out) const;
  void SetDataType(TFieldType dataType, int size);

  TDataSet* dataSet_;
  QString fieldName_;
  TFieldType dataType_;
  QMetaType valueType_;  // FieldValueMetaType(dataType_), asked on every read
  int size_;
  TFieldKind kind_;
  QString displayLabel_;
  int displayWidth_ = 0;
  bool visible_ = true;
  QString editFormat_;
  bool readOnly_ = false;
  bool required_ = false;
  bool isKey_ = false;
  // Where the data set keeps the value in a row (data and calculated fields); -1 for
  // lookup fields, which are worked out each time.
  int column_ = -1;
  // The base table's column this field writes to; empty when it writes nowhere.
  QString baseColumn_;
};

}  // namespace ovaro

/*
 * Converts and reads the values of one data-set column. TField stores no value itself: every
 * getter starts from Value(), which asks the data set for the row it currently exposes, and every
 * setter ends in SetValue, which hands a value back to the data set. Incoming values pass through
 * ConvertValue, which maps numbers, text and dates onto the one QMetaType that FieldValueMetaType
 * gives the field type. NormalizeValue does the same for values read from storage, but keeps the
 * raw value when it cannot convert. Typed getters accept any stored kind they can interpret and
 * otherwise throw EDatabaseError through ReadError; dates travel as day counts.
 */
#include "data/field.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>

#include "data/data_errors.h"
#include "data/data_set.h"
#include "model/file_access.h"
#include "platform/safe_write_file.h"

namespace ovaro {

namespace {

// Subtracting this from a Julian day number gives the program's day count, e.g. 2451544.5 -
// 2415018.5 = 36526 days.
constexpr double kJulianDayOf18991230 = 2415018.5;

// Bool and the char types count as numbers here, so callers that must not treat a boolean as a
// date exclude Bool themselves.
bool IsNumberType(int id) {
  switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// Tries the C locale first so that "1.5" always parses, then the system locale so that "1,5" also
// parses where the comma is the decimal separator; infinities and NaN are rejected even when
// parsing succeeds.
bool ParseDouble(const QString& text, double* out) {
  const QString t = text.trimmed();
  bool ok = false;
  *out = t.toDouble(&ok);  // C locale
  if (!ok) *out = QLocale::system().toDouble(t, &ok);
  return ok && std::isfinite(*out);
}

// Strict: "12.6" fails here, so callers that want rounding fall back to ParseDouble.
bool ParseInteger(const QString& text, qlonglong* out) {
  bool ok = false;
  *out = text.trimmed().toLongLong(&ok);
  return ok;
}

// Case-insensitive after trimming; "-1" counts as true alongside "1". Any other text, including
// "", returns false and leaves *out untouched.
bool ParseBoolean(const QString& text, bool* out) {
  const QString t = text.trimmed().toLower();
  if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1" || t == u"-1") {
    *out = true;
    return true;
  }
  if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0") {
    *out = false;
    return true;
  }
  return false;
}

// SQLite keeps dates as text or as numbers. Numbers are read by their size: days since
// 1899-12-30 below a million, Julian day numbers below ten million, Unix seconds (UTC)
// above; all come out in local time.
QDateTime NumberAsDateTime(double v) {
  // The sign is ignored when choosing the range, so a negative day count is still read as days
  // rather than as Unix seconds.
  const double a = std::fabs(v);
  if (a < 1e6) return DateTimeToQDateTime(v);
  if (a < 1e7) return DateTimeToQDateTime(v - kJulianDayOf18991230);
  // Seconds become milliseconds before rounding, so fractional seconds survive: 1.5 seconds gives
  // 1500 ms.
  return QDateTime::fromMSecsSinceEpoch(std::llround(v * 1000.0)).toLocalTime();
}

bool ParseDateTimeText(const QString& text, QDateTime* out) {
  QString t = text.trimmed();
  // Qt's ISO parser expects a 'T' between date and time, so "yyyy-mm-dd hh:nn" is rewritten before
  // parsing; a text whose eleventh character is not a space is left unchanged.
  if (t.size() > 10 && t[10] == QLatin1Char(' ')) t[10] = QLatin1Char('T');
  QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid()) {
    // A bare date reads as midnight of that day.
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  if (!dt.isValid()) {
    const QTime tm = QTime::fromString(t, Qt::ISODateWithMs);
    // A bare time is placed on day zero of the day count, so its day count is only the fraction.
    if (tm.isValid()) dt = QDateTime(QDate(1899, 12, 30), tm);
  }
  if (!dt.isValid()) return false;
  // A stored zone is honoured, but values are handed out in local time like every other
  // date-time of the program.
  *out = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
  return true;
}

bool ToDateTime(const QVariant& v, QDateTime* out) {
  // Each accepted kind must yield a valid QDateTime; an invalid QDate or QTime therefore reports
  // false instead of passing through.
  switch (v.metaType().id()) {
    case QMetaType::QDateTime: *out = v.toDateTime(); return out->isValid();
    case QMetaType::QDate: *out = QDateTime(v.toDate(), QTime(0, 0)); return out->isValid();
    case QMetaType::QTime: *out = QDateTime(QDate(1899, 12, 30), v.toTime()); return out->isValid();
    case QMetaType::QString: return ParseDateTimeText(v.toString(), out);
    case QMetaType::QByteArray: return ParseDateTimeText(QString::fromUtf8(v.toByteArray()), out);
    default:
      // Bool is excluded, so true is never read as day 1.
      if (IsNumberType(v.metaType().id()) && v.metaType().id() != QMetaType::Bool) {
        *out = NumberAsDateTime(v.toDouble());
        return out->isValid();
      }
      return false;
  }
}

[[noreturn]] void ConversionError(const TField& f, const QVariant& value) {
  throw EDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2' of type %3.")
                           .arg(value.toString(), f.FieldName(), FieldTypeName(f.DataType())));
}

// The message quotes the field's current text via AsString, so the user sees the value that could
// not be read.
[[noreturn]] void ReadError(const TField& f, const char* what) {
  throw EDatabaseError(QStringLiteral("Field '%1' cannot be read as %2: '%3'.")
                           .arg(f.FieldName(), QLatin1String(what), f.AsString()));
}

}  // namespace

// Milliseconds appear only when they are not 0, so whole-second times keep the shorter form.
QString TimeValueText(const QTime& t) {
  return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz")) : t.toString(QStringLiteral("HH:mm:ss"));
}

QString DateTimeValueText(const QDateTime& dt) {
  return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + TimeValueText(dt.time());
}

TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind)
    : dataSet_(dataSet),
      fieldName_(fieldName),
      dataType_(dataType),
      valueType_(FieldValueMetaType(dataType)),
      size_(size),
      kind_(kind) {}

void TField::SetDataType(TFieldType dataType, int size) {
  dataType_ = dataType;
  valueType_ = FieldValueMetaType(dataType);
  size_ = size;
}

// Linear search by pointer identity; a field that is no longer in its data set's list gives -1.
int TField::Index() const {
  for (int i = 0; i < dataSet_->FieldCount(); ++i)
    if (dataSet_->FieldAt(i) == this) return i;
  return -1;
}

int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  // Unsized text columns use kUnboundedTextSize as their width.
  if (IsStringFieldType(dataType_)) return size_ > 0 ? size_ : kUnboundedTextSize;
  if (IsNumericFieldType(dataType_)) return 10;
  // Must stay ahead of the IsDateTimeFieldType test, which also covers ftDate and ftTime and would
  // otherwise give them 19.
  if (dataType_ == ftDate || dataType_ == ftTime) return 10;
  if (IsDateTimeFieldType(dataType_)) return 19;
  if (dataType_ == ftBoolean) return 5;
  return 10;
}

bool TField::ReadOnly() const {
  // Only a data field mapped to a base-table column can be writable, and even then the data set's
  // CanModify has the last word.
  if (readOnly_ || kind_ != fkData || baseColumn_.isEmpty()) return true;
  return !dataSet_->CanModify();
}

bool TField::IsNull() const { return Value().isNull(); }

QVariant TField::Value() const { return dataSet_->FieldValue(this); }

QVariant TField::OldValue() const { return dataSet_->FieldOldValue(this); }

void TField::SetValue(const QVariant& value) { dataSet_->SetFieldValue(this, value); }

namespace {

// Drivers bind a null QString or QByteArray as SQL NULL, so an empty value is kept as a
// non-null empty one: "" must never turn into NULL on its way to the database.
void KeepEmptyNotNull(QVariant* v) {
  // A null value stays null; only a non-null value with a null payload is replaced.
  if (v->isNull()) return;
  if (v->metaType().id() == QMetaType::QString && v->toString().isNull()) *v = QVariant(QStringLiteral(""));
  else if (v->metaType().id() == QMetaType::QByteArray && v->toByteArray().isNull()) *v = QVariant(QByteArray("", 0));
}

}  // namespace

bool TField::ConvertValue(const QVariant& value, QVariant* out) const {
  // NormalizeValue and SetAsString both go through here, so stored and entered values get the same
  // empty-string treatment.
  const bool ok = ConvertTo(value, out);
  if (ok) KeepEmptyNotNull(out);
  return ok;
}

bool TField::ConvertTo(const QVariant& value, QVariant* out) const {
  const QMetaType target = valueType_;
  // Field types without a value type (FieldValueMetaType returns an invalid QMetaType) accept any
  // value unchanged.
  if (!target.isValid()) {
    *out = value;
    return true;
  }
  // A null input becomes a null of the target type rather than an untyped null, so the converted
  // value still reports the field's type.
  if (value.isNull()) {
    *out = QVariant(target);
    return true;
  }
  const int id = value.metaType().id();
  if (id == target.id()) {
    *out = value;
    return true;
  }
  const bool text = id == QMetaType::QString || id == QMetaType::QByteArray;
  const QString str = text ? (id == QMetaType::QString ? value.toString() : QString::fromUtf8(value.toByteArray()))
                           : QString();
  switch (target.id()) {
    case QMetaType::LongLong: {
      qlonglong n = 0;
      if (IsNumberType(id)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return false;
        // Floating inputs are rounded half away from zero (2.5 gives 3, -2.5 gives -3); other
        // numbers, including bool, convert directly (true gives 1). The 9.2e18 bound keeps the
        // result inside the qlonglong range.
        n = (id == QMetaType::Double || id == QMetaType::Float) ? std::llround(d) : value.toLongLong();
      } else if (text) {
        // Text must be an integer literal: "12.6" is refused here, whereas AsInteger would round
        // it.
        if (!ParseInteger(str, &n)) return false;
      } else {
        return false;
      }
      *out = QVariant::fromValue(n);
      return true;
    }
    case QMetaType::Double: {
      double d = 0;
      if (IsNumberType(id)) {
        d = value.toDouble();
      } else if (text) {
        if (!ParseDouble(str, &d)) return false;
      } else if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime) {
        QDateTime dt;
        if (!ToDateTime(value, &dt)) return false;
        d = QDateTimeToDateTime(dt);
      } else {
        return false;
      }
      *out = QVariant(d);
      return true;
    }
    case QMetaType::Bool: {
      bool b = false;
      if (IsNumberType(id)) {
        // Any non-zero number, including 0.1, is true.
        b = value.toDouble() != 0;
      } else if (text) {
        if (!ParseBoolean(str, &b)) return false;
      } else {
        return false;
      }
      *out = QVariant(b);
      return true;
    }
    // The value is first brought to a QDateTime and then cut down, so a date-time text stored into
    // an ftDate field keeps only its date and into an ftTime field only its time.
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime: {
      QDateTime dt;
      if (!ToDateTime(value, &dt)) return false;
      if (target.id() == QMetaType::QDate) *out = QVariant(dt.date());
      else if (target.id() == QMetaType::QTime) *out = QVariant(dt.time());
      else *out = QVariant(dt);
      return true;
    }
    case QMetaType::QString:
      // Dates and times are written in the same texts AsString produces, and doubles with 15
      // significant digits, so reading such a value back as text gives an identical string.
      if (id == QMetaType::QByteArray) *out = QVariant(str);
      else if (id == QMetaType::QDateTime) *out = QVariant(DateTimeValueText(value.toDateTime()));
      else if (id == QMetaType::QTime) *out = QVariant(TimeValueText(value.toTime()));
      else if (id == QMetaType::Double) *out = QVariant(QString::number(value.toDouble(), 'g', 15));
      else if (value.canConvert<QString>()) *out = QVariant(value.toString());
      else return false;
      return true;
    case QMetaType::QByteArray:
      if (id == QMetaType::QString) *out = QVariant(value.toString().toUtf8());
      else if (value.canConvert<QByteArray>()) *out = QVariant(value.toByteArray());
      else return false;
      return true;
    default:
      return false;
  }
}

QVariant TField::NormalizeValue(const QVariant& stored) const {
  const QMetaType target = valueType_;
  // Values already of the field's type, and values of fields without a type, are returned as they
  // are.
  if (stored.metaType() == target || !target.isValid()) return stored;
  // PostgreSQL's int2/int4 come as int: the common case, kept off the general path.
  if (stored.metaType().id() == QMetaType::Int && target.id() == QMetaType::LongLong && !stored.isNull())
    return QVariant::fromValue<qlonglong>(*static_cast<const int*>(stored.constData()));
  QVariant out;
  // A failed conversion returns the stored value, so a column holding, say, text in a numeric
  // field still shows its text instead of becoming NULL.
  if (ConvertValue(stored, &out)) return out;
  return stored;
}

QString TField::AsString() const {
  const QVariant v = Value();
  if (v.isNull()) return QString();
  switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return TimeValueText(v.toTime());
    case QMetaType::QDateTime: return DateTimeValueText(v.toDateTime());
    case QMetaType::QByteArray:
      // Memo bytes are decoded as UTF-8, other binary bytes as Latin-1; Latin-1 maps each byte to
      // one character, which SetAsString reverses with toLatin1.
      return IsMemoFieldType(dataType_) ? QString::fromUtf8(v.toByteArray()) : QString::fromLatin1(v.toByteArray());
    default: return v.toString();
  }
}

void TField::SetAsString(const QString& text) {
  // Clearing the text of a number, date or boolean field sets NULL; text and memo fields keep ""
  // as a value.
  if (text.isEmpty() && !IsStringFieldType(dataType_) && !IsMemoFieldType(dataType_)) {
    SetValue(QVariant());
    return;
  }
  // Non-memo binary fields take the text as Latin-1 bytes, the inverse of AsString, rather than
  // going through ConvertValue.
  if (IsBlobFieldType(dataType_) && !IsMemoFieldType(dataType_)) {
    SetValue(QVariant(text.toLatin1()));
    return;
  }
  QVariant converted;
  // ConversionError throws, so SetValue runs only with a converted value.
  if (!ConvertValue(QVariant(text), &converted)) ConversionError(*this, QVariant(text));
  SetValue(converted);
}

int64_t TField::AsInteger() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  const int id = v.metaType().id();
  // A date becomes its whole day count; the time of day is dropped by truncation.
  if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime)
    return static_cast<int64_t>(std::trunc(AsDateTime()));
  if (IsNumberType(id)) {
    // Floating values are rounded, not truncated: 12.6 gives 13.
    if (id == QMetaType::Double || id == QMetaType::Float) {
      const double d = v.toDouble();
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) ReadError(*this, "an integer");
      return std::llround(d);
    }
    return v.toLongLong();
  }
  // Text is tried as an integer first, then as a float rounded the same way, so "12.6" gives 13
  // while "abc" throws.
  qlonglong n = 0;
  if (ParseInteger(AsString(), &n)) return n;
  double d = 0;
  if (ParseDouble(AsString(), &d) && std::fabs(d) < 9.2e18) return std::llround(d);
  ReadError(*this, "an integer");
}

void TField::SetAsInteger(int64_t value) { SetValue(QVariant::fromValue<qlonglong>(value)); }

double TField::AsFloat() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  const int id = v.metaType().id();
  if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime) return AsDateTime();
  if (IsNumberType(id)) return v.toDouble();
  double d = 0;
  if (ParseDouble(AsString(), &d)) return d;
  ReadError(*this, "a number");
}

void TField::SetAsFloat(double value) { SetValue(QVariant(value)); }

// Rounds to four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346.
double TField::AsCurrency() const { return std::round(AsFloat() * 10000.0) / 10000.0; }

void TField::SetAsCurrency(double value) { SetValue(QVariant(std::round(value * 10000.0) / 10000.0)); }

TDateTime TField::AsDateTime() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  QDateTime dt;
  if (!ToDateTime(v, &dt)) ReadError(*this, "a date");
  return QDateTimeToDateTime(dt);
}

void TField::SetAsDateTime(TDateTime value) {
  if (dataType_ == ftTime) {
    // floor keeps the fraction positive for negative day counts: -0.25 gives a fraction of 0.75,
    // i.e. 18:00.
    const double fraction = value - std::floor(value);
    // A fraction that rounds up to a full day of milliseconds wraps to 0 through the modulo,
    // giving midnight instead of an invalid time.
    SetValue(QVariant(QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround(fraction * 86400000.0)) % 86400000)));
    return;
  }
  SetValue(QVariant(DateTimeToQDateTime(value)));
}

bool TField::AsBoolean() const {
  const QVariant v = Value();
  if (v.isNull()) return false;
  // Numbers, including bool, are true when non-zero; text goes through ParseBoolean, so "yes"
  // reads true and unknown words throw.
  if (IsNumberType(v.metaType().id())) return v.toDouble() != 0;
  bool b = false;
  if (ParseBoolean(AsString(), &b)) return b;
  ReadError(*this, "a boolean");
}

void TField::SetAsBoolean(bool value) { SetValue(QVariant(value)); }

QByteArray TField::AsBytes() const {
  const QVariant v = Value();
  if (v.isNull()) return QByteArray();
  if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
  return AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& bytes) {
  if (IsStringFieldType(dataType_) || IsMemoFieldType(dataType_)) SetValue(QVariant(QString::fromUtf8(bytes)));
  else SetValue(QVariant(bytes));
}

QString TField::DisplayText() const {
  QString text;
  if (IsBlobFieldType(dataType_) && !IsMemoFieldType(dataType_)) {
    // Binary values are not text: grids show the kind, in capitals when there is a value.
    const QString kind = dataType_ == ftGraphic ? QStringLiteral("graphic") : QStringLiteral("blob");
    // Gives "(blob)" or "(graphic)" for NULL and "(BLOB)" or "(GRAPHIC)" when there is a value.
    text = QLatin1Char('(') + (IsNull() ? kind : kind.toUpper()) + QLatin1Char(')');
  } else {
    text = AsString();
  }
  // The handler receives a modifiable copy of the text and may replace it; the const_cast lets it
  // take the field by non-const reference.
  if (OnGetText) OnGetText(const_cast<TField&>(*this), text, true);
  return text;
}

QString TField::Text() const {
  QString text = AsString();
  if (OnGetText) OnGetText(const_cast<TField&>(*this), text, false);
  return text;
}

void TField::LoadFromFile(const QString& path) {
  std::unique_ptr<QFile> file = OpenRead(path);
  if (!file)
    throw EDatabaseError(QStringLiteral("Cannot open file \"%1\".").arg(path));
  QByteArray bytes = file->readAll();
  // Comparing the bytes read with the file size catches a short read that reports no error.
  if (bytes.size() != file->size() || file->error() != QFileDevice::NoError)
    throw EDatabaseError(QStringLiteral("Cannot read file \"%1\": %2").arg(path, file->errorString()));
  SetAsBytes(bytes);
}

void TField::SaveToFile(const QString& path) const {
  const QByteArray bytes = AsBytes();
  TSafeWriteFile out(path);
  // Opening, a short write and a failed Commit all lead to the same exception.
  if (!out.Open() || out.Device()->write(bytes) != bytes.size() || !out.Commit())
    throw EDatabaseError(QStringLiteral("Cannot write file \"%1\".").arg(path));
}

}  // namespace ovaro

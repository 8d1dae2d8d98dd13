/*
 * Reads typed values out of JSON strictly, throwing a DecodingError instead of converting, and
 * writes UUIDs, dates and compact text. The readers that take a key fetch the value through
 * required(), then hand it to the plain reader of the same type inside underKey().
 */
#include "support/json_coding.h"

#include "support/decoding_error.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace tumblers::json {

namespace {

[[noreturn]] void mismatch(const char* expected)
{
    throw DecodingError::typeMismatch(QStringLiteral("Expected to decode %1 but found another value.")
                                          .arg(QLatin1String(expected)));
}

// Dates are stored as seconds from this moment, the start of 2001 in UTC; date() and dateValue()
// must share it.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

QJsonObject object(const QJsonValue& value)
{
    if (!value.isObject())
        mismatch("Dictionary");
    return value.toObject();
}

QJsonArray array(const QJsonValue& value)
{
    if (!value.isArray())
        mismatch("Array");
    return value.toArray();
}

QJsonValue required(const QJsonObject& object, const QString& key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw DecodingError::keyNotFound(key);
    // A key that is there but null gets a different kind of error from a missing one.
    if (it->isNull())
        throw DecodingError(DecodingError::Kind::valueNotFound, QStringLiteral("Expected a value for ") + key);
    return *it;
}

QString string(const QJsonValue& value)
{
    if (!value.isString())
        mismatch("String");
    return value.toString();
}

bool boolean(const QJsonValue& value)
{
    if (!value.isBool())
        mismatch("Bool");
    return value.toBool();
}

qint64 integer(const QJsonValue& value)
{
    if (!value.isDouble())
        mismatch("Int");
    const double number = value.toDouble();
    // Below 2^53, about 9.007e15, a double holds each whole number exactly. So 3.0 reads as 3,
    // while 1.5 and 1e16 are refused.
    if (std::trunc(number) != number || std::abs(number) > 9.0e15)
        mismatch("Int");
    return qint64(number);
}

QUuid uuid(const QJsonValue& value)
{
    const QString text = string(value);
    // The all-zero UUID is a valid one: QUuid reads it as null, like text that is no UUID.
    const QUuid id = QUuid::fromString(text);
    const bool zero = text == QLatin1String("00000000-0000-0000-0000-000000000000");
    // The length admits only the form with dashes and no braces, as QUuid would also take a braced
    // one.
    if (text.size() != 36 || (id.isNull() && !zero))
        throw DecodingError::dataCorrupted(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return id;
}

QDateTime date(const QJsonValue& value)
{
    if (!value.isDouble())
        mismatch("Double");
    // Rounded, since the product can land just under a whole millisecond. 1.5 gives 00:00:01.500
    // on the first day.
    return referenceDate().addMSecs(qint64(std::llround(value.toDouble() * 1000)));
}

QString string(const QJsonObject& object, const QString& key)
{
    // Outside underKey(), so the error for a missing key names it in the description, not in the
    // path.
    const QJsonValue value = required(object, key);
    return underKey(key, [&] { return string(value); });
}

bool boolean(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    return underKey(key, [&] { return boolean(value); });
}

qint64 integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    return underKey(key, [&] { return integer(value); });
}

bool present(const QJsonObject& object, const QString& key)
{
    // Missing and null count alike as not present, the two cases in which required() throws.
    const auto it = object.find(key);
    return it != object.end() && !it->isNull();
}

QJsonValue uuidValue(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue dateValue(const QDateTime& date)
{
    // The inverse of date(): 1500 ms after the reference becomes 1.5.
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QByteArray compact(const QJsonValue& value)
{
    QByteArray bytes;
    // A QJsonDocument holds only an array or an object, so any other value is wrapped in an array
    // and the brackets are cut off again: ["a"] becomes "a".
    if (value.isArray())
        bytes = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        bytes = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        bytes = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    // A slash can only stand inside a string.
    bytes.replace("/", "\\/");
    return bytes;
}

} // namespace tumblers::json

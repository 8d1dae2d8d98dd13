#pragma once

#include "support/decoding_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace tumblers::json {

// Reading stored JSON the strict way: a missing key or a value of the wrong type throws
// DecodingError; an optional key that is absent or null reads as none.

QJsonObject object(const QJsonValue& value);
QJsonArray array(const QJsonValue& value);
QJsonValue required(const QJsonObject& object, const QString& key);
QString string(const QJsonValue& value);
bool boolean(const QJsonValue& value);
// A whole number; a fraction or a number out of range is a type mismatch.
qint64 integer(const QJsonValue& value);
QUuid uuid(const QJsonValue& value);
// Seconds since 2001-01-01 00:00 UTC.
QDateTime date(const QJsonValue& value);

QString string(const QJsonObject& object, const QString& key);
bool boolean(const QJsonObject& object, const QString& key);
qint64 integer(const QJsonObject& object, const QString& key);
bool present(const QJsonObject& object, const QString& key);

// Runs `read` on the value under `key` (or at `index`), so that an error it throws names where it lies.
template <class Read>
auto underKey(const QString& key, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (DecodingError& error) {
        error.underKey(key);
        throw;
    }
}

template <class Read>
auto atIndex(qsizetype index, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (DecodingError& error) {
        error.atIndex(index);
        throw;
    }
}

// Writing.
QJsonValue uuidValue(const QUuid& id); // canonical, upper case
QJsonValue dateValue(const QDateTime& date);

// The compact form of the platform's default JSON encoder: no spaces, forward slashes escaped.
QByteArray compact(const QJsonValue& value);

} // namespace tumblers::json

#pragma once

#include "support/decoding_error.h"

#include <QJsonValue>
#include <QLoggingCategory>
#include <QString>

#include <optional>
#include <type_traits>

namespace tumblers {

// A value of the app's own defaults stored as JSON data and read all or nothing. When it does not read,
// the log says where in it and why, and what the app does without it; the first write after that keeps
// what was stored under a key of its own (Prefs::setAside), and the log says which.
class StoredJson {
public:
    // `what` names the value in the log ("list of modes"); the category is the owner's.
    StoredJson(QString key, QString what, const QLoggingCategory& category);

    // The stored value as `decode` reads it from the JSON, or none: when the key is unset, or when the
    // value is no JSON data or `decode` throws DecodingError, which is logged with `instead` ("Only
    // Recording Mode is offered.").
    template <class Decode>
    auto read(Decode&& decode, const QString& instead) -> std::optional<std::invoke_result_t<Decode, const QJsonValue&>>
    {
        try {
            const std::optional<QJsonValue> json = stored();
            if (!json)
                return std::nullopt;
            return decode(*json);
        } catch (const DecodingError& error) {
            didNotRead(error, instead);
            return std::nullopt;
        }
    }

    // Logs that a part of the value did not read (or the whole), and keeps the value aside at the next write.
    void didNotRead(const DecodingError& error, const QString& instead);

    // Stores `value` in compact form, after keeping aside what did not read.
    void write(const QJsonValue& value);

private:
    // The stored data as JSON; none when unset. Throws DecodingError when it is no data or no JSON.
    std::optional<QJsonValue> stored() const;

    QString key_;
    QString what_;
    const QLoggingCategory& category_;
    bool unread_ = false;
};

} // namespace tumblers

/*
 * Keeps one JSON value under a key of the app's own preference domain. read() passes what stored()
 * returns to the caller's decoder, and a DecodingError from either goes to didNotRead(), which
 * logs it and raises a flag. The next write() sees the flag and copies the old data to a spare key
 * before it overwrites it.
 */
#include "system/preferences/stored_json.h"

#include "platform/apps/process_info.h"
#include "support/json_coding.h"
#include "system/preferences/prefs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tumblers {

StoredJson::StoredJson(QString key, QString what, const QLoggingCategory& category)
    : key_(std::move(key)), what_(std::move(what)), category_(category)
{
}

std::optional<QJsonValue> StoredJson::stored() const
{
    const QVariant stored = Prefs::get(key_, platform::appDomain());
    if (!stored.isValid())
        return std::nullopt;
    if (stored.typeId() != QMetaType::QByteArray)
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode Data but found another value."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON."));
    // A parsed document has an array or an object at its top, so what is no array here is an
    // object.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

void StoredJson::didNotRead(const DecodingError& error, const QString& instead)
{
    // The flag lives in this object only, so the write that is to keep the old data has to go
    // through the same instance.
    unread_ = true;
    const QString path = error.codingPath();
    QString why = error.description();
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    // A single arg() call fills the places in one pass, so a "%2" inside a path or reason stays as
    // it is.
    qCWarning(category_).noquote()
        << QStringLiteral("The stored %1 (\"%2\" in %3) could not be read%4: %5 %6 It is kept under a key of its own "
                          "when the %1 is next saved.")
               .arg(what_, key_, platform::appDomain(), path.isEmpty() ? QString() : QStringLiteral(" at %1").arg(path),
                    why, instead);
}

void StoredJson::write(const QJsonValue& value)
{
    const QString domain = platform::appDomain();
    // Clears the flag while testing it, so one failed read leads to one copy.
    if (std::exchange(unread_, false)) {
        const Aside aside = Prefs::setAside(key_, domain);
        if (!aside.name.isEmpty())
            qCWarning(category_).noquote() << QStringLiteral("The %1 that could not be read is %2 under \"%3\" in %4.%5")
                                                  .arg(what_, aside.alreadyKept ? QStringLiteral("already kept")
                                                                                : QStringLiteral("kept"),
                                                       aside.name, domain, aside.droppedNote());
    }
    Prefs::set(key_, json::compact(value), domain);
}

} // namespace tumblers

/*
 * Reads the active Focus modes from a JSON file of the system and switches Focus by running one of
 * two named shortcuts. The two halves are independent: activeModes only reads the file, and set
 * goes through the shortcuts tool without looking at it. A set that returns normally therefore
 * says that the shortcut ran, not that a mode changed.
 */
#include "system/tools/focus.h"

#include "platform/core/home.h"
#include "support/localization.h"
#include "system/tools/shortcuts.h"
#include "support/tumbler_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tumblers {

const QString Focus::onShortcut = QStringLiteral("Tumblers Focus On");
const QString Focus::offShortcut = QStringLiteral("Tumblers Focus Off");

std::optional<QStringList> Focus::activeModes()
{
    QFile file(platform::libraryPath(QStringLiteral("DoNotDisturb/DB/Assertions.json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;

    // A missing key gives an undefined value, which fails isArray as well, so an absent and a
    // mistyped field take the same way out.
    const QJsonValue data = document.object().value(QLatin1String("data"));
    if (!data.isArray())
        return std::nullopt;
    const QJsonArray entries = data.toArray();
    // Every element must be an object; only the first is read.
    if (entries.isEmpty() || std::any_of(entries.begin(), entries.end(), [](const QJsonValue& v) {
            return !v.isObject();
        }))
        return std::nullopt;

    // From here on an unexpected shape gives an empty list instead of nullopt: the file was
    // readable, it just names no mode.
    QStringList modes;
    const QJsonValue records = entries.first().toObject().value(QLatin1String("storeAssertionRecords"));
    if (!records.isArray())
        return modes;
    const QJsonArray list = records.toArray();
    // One record that is not an object discards the whole list, while an object without a usable
    // identifier is skipped below.
    if (std::any_of(list.begin(), list.end(), [](const QJsonValue& v) { return !v.isObject(); }))
        return modes;
    for (const QJsonValue& record : list) {
        const QJsonValue details = record.toObject().value(QLatin1String("assertionDetails"));
        if (!details.isObject())
            continue;
        const QJsonValue mode = details.toObject().value(QLatin1String("assertionDetailsModeIdentifier"));
        if (mode.isString())
            modes.append(mode.toString());
    }
    return modes;
}

QCoro::Task<QSet<QString>> Focus::installedShortcuts()
{
    const QStringList names = co_await Shortcuts::list();
    co_return QSet<QString>(names.begin(), names.end());
}

QCoro::Task<> Focus::set(bool on)
{
    const QString name = on ? onShortcut : offShortcut;
    // Asked anew at each call, so a shortcut the user has just added is found. The name must match
    // exactly, case included.
    const QSet<QString> installed = co_await installedShortcuts();
    if (!installed.contains(name))
        throw TumblerError::needsSetup(L("Add the “%1” shortcut first.").arg(name));

    co_await Shortcuts::run(name);
}

} // namespace tumblers

// The report's dump of the app's own stored settings: every key but the system's and those that may
// hold a secret or a personal path, each value written by its stored type and texts that may be
// personal (long ones, paths, names the user gave, device identifiers) only by their length.

#include "model/feedback/diagnostic_report.h"

#include "platform/apps/process_info.h"
#include "platform/preferences/preferences.h"
#include "support/characters.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>

namespace tumblers {

namespace {

bool isLeftOut(const QString& key)
{
    static const QStringList systemPrefixes{QStringLiteral("NS"), QStringLiteral("Apple"), QStringLiteral("com.apple")};
    static const QStringList personalWords{QStringLiteral("token"), QStringLiteral("secret"), QStringLiteral("email"),
                                           QStringLiteral("password"), QStringLiteral("imagepath")};
    const auto begins = [&](const QString& prefix) { return key.startsWith(prefix); };
    if (std::any_of(systemPrefixes.begin(), systemPrefixes.end(), begins))
        return true;
    const QString lower = key.toLower();
    return std::any_of(personalWords.begin(), personalWords.end(),
                       [&](const QString& word) { return lower.contains(word); });
}

// Keys whose text the user named (a shortcut, a network) or that identifies a device or an app of theirs
// (headphones, a browser): their texts are written only by their length.
bool isPersonalText(const QString& key)
{
    static const QStringList words{QStringLiteral("name"),    QStringLiteral("device"),  QStringLiteral("address"),
                                   QStringLiteral("ssid"),    QStringLiteral("network"), QStringLiteral("browser"),
                                   QStringLiteral("phrase")};
    const QString lower = key.toLower();
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return lower.contains(word); });
}

QString counted(qsizetype count, const char* one, const char* many)
{
    return QStringLiteral("(%1 %2)").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString written(const QVariant& value, bool personal)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("On") : QStringLiteral("Off");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString: {
        const QString text = value.toString();
        const qsizetype characters = characterCount(text);
        if (personal || characters > 40 || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char(':')))
            return QStringLiteral("(text, %1 characters)").arg(characters);
        return text;
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 bytes)").arg(value.toByteArray().size());
    case QMetaType::QVariantList:
        return counted(value.toList().size(), "item", "items");
    case QMetaType::QVariantMap:
        return counted(value.toMap().size(), "entry", "entries");
    default:
        return QStringLiteral("(set)");
    }
}

} // namespace

QStringList DiagnosticReport::settings()
{
    const QString domain = platform::appDomain();
    QStringList keys = domain.isEmpty() ? QStringList() : platform::preferences::keys(domain);
    std::sort(keys.begin(), keys.end());
    QStringList lines;
    for (const QString& key : keys) {
        if (!isLeftOut(key))
            lines.append(key + QStringLiteral(": ") + written(platform::preferences::copyValue(key, domain), isPersonalText(key)));
    }
    if (lines.isEmpty())
        return {QStringLiteral("None saved")};
    return lines;
}

} // namespace tumblers

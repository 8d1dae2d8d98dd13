#include "views/settings/about_settings.h"

#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"

#include <QUrlQuery>

namespace tumblers::AboutSettings {

std::optional<QString> supportAddress()
{
    const auto address = platform::infoString(QStringLiteral("TumblersSupportAddress"));
    // One plain address: anything that could add recipients or headers is no address.
    if (!address || address->isEmpty() || !address->contains(QLatin1Char('@')))
        return std::nullopt;
    for (const QChar c : *address) {
        if (c.isSpace() || c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char(',') ||
            c == QLatin1Char('#') || c == QLatin1Char('%'))
            return std::nullopt;
    }
    return address;
}

std::optional<QUrl> feedbackURL()
{
    const auto address = supportAddress();
    if (!address)
        return std::nullopt;
    const QString version =
        platform::infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0"));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(*address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Tumblers %1").arg(version));
    url.setQuery(query);
    return url;
}

void writeFeedback()
{
    if (const auto url = feedbackURL())
        platform::Workspace::shared().openURL(*url);
}

} // namespace tumblers::AboutSettings

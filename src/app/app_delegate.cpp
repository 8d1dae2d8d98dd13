#include "app/app_delegate.h"

#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/process_info.h"
#include "system/preferences/prefs.h"

#include <cstdio>

namespace tumblers {

namespace {
void note(const QString& message)
{
    platform::UnifiedLog::write(QString::fromLatin1(platform::bundleIdentifier), QStringLiteral("app"), message);
    std::fprintf(stderr, "Tumblers: %s\n", qPrintable(message));
}
} // namespace

AppDelegate::AppDelegate()
{
    Prefs::set(QStringLiteral("AppleShowScrollBars"), QStringLiteral("WhenScrolling"),
               platform::appDomain());
}

void AppDelegate::applicationDidFinishLaunching()
{
    platform::UnifiedLog::write(QString::fromLatin1(platform::bundleIdentifier), QStringLiteral("app"),
                                QStringLiteral("Tumblers started"));
}

void AppDelegate::applicationShouldHandleReopen()
{
    note(QStringLiteral("reopen"));
}

void AppDelegate::openURLs(const QList<QUrl>& urls)
{
    // The link handler takes these over once it exists; until then they are only recorded.
    for (const QUrl& url : urls)
        note(QStringLiteral("open URL %1").arg(url.toString()));
}

void AppDelegate::applicationWillTerminate()
{
    platform::preferences::flush();
}

} // namespace tumblers

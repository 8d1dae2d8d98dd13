/*
 * Answers the app's questions about its bundle, languages, uptime, system version and hardware.
 * Bundle path and property list entries come from an override where one is set, else from the
 * executable's folder and the build's constants. The other values sit in one state object that
 * starts with defaults, partly taken from the host. The setters in the sim namespace write to
 * these same stores, so a change shows at the next read. Nothing here takes a lock.
 */
#include "platform/apps/process_info.h"

#include "support/shared.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/control.h"
#include "platform/sim/fresh_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QThread>

#include <cstring>
#include <ctime>

namespace tumblers::platform {

namespace {
QString& bundleOverride()
{
    // The static initialiser below registers the reset handler on the first call only; the handler
    // empties the path, while the object itself, to which callers hold a reference, stays.
    static QString path;
    static const bool registered = [] {
        Shared::onReset([] { path.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return path;
}
// The information property list the build gives the app.
QHash<QString, std::optional<QString>>& infoOverrides()
{
    // An entry that holds nothing differs from a missing one: it hides the built-in value, while a
    // missing entry lets it through.
    static QHash<QString, std::optional<QString>> overrides;
    static const bool registered = [] {
        Shared::onReset([] { overrides.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return overrides;
}
// The host's languages; a host without any (the "C" locale) prefers American English.
QStringList hostLanguages()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty() || languages.first() == QLatin1String("C"))
        return {QStringLiteral("en-US")};
    return languages;
}

// The simulated Mac's own values; what a test sets replaces them until the next reset.
struct MacValues {
    QStringList localizations{QStringLiteral("en")};
    QStringList languages = hostLanguages();
    std::optional<double> uptime;
    QString version = QStringLiteral("Version 15.3 (Build 24D60)");
    int processors = QThread::idealThreadCount();
    // The written \0 counts towards the size, as the kernel's closing zero byte does: "Mac14,2" is
    // 7 characters and its entry 8 bytes.
    QHash<QString, QByteArray> kernel{
        {QStringLiteral("hw.model"), QByteArrayLiteral("Mac14,2\0")},
        {QStringLiteral("machdep.cpu.brand_string"), QByteArrayLiteral("Apple M2\0")},
    };
};
MacValues& macValues()
{
    return sim::freshState<MacValues>();
}
} // namespace

std::optional<QString> infoString(const QString& key)
{
    // Overrides come first. The stored optional is returned as it is, so an entry set to nothing
    // reads as absent even where the build has a value.
    if (const auto found = infoOverrides().constFind(key); found != infoOverrides().constEnd())
        return *found;
    if (key == QLatin1String("CFBundleShortVersionString"))
        return QString::fromLatin1(shortVersion);
    if (key == QLatin1String("CFBundleVersion"))
        return QString::fromLatin1(bundleVersion);
    if (key == QLatin1String("CFBundleIdentifier"))
        return appDomain();
    if (key == QLatin1String("TumblersSupportAddress") && supportAddress[0] != '\0')
        return QString::fromUtf8(supportAddress);
    if (key == QLatin1String("TumblersFeedbackURL") && feedbackURL[0] != '\0')
        return QString::fromUtf8(feedbackURL);
    // Empty build settings leave the entries out.
    if (key == QLatin1String("TumblersUpdateFeedURL") && updateFeedURL[0])
        return QString::fromUtf8(updateFeedURL);
    if (key == QLatin1String("TumblersUpdatePublicKey") && updatePublicKey[0])
        return QString::fromUtf8(updatePublicKey);
    return std::nullopt;
}

QStringList preferredLocalizations()
{
    return macValues().localizations;
}

QStringList preferredLanguages()
{
    return macValues().languages;
}

double systemUptime()
{
    if (const std::optional<double> fixed = macValues().uptime)
        return *fixed;
    // The host's monotonic clock stops while the machine is suspended, as the Mac's uptime does.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds joined: 12 s and 500000000 ns give 12.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString operatingSystemVersionString()
{
    return macValues().version;
}

int processorCount()
{
    return macValues().processors;
}

// Follows the usual two calls: a null buffer asks for the size, then a second call with a buffer
// of that size fetches the bytes. For "hw.model" the first call stores 8 in size.
bool sysctlByName(const char* name, void* buffer, std::size_t* size)
{
    if (!name || !size)
        return false;
    const auto found = macValues().kernel.constFind(QString::fromLatin1(name));
    if (found == macValues().kernel.constEnd())
        return false;
    const auto length = std::size_t(found->size());
    if (!buffer) {
        *size = length;
        return true;
    }
    // A short buffer fails as a whole: with room for 4 of 8 bytes nothing is copied and size keeps
    // its 4.
    if (*size < length)
        return false;
    std::memcpy(buffer, found->constData(), length);
    *size = length;
    return true;
}

QString bundlePath()
{
    if (!bundleOverride().isEmpty())
        return bundleOverride();
    return QCoreApplication::applicationDirPath();
}

namespace sim {
void setBundlePath(const QString& path)
{
    // Empty must stay empty, since QDir would turn it into the current folder and bundlePath()
    // would no longer fall back to the executable's. A relative path is made absolute now, so a
    // later change of folder doesn't move it.
    bundleOverride() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

void setInfoString(const QString& key, const std::optional<QString>& value)
{
    // Stores an empty optional too rather than erasing the key; that is how an entry gets removed
    // for infoString().
    infoOverrides().insert(key, value);
}

void setPreferredLocalizations(const QStringList& localizations)
{
    macValues().localizations = localizations;
}

void setPreferredLanguages(const QStringList& languages)
{
    macValues().languages = languages;
}

void setSystemUptime(double seconds)
{
    // The uptime then stands still at this value; it doesn't run on from it.
    macValues().uptime = seconds;
}

void setOperatingSystemVersionString(const QString& version)
{
    macValues().version = version;
}

void setProcessorCount(int count)
{
    macValues().processors = count;
}

void setKernelValue(const QString& name, const std::optional<QByteArray>& value)
{
    if (value)
        macValues().kernel.insert(name, *value);
    else
        macValues().kernel.remove(name);
}
} // namespace sim

} // namespace tumblers::platform

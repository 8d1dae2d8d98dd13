/*
 * Switches three accessibility settings and checks that each change was stored. Reduce
 * transparency and Increase contrast go through functions looked up in the UniversalAccess library
 * and share setChecked(); Reduce motion writes the preference itself and posts the change notice.
 * Both paths wait for readBackDelay, read the value with UniversalAccessStore::stored() and, on a
 * mismatch, write the opposite value and throw needsFullDisk.
 */
#include "system/display/transparency.h"

#include "support/clock.h"
#include "platform/preferences/distributed_notifications.h"
#include "platform/runtime/frameworks.h"
#include "support/localization.h"
#include "system/preferences/prefs.h"
#include "support/tumbler_error.h"
#include "system/display/universal_access_store.h"

namespace tumblers {

namespace {
const QString transparencyLibrary = QStringLiteral("/System/Library/PrivateFrameworks/UniversalAccess.framework/UniversalAccess");
const QString transparencyDomain = QStringLiteral("com.apple.universalaccess");
constexpr Duration readBackDelay = 400ms;

// Writes through the library, waits and reads the stored value back; a value that did not take is
// put back and reported.
QCoro::Task<> setChecked(Transparency::Write write, bool on, QString key, QString keptFromApps)
{
    if (!write)
        throw TumblerError::notOnThisMac();
    write(on);
    co_await Clock::sleep(readBackDelay);
    const std::optional<bool> stored = co_await UniversalAccessStore::stored(key);
    // An empty result means the value could not be determined, and it passes as success. A key
    // without a value reads as false, so it is a mismatch after switching on but agrees after
    // switching off.
    if (stored && *stored != on) {
        // On a mismatch the value read is the opposite of the request: with on true and false read
        // back, this writes false.
        write(!on);
        throw TumblerError::needsFullDisk(keptFromApps);
    }
}
} // namespace

Transparency::Read Transparency::readReduced()
{
    return platform::frameworks::function<Read>(transparencyLibrary, "UAReduceTransparencyIsEnabled");
}

Transparency::Write Transparency::writeReduced()
{
    return platform::frameworks::function<Write>(transparencyLibrary, "UAReduceTransparencySetEnabled");
}

Transparency::Read Transparency::readContrast()
{
    return platform::frameworks::function<Read>(transparencyLibrary, "UAIncreaseContrastIsEnabled");
}

Transparency::Write Transparency::writeContrast()
{
    return platform::frameworks::function<Write>(transparencyLibrary, "UAIncreaseContrastSetEnabled");
}

QCoro::Task<> Transparency::setReduced(bool on)
{
    // The strings are temporaries that are gone once the task is returned; setChecked() takes them
    // by value, so its coroutine keeps copies across the waits.
    return setChecked(writeReduced(), on, QStringLiteral("reduceTransparency"),
                      L("macOS keeps this setting from apps. Allow Tumblers Full Disk Access in System Settings › "
                        "Privacy & Security, or switch Reduce transparency in Accessibility settings."));
}

QCoro::Task<> Transparency::setContrast(bool on)
{
    return setChecked(writeContrast(), on, QStringLiteral("increaseContrast"),
                      L("macOS keeps this setting from apps. Allow Tumblers Full Disk Access in System Settings › "
                        "Privacy & Security, or switch Increase contrast in Accessibility settings."));
}

QCoro::Task<> ReduceMotion::set(bool on)
{
    const QString key = QStringLiteral("reduceMotion");
    Prefs::set(key, on, transparencyDomain);
    // Writing the preference does not by itself tell other processes; this announces it to those
    // that listen.
    platform::DistributedNotificationCenter::shared().post(
        QStringLiteral("com.apple.universalaccess.reduceMotionStatusDidChange"));
    co_await Clock::sleep(readBackDelay);
    const std::optional<bool> stored = co_await UniversalAccessStore::stored(key);
    // The same test as in setChecked(): no answer passes, and only a definite mismatch is undone
    // and reported.
    if (stored && *stored != on) {
        Prefs::set(key, !on, transparencyDomain);
        throw TumblerError::needsFullDisk(
            L("macOS keeps this setting from apps. Allow Tumblers Full Disk Access in System Settings › Privacy & "
              "Security, or switch Reduce motion in Accessibility settings."));
    }
}

} // namespace tumblers

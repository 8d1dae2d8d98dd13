/*
 * Reads and switches one Finder preference through a BoolPreference built anew for each call.
 * set() writes before it restarts Finder, so the new process finds the changed value.
 */
#include "system/preferences/hidden_files.h"

#include "system/apps/restart.h"
#include "system/preferences/bool_preference.h"

namespace tumblers::HiddenFiles {

namespace {
BoolPreference hiddenFilesPreference()
{
    return {QStringLiteral("AppleShowAllFiles"), QStringLiteral("com.apple.finder"), true, false,
            BoolPreference::Off::removed};
}
} // namespace

bool isOn()
{
    return hiddenFilesPreference().isOn();
}

QCoro::Task<> set(bool on)
{
    hiddenFilesPreference().set(on);
    co_await Restart::app(QStringLiteral("Finder"));
}

} // namespace tumblers::HiddenFiles

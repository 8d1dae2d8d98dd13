#include "system/preferences/hidden_files.h"

#include "system/preferences/prefs.h"
#include "system/apps/restart.h"
#include "support/stored_value.h"

namespace tumblers::HiddenFiles {

namespace {
const QString domain = QStringLiteral("com.apple.finder");
const QString key = QStringLiteral("AppleShowAllFiles");
} // namespace

bool isOn()
{
    return storedBool(Prefs::get(key, domain)).value_or(false);
}

QCoro::Task<> set(bool on)
{
    Prefs::set(key, on ? QVariant(true) : QVariant(), domain);
    co_await Restart::app(QStringLiteral("Finder"));
}

} // namespace tumblers::HiddenFiles

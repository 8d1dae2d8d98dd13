/*
 * Chooses one short status by trying sources in a fixed order and returning at the first that
 * applies: the store's error, its note, its deadline, then a detail particular to the built-in
 * tumbler. An empty optional means there is nothing to show, and the caller decides what stands in
 * its place. The object keeps just an id and reads the rest when text() is called, so the answer
 * describes that moment. relative() needs no store and turns two dates into words.
 */
#include "views/panel/home/tumbler_subtitle.h"

#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "system/apps/menu_bar_icons.h"
#include "system/audio/background_sounds.h"

#include <QLocale>

#include <cmath>

namespace tumblers {

namespace {
// An id with no entry among the states counts as off.
bool tumblerSubtitleIsOn(const TumblerStore& store, const TumblerID& id)
{
    return store.states().value(id, false);
}

// The singular is a whole phrase without a placeholder, so the number goes into the plural alone.
// The callers here pass 1 or more.
QString count(const char* one, const char* many, qint64 n)
{
    return n == 1 ? L(one) : L(many).arg(n);
}
} // namespace

QString TumblerSubtitle::relative(const QDateTime& date, const QDateTime& now)
{
    // Positive for a date ahead, negative for one behind. The sign picks "in" or "ago" at the end,
    // while `size` picks the unit.
    const qint64 seconds = now.secsTo(date);
    const qint64 size = std::llabs(seconds);
    if (size < 1)
        return L("now");
    const QDate today = now.toLocalTime().date();
    // Counts local calendar dates, not spans of 24 hours: from 23:00 to 01:00 is 1 day, though
    // just two hours pass.
    const qint64 days = today.daysTo(date.toLocalTime().date());
    QString amount;
    if (size < 60) {
        amount = count("1 second", "%1 seconds", size);
    } else if (size < 3600) {
        // The division drops the rest, so 119 seconds read "1 minute". This test precedes the date
        // tests, so 40 minutes across midnight are still minutes.
        amount = count("1 minute", "%1 minutes", size / 60);
    } else if (size < 86400 && days == 0) {
        // Hours hold within one date. At 22:00, a time of 03:00 is five hours off but reads
        // "tomorrow".
        amount = count("1 hour", "%1 hours", size / 3600);
    } else if (days == 1) {
        // Returned directly, because this word and "yesterday" take no "in" or "ago".
        return L("tomorrow");
    } else if (days == -1) {
        return L("yesterday");
    } else if (size < 86400) {
        amount = count("1 hour", "%1 hours", size / 3600);
    } else {
        // From Monday 23:00 to Wednesday 01:00 is 26 hours but reads "in 2 days". When the clocks
        // go back, one date can hold 86400 seconds and more, which gives 0 days; the floor makes
        // that 1.
        amount = count("1 day", "%1 days", std::max<qint64>(std::llabs(days), 1));
    }
    return seconds > 0 ? L("in %1").arg(amount) : L("%1 ago").arg(amount);
}

std::optional<QString> TumblerSubtitle::text(const TumblerStore& store) const
{
    // Comes first, so an error hides a note or deadline that the store still holds.
    if (const auto error = store.errors().constFind(id_); error != store.errors().constEnd()) {
        switch (error->kind()) {
        case TumblerError::Kind::needsPermission:
        case TumblerError::Kind::needsBluetooth:
        case TumblerError::Kind::needsAccessibility:
        case TumblerError::Kind::needsFullDisk:
            return L("Needs permission");
        case TumblerError::Kind::needsSetup:
            return L("Set up once");
        case TumblerError::Kind::failed:
            return L("Couldn't change it");
        }
    }
    if (const auto note = store.notes().constFind(id_); note != store.notes().constEnd())
        return *note;
    // A deadline 25 minutes ahead reads "Off in 25 minutes".
    if (const auto deadline = store.deadlines().constFind(id_); deadline != store.deadlines().constEnd())
        return L("Off %1").arg(relative(*deadline, Clock::now()));

    const auto builtin = id_.builtin();
    if (!builtin)
        return std::nullopt;
    using B = TumblerID::Builtin;
    switch (*builtin) {
    case B::desktopIcons:
        // The method matters just while the icons are hidden, so an off tumbler shows no detail.
        if (!tumblerSubtitleIsOn(store, id_))
            return std::nullopt;
        switch (store.desktopIconsMethod()) {
        case DesktopIconsMethod::finder:
            return L("Restart Finder");
        case DesktopIconsMethod::desktopSetting:
            return L("Desktop & Dock setting");
        case DesktopIconsMethod::cover:
            return L("Cover them");
        }
        return std::nullopt;
    case B::menuBar:
        if (!tumblerSubtitleIsOn(store, id_))
            return std::nullopt;
        switch (store.menuBarMethod()) {
        case MenuBarMethod::icons:
            return L("%1 hidden").arg(store.menuBarIcons().hiddenCount());
        case MenuBarMethod::cover:
            return L("Clean bar");
        case MenuBarMethod::autoHide:
            return L("Whole bar");
        }
        return std::nullopt;
    case B::doNotDisturb: {
        const auto& names = store.focusShortcuts();
        // Turning on and turning off each have their own shortcut, so one without the other still
        // counts as not set up. The names must match exactly.
        if (names.contains(QStringLiteral("Tumblers Focus On")) && names.contains(QStringLiteral("Tumblers Focus Off")))
            return std::nullopt;
        return L("Set up once");
    }
    case B::airPods: {
        const auto& chosen = store.airPodsDevice();
        if (!chosen)
            return std::nullopt;
        // The choice is kept as an id, which may match no device in the list; the loop then ends
        // and no status is shown.
        for (const AirPods::Device& device : store.airPodsDevices()) {
            if (device.id != *chosen)
                continue;
            // A battery text wins over the connection state.
            if (device.battery)
                return *device.battery;
            return device.isConnected ? L("Connected") : L("Not connected");
        }
        return std::nullopt;
    }
    case B::lowPower:
    case B::flushDNS:
        if (store.needsSetup(id_))
            return L("Set up once");
        return std::nullopt;
    case B::browser:
        if (const auto& browser = store.browser())
            return browser->name;
        return std::nullopt;
    case B::dockPosition:
        switch (store.dockEdge()) {
        case DockPrefs::Edge::left:
            return L("Left");
        case DockPrefs::Edge::bottom:
            return L("Bottom");
        case DockPrefs::Edge::right:
            return L("Right");
        }
        return std::nullopt;
    case B::runShortcut:
        if (const auto& name = store.shortcutName())
            return *name;
        return L("Pick one");
    case B::backgroundSounds:
        if (!tumblerSubtitleIsOn(store, id_))
            return std::nullopt;
        // Asked of BackgroundSounds, not of the store like the details above.
        if (const auto sound = BackgroundSounds::selected())
            return sound->name;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace tumblers

/*
 * Writes a plain-text report on the Mac, the app's permissions, switches, modes and settings, and
 * puts it on the pasteboard. copy() drives it: it refreshes the store, has state() gather what the
 * shared objects know on the calling thread, then has collected() read crashes and the log on a
 * pool thread. The small functions at the top each make one line, and write "?" or a plain word
 * where a value is missing, so a failed lookup does not stop the report.
 */
#include "model/feedback/diagnostic_report.h"

#include "model/catalog/tumbler_id.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/pasteboard.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/core/home.h"
#include "platform/devices/radios.h"
#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "support/look.h"
#include "support/raw_value.h"
#include "support/shared.h"
#include "system/apps/menu_bar_icons.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <vector>

namespace tumblers {

namespace {

// Handed out by reference, so noteLaunch() writes through it. The static `registered` makes the
// reset handler register once, however often this is called; after a reset the launch counts as
// not noted.
std::optional<double>& notedLaunchUptime()
{
    static std::optional<double> uptime;
    static const bool registered = [] {
        Shared::onReset([] { uptime.reset(); });
        return true;
    }();
    Q_UNUSED(registered);
    return uptime;
}

QString number(qint64 value)
{
    return QString::number(value);
}

// "1.4 (88)": the information entries, "?" for each that is missing.
QString versionLine()
{
    const QString unknown = QStringLiteral("?");
    return QStringLiteral("Tumblers: %1 (%2)")
        .arg(platform::infoString(QStringLiteral("CFBundleShortVersionString")).value_or(unknown),
             platform::infoString(QStringLiteral("CFBundleVersion")).value_or(unknown));
}

QString chipLine()
{
    return QStringLiteral("Chip: ") +
           DiagnosticReport::sysctlString(QStringLiteral("machdep.cpu.brand_string")).value_or(QStringLiteral("?")) +
           QStringLiteral(", ") + number(platform::processorCount()) + QStringLiteral(" cores");
}

QString displaysLine()
{
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    QString line = QStringLiteral("Displays: ") + number(screens.size());
    // A screen that keeps space free at its top counts as having a notch.
    const bool notch = std::any_of(screens.begin(), screens.end(),
                                   [](const platform::ScreenInfo& screen) { return screen.safeAreaTop > 0; });
    if (notch)
        line += QStringLiteral(", one with a notch");
    return line;
}

QString languageLine()
{
    const QStringList localizations = platform::preferredLocalizations();
    // The first three at most; a shorter list is taken whole.
    const QStringList languages = platform::preferredLanguages().mid(0, 3);
    return QStringLiteral("Language: ") + (localizations.isEmpty() ? QStringLiteral("?") : localizations.first()) +
           QStringLiteral(" (the Mac prefers ") + languages.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString runningFromLine()
{
    QString path = platform::bundlePath();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString line = QStringLiteral("Running from: ") + DiagnosticReport::abbreviatingHome(path);
    // Compares the start of the path, so a subfolder of /Applications counts as inside, while an
    // Applications folder in the user's home does not.
    if (!path.startsWith(QLatin1String("/Applications/")))
        line += QStringLiteral(" (not in /Applications: macOS hides its own menu bar icon when icons are hidden, "
                               "and it cannot update itself)");
    return line;
}

QString otherCopiesLine()
{
    const platform::Workspace& workspace = platform::Workspace::shared();
    const qint32 own = workspace.currentApp().pid;
    QStringList paths;
    for (const platform::RunningApp& app : workspace.runningApps(platform::appDomain())) {
        // The search by the app's own identifier can return this process too, so it is left out by
        // its pid. An app without a known path has nothing to print.
        if (app.pid != own && !app.bundlePath.isEmpty())
            paths.append(DiagnosticReport::abbreviatingHome(app.bundlePath));
    }
    return QStringLiteral("Other copies running: ") +
           (paths.isEmpty() ? QStringLiteral("none") : paths.join(QStringLiteral(", ")));
}

QString bluetoothWord(platform::BluetoothAuthorization authorization)
{
    switch (authorization) {
    case platform::BluetoothAuthorization::notDetermined:
        return QStringLiteral("Not asked yet");
    case platform::BluetoothAuthorization::restricted:
        return QStringLiteral("Restricted");
    case platform::BluetoothAuthorization::denied:
        return QStringLiteral("Denied");
    case platform::BluetoothAuthorization::allowedAlways:
        return QStringLiteral("Allowed");
    }
    // Reached for a value outside the named cases.
    return QStringLiteral("Unknown");
}

QString tumblerLine(TumblerStore& store, const TumblerID& id, const QDateTime& now)
{
    QString line = id.rawValue() + QStringLiteral(": ");
    // A tumbler this Mac cannot have ends its line here, as its state, deadline and error would
    // say nothing.
    if (!store.isAvailable(id))
        return line + QStringLiteral("not on this Mac");
    line += store.states().value(id, false) ? QStringLiteral("on") : QStringLiteral("off");
    if (store.needsSetup(id))
        line += QStringLiteral(", needs setup");
    // A deadline just passed gives a negative span, which span() writes as "0 min".
    if (const auto deadline = store.deadlines().constFind(id); deadline != store.deadlines().constEnd())
        line += QStringLiteral(", off in ") + DiagnosticReport::span(double(now.msecsTo(*deadline)) / 1000.0);
    if (const auto error = store.errors().constFind(id); error != store.errors().constEnd())
        line += QStringLiteral(", last error: ") + error->errorDescription();
    return line;
}

// Browser and mode steps give only their kind, not which browser or mode was chosen.
QString stepText(const RuleStep& step)
{
    if (const auto* tumbler = step.as<RuleStep::Tumbler>())
        return tumbler->id.rawValue() + (tumbler->on ? QStringLiteral(":on") : QStringLiteral(":off"));
    if (step.as<RuleStep::Browser>())
        return QStringLiteral("browser");
    if (step.as<RuleStep::Mode>())
        return QStringLiteral("mode");
    // Used without a null test because Icon is taken to be the one kind left. A new kind of step
    // needs its own branch above this line.
    const auto* icon = step.as<RuleStep::Icon>();
    return QStringLiteral("icon:") + rawValue(icon->section);
}

QString modeLine(const Mode& mode)
{
    QStringList steps;
    for (const RuleStep& step : mode.steps)
        steps.append(stepText(step));
    // Apart from the recording mode, a mode is written as "A mode": the name the user gave it
    // stays out of the report.
    return (mode.id == Mode::recordingID() ? QStringLiteral("Recording") : QStringLiteral("A mode")) +
           QStringLiteral(": ") + (Modes::shared().session(mode.id) ? QStringLiteral("on") : QStringLiteral("off")) +
           QStringLiteral(", ") + number(mode.startsWith.size()) + QStringLiteral(" triggers, timer ") +
           mode.timer.title() + QStringLiteral(", steps ") + steps.join(QStringLiteral(", "));
}

} // namespace

double DiagnosticReport::launchUptime()
{
    // Without an earlier noteLaunch(), the first call becomes the launch, and running time counts
    // from there.
    if (!notedLaunchUptime())
        noteLaunch();
    return *notedLaunchUptime();
}

void DiagnosticReport::noteLaunch()
{
    notedLaunchUptime() = platform::systemUptime();
}

QString DiagnosticReport::span(double seconds)
{
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 along
    // with negative spans.
    if (!(seconds > 0))
        seconds = 0;
    // Huge and infinite spans are written as the longest one, which every integer holds.
    constexpr double longest = 999'999.0 * 86'400;
    seconds = std::min(seconds, longest);
    // Each unit is rounded down and kept until two of the next are full or more: 7,199 seconds are
    // "119 min", 7,200 are "2 h", and 172,800 are "2 days".
    const double minutes = std::floor(seconds / 60);
    if (minutes < 120)
        return QString::number(qint64(minutes)) + QStringLiteral(" min");
    if (minutes < 2880)
        return QString::number(qint64(std::floor(minutes / 60))) + QStringLiteral(" h");
    return QString::number(qint64(std::floor(minutes / 1440))) + QStringLiteral(" days");
}

QString DiagnosticReport::describe(const Look& look)
{
    if (const auto* color = look.as<Look::ColorLook>())
        return QStringLiteral("color ") + color->c.hex();
    if (const auto* gradient = look.as<Look::GradientLook>())
        return QStringLiteral("gradient %1 to %2 at %3°").arg(gradient->a.hex(), gradient->b.hex()).arg(gradient->angle);
    if (const auto* mesh = look.as<Look::MeshLook>())
        return QStringLiteral("mesh ") + mesh->id;
    if (const auto* wallpaper = look.as<Look::WallpaperLook>())
        return QStringLiteral("wallpaper, blur %1, dim %2").arg(wallpaper->blur).arg(wallpaper->dim);
    // The remaining kind, used without a test as in stepText(), so a new look needs a branch
    // before it. The picture's path is not written.
    const auto* image = look.as<Look::ImageLook>();
    return QStringLiteral("own picture, blur %1, dim %2").arg(image->blur).arg(image->dim);
}

// Asks twice, as sysctl requires for a value of unknown length: first with no buffer to learn the
// size, then with one of that size. A failure of either call, or an empty value, gives nothing.
std::optional<QString> DiagnosticReport::sysctlString(const QString& name)
{
    const QByteArray key = name.toLatin1();
    std::size_t size = 0;
    if (!platform::sysctlByName(key.constData(), nullptr, &size) || size == 0)
        return std::nullopt;
    std::vector<char> buffer(size, '\0');
    if (!platform::sysctlByName(key.constData(), buffer.data(), &size))
        return std::nullopt;
    // The reported size counts the closing zero byte, so the text is cut at the first zero. The
    // second call may change `size`, and the smaller of the two lengths keeps the search inside
    // the buffer.
    const auto end = std::find(buffer.begin(), buffer.begin() + qsizetype(std::min(size, buffer.size())), '\0');
    return QString::fromUtf8(buffer.data(), end - buffer.begin());
}

QString DiagnosticReport::abbreviatingHome(const QString& path)
{
    const QString home = platform::home();
    if (path == home)
        return QStringLiteral("~");
    // The slash matters: with the home /Users/me, "/Users/me/Apps" becomes "~/Apps", but
    // "/Users/me2/Apps" belongs to someone else and stays whole.
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QStringList DiagnosticReport::state(TumblerStore& store)
{
    const QDateTime now = Clock::now();
    // Read once for both lines below. If the launch was not noted yet, launchUptime() notes it
    // slightly later than this, and span() turns the tiny negative difference into "0 min".
    const double uptime = platform::systemUptime();
    QStringList lines{
        QStringLiteral("Tumblers diagnostic report"),
        QString(),
        QStringLiteral("## Mac"),
        versionLine(),
        QStringLiteral("macOS: ") + platform::operatingSystemVersionString(),
        QStringLiteral("Model: ") + sysctlString(QStringLiteral("hw.model")).value_or(QStringLiteral("?")),
        chipLine(),
        QStringLiteral("Mac awake for: ") + span(uptime),
        QStringLiteral("Tumblers running for: ") + span(uptime - launchUptime()),
        displaysLine(),
        languageLine(),
        runningFromLine(),
        otherCopiesLine(),
        QString(),
        QStringLiteral("## Permissions"),
        QStringLiteral("Accessibility: ") +
            (platform::Accessibility::isTrusted(false) ? QStringLiteral("Allowed") : QStringLiteral("Not allowed")),
        QStringLiteral("Bluetooth: ") + bluetoothWord(platform::BluetoothDevices::authorization()),
        QStringLiteral("Menu bar icon hiding available: ") +
            (MenuBarHiding::isAvailable() ? QStringLiteral("Yes") : QStringLiteral("No")),
        QString(),
        QStringLiteral("## Switches"),
    };
    for (const TumblerID& id : TumblerID::allCases())
        lines.append(tumblerLine(store, id, now));
    const QSet<QString>& shortcuts = store.focusShortcuts();
    // Each name found counts as 1, giving 0 to 2. The names must match the shortcuts exactly.
    const int focusShortcuts = int(shortcuts.contains(QStringLiteral("Tumblers Focus On"))) +
                               int(shortcuts.contains(QStringLiteral("Tumblers Focus Off")));
    lines << QStringLiteral("Desktop icons method: ") + rawValue(store.desktopIconsMethod())
          << QStringLiteral("Menu bar method: ") + rawValue(store.menuBarMethod()) + QStringLiteral(", icons hidden: ") +
                 number(store.menuBarIcons().hiddenCount())
          << QStringLiteral("Backdrop look: ") + describe(store.backdropLook())
          << QStringLiteral("Headphones picked: ") +
                 (store.airPodsDevice() ? QStringLiteral("yes") : QStringLiteral("none")) + QStringLiteral(", ") +
                 number(store.airPodsDevices().size()) + QStringLiteral(" known")
          << QStringLiteral("Focus shortcuts: ") + number(focusShortcuts) + QStringLiteral(" of 2 added")
          << QString() << QStringLiteral("## Modes");
    for (const Mode& mode : Modes::shared().modes())
        lines.append(modeLine(mode));
    lines << QStringLiteral("Hotkeys set: ") + number(HotkeyCenter::shared().bindings().size()) << QString()
          << QStringLiteral("## Tumblers settings");
    lines += settings();
    lines << QString();
    return lines;
}

// copy() runs this on a pool thread, so nothing added here may touch the store or other objects of
// the calling thread. The 30 passed to recentLog() is the one in the heading above it; change them
// together.
QStringList DiagnosticReport::collected(const QDateTime& now)
{
    return QStringList{QStringLiteral("## Recent crashes and hangs")} + recentCrashes(14, 3, now) +
           QStringList{QString(), QStringLiteral("## Tumblers log, last 30 minutes")} + recentLog(30, 300, now);
}

QCoro::Task<> DiagnosticReport::copy()
{
    TumblerStore& store = TumblerStore::shared();
    // Without this wait the report could show states from before the user's latest change outside
    // the app.
    co_await store.refresh();
    QStringList lines = state(store);
    // One moment is taken here and captured by value, so the pool thread shares nothing with this
    // coroutine and both collected sections look back from the same time.
    const QDateTime now = Clock::now();
    // Files and the log store are read on the pool; the shared objects stay on this thread.
    lines += co_await QtConcurrent::run([now] { return collected(now); });
    // The pasteboard is written last, so the user's earlier content stays until the whole report
    // is ready.
    platform::Pasteboard::setString(lines.join(QLatin1Char('\n')));
}

} // namespace tumblers

// The tools that the simulated Mac carries out itself when no executable stands at their path in its
// root: killall on the running apps, osascript for the scripts that the app sends to System Events and
// the Finder, pmset and hidutil's key mapping.

#include "platform/runtime/tools.h"

#include "platform/core/home.h"
#include "platform/preferences/distributed_notifications.h"
#include "platform/preferences/preferences.h"
#include "platform/devices/power.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/fresh_state.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace tumblers::platform {

namespace {

// Writes a preference as the app that owns it does: at once, and announced.
void toolsStore(const QString& key, const QVariant& value, const QString& domain, const QString& notification = {})
{
    // The order matters: the value is set and synchronized before the notification goes out, so
    // that an observer that reads the preference in its handler finds the new value.
    preferences::setValue(key, value, domain);
    preferences::synchronize(domain);
    if (!notification.isEmpty())
        DistributedNotificationCenter::shared().post(notification);
}

QString trashFolder()
{
    return home() + QStringLiteral("/.Trash");
}

// The Trash's items as the Finder lists them (hidden files are not among them), or every entry.
QStringList trashItems(bool hiddenToo = false)
{
    // QDir::System brings in links whose target is gone, which entryList would otherwise leave
    // out.
    return QDir(trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                         (hiddenToo ? QDir::Hidden : QDir::Filters()));
}

// The failed run of a script: status 1, no output, and an error text that ends with the number in
// brackets, such as "(-1700)".
ToolRun scriptError(const QString& message, int number)
{
    return ToolRun{1, {}, QStringLiteral("execution error: %1 (%2)\n").arg(message).arg(number).toUtf8()};
}

// Carries out a System Events command by writing the preference behind it. A command that fits
// neither pattern gives nullopt, which means that it is not handled here, as opposed to a run that
// failed.
std::optional<ToolRun> systemEvents(const QString& command)
{
    static const QRegularExpression darkMode(
        QStringLiteral(R"(^tell appearance preferences to set dark mode to\s*(true|false)$)"));
    // The value is matched as any word, not just the valid ones, so that a wrong one gets a script
    // error below and not nullopt.
    static const QRegularExpression dock(
        QStringLiteral(R"(^set (autohide|magnification|screen edge) of dock preferences to\s*(\w+)$)"));
    if (const auto match = darkMode.match(command); match.hasMatch()) {
        const bool dark = match.captured(1) == QLatin1String("true");
        // Light mode is stored as an invalid QVariant, not as a word of its own;
        // Appearance::systemIsDark takes anything but the string "Dark" as light. The notification
        // is the one that Appearance observes.
        toolsStore(QStringLiteral("AppleInterfaceStyle"), dark ? QVariant(QStringLiteral("Dark")) : QVariant(),
              QString::fromLatin1(preferences::anyApplication), QStringLiteral("AppleInterfaceThemeChangedNotification"));
        return ToolRun{};
    }
    if (const auto match = dock.match(command); match.hasMatch()) {
        const QString property = match.captured(1);
        const QString value = match.captured(2);
        const QString domain = QStringLiteral("com.apple.dock");
        // The screen edge is kept under another key, "orientation", and as a string. For the other
        // two properties the name in the script is also the preference key.
        if (property == QLatin1String("screen edge")) {
            if (value != QLatin1String("bottom") && value != QLatin1String("left") && value != QLatin1String("right"))
                return scriptError(QStringLiteral("System Events got an error: Can’t make %1 into type constant.").arg(value), -1700);
            toolsStore(QStringLiteral("orientation"), value, domain);
            return ToolRun{};
        }
        if (value != QLatin1String("true") && value != QLatin1String("false"))
            return scriptError(QStringLiteral("System Events got an error: Can’t make %1 into type boolean.").arg(value), -1700);
        // Stored as a bool, not as the word from the script.
        toolsStore(property, value == QLatin1String("true"), domain);
        return ToolRun{};
    }
    return std::nullopt;
}

std::optional<ToolRun> finder(const QString& command)
{
    // Counts only the visible items, while emptying the Trash below removes the hidden ones too. A
    // missing folder counts as 0.
    if (command == QLatin1String("count items of trash"))
        return ToolRun{0, QByteArray::number(trashItems().size()) + '\n', {}};
    if (command == QLatin1String("empty trash")) {
        for (const QString& item : trashItems(true)) {
            const QString path = trashFolder() + QLatin1Char('/') + item;
            const QFileInfo info(path);
            // isDir follows links, so a link to a folder is told apart and removed as a file;
            // removing it recursively would delete what it points to. The first item that cannot
            // be removed ends the run, with the earlier ones already gone.
            const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
            if (!removed)
                return scriptError(QStringLiteral("Finder got an error: The operation can’t be completed because “%1” is in use.").arg(item), -8003);
        }
        return ToolRun{};
    }
    return std::nullopt;
}

// Understands one-line scripts of two shapes: the alert volume command, which names no
// application, and "tell application … to …", whose command goes to systemEvents or finder. Other
// scripts and applications give nullopt.
std::optional<ToolRun> appleScript(const QString& source)
{
    static const QRegularExpression tell(QStringLiteral(R"re(^tell application "([^"]+)" to (.+)$)re"));
    static const QRegularExpression alertVolume(QStringLiteral(R"(^set volume alert volume (\d+)$)"));
    const QString script = source.trimmed();
    if (const auto match = alertVolume.match(script); match.hasMatch()) {
        // Stored as a loudness factor: 1 is full volume, each percent below it a step of e^(1/100).
        const int percent = std::min(match.captured(1).toInt(), 100);
        // 50 percent gives e^(-0.5), about 0.607, and 100 gives 1. Zero is set apart because the
        // formula would give about 0.368 there, which is not silence.
        const double factor = percent == 0 ? 0.0 : std::exp((percent - 100) / 100.0);
        toolsStore(QStringLiteral("com.apple.sound.beep.volume"), factor, QString::fromLatin1(preferences::anyApplication));
        return ToolRun{};
    }
    const auto match = tell.match(script);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.captured(1) == QLatin1String("System Events"))
        return systemEvents(match.captured(2).trimmed());
    if (match.captured(1) == QLatin1String("Finder"))
        return finder(match.captured(2).trimmed());
    return std::nullopt;
}

// pmset: the capabilities and settings of the power sources; putting the displays to sleep.
std::optional<ToolRun> pmset(const QStringList& arguments)
{
    // The arguments are compared as whole lists, so an extra argument or another order is not
    // handled here and ends in nullopt.
    if (arguments == QStringList{QStringLiteral("displaysleepnow")})
        return ToolRun{};
    if (arguments == QStringList{QStringLiteral("-g"), QStringLiteral("cap")}) {
        return ToolRun{0,
                       "Capabilities for AC Power:\n displaysleep\n disksleep\n sleep\n womp\n powernap\n",
                       {}};
    }
    if (arguments == QStringList{QStringLiteral("-g"), QStringLiteral("custom")}) {
        // Read on each call, so the listing follows the simulated power state; the other numbers
        // are fixed.
        const QByteArray lowPower = power::isLowPowerModeEnabled() ? "1" : "0";
        return ToolRun{0, "AC Power:\n displaysleep         10\n sleep                1\n lowpowermode         " +
                              lowPower + "\n",
                       {}};
    }
    return std::nullopt;
}

// hidutil: the keyboard's key mapping, kept until the Mac restarts.
struct KeyMapping {
    QByteArray setting; // the JSON last set; empty when none
};

// Reads or replaces the key mapping. Setting does not merge: the new list takes the place of the
// old one, and an empty list clears it.
std::optional<ToolRun> hidutil(const QStringList& arguments)
{
    if (arguments.size() != 3 || arguments[0] != QLatin1String("property"))
        return std::nullopt;
    KeyMapping& mapping = sim::freshState<KeyMapping>();
    // With no mapping set the answer is "(null)"; otherwise it is the list as printed when it was
    // set.
    if (arguments[1] == QLatin1String("--get") && arguments[2] == QLatin1String("UserKeyMapping"))
        return ToolRun{0, mapping.setting.isEmpty() ? QByteArray("(null)\n") : mapping.setting + '\n', {}};
    if (arguments[1] == QLatin1String("--set")) {
        // The tool takes JSON with hexadecimal numbers: {"UserKeyMapping":[{"…Src":0x7…,"…Dst":0x7…}]}.
        static const QRegularExpression whole(QStringLiteral(R"(^\s*\{\s*"UserKeyMapping"\s*:\s*\[(.*)\]\s*\}\s*$)"));
        // An entry is found only with the source before the destination; each number may be
        // hexadecimal or decimal.
        static const QRegularExpression entry(QStringLiteral(
            R"(\{\s*"HIDKeyboardModifierMappingSrc"\s*:\s*(0x[0-9A-Fa-f]+|\d+)\s*,\s*"HIDKeyboardModifierMappingDst"\s*:\s*(0x[0-9A-Fa-f]+|\d+)\s*\})"));
        const auto match = whole.match(arguments[2]);
        if (!match.hasMatch())
            return ToolRun{1, {}, "Invalid property\n"};
        // The prefix is cut off before the hexadecimal reading: "0x1F" becomes "1F" and gives 31,
        // while "31" is read as decimal and gives the same.
        auto number = [](const QString& text) {
            bool ok = false;
            return text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16) : text.toULongLong(&ok, 10);
        };
        QByteArray printed = "(\n";
        int count = 0;
        for (auto it = entry.globalMatch(match.captured(1)); it.hasNext(); ++count) {
            const auto item = it.next();
            // The answer differs from the input: numbers come out in decimal, and the destination
            // stands before the source.
            printed += "        {\n        HIDKeyboardModifierMappingDst = " + QByteArray::number(number(item.captured(2))) +
                       ";\n        HIDKeyboardModifierMappingSrc = " + QByteArray::number(number(item.captured(1))) +
                       ";\n    },\n";
        }
        printed += ")";
        // What is kept is the printed list, not the JSON text. With no entries the printed form
        // would still be a pair of brackets, so an empty array is stored for --get to recognise.
        mapping.setting = count == 0 ? QByteArray() : printed;
        return ToolRun{0, "UserKeyMapping:" + printed + '\n', {}};
    }
    return std::nullopt;
}

} // namespace

// Gives the tool's run, or nullopt when the simulation does not carry out this tool or these
// arguments.
std::optional<ToolRun> runProvidedTool(const QString& macPath, const QStringList& arguments)
{
    // An executable placed in the simulated root takes precedence over the built-in behaviour, so
    // this check has to stay first.
    if (QFileInfo::exists(systemPath(macPath)))
        return std::nullopt;
    if (macPath == QLatin1String("/usr/bin/killall")) {
        // Exactly one argument is taken, the app's name; with options added the run fails with the
        // usage text.
        if (arguments.size() != 1)
            return ToolRun{1, {}, "usage: killall [-s] name\n"};
        if (sim::killAppsNamed(arguments.first()) == 0)
            return ToolRun{1, {}, "No matching processes belonging to you were found\n"};
        return ToolRun{0, {}, {}};
    }
    // Only a single script given with "-e" is handled; a script file or several "-e" parts fall
    // through to nullopt.
    if (macPath == QLatin1String("/usr/bin/osascript") && arguments.size() == 2 && arguments.first() == QLatin1String("-e"))
        return appleScript(arguments.at(1));
    if (macPath == QLatin1String("/usr/bin/pmset"))
        return pmset(arguments);
    if (macPath == QLatin1String("/usr/bin/hidutil"))
        return hidutil(arguments);
    return std::nullopt;
}

} // namespace tumblers::platform

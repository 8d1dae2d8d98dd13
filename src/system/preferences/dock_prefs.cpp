/*
 * Reads the Dock's settings from its preference domain but changes them with scripts sent to
 * System Events, so no setter writes a preference itself. The setters share tellDockPreferences(),
 * which builds the script from a setting and a value.
 */
#include "system/preferences/dock_prefs.h"

#include "system/preferences/bool_preference.h"
#include "system/preferences/prefs.h"
#include "support/raw_value.h"
#include "system/tools/script.h"

namespace tumblers::DockPrefs {

namespace {
const QString dockPrefsDomain = QStringLiteral("com.apple.dock");

// Both texts enter the script unquoted, so they must already be valid script words: "autohide" and
// "true" give "set autohide of dock preferences to true".
void tellDockPreferences(const QString& setting, const QString& value)
{
    Script::run(QStringLiteral("tell application \"System Events\" to set %1 of dock preferences to %2")
                    .arg(setting, value),
                Script::App::systemEvents);
}
} // namespace

QString rawValue(Edge edge)
{
    return tumblers::rawValue(edge);
}

std::optional<Edge> edgeFromRaw(const QString& raw)
{
    return tumblers::fromRaw<Edge>(raw);
}

QList<Edge> allEdges()
{
    return tumblers::allCases<Edge>();
}

Edge edge()
{
    const QVariant stored = Prefs::get(QStringLiteral("orientation"), dockPrefsDomain);
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == QLatin1String("left"))
            return Edge::left;
        if (text == QLatin1String("right"))
            return Edge::right;
    }
    return Edge::bottom;
}

bool magnifies()
{
    // The defaults of BoolPreference apply: true means on, and an absent value reads as false.
    return BoolPreference{QStringLiteral("magnification"), dockPrefsDomain}.isOn();
}

bool autohides()
{
    return BoolPreference{QStringLiteral("autohide"), dockPrefsDomain}.isOn();
}

void setAutohides(bool autohides)
{
    tellDockPreferences(QStringLiteral("autohide"), autohides ? QStringLiteral("true") : QStringLiteral("false"));
}

void setMagnifies(bool magnifies)
{
    tellDockPreferences(QStringLiteral("magnification"), magnifies ? QStringLiteral("true") : QStringLiteral("false"));
}

void setEdge(Edge edge)
{
    // The raw value serves as the script's word for the edge, so it must be one that System Events
    // understands.
    tellDockPreferences(QStringLiteral("screen edge"), rawValue(edge));
}

} // namespace tumblers::DockPrefs

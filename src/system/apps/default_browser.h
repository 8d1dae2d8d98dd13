#pragma once

#include "platform/input/accessibility.h"
#include "support/clock.h"

#include <QCoro/QCoroTask>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tumblers {

// The system's default web browser: which one it is, the installed ones, and changing it (pressing
// the system's confirmation for the user when Accessibility allows).
struct DefaultBrowser {
    struct Browser {
        QString id;   // bundle identifier
        QString name; // the display name without ".app"
        QUrl url;     // the app bundle, as the system gave it

        bool operator==(const Browser& other) const = default;
    };

    // The browser that opens web addresses now.
    static std::optional<Browser> current();
    // The installed browser with exactly this bundle identifier.
    static std::optional<Browser> browser(const QString& id);
    // The installed browsers: apps that open both HTML files and web addresses, outside Library
    // folders, one per identifier and per name (copies in /Applications first), sorted by name.
    static QList<Browser> all();

    // Makes the browser the default; nothing happens when it already is. Throws failed
    // "The browser wasn't changed." when the system refuses or the user declines.
    static QCoro::Task<> set(Browser browser);

private:
    // Presses the button for the browser in the system's confirmation dialog, trying every 0.1 s
    // for about 4 s until `stop` is cancelled; never one that names `keep`, the current default.
    static QCoro::Task<> confirm(Browser browser, QString keep, CancelToken stop);
    // The button whose title quotes `name` exactly (in any letter case) and does not quote `keep`,
    // at most 7 levels below the app element.
    static platform::AXElement button(const platform::AXElement& element, const QString& name, const QString& keep,
                                      int depth);
    // A secure address on a domain reserved for documentation; only asked about, never loaded.
    static const QUrl& probe();
};

inline size_t qHash(const DefaultBrowser::Browser& browser, size_t seed = 0)
{
    return qHashMulti(seed, browser.id, browser.name, browser.url);
}

} // namespace tumblers

/*
 * Overrides the settings of four screen corners for a while and puts them back later. pause()
 * saves each corner's action and modifier as text, writes 1 and 0 over them and restarts the Dock;
 * restore() parses that text and restarts the Dock again. The caller must keep the records in
 * between.
 */
#include "system/preferences/hot_corners.h"

#include "system/preferences/prefs.h"
#include "system/apps/restart.h"
#include "support/stored_value.h"

namespace tumblers {

namespace {
const QString dockDomain = QStringLiteral("com.apple.dock");

QString actionKey(const QString& corner)
{
    return QStringLiteral("wvous-%1-corner").arg(corner);
}

QString modifierKey(const QString& corner)
{
    return QStringLiteral("wvous-%1-modifier").arg(corner);
}
} // namespace

const QStringList HotCorners::corners = {QStringLiteral("tl"), QStringLiteral("tr"), QStringLiteral("bl"),
                                         QStringLiteral("br")};

// An action of 5 with a modifier of 0 for "tl" gives "tl=5:0", the form that restore() takes
// apart.
QString HotCorners::record(const QString& corner)
{
    return corner + QLatin1Char('=') + integerOrUnset(Prefs::get(actionKey(corner), dockDomain)) +
           QLatin1Char(':') + integerOrUnset(Prefs::get(modifierKey(corner), dockDomain));
}

QCoro::Task<QStringList> HotCorners::pause()
{
    QStringList records;
    // Recording comes before the writes that replace these values. A second pause() without a
    // restore() would therefore record the 1 and 0.
    for (const QString& corner : corners)
        records.append(record(corner));
    for (const QString& corner : corners) {
        Prefs::set(actionKey(corner), qint64(1), dockDomain);
        Prefs::set(modifierKey(corner), qint64(0), dockDomain);
    }
    co_await Restart::app(QStringLiteral("Dock"));
    co_return records;
}

QCoro::Task<> HotCorners::restore(QStringList records)
{
    for (const QString& saved : records) {
        const QStringList parts = splitNonEmpty(saved, QLatin1Char('='), 1);
        // A malformed record or unknown corner is passed over, and the rest are still restored.
        if (parts.size() != 2 || !corners.contains(parts[0]))
            continue;
        const QStringList values = splitNonEmpty(parts[1], QLatin1Char(':'));
        Prefs::set(actionKey(parts[0]), integerPiece(values, 0), dockDomain);
        Prefs::set(modifierKey(parts[0]), integerPiece(values, 1), dockDomain);
    }
    co_await Restart::app(QStringLiteral("Dock"));
}

} // namespace tumblers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tumblers {

// Pauses the four hot corners of the Dock and puts them back from saved records
// ("tl=5:0", "br=unset:unset"), which the store keeps as the tumbler's undo record.
struct HotCorners {
    // The corners, in the order they are always handled: top left, top right, bottom left, bottom right.
    static const QStringList corners;

    // Saves the four corners, sets each one's action to 1 and its modifier to 0, restarts the Dock
    // and returns the four records in corner order.
    static QCoro::Task<QStringList> pause();

    // Writes back what the records say (a value that is no integer removes its key; records that
    // name no corner are skipped) and restarts the Dock. Never throws.
    static QCoro::Task<> restore(QStringList records);

    // The saved form of one corner: code "=" action ":" modifier, each an integer or "unset".
    static QString record(const QString& corner);
};

} // namespace tumblers

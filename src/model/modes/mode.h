#pragma once

#include "model/catalog/mode_tint.h"
#include "model/catalog/off_timer.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tumblers {

// A mode as the panel shows it: its identity, name, symbol and tint. The steps come with the modes.
struct Mode {
    QUuid id;
    QString name;
    QString symbol;
    ModeTint tint = ModeTint::red;
    // When the mode stops by itself.
    OffTimer timer;

    // The built-in Recording Mode.
    static const QUuid recordingID;

    bool operator==(const Mode&) const = default;
};

// A running mode.
struct ModeSession {
    QUuid id;
    QDateTime startedAt;

    bool operator==(const ModeSession&) const = default;
};

} // namespace tumblers

#pragma once

#include "model/catalog/mode_tint.h"
#include "model/catalog/off_timer.h"
#include "model/modes/rule_step.h"
#include "model/modes/trigger.h"
#include "system/display/display_size.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tumblers {

// A named, coloured list of steps that run together as one session and are put back when it stops.
struct Mode {
    QUuid id;
    QString name;
    QString symbol;
    ModeTint tint = ModeTint::blue;
    QList<RuleStep> steps;
    QList<Trigger> startsWith;           // while any holds the mode starts by itself
    std::optional<RecordingSize> size;   // the main display's size while the mode runs
    bool countsDown = false;
    OffTimer timer;                      // when a running mode stops by itself
    QStringList kept;                    // bundle identifiers the quit and hide actions leave alone

    // The names of the app start triggers, in trigger order.
    QStringList appNames() const;
    // `kept` and the apps whose opening starts the mode.
    QSet<QString> keptIDs() const;

    // Recording Mode's fixed identity, the same on every Mac.
    static QUuid recordingID();

    // One object per mode; "size" only when there is one. Reading throws DecodingError; "startsWith",
    // "countsDown", "timer" and "kept" may be missing, and a timer that does not read is `never`.
    QJsonObject toJson() const;
    static Mode fromJson(const QJsonValue& value);

    bool operator==(const Mode&) const = default;
};

} // namespace tumblers

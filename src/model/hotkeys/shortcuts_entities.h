#pragma once

#include "model/catalog/tumbler_id.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tumblers {

struct Mode;

// A mode as the Shortcuts actions see it.
struct ModeEntity {
    QUuid id;
    QString name;
    QString symbol;

    static ModeEntity of(const Mode& mode);
    bool operator==(const ModeEntity&) const = default;
};

// The tumblers offered to Shortcuts ("Switch"), identified by their raw values. Main actor.
struct SwitchQuery {
    // The tumblers whose raw values read back, in order; deleted user-defined ones included.
    static QCoro::Task<QList<TumblerID>> entities(QStringList ids);
    // Every tumbler whose name contains the text, in catalogue order.
    static QCoro::Task<QList<TumblerID>> entities(QString matching);
    // Every tumbler that works on this Mac, in catalogue order.
    static QCoro::Task<QList<TumblerID>> suggestedEntities();
};

// The modes offered to Shortcuts ("Mode"). Main actor.
struct ModeQuery {
    // The modes that still exist, in the order of the identifiers.
    static QCoro::Task<QList<ModeEntity>> entities(QList<QUuid> ids);
    static QCoro::Task<QList<ModeEntity>> suggestedEntities();
    // The first mode, or none.
    static QCoro::Task<std::optional<ModeEntity>> defaultResult();
};

} // namespace tumblers

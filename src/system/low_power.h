#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tumblers {

// Low Power Mode through pmset.
struct LowPower {
    struct Values {
        qint64 battery = 0;
        qint64 charger = 0;
        bool operator==(const Values&) const = default;
    };

    // The present values of a pmset setting on battery power and on the power adapter, read from
    // "pmset -g custom"; 0 where the setting is not listed.
    static QCoro::Task<Values> current(QString key);
};

} // namespace tumblers

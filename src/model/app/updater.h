#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

// The software updater. So far what launch asks of it: whether updating is configured and starting
// it; the checks themselves come later.
class Updater : public QObject {
    Q_OBJECT
public:
    static Updater& shared();
    // Whether the build names an update feed; off when unset.
    static bool isConfigured();

    // Starts the updater, which then checks on its own schedule.
    void start();
    bool isStarted() const { return started_; }

private:
    bool started_ = false;
};

} // namespace tumblers

#pragma once

#include "platform/apps/workspace.h"

#include <QMetaObject>
#include <QObject>

#include <optional>

namespace tumblers {

// Hides the app the user leaves whenever another app becomes active. Lives on the GUI thread.
class LeaveHider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOn() const { return on_; }
    // Follows activations from now on; hides nothing yet.
    void start();
    void stop();

    // Whether the app may be hidden: a regular, visible, running app that is neither this app,
    // Finder nor kept.
    static bool mayHide(const platform::RunningApp& app);

private:
    void activated(const platform::RunningApp& app);

    bool on_ = false;
    QMetaObject::Connection observer_;
    std::optional<platform::RunningApp> current_;
};

} // namespace tumblers

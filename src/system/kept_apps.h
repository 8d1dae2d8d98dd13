#pragma once

#include "platform/workspace.h"

#include <QObject>

#include <optional>

namespace tumblers {

// The apps that quitting and hiding leave alone, and the app that app actions aim at.
// So far only the two questions other back-ends ask; the kept lists and the following of the
// user's last app come later.
class KeptApps : public QObject {
    Q_OBJECT
public:
    static KeptApps& shared();

    // Whether the app is kept, in general or by a running mode.
    bool keeps(const platform::RunningApp& app) const;
    // The app that app actions aim at, when one is known.
    std::optional<platform::RunningApp> subject() const;
};

} // namespace tumblers

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tumblers::platform {

// The system's panel for choosing a file, run modally.
struct OpenPanel {
    // Only application bundles may be chosen, folders may not; the panel starts in `directory`
    // ("/Applications"). The chosen app's file URL, or none when the user cancels.
    static std::optional<QUrl> chooseApplication(const QString& directory);
};

} // namespace tumblers::platform

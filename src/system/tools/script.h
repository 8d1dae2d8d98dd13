#pragma once

#include <QString>

#include <optional>

namespace tumblers {

// Runs AppleScript through "/usr/bin/osascript", synchronously.
struct Script {
    // The app a script drives; it only chooses the sentence of a refused Automation right.
    enum class App { systemEvents, finder };

    // What the script printed, trimmed; empty when it printed nothing.
    // Throws TumblerError: needsPermission when the Automation right is missing, failed otherwise.
    static std::optional<QString> run(const QString& source, App app);

    // The error a failed run with this exit status and standard error throws.
    static class TumblerError failure(const QString& errorText, App app);
};

} // namespace tumblers

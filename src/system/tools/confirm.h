#pragma once

#include <QString>

#include <functional>

namespace tumblers {

// The modal confirmation before a far-reaching change.
struct Confirm {
    // A warning alert with `message` as its text, `detail` below it and the buttons `button` and
    // "Cancel"; true only when `button` was chosen. Closes the menu-bar panel and activates the app first.
    static bool ask(const QString& message, const QString& detail, const QString& button);

    // Runs before every question: the views close the menu-bar panel there.
    static void beforeAsking(std::function<void()> hook);

    // Tests answer instead of a person: the answerer sees message, detail and button.
    using Answerer = std::function<bool(const QString& message, const QString& detail, const QString& button)>;
    static void answerWith(Answerer answerer);
};

} // namespace tumblers

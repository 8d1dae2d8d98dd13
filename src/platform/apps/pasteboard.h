#pragma once

#include <QString>

namespace tumblers::platform {

// The general pasteboard. Main actor.
struct Pasteboard {
    // Empties the pasteboard, then puts the text on it as plain text.
    static void setString(const QString& text);
    // The plain text on the pasteboard; empty when there is none.
    static QString string();
};

} // namespace tumblers::platform

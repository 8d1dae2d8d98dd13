#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

// The user's shortcuts, through the shortcuts tool.
struct Shortcuts {
    // The names, in the Finder's order; empty when the tool fails. Never throws.
    static QCoro::Task<QStringList> list();
    // The same, but none when the listing did not work: the tool did not start, exited with another
    // status than 0 or printed something that is not UTF-8. Never throws.
    static QCoro::Task<std::optional<QStringList>> listing();
    // Runs the shortcut and returns when it has ended. Throws TumblerError when the tool fails:
    // its error text, else "shortcuts exit <status>".
    static QCoro::Task<> run(QString name);
};

} // namespace tumblers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tumblers {

// The user's shortcuts, through the shortcuts tool.
struct Shortcuts {
    // The names, in the Finder's order; empty when the tool fails. Never throws.
    static QCoro::Task<QStringList> list();
    // Runs the shortcut and returns when it has ended. Throws TumblerError when the tool fails:
    // its error text, else "shortcuts exit <status>".
    static QCoro::Task<> run(QString name);
};

} // namespace tumblers

/*
 * Probes names in turn: with "a.unreadable" and "a.unreadable-2" taken, the third probe returns
 * "a.unreadable-3".
 */
#include "support/set_aside.h"

namespace tumblers {

QString setAsideName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    QString aside = name + QStringLiteral(".unreadable");
    for (int n = 2; taken(aside); ++n)
        aside = name + QStringLiteral(".unreadable-%1").arg(n);
    return aside;
}

} // namespace tumblers

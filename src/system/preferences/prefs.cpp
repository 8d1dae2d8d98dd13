#include "system/preferences/prefs.h"

#include "platform/preferences/preferences.h"

namespace tumblers {

const QString Prefs::global = QString::fromLatin1(platform::preferences::anyApplication);

QVariant Prefs::get(const QString& key, const QString& domain)
{
    return platform::preferences::copyValue(key, domain);
}

void Prefs::set(const QString& key, const QVariant& value, const QString& domain)
{
    platform::preferences::setValue(key, value, domain);
    platform::preferences::synchronize(domain);
}

void Prefs::setAside(const QString& key, const QString& domain)
{
    const QVariant unreadable = get(key, domain);
    if (!unreadable.isValid())
        return;
    QString aside = key + QStringLiteral(".unreadable");
    for (int n = 2; get(aside, domain).isValid(); ++n)
        aside = key + QStringLiteral(".unreadable-") + QString::number(n);
    set(aside, unreadable, domain);
}

} // namespace tumblers

/*
 * Wraps the platform's preference calls so that each write through set() is followed by a
 * synchronise of its domain. setAside() builds on both get() and set() to copy a value to a spare
 * key, and leaves the original key in place.
 */
#include "system/preferences/prefs.h"

#include "platform/preferences/preferences.h"

namespace tumblers {

const QString Prefs::global = QString::fromLatin1(platform::preferences::anyApplication);

QVariant Prefs::get(const QString& key, const QString& domain)
{
    return platform::preferences::copyValue(key, domain);
}

bool Prefs::set(const QString& key, const QVariant& value, const QString& domain)
{
    // The stand-in logs what it refuses.
    const bool written = platform::preferences::setValue(key, value, domain);
    platform::preferences::synchronize(domain);
    return written;
}

Aside Prefs::setAside(const QString& key, const QString& domain)
{
    const QVariant unreadable = get(key, domain);
    if (!unreadable.isValid())
        return {};
    const Aside aside = keepAside(key, platform::preferences::keys(domain),
                                  [&](const QString& name) { return get(name, domain) == unreadable; });
    if (aside.alreadyKept)
        return aside;
    // These removals do not synchronise; the set() after them does so once for the whole domain.
    for (const QString& old : aside.dropped)
        platform::preferences::setValue(old, QVariant(), domain);
    set(aside.name, unreadable, domain);
    return aside;
}

} // namespace tumblers

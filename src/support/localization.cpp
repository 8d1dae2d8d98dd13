/*
 * Looks texts up in the translation table "Localizable" and compares names by the order of the
 * default locale.
 */
#include "support/localization.h"

#include <QCollator>
#include <QCoreApplication>

namespace tumblers {

QString L(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

QString L(const QString& english)
{
    return L(english.toUtf8().constData());
}

QString LocalizedStringKey::resolved(const QString& key)
{
    return key.isEmpty() ? QString() : L(key);
}

int localizedStandardCompare(const QString& a, const QString& b)
{
    // One collator per thread, set up at that thread's first comparison, so a default locale
    // changed later has no effect there.
    thread_local QCollator collator = [] {
        QCollator made{QLocale()};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(true);
        return made;
    }();
    return collator.compare(a, b);
}

} // namespace tumblers

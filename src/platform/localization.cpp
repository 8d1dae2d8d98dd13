/*
 * Both overloads end in one Qt translation lookup under the context "Localizable".
 */
#include "platform/localization.h"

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

} // namespace tumblers

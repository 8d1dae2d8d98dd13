#include "views/pages/tumbler_options.h"

namespace tumblers {

QList<QWidget*> SnowOptions::rows(QWidget*)
{
    return {};
}

} // namespace tumblers

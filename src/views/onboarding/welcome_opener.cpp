#include "views/onboarding/welcome_opener.h"

namespace tumblers::WelcomeOpener {

void open(bool)
{
}

void close()
{
}

} // namespace tumblers::WelcomeOpener

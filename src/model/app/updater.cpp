#include "model/app/updater.h"

#include "support/shared.h"

namespace tumblers {

Updater& Updater::shared()
{
    return Shared::instance<Updater>();
}

bool Updater::isConfigured()
{
    // No build here names a feed.
    return false;
}

void Updater::start()
{
    started_ = true;
}

} // namespace tumblers

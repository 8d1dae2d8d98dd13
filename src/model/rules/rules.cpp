#include "model/rules/rules.h"

#include "support/shared.h"

namespace tumblers {

Rules& Rules::shared()
{
    return Shared::instance<Rules>();
}

void Rules::start()
{
    started_ = true;
}

} // namespace tumblers

#include "support/shared.h"

#include <vector>

namespace tumblers {

namespace {
std::vector<std::function<void()>>& destroyers()
{
    static std::vector<std::function<void()>> list;
    return list;
}

std::vector<std::function<void()>>& hooks()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void Shared::pushDestroyer(std::function<void()> destroy)
{
    destroyers().push_back(std::move(destroy));
}

void Shared::onReset(std::function<void()> hook)
{
    hooks().push_back(std::move(hook));
}

void Shared::resetAll()
{
    // A destructor may create another shared object; keep going until none is left.
    while (!destroyers().empty()) {
        auto destroy = std::move(destroyers().back());
        destroyers().pop_back();
        destroy();
    }
    for (const auto& hook : hooks())
        hook();
}

} // namespace tumblers

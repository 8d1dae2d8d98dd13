// The back-end dispatch of the store: each tumbler's entry (entries/<group>.cpp) says what turning it
// on or off does to the Mac and how its present state is read back.

#include "model/store/tumbler_store.h"

#include "model/store/tumbler_entry.h"
#include "platform/screens/window_effects.h"

namespace tumblers {

QCoro::Task<> TumblerStore::apply(TumblerID id, bool on)
{
    const TumblerEntry& entry = TumblerEntry::of(id);
    if (on && entry.seeThrough && !platform::compositing())
        throw TumblerEntry::noCompositor();
    if (entry.apply)
        co_await entry.apply(Tumbler(*this, id), on);
}

bool TumblerStore::read(const TumblerID& id) const
{
    const auto read = TumblerEntry::of(id).read;
    return read && read(*this, id);
}

} // namespace tumblers

// The back-end dispatch of the store: each tumbler's entry (entries/<group>.cpp) says what turning it
// on or off does to the Mac and how its present state is read back.

#include "model/store/tumbler_store.h"

#include "model/store/tumbler_entry.h"

namespace tumblers {

QCoro::Task<> TumblerStore::apply(TumblerID id, bool on)
{
    if (const auto apply = TumblerEntry::of(id).apply)
        co_await apply(Tumbler(*this, id), on);
}

bool TumblerStore::read(const TumblerID& id) const
{
    const auto read = TumblerEntry::of(id).read;
    return read && read(*this, id);
}

} // namespace tumblers

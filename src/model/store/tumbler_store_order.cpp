// The panel's order by use, the shelves, the recent colours and the badge looks.

#include "model/store/tumbler_store.h"

#include "support/clock.h"
#include "system/power/keyboard_backlight.h"

#include <algorithm>
#include <cmath>

namespace tumblers {

void TumblerStore::noteReach(const TumblerID& id)
{
    const QDateTime now = Clock::now();
    // Milliseconds become seconds, then weeks of 604800 s: 3.5 days give 0.5.
    const double weeks = reachStamp_.msecsTo(now) / 1000.0 / 604800.0;
    QHash<TumblerID, double> reach = reach_;
    // Scores halve for every week without use; the decay runs in steps of at least 0.01 week.
    if (weeks > 0.01) {
        // Half a week gives a factor of about 0.71, so a score of 4 falls to about 2.83. The stamp
        // moves only together with a decay, so gaps under 0.01 week (about 1 h 41 min) add up
        // instead of being lost.
        const double factor = std::pow(2.0, -weeks);
        for (auto it = reach.begin(); it != reach.end(); ++it)
            it.value() *= factor;
        setReach(reach);
        setReachStamp(now);
    }
    reach[id] = reach.value(id) + 1;
    setReach(reach);
}

QList<TumblerID> TumblerStore::smartOrder() const
{
    QHash<TumblerID, qsizetype> index;
    for (qsizetype i = 0; i < order_.size(); ++i)
        index.insert(order_[i], i);
    QList<TumblerID> sorted = order_;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TumblerID& a, const TumblerID& b) {
        // A tumbler without a score counts as 0 and sorts behind the used ones.
        const double ra = reach_.value(a), rb = reach_.value(b);
        if (ra != rb)
            return ra > rb;
        return index.value(a) < index.value(b);
    });
    return sorted;
}

TumblerShelf TumblerStore::shelf(const TumblerID& id) const
{
    // Hidden wins should an id be in both sets.
    if (hidden_.contains(id))
        return TumblerShelf::hidden;
    if (folded_.contains(id))
        return TumblerShelf::more;
    return TumblerShelf::first;
}

void TumblerStore::put(const TumblerID& id, TumblerShelf shelf)
{
    // Each case leaves the id in at most one of the two sets, which is what shelf relies on.
    QSet<TumblerID> hidden = hidden_, folded = folded_;
    switch (shelf) {
    case TumblerShelf::hidden:
        hidden.insert(id);
        folded.remove(id);
        break;
    case TumblerShelf::more:
        hidden.remove(id);
        folded.insert(id);
        break;
    case TumblerShelf::first:
        hidden.remove(id);
        folded.remove(id);
        break;
    }
    setHidden(hidden);
    setFolded(folded);
}

void TumblerStore::remember(const RGB& color)
{
    for (const auto& preset : Look::colors()) {
        if (preset.rgb == color)
            return;
    }
    QList<RGB> colors = savedColors_;
    // A colour used again moves to the front instead of appearing twice.
    colors.removeAll(color);
    setSavedColors(colors);
    colors.prepend(color);
    setSavedColors(colors);
    // Seven saved colours and a new one make eight; the oldest, at the end, is dropped.
    if (colors.size() >= 8) {
        colors.resize(7);
        setSavedColors(colors);
    }
}

std::optional<Look> TumblerStore::badgeLook(const TumblerID& id) const
{
    if (id == TumblerID::backdrop)
        return backdropLook_;
    // Only the cover method has a look to show, borrowed from the backdrop when it has none of its
    // own.
    if (id == TumblerID::desktopIcons && desktopIconsMethod_ == DesktopIconsMethod::cover)
        return desktopLook_.value_or(backdropLook_);
    return std::nullopt;
}

bool TumblerStore::keyboardMoved() const
{
    const std::optional<double> current = KeyboardBacklight::current();
    // Without a reading nothing counts as moved, so refresh keeps the undo record.
    if (!current)
        return false;
    const float difference = std::fabs(float(*current) - float(keyboardLevel_ / 100));
    // The tolerance absorbs small differences: at level 40 a reading of 0.43 still counts as the
    // store's own, 0.46 as moved by hand. At level 0 the limit is tighter, so a faint glow already
    // counts.
    return difference > (keyboardLevel_ == 0 ? 0.02f : 0.05f);
}

} // namespace tumblers

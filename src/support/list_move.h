#pragma once

#include <QList>

#include <algorithm>

namespace tumblers {

// The list with the items at the `source` offsets taken out and put, in their order, before the item
// that stood at `destination` (the list's size puts them last), as a list view hands over a drag.
// Offsets outside the list are ignored; the destination is clamped into it.
template <typename T>
QList<T> movedItems(const QList<T>& list, const QList<int>& source, int destination)
{
    const int count = int(list.size());
    destination = std::clamp(destination, 0, count);
    QList<bool> moving(count, false);
    for (const int offset : source) {
        if (offset >= 0 && offset < count)
            moving[offset] = true;
    }
    QList<T> moved;
    QList<T> rest;
    int insertAt = destination;
    for (int i = 0; i < count; ++i) {
        if (moving[i]) {
            moved.append(list[i]);
            if (i < destination)
                --insertAt;
        } else {
            rest.append(list[i]);
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved[i]);
    return rest;
}

// Where a single item moved from `from` to before `destination` ends up.
inline int movedOffset(int from, int destination)
{
    return destination > from ? destination - 1 : destination;
}

} // namespace tumblers

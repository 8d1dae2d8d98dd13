// The window server of the simulated Mac: a list of window descriptions that tests set.

#include "platform/screens.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/screens_control.h"

namespace tumblers::platform {

namespace {

struct Entry {
    QVariant description;
    bool onScreen = true;
    bool desktopElement = false;
};

struct State {
    std::optional<QList<Entry>> windows = QList<Entry>{};
};

State& state()
{
    return sim::freshState<State>();
}

} // namespace

std::optional<QVariantList> WindowServer::windowsOnScreen(bool excludeDesktopElements)
{
    const auto& windows = state().windows;
    if (!windows)
        return std::nullopt;
    QVariantList list;
    for (const Entry& entry : *windows) {
        if (!entry.onScreen || (excludeDesktopElements && entry.desktopElement))
            continue;
        list.append(entry.description);
    }
    return list;
}

namespace sim {

QVariantMap windowDescription(const WindowSpec& window)
{
    const QVariantMap bounds{{QStringLiteral("X"), window.bounds.x()},
                             {QStringLiteral("Y"), window.bounds.y()},
                             {QStringLiteral("Width"), window.bounds.width()},
                             {QStringLiteral("Height"), window.bounds.height()}};
    return {{QLatin1String(windowKey::layer), window.layer},
            {QLatin1String(windowKey::alpha), window.alpha},
            {QLatin1String(windowKey::bounds), bounds},
            {QLatin1String(windowKey::ownerPID), window.ownerPID},
            {QLatin1String(windowKey::number), window.number}};
}

void setWindows(const QList<WindowSpec>& windows)
{
    QList<Entry> entries;
    for (const WindowSpec& window : windows)
        entries.append({windowDescription(window), window.onScreen, window.desktopElement});
    state().windows = entries;
}

void setWindowDescriptions(const QVariantList& descriptions)
{
    QList<Entry> entries;
    for (const QVariant& description : descriptions)
        entries.append({description, true, false});
    state().windows = entries;
}

void failWindowList()
{
    state().windows.reset();
}

} // namespace sim

} // namespace tumblers::platform

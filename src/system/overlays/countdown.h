#pragma once

#include "platform/screens/effect_window.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

namespace tumblers {

// What the countdown shows in its window: the views fill it (views/overlays/) and the app installs
// them at launch; with nothing installed the window stays empty and the count goes on all the same.
class CountdownWindows {
public:
    virtual ~CountdownWindows() = default;
    // Fills the window with the figure, shown without a move.
    virtual void showCount(platform::EffectWindow& window, int number) = 0;
    // Rolls the window's figure down to `number`.
    virtual void setCount(platform::EffectWindow& window, int number) = 0;

    static CountdownWindows* installed();
    static void install(std::unique_ptr<CountdownWindows> windows);
};

// The 3-2-1 countdown shown before a mode starts: a dark square in the middle of the main screen,
// left out of recordings and shares, that takes no focus.
class Countdown {
public:
    static constexpr int level = 1000;
    // Can join all spaces, full-screen auxiliary.
    static constexpr quint64 behavior = 257;

    // Counts 3, 2, 1 one second apart, then closes the window and returns; at once when there is no
    // main screen. A second run takes over `window`; each closes its own.
    QCoro::Task<> run();
    // The number on screen now; 0 while no countdown runs.
    int showing() const { return showing_; }
    platform::EffectWindow* window() const { return window_; }

private:
    int showing_ = 0;
    QPointer<platform::EffectWindow> window_;
};

} // namespace tumblers

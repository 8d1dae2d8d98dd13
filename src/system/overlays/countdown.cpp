/*
 * Runs the countdown as a coroutine that owns its panel and sleeps a second per figure, while the
 * installed views draw into that panel. The views are looked up afresh for each figure. The
 * Countdown must outlive the run, whose members are used after every sleep.
 */
#include "system/overlays/countdown.h"

#include "platform/screens/screens.h"
#include "support/clock.h"

namespace tumblers {

namespace {

std::unique_ptr<CountdownWindows>& countdownCurrent()
{
    static std::unique_ptr<CountdownWindows> windows;
    return windows;
}

} // namespace

CountdownWindows* CountdownWindows::installed()
{
    return countdownCurrent().get();
}

void CountdownWindows::install(std::unique_ptr<CountdownWindows> windows)
{
    countdownCurrent() = std::move(windows);
}

QCoro::Task<> Countdown::run()
{
    const std::optional<platform::ScreenInfo> screen = platform::Screens::main();
    if (!screen)
        co_return;
    const QPointF middle = screen->frame.center();
    // On a 1920 by 1080 frame at the origin, the 200-point square starts at (860, 440).
    QPointer<platform::EffectWindow> panel = new platform::EffectWindow(QRectF(middle - QPointF(100, 100), QSizeF(200, 200)));
    panel->setLevel(level);
    panel->setOpaque(false);
    panel->setBackgroundColor(Qt::transparent);
    panel->setHasShadow(false);
    panel->setSharingType(0);
    panel->setCollectionBehavior(behavior);
    if (CountdownWindows* windows = CountdownWindows::installed())
        windows->showCount(*panel, 3);
    panel->orderFrontRegardless();
    window_ = panel;
    for (int number = 3; number >= 1; --number) {
        // The 3 was drawn before the panel appeared, so only 2 and 1 roll. The panel may have been
        // destroyed during a sleep.
        if (number < 3 && panel) {
            if (CountdownWindows* windows = CountdownWindows::installed())
                windows->setCount(*panel, number);
        }
        showing_ = number;
        co_await Clock::sleep(std::chrono::seconds(1));
    }
    showing_ = 0;
    // A later run may have put its own panel here, which must stay.
    if (window_ == panel)
        window_ = nullptr;
    if (panel) {
        panel->close();
        panel->deleteLater();
    }
}

} // namespace tumblers

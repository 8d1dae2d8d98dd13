/*
 * Runs the countdown coroutine on simulated screens and steps time by hand, checking the window,
 * the number shown and the moment the task ends. The coroutine is started first and drain() lets
 * it reach its first wait, so the window exists before it is looked at.
 */
#include "kit/fixture.h"
#include "platform/sim/screens/screens_control.h"
#include "support/tasks.h"
#include "system/overlays/countdown.h"
#include "views/overlays/countdown_view.h"

namespace tumblers {
namespace {

using namespace platform;
using namespace std::chrono_literals;

class CountdownTest : public testing::TumblersTest {};

TEST_F(CountdownTest, CountsThreeTwoOneInTheMiddleOfTheMainScreenThenCloses)
{
    sim::setScreens({sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false),
                     sim::makeScreen(2, QRectF(1440, 0, 1920, 1080), 25, false)});
    Countdown countdown;
    bool done = false;
    startTask([&]() -> QCoro::Task<> {
        co_await countdown.run();
        done = true;
    });
    drain();
    QPointer<EffectWindow> window = countdown.window();
    ASSERT_TRUE(window);
    // The 200-point square is centred on the first screen: (1440 − 200) / 2 = 620 and (900 − 200)
    // / 2 = 350.
    EXPECT_EQ(window->frame(), QRectF(620, 350, 200, 200));
    EXPECT_EQ(window->level(), 1000);
    EXPECT_EQ(window->sharingType(), 0);
    EXPECT_EQ(window->collectionBehavior(), 257u);
    EXPECT_FALSE(window->isOpaque());
    EXPECT_FALSE(window->hasShadow());
    auto* view = qobject_cast<CountdownView*>(window->contentView());
    ASSERT_TRUE(view);

    const struct {
        // Time since the previous row, not since the start: the rows fall at 0, 999, 1000 and 2000
        // ms.
        std::chrono::milliseconds at;
        int showing;
    } steps[] = {{0ms, 3}, {999ms, 3}, {1ms, 2}, {1000ms, 1}};
    for (const auto& step : steps) {
        advance(step.at);
        EXPECT_EQ(countdown.showing(), step.showing);
        EXPECT_EQ(view->text(), QString::number(step.showing));
        EXPECT_FALSE(done);
    }
    advance(1s);
    EXPECT_TRUE(done);
    EXPECT_EQ(countdown.showing(), 0);
    EXPECT_FALSE(countdown.window());
}

TEST_F(CountdownTest, NoMainScreenReturnsAtOnce)
{
    sim::setScreens({});
    Countdown countdown;
    bool done = false;
    startTask([&]() -> QCoro::Task<> {
        co_await countdown.run();
        done = true;
    });
    // No time is advanced here, so run() has to finish without waiting.
    drain();
    EXPECT_TRUE(done);
    EXPECT_FALSE(countdown.window());
}

} // namespace
} // namespace tumblers

/*
 * Checks that the installed hooks close the status item's panel when a mode is started or stopped
 * from it, and when a confirmation is asked. Each test begins with the panel open and its fade
 * finished, and drives the app's shared objects through real button clicks.
 */
#include "kit/fixture.h"

#include "app/hooks.h"
#include "model/modes/modes.h"
#include "platform/apps/application.h"
#include "system/tools/confirm.h"
#include "views/kit/buttons.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/panel/modes/mode_hero.h"

#include <QVariantAnimation>

namespace tumblers {
namespace {

// The hooks as the app sets them at launch, with the status item's panel open.
class HooksTest : public testing::TumblersTest {
protected:
    // The hooks are installed before the controller starts and opens the panel, the same order as
    // at launch.
    void SetUp() override
    {
        TumblersTest::SetUp();
        installHooks();
        controller().start();
        drain();
        controller().open();
        finishFade();
        ASSERT_TRUE(panel().isVisible());
    }

    static StatusItemController& controller() { return StatusItemController::shared(); }
    static AnchoredPanel& panel() { return *controller().panel(); }

    // The mode's button on the panel's home page.
    // The Start / Restore button of the one mode's hero.
    static ModeActionButton* modeTile(const QString& name)
    {
        // Found by title among the heroes now in the panel; null if the mode has none.
        for (ModeHero* hero : panel().root()->findChildren<ModeHero*>()) {
            if (hero->title() == name)
                return hero->actionButton();
        }
        return nullptr;
    }

    // Moves the clock on (through the countdown) until `done` holds.
    template <class Pred>
    void waitFor(Pred done)
    {
        // Tests the condition before each one-second step and gives up after 20, so a mode that
        // never starts fails the test instead of hanging it.
        for (int i = 0; i < 20 && !done(); ++i)
            advance(1s);
        EXPECT_TRUE(done());
    }

    static void finishFade()
    {
        // Jumps to the end of the fade, so no real time has to pass; without a fade it only
        // drains.
        if (QVariantAnimation* fade = panel().fade())
            fade->setCurrentTime(fade->duration());
        drain();
    }
};

TEST_F(HooksTest, StartingOrStoppingAModeFromThePanelClosesIt)
{
    const Mode mode{QUuid::createUuid(), QStringLiteral("Focus"), QStringLiteral("moon"), ModeTint::indigo};
    Modes::shared().setModes({mode});
    drain();

    ModeActionButton* tile = modeTile(mode.name);
    ASSERT_TRUE(tile);
    tile->click();
    drain();
    finishFade();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(panel().monitorCount(), 0);
    waitFor([&] { return Modes::shared().session(mode.id).has_value(); });

    controller().open();
    finishFade();
    ASSERT_TRUE(panel().isVisible());
    // Looked up again after reopening, so the test does not depend on the panel keeping the same
    // button.
    tile = modeTile(mode.name);
    ASSERT_TRUE(tile);
    tile->click();
    drain();
    finishFade();
    EXPECT_FALSE(panel().isVisible());
    waitFor([&] { return !Modes::shared().session(mode.id).has_value(); });
}

TEST_F(HooksTest, AConfirmationClosesThePanelFirst)
{
    // The answer is no, so the panel has to close because of the question itself, not because it
    // was accepted.
    Confirm::answerWith([](const QString&, const QString&, const QString&) { return false; });
    EXPECT_FALSE(Confirm::ask("Empty the Trash?", "", "Empty Trash"));
    EXPECT_EQ(panel().monitorCount(), 0);
    EXPECT_GE(platform::Application::activations(), 1);
}

} // namespace
} // namespace tumblers

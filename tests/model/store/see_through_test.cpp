#include "kit/fixture.h"
#include "kit/run_task.h"
#include "kit/tumbler_errors.h"
#include "model/store/tumbler_entry.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "platform/sim/screens/effect_windows_control.h"
#include "platform/sim/screens/window_effects_control.h"
#include "system/overlays/snow_window.h"

namespace tumblers {
namespace {

using platform::sim::effectWindows;
using platform::sim::setCompositing;

const QString noCompositor =
    "This screen can't show see-through windows because no compositor is running. Start one, then try again.";

class SeeThroughTest : public testing::TumblersTest {
protected:
    TumblerStore& store() { return TumblerStore::shared(); }

    std::optional<TumblerError> set(const TumblerID& id, bool on)
    {
        return testing::tumblerErrorOf([&] { testing::runTask(store().set(id, on)); });
    }

    // Whether any of the effect's windows is up.
    bool shows(const TumblerID& id)
    {
        if (id == TumblerID::spotlight)
            return store().spotlight().isShown();
        return !store().snow().windows().isEmpty();
    }
};

TEST_F(SeeThroughTest, OnlyTheScreenEffectsAreDrawnSeeThrough)
{
    EXPECT_EQ(TumblerEntry::seeThroughTumblers(), (QList<TumblerID>{TumblerID::spotlight, TumblerID::snow}));
}

// Without a compositor their windows would black the screen out: the effect is refused, with the
// reason under its tile, and nothing is shown.
TEST_F(SeeThroughTest, WithoutACompositorTheEffectIsRefusedWithItsReason)
{
    (void)store();
    setCompositing(false);
    for (const TumblerID& id : {TumblerID::spotlight, TumblerID::snow}) {
        SCOPED_TRACE(id.rawValue().toStdString());
        const std::optional<TumblerError> error = set(id, true);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
        EXPECT_EQ(error->errorDescription(), noCompositor);
        EXPECT_EQ(store().errors().value(id).errorDescription(), noCompositor);
        EXPECT_FALSE(store().states().value(id));
        EXPECT_FALSE(shows(id));
        EXPECT_TRUE(effectWindows().isEmpty());
        // Turning off still works, and clears the reason.
        EXPECT_FALSE(set(id, false));
        EXPECT_FALSE(store().errors().contains(id));
    }
}

TEST_F(SeeThroughTest, WithACompositorTheEffectsShow)
{
    for (const TumblerID& id : {TumblerID::spotlight, TumblerID::snow}) {
        SCOPED_TRACE(id.rawValue().toStdString());
        EXPECT_FALSE(set(id, true));
        EXPECT_TRUE(store().states().value(id));
        EXPECT_TRUE(shows(id));
        EXPECT_FALSE(store().errors().contains(id));
    }
}

// When the compositor stops, the effects that show leave at once and say why; the others are untouched.
TEST_F(SeeThroughTest, WhenTheCompositorStopsTheEffectsLeaveSayingWhy)
{
    EXPECT_FALSE(set(TumblerID::spotlight, true));
    EXPECT_FALSE(set(TumblerID::snow, true));
    setCompositing(false);
    drain();
    for (const TumblerID& id : {TumblerID::spotlight, TumblerID::snow}) {
        SCOPED_TRACE(id.rawValue().toStdString());
        EXPECT_FALSE(store().states().value(id));
        EXPECT_FALSE(shows(id));
        EXPECT_EQ(store().errors().value(id).errorDescription(), noCompositor);
    }

    // Back with a compositor, they turn on again at the user's word.
    setCompositing(true);
    drain();
    EXPECT_FALSE(set(TumblerID::snow, true));
    EXPECT_TRUE(shows(TumblerID::snow));
    EXPECT_FALSE(store().errors().contains(TumblerID::snow));
    EXPECT_TRUE(store().errors().contains(TumblerID::spotlight));
}

} // namespace
} // namespace tumblers

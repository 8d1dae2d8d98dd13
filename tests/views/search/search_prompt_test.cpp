/*
 * Pins down when the search prompt's caret is drawn. The phase comes from the clock alone, so the
 * tests set the fixture's clock to a known step, advance it and read a live prompt. In a hidden
 * panel or under reduced motion the caret must stay on.
 */
#include "kit/fixture.h"
#include "platform/preferences/preferences.h"
#include "views/menubar/anchored_panel.h"
#include "views/search/search_prompt.h"

#include <QVBoxLayout>

namespace tumblers {
namespace {

class SearchPromptTest : public testing::TumblersTest {};

QDateTime since2001(qint64 ms)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

TEST_F(SearchPromptTest, TheCaretFollowsWhole550MillisecondStepsSince2001)
{
    // An even count of whole steps shows the caret: 549 ms is still step 0, 550 and 1099 are in
    // step 1, 1100 begins step 2.
    EXPECT_TRUE(SearchPrompt::caretPhase(since2001(0)));
    EXPECT_TRUE(SearchPrompt::caretPhase(since2001(549)));
    EXPECT_FALSE(SearchPrompt::caretPhase(since2001(550)));
    EXPECT_FALSE(SearchPrompt::caretPhase(since2001(1099)));
    EXPECT_TRUE(SearchPrompt::caretPhase(since2001(1100)));
}

TEST_F(SearchPromptTest, BlinksOnScreenAndStandsStillWhileThePanelIsHidden)
{
    clock->setNow(since2001(550 * 1000 + 100)); // an even step
    QWidget root;
    PanelVisibility visibility;
    visibility.setShown(true);
    root.setProperty("panelVisibility", QVariant::fromValue(static_cast<QObject*>(&visibility)));
    auto* prompt = new SearchPrompt("Find a switch", true, &root);
    root.show();
    drain();
    EXPECT_TRUE(prompt->caretShown());
    // The clock stands 100 ms into step 1000, so 450 ms lands exactly on step 1001, an odd one.
    advance(450ms);
    EXPECT_FALSE(prompt->caretShown());
    advance(550ms);
    EXPECT_TRUE(prompt->caretShown());
    advance(550ms);
    EXPECT_FALSE(prompt->caretShown());

    // The caret is off here, so hiding the panel has to bring it back at once, without a tick.
    visibility.setShown(false);
    EXPECT_TRUE(prompt->caretShown());
    advance(550ms);
    EXPECT_TRUE(prompt->caretShown());
    visibility.setShown(true);
    advance(550ms);
    // Shown again, the caret rejoins the clock's own steps (now 1005) and does not start a new
    // count.
    EXPECT_EQ(prompt->caretShown(), SearchPrompt::caretPhase(clock->now()));
}

} // namespace
} // namespace tumblers

namespace tumblers {
namespace {

TEST_F(SearchPromptTest, UnderReduceMotionTheCaretStandsStill)
{
    platform::preferences::setValue(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
    clock->setNow(since2001(550 * 1000 + 100));
    QWidget root;
    auto* prompt = new SearchPrompt("Find a switch", true, &root);
    root.show();
    drain();
    for (int i = 0; i < 3; ++i) {
        advance(550ms);
        EXPECT_TRUE(prompt->caretShown());
    }
}

} // namespace
} // namespace tumblers

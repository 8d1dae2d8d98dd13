/*
 * Runs the panel's root view inside the anchored panel that the status item opens, and checks what
 * needs that whole chain: keys reaching the search, Escape, the return home on closing, and the
 * footer's buttons. Set-up starts the controller and opens the panel, so each test begins with it
 * open. Closing may run a fade, which the tests carry to its end before they look at the outcome.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/search/panel_search.h"
#include "platform/apps/application.h"
#include "system/preferences/prefs.h"
#include "views/kit/buttons.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/panel/home_footer.h"
#include "views/panel/panel_view.h"
#include "views/settings/settings_opener.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>

namespace tumblers {
namespace {

// The panel's root view as the status item hosts it in the anchored panel.
class PanelHostingTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        StatusItemController::shared().start();
        StatusItemController::shared().open();
        drain();
    }

    // Null when there is no panel or its root is of another type, which is why the tests assert on
    // it first.
    static PanelView* root()
    {
        AnchoredPanel* panel = StatusItemController::shared().panel();
        return panel ? qobject_cast<PanelView*>(panel->root()) : nullptr;
    }
};

TEST_F(PanelHostingTest, TypingGoesToTheSearchAndEscapeClearsItThenCloses)
{
    ASSERT_TRUE(root());
    PanelSearch& search = PanelSearch::dropdown();
    // Keys go where the window sends them: the focused widget (the search field, once it has the focus).
    const auto typed = [](const QString& text) {
        for (const QChar c : text) {
            // The focus is looked up again for each character, because an earlier one can move it
            // into the search field.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == root()->window() ? focus : root(), c.toLatin1());
            drain();
        }
    };
    // Only the Overview offers its search to typing.
    Preferences::shared().setPanelTab(PanelTab::modes);
    drain();
    typed(QStringLiteral("do"));
    EXPECT_TRUE(search.text().isEmpty());

    Preferences::shared().setPanelTab(PanelTab::overview);
    drain();
    typed(QStringLiteral("dock"));
    EXPECT_EQ(search.text(), QStringLiteral("dock"));

    // The first Escape only empties the search and leaves the panel open; the second, with nothing
    // left to clear, closes it.
    QTest::keyClick(root(), Qt::Key_Escape);
    drain();
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_TRUE(StatusItemController::shared().panel()->isVisible());
    QTest::keyClick(root(), Qt::Key_Escape);
    drain();
    // Qt limits the time to the animation's duration, so any large value ends the fade. There may
    // be no fade to end.
    if (QVariantAnimation* fade = StatusItemController::shared().panel()->fade())
        fade->setCurrentTime(10'000);
    drain();
    EXPECT_FALSE(StatusItemController::shared().panel()->visibility().isShown());
}

TEST_F(PanelHostingTest, ClosingOnAPageComesBackHome)
{
    ASSERT_TRUE(root());
    root()->open(PanelPage::tumbler(TumblerID::dock));
    StatusItemController::shared().panel()->close();
    if (QVariantAnimation* fade = StatusItemController::shared().panel()->fade())
        fade->setCurrentTime(10'000);
    drain();
    // The check waits for the fade's end, since the close is complete only then.
    EXPECT_TRUE(root()->page().isHome());
}

TEST_F(PanelHostingTest, FooterOpensSettingsAndAsksToQuit)
{
    ASSERT_TRUE(root());
    int quits = 0;
    // Replying "later" keeps the test process running, while the counter shows that exactly one
    // request to quit arrived.
    platform::Application::setTerminationHandler([&] {
        ++quits;
        return platform::Application::TerminateReply::later;
    });
    root()->footer()->settingsButton()->click();
    drain();
    ASSERT_TRUE(SettingsOpener::window());
    EXPECT_TRUE(SettingsOpener::window()->isVisible());
    root()->footer()->quitButton()->click();
    drain();
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace tumblers

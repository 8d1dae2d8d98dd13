/*
 * Checks the sentence that describes what is in front: the focused window's title with the app's
 * name, or the app's name alone. Each test puts a simulated app in front, links a window to it
 * through accessibility attributes and asks FrontWindow. Without a front app or without
 * Accessibility trust the call throws, and the kind of error tells the two apart.
 */
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/display/front_window.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::AXElement;

class FrontWindowTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
    }

    // An app in front whose focused window has this title (none: no focused window).
    static AXElement appInFront(const QString& name, const std::optional<QVariant>& title)
    {
        const qint32 pid = sim::launchApp({.bundleID = "com.example." + name, .name = name});
        sim::activateApp(pid);
        const AXElement app = AXElement::application(pid);
        // There are three cases: no optional means no focused window, an invalid QVariant means a
        // window without an AXTitle attribute, and anything else becomes the title as it is, even
        // if it is no text.
        if (title) {
            QVariantMap attributes{{"AXRole", "AXWindow"}};
            if (title->isValid())
                attributes.insert("AXTitle", *title);
            sim::linkElement(app, "AXFocusedWindow", sim::addElement(app, "AXWindows", attributes));
        }
        return app;
    }
};

TEST_F(FrontWindowTest, DescribesTheFocusedWindowOrTheAppAlone)
{
    struct Case {
        const char* what;
        std::optional<QVariant> title;
        QString description;
    };
    const Case cases[] = {
        {"titled", QVariant("Report.pdf"), "Report.pdf — Preview"},
        {"no focused window", std::nullopt, "Preview"},
        {"no title", QVariant(), "Preview"},
        {"an empty title", QVariant(""), "Preview"},
        {"a title that is no text", QVariant(42), "Preview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a reset, so trust is granted again, as SetUp does.
        Shared::resetAll();
        sim::setAccessibilityTrusted(true);
        appInFront("Preview", c.title);
        EXPECT_EQ(FrontWindow::description(), c.description);
    }
}

TEST_F(FrontWindowTest, NoFrontAppAndNoTrustAreReported)
{
    // An app is already in front when the test starts and has to quit first.
    sim::quitApp(platform::Workspace::shared().frontmostApp()->pid);
    auto error = testing::tumblerErrorOf([] { FrontWindow::description(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("No app is in front."));

    appInFront("Preview", QVariant("Report.pdf"));
    sim::setAccessibilityTrusted(false);
    error = testing::tumblerErrorOf([] { FrontWindow::description(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility to read the window's title."));
    // Missing trust is reported as an error without bringing up the system's prompt.
    EXPECT_EQ(sim::accessibilityPrompts(), 0);
}

} // namespace
} // namespace tumblers

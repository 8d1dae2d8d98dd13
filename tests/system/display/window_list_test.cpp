/*
 * Checks how the list of windows, ordered front to back, is read: topOwner finds the app that owns
 * the front-most ordinary window, and topRun collects the numbers of an app's windows up to the
 * first one that ends the run. The fixture launches two regular apps and one accessory app. The
 * tests then pass in window descriptions, many of them damaged, because the values arrive as
 * untyped variants and each key may be missing or have the wrong type.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/display/window_list.h"

namespace tumblers {
namespace {

using namespace platform;

class WindowListTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        a = sim::launchApp({"com.example.a", "A"});
        b = sim::launchApp({"com.example.b", "B"});
        helper = sim::launchApp({"com.example.helper", "Helper", ActivationPolicy::accessory});
        own = Workspace::shared().currentApp().pid;
    }

    static QVariantMap window(qint32 pid, qint64 number, qint64 layer = 0)
    {
        return sim::windowDescription({pid, number, QRectF(0, 0, 800, 600), layer});
    }

    // An invalid value, written as {} in the tables below, removes the key instead of storing an
    // empty one.
    static QVariantMap with(QVariantMap description, const char* name, const QVariant& value)
    {
        if (value.isValid())
            description.insert(QLatin1String(name), value);
        else
            description.remove(QLatin1String(name));
        return description;
    }

    static QVariantMap sized(qint32 pid, const QVariant& width, const QVariant& height)
    {
        return with(window(pid, 1), windowKey::bounds, QVariantMap{{"X", 0}, {"Y", 0}, {"Width", width}, {"Height", height}});
    }

    // Without a predicate any app is accepted, so the result depends on the window checks alone.
    static std::optional<qint32> topOwnerPID(const std::function<bool(const RunningApp&)>& accept = nullptr)
    {
        const auto owner = WindowList::topOwner(accept ? accept : [](const RunningApp&) { return true; });
        return owner ? std::optional(owner->pid) : std::nullopt;
    }

    // Process identifiers, known once SetUp has launched the apps. own is this app itself, whose
    // windows must not count.
    qint32 a = 0, b = 0, helper = 0, own = 0;
};

TEST_F(WindowListTest, TopOwnerSkipsWindowsThatAreNoOrdinaryWindowOfAnotherRegularApp)
{
    const struct {
        const char* name;
        QVariant front; // of app A unless said otherwise; app B's ordinary window lies behind it
        bool frontCounts;
    } cases[] = {
        {"ordinary", window(a, 1), true},
        {"menu-bar layer", window(a, 1, 25), false},
        {"no layer", with(window(a, 1), windowKey::layer, {}), false},
        {"layer as text", with(window(a, 1), windowKey::layer, "0"), false},
        {"transparent", with(window(a, 1), windowKey::alpha, 0.0), false},
        {"faint", with(window(a, 1), windowKey::alpha, 0.01), true},
        {"no alpha", with(window(a, 1), windowKey::alpha, {}), true},
        {"alpha as text", with(window(a, 1), windowKey::alpha, "0"), true},
        {"119 wide", sized(a, 119.0, 600.0), false},
        {"119 high", sized(a, 600.0, 119.5), false},
        {"120 square", sized(a, 120.0, 120), true},
        {"width as text", sized(a, "800", 600.0), false},
        {"no height", with(window(a, 1), windowKey::bounds, QVariantMap{{"Width", 800.0}}), false},
        {"bounds not a map", with(window(a, 1), windowKey::bounds, QVariantList{0, 0, 800, 600}), false},
        {"no owner", with(window(a, 1), windowKey::ownerPID, {}), false},
        {"owner as text", with(window(a, 1), windowKey::ownerPID, QString::number(a)), false},
        {"owner beyond 32 bits", with(window(a, 1), windowKey::ownerPID, qint64(a) + (qint64(1) << 32)), false},
        {"owner not running", window(9999, 1), false},
        {"this app", window(own, 1), false},
        {"app without a Dock icon", window(helper, 1), false},
        {"empty description", QVariantMap(), false},
        {"not a map", QString("window"), false},
    };
    for (const auto& c : cases) {
        // B's window lies behind in every case, so a skipped front window gives B and not an empty
        // result.
        sim::setWindowDescriptions({c.front, window(b, 2)});
        EXPECT_EQ(topOwnerPID(), c.frontCounts ? a : b) << c.name;
    }
}

TEST_F(WindowListTest, TopOwnerAsksThePredicateLast)
{
    sim::setWindows({{a, 1}, {helper, 2}, {b, 3}});
    QList<qint32> asked;
    // The helper app lies between A and B but is not asked about, since it has been ruled out by
    // then. Refusing A makes the search go on to B.
    const auto owner = topOwnerPID([&](const RunningApp& app) {
        asked << app.pid;
        return app.pid != a;
    });
    EXPECT_EQ(owner, b);
    EXPECT_EQ(asked, (QList<qint32>{a, b}));
    EXPECT_EQ(topOwnerPID([](const RunningApp&) { return false; }), std::nullopt);
}

TEST_F(WindowListTest, TopOwnerLeavesOutDesktopElementsAndWindowsOffScreen)
{
    // This window is large enough and has the ordinary layer, so nothing but the desktop mark can
    // rule it out.
    sim::WindowSpec desktop{a, 1, QRectF(0, 0, 1440, 900)};
    desktop.desktopElement = true;
    sim::WindowSpec hidden{a, 2};
    hidden.onScreen = false;
    sim::setWindows({desktop, hidden, {b, 3}});
    EXPECT_EQ(topOwnerPID(), b);
}

TEST_F(WindowListTest, WithoutAListThereIsNoOwnerAndNoRun)
{
    EXPECT_EQ(topOwnerPID(), std::nullopt) << "no windows";
    sim::failWindowList();
    EXPECT_EQ(topOwnerPID(), std::nullopt);
    // A list that cannot be read gives the same empty answers as a list without windows, and no
    // error.
    EXPECT_TRUE(WindowList::topRun(a, 0).isEmpty());
}

TEST_F(WindowListTest, TopRunIsTheFrontMostRunOfTheAppsWindows)
{
    const QVariantMap a1 = window(a, 11), a2 = window(a, 12), a3 = window(a, 13), b1 = window(b, 21);
    const QVariantMap menu = window(helper, 30, 25), mine = window(own, 40);
    const struct {
        const char* name;
        QVariantList windows;
        qint32 ignoring;
        QList<qint64> run;
    } cases[] = {
        {"another app ends the run", {a1, b1, a2}, 0, {11}},
        {"the ignored app does not", {a1, b1, a2}, b, {11, 12}},
        {"other layers never end it", {a1, menu, a2, b1, a3}, 0, {11, 12}},
        {"windows before the first are skipped", {b1, mine, a1, a2}, own, {11, 12}},
        {"an ownerless window ends it", {a1, with(b1, windowKey::ownerPID, {}), a2}, 0, {11}},
        {"an ownerless window before it is skipped", {with(b1, windowKey::ownerPID, "x"), a1}, 0, {11}},
        {"a missing number counts as 0", {with(a1, windowKey::number, {}), with(a2, windowKey::number, "12")}, 0, {0, 0}},
        {"no window of the app", {b1, mine}, 0, {}},
    };
    for (const auto& c : cases) {
        sim::setWindowDescriptions(c.windows);
        EXPECT_EQ(WindowList::topRun(a, c.ignoring), c.run) << c.name;
    }
}

} // namespace
} // namespace tumblers

/*
 * Drives the shared HotkeyCenter against simulated system hot keys and looks at both sides: the
 * combinations registered with the system, and what a press does to the palette, the store, the
 * modes and the menu-bar icons. Bindings go in through set() and are saved as one "hotkeys" map in
 * the app's preferences; start() is what first registers them, and later changes register the
 * whole set anew. A press merely schedules work, so the event queue must be drained before its
 * effect can be checked. Two notations for modifiers meet here: bindings use event flags, such as
 * 0xC0000 for Control-Option, while registrations use the system's hot-key flags, where the same
 * pair is 0x1800.
 */
#include "platform/apps/process_info.h"
#include "kit/clocked_task.h"
#include "kit/fake_framework.h"
#include "kit/fixture.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "platform/sim/input/hot_keys_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"

#include <QSet>
#include <QTest>

namespace tumblers {
namespace {

const QString hotkeyCenterApp = QString::fromLatin1(platform::bundleIdentifier);

using platform::sim::HotKeyRegistration;

class HotkeyCenterTest : public testing::TumblersTest {
protected:
    HotkeyCenter& center() { return HotkeyCenter::shared(); }

    // Returned as a set because the tests care which ids are in use, not which combination got
    // which id.
    static QSet<quint32> ids()
    {
        QSet<quint32> found;
        for (const HotKeyRegistration& r : platform::sim::hotKeyRegistrations())
            found.insert(r.id);
        return found;
    }

    // Both values must match exactly, with modifiers in the registration notation; an empty result
    // means the combination is not registered.
    static std::optional<HotKeyRegistration> registration(quint16 keyCode, quint32 modifiers)
    {
        for (const HotKeyRegistration& r : platform::sim::hotKeyRegistrations()) {
            if (r.keyCode == keyCode && r.modifiers == modifiers)
                return r;
        }
        return std::nullopt;
    }

    // Presses a bound combination (registration modifiers) and lets the scheduled work run.
    void press(quint16 keyCode, quint32 modifiers)
    {
        // A failed ASSERT returns from press alone, so the calling test carries on after it.
        ASSERT_TRUE(platform::sim::pressHotKey(keyCode, modifiers));
        drain();
    }

    // Lets a switch run to its end.
    void settle(const TumblerID& id)
    {
        // The result is dropped on purpose: a switch that never settles shows up in the
        // expectation that follows the call.
        static_cast<void>(advanceUntil([&] { return !TumblerStore::shared().busy().contains(id); }, 100));
    }
};

TEST_F(HotkeyCenterTest, StartingRegistersTheDefaultsAndWritesNothing)
{
    // Creates the shared object without starting it, to show that construction alone registers
    // nothing.
    center();
    EXPECT_TRUE(platform::sim::hotKeyRegistrations().isEmpty()) << "nothing before start";
    center().start();
    const auto recording = registration(15, 0x1900);
    const auto palette = registration(49, 0x1800);
    ASSERT_TRUE(recording && palette);
    EXPECT_EQ(recording->signature, 0x54554D52u);
    EXPECT_EQ(palette->signature, 0x54554D52u);
    EXPECT_EQ(ids(), (QSet<quint32>{1, 2}));
    // Defaults are used without being saved; the map first appears in the preferences when a
    // binding is changed.
    EXPECT_FALSE(Prefs::get(QStringLiteral("hotkeys"), hotkeyCenterApp).isValid());
    center().start(); // once only
    // A second registration would have used up new ids and left 3 and 4 here.
    EXPECT_EQ(ids(), (QSet<quint32>{1, 2}));
}

TEST_F(HotkeyCenterTest, EveryChangeRegistersAllAgainUnderNewIds)
{
    center().start();
    // ⌃⌥Space moves from the palette to Dark Mode.
    center().set(Hotkey{49, 0xC0000}, HotkeyCenter::Target::tumbler(TumblerID::darkMode));
    // Still two: Dark Mode took the combination from the palette, and the recording shortcut was
    // left alone.
    EXPECT_EQ(platform::sim::hotKeyRegistrations().size(), 2);
    EXPECT_EQ(ids(), (QSet<quint32>{3, 4}));
    // The empty string marks the palette as deliberately unbound; a missing key would mean its
    // default applies. Recording is written out although it still has its default. Values are
    // decimal key code and event flags, so 0xC0000 is saved as 786432 and 0x1C0000 as 1835008.
    EXPECT_EQ(Prefs::get(QStringLiteral("hotkeys"), hotkeyCenterApp).toMap(),
              (QVariantMap{{QStringLiteral("palette"), QString()},
                           {QStringLiteral("darkMode"), QStringLiteral("49:786432")},
                           {QStringLiteral("recording"), QStringLiteral("15:1835008")}}));

    // Suspending takes the registrations away but uses no ids, so resuming continues with 5 and 6.
    center().setSuspended(true);
    EXPECT_TRUE(platform::sim::hotKeyRegistrations().isEmpty());
    center().setSuspended(false);
    EXPECT_EQ(ids(), (QSet<quint32>{5, 6}));
}

TEST_F(HotkeyCenterTest, ARefusedCombinationStaysBoundWithoutAHotKey)
{
    // Claims the combination for someone else first, so the center's own attempt to register it is
    // refused.
    platform::sim::holdHotKeyElsewhere(2, 0x1800);
    center().start();
    center().set(Hotkey{2, 0xC0000}, HotkeyCenter::Target::tumbler(TumblerID::darkMode));
    EXPECT_EQ(center().binding(HotkeyCenter::Target::tumbler(TumblerID::darkMode)), (Hotkey{2, 0xC0000}));
    EXPECT_EQ(Prefs::get(QStringLiteral("hotkeys"), hotkeyCenterApp).toMap().value("darkMode"), QStringLiteral("2:786432"));
    EXPECT_FALSE(registration(2, 0x1800));
    // These two are the defaults, which a refusal for another combination must not disturb.
    EXPECT_EQ(platform::sim::hotKeyRegistrations().size(), 2);
}

TEST_F(HotkeyCenterTest, AHandlerTheSystemRefusesRegistersNothingUntilStartedAgain)
{
    platform::sim::failHotKeyHandler(true);
    center().start();
    // A failed start must leave the center unstarted, or the second start() below would be ignored
    // as a repeat.
    EXPECT_FALSE(center().isStarted());
    EXPECT_TRUE(platform::sim::hotKeyRegistrations().isEmpty());
    platform::sim::failHotKeyHandler(false);
    center().start();
    EXPECT_EQ(platform::sim::hotKeyRegistrations().size(), 2);
}

TEST_F(HotkeyCenterTest, ThePaletteShortcutOpensThenClosesThePaletteAfterTheHandlerReturns)
{
    bool shown = false;
    int opened = 0;
    // The three callbacks tell whether the palette is shown, open it and close it; a press uses
    // the first to choose between the other two.
    HotkeyCenter::setPaletteWindow({[&] { return shown; }, [&] { shown = true, ++opened; }, [&] { shown = false; }});
    center().start();
    // Presses through the simulator and not through press(), which would drain the queue before
    // the next line can see that nothing has opened yet.
    ASSERT_TRUE(platform::sim::pressHotKey(49, 0x1800));
    EXPECT_EQ(opened, 0) << "the handler only schedules the work";
    drain();
    EXPECT_TRUE(shown);
    press(49, 0x1800);
    EXPECT_FALSE(shown);
    EXPECT_EQ(opened, 1);
    // The callbacks refer to locals of this test and the setter is static, so they are removed
    // before those locals go out of scope.
    HotkeyCenter::setPaletteWindow({});
}

TEST_F(HotkeyCenterTest, TargetsOfAPress)
{
    // Menu-bar icons can be hidden on this Mac (worked out once per run: before anything asks).
    platform::sim::installMenuBarHiding();
    platform::sim::setAccessibilityTrusted(true);
    TumblerStore& store = TumblerStore::shared();
    center().start();

    // A tumbler toggles through the store.
    center().set(Hotkey{2, 0xC0000}, HotkeyCenter::Target::tumbler(TumblerID::darkMode));
    // Bound as 0xC0000 but pressed as 0x1800, the same keys in the registration notation.
    press(2, 0x1800);
    settle(TumblerID::darkMode);
    EXPECT_TRUE(store.states().value(TumblerID::darkMode));

    // A mode toggles through the modes; one that is gone does nothing.
    Mode mode;
    mode.id = QUuid::createUuid();
    mode.name = QStringLiteral("Quiet");
    mode.symbol = QStringLiteral("moon");
    Modes::shared().update(mode);
    center().set(Hotkey{3, 0xC0000}, HotkeyCenter::Target::mode(mode.id));
    // No mode has this new id, yet the binding is registered all the same: press() below asserts
    // that the combination exists.
    center().set(Hotkey{4, 0xC0000}, HotkeyCenter::Target::mode(QUuid::createUuid()));
    press(3, 0x1800);
    EXPECT_TRUE(Modes::shared().session(mode.id));
    press(4, 0x1800);

    // The hidden icons are revealed, while hiding is in force.
    MenuBarIcons& icons = store.menuBarIcons();
    icons.show();
    center().set(Hotkey{5, 0xC0000}, HotkeyCenter::Target::hiddenIcons());
    press(5, 0x1800);
    EXPECT_TRUE(icons.revealed());
    EXPECT_FALSE(icons.revealedAll());
    // The same shortcut hides the icons again, so the target is a toggle and not just a reveal.
    press(5, 0x1800);
    EXPECT_FALSE(icons.revealed());
}

TEST_F(HotkeyCenterTest, PushToTalkHoldsTheMicrophoneOpenWhileTheKeysAreDown)
{
    TumblerStore& store = TumblerStore::shared();
    auto on = testing::startClocked(store.set(TumblerID::microphone, true));
    ASSERT_TRUE(on.settle(clock));
    ASSERT_TRUE(store.states().value(TumblerID::microphone));
    center().start();
    // Push to talk is bound to a bare key here; no modifiers is 0 in both notations.
    center().set(Hotkey{111, 0}, HotkeyCenter::Target::pushToTalk());
    press(111, 0);
    EXPECT_TRUE(store.talking());
    ASSERT_TRUE(platform::sim::releaseHotKey(111, 0));
    drain();
    EXPECT_FALSE(store.talking());

    // Registering all again while the keys are down ends the talk; the late release finds no id.
    press(111, 0);
    ASSERT_TRUE(store.talking());
    // Taken before everything is registered again, because the new registration for the same keys
    // gets a different id.
    const quint32 held = registration(111, 0)->id;
    // The center was not suspended, yet this call still renews the registrations. The release of
    // the old id can then never arrive, so the talk has to end here or it would stay on.
    center().setSuspended(false);
    EXPECT_FALSE(store.talking());
    EXPECT_FALSE(platform::sim::releaseHotKey(held));
}

// Unbinding one tumbler rewrites the table with every other stored binding kept.
TEST_F(HotkeyCenterTest, SavingKeepsTheStoredBindingsAndTheUnboundDefaults)
{
    const QString mode = QStringLiteral("mode:0A0B0C0D-1111-2222-3333-444455556666");
    const QString custom = QStringLiteral("custom:AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    // Stored before the center is first asked for, so these are the bindings it begins with.
    Prefs::set(QStringLiteral("hotkeys"),
               QVariantMap{{QStringLiteral("palette"), QString()},
                           {mode, QStringLiteral("1:256")},
                           {QStringLiteral("dock"), QStringLiteral("3:1048576")},
                           {custom, QStringLiteral("2:1048576")},
                           {QStringLiteral("noSuchTumbler"), QStringLiteral("4:1048576")}},
               hotkeyCenterApp);

    HotkeyCenter& center = HotkeyCenter::shared();
    EXPECT_FALSE(center.binding(HotkeyCenter::Target::palette()));
    EXPECT_EQ(center.binding(HotkeyCenter::Target::tumbler(TumblerID::dock)), (Hotkey{3, 0x100000}));

    // An empty hotkey unbinds the target. The center was never started, so editing and saving do
    // not depend on start().
    center.set(std::nullopt, *HotkeyCenter::Target::fromKey(custom));

    // The custom entry disappears outright, with no empty string, because it has no default to
    // suppress. The key that names no tumbler is dropped, the mode binding survives unchanged, and
    // the recording default is added.
    EXPECT_EQ(Prefs::get(QStringLiteral("hotkeys"), hotkeyCenterApp).toMap(),
              (QVariantMap{{QStringLiteral("palette"), QString()},
                           {mode, QStringLiteral("1:256")},
                           {QStringLiteral("dock"), QStringLiteral("3:1048576")},
                           {QStringLiteral("recording"), QStringLiteral("15:1835008")}}));
}

} // namespace
} // namespace tumblers

/*
 * Covers Hotkey as a value: which key presses may become a shortcut, how it is shown, and how it
 * survives its two saved forms, "code:modifiers" text and a JSON object. Key presses are filtered
 * on the way in, whereas stored text keeps whatever modifier bits it holds. Key names are looked
 * up in the current keyboard layout, so one key code can have different names.
 */
#include "kit/fixture.h"
#include "model/hotkeys/hotkey.h"
#include "platform/input/event_monitors.h"
#include "platform/sim/input/hot_keys_control.h"

namespace tumblers {
namespace {

class HotkeyTest : public testing::TumblersTest {};

// Builds a key-down event and returns what Hotkey makes of it; empty means the press is not
// accepted as a shortcut.
std::optional<Hotkey> pressed(quint16 keyCode, quint64 flags)
{
    platform::MonitoredEvent event;
    event.type = platform::MonitoredEvent::Type::keyDown;
    event.keyCode = keyCode;
    event.modifierFlags = flags;
    return Hotkey::fromEvent(event);
}

TEST_F(HotkeyTest, KeyPressesThatMakeAShortcut)
{
    struct Case {
        const char* what;
        quint16 keyCode;
        quint64 flags;
        std::optional<Hotkey> expected;
    };
    // A function key may stand alone or with Shift, but a letter needs more than Shift. The last
    // case strips the flags that are not shortcut modifiers: 0x40000 | 0x80000 remains, which is
    // 0xC0000.
    const QList<Case> cases{
        {"F5", 96, 0, Hotkey{96, 0}},
        {"Shift-F5", 96, 0x20000, Hotkey{96, 0x20000}},
        {"Shift-A", 0, 0x20000, std::nullopt},
        {"A", 0, 0, std::nullopt},
        {"Command-A", 0, 0x100000, Hotkey{0, 0x100000}},
        {"Control-Option-R with Caps Lock, Fn and the keypad flag", 15, 0x10000 | 0x40000 | 0x80000 | 0x800000 | 0x200000,
         Hotkey{15, 0xC0000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressed(c.keyCode, c.flags), c.expected) << c.what;
}

TEST_F(HotkeyTest, PiecesAndNames)
{
    EXPECT_EQ(Hotkey::fromStored("15:1835008")->parts(), (QStringList{"⌃", "⌥", "⌘", "R"}));
    EXPECT_EQ(Hotkey::fromStored("49:786432")->parts(), (QStringList{"⌃", "⌥", "Space"}));
    EXPECT_EQ(pressed(53, 0x100000)->parts().last(), "⎋");
    // All four modifiers are set, which fixes their display order whatever their bit order.
    EXPECT_EQ((Hotkey{0, 0x1E0000}).parts(), (QStringList{"⌃", "⌥", "⇧", "⌘", "A"}));
    // A Caps Lock bit read from storage is kept and shows nothing.
    const Hotkey stored = *Hotkey::fromStored("15:65536");
    EXPECT_EQ(stored.modifiers, 65536u);
    EXPECT_EQ(stored.parts(), QStringList{"R"});
    EXPECT_EQ((Hotkey{122, 0}).keyName(), "F1");
    EXPECT_EQ((Hotkey{76, 0}).keyName(), "⌤");
    EXPECT_EQ((Hotkey{27, 0}).keyName(), "-");
    EXPECT_EQ((Hotkey{200, 0}).keyName(), "?"); // no table or layout names it
    EXPECT_EQ((Hotkey{36, 0}).keyName(), "↩");
}

TEST_F(HotkeyTest, NamesFollowTheLayoutInUse)
{
    EXPECT_EQ((Hotkey{16, 0}).keyName(), "Y");
    platform::sim::setKeyboardLayout("de");
    // The key code names a position on the keyboard, so the name must be looked up anew after a
    // layout change and not remembered.
    EXPECT_EQ((Hotkey{16, 0}).keyName(), "Z");
    EXPECT_EQ((Hotkey{41, 0}).keyName(), "Ö");
    platform::sim::setKeyboardLayout("us");
    EXPECT_EQ((Hotkey{16, 0}).keyName(), "Y");
}

TEST_F(HotkeyTest, TextForms)
{
    // Empty pieces are skipped and exactly two numbers must remain, so ":15:3" passes while "15:"
    // and "1:2:3" fail. Both numbers are range-checked: 65536 is one past a 16-bit key code, and
    // 18446744073709551616 is one past 64 bits.
    const QList<std::pair<QString, std::optional<Hotkey>>> cases{
        {"15:1835008", Hotkey{15, 1835008}},
        {":15:3", Hotkey{15, 3}},
        {"15::3", Hotkey{15, 3}},
        {"", std::nullopt},
        {"15", std::nullopt},
        {"15:", std::nullopt},
        {":", std::nullopt},
        {"a:3", std::nullopt},
        {"15:b", std::nullopt},
        {"65536:0", std::nullopt},
        {"1:2:3", std::nullopt},
        {"-1:3", std::nullopt},
        {"1:18446744073709551616", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Hotkey::fromStored(text), expected) << text.toStdString();
    EXPECT_EQ((Hotkey{49, 786432}).stored(), "49:786432");
}

TEST_F(HotkeyTest, CodedForm)
{
    const Hotkey hotkey{15, 0x1C0000};
    EXPECT_EQ(Hotkey::decoded(hotkey.encoded()), hotkey);
    EXPECT_EQ(hotkey.encoded().keys(), (QStringList{"keyCode", "modifiers"}));
    QJsonObject extra = hotkey.encoded();
    extra.insert("other", 3);
    EXPECT_EQ(Hotkey::decoded(extra), hotkey);
    // 70000 does not fit 16 bits and must be refused; cut down silently it would become key code
    // 4464.
    EXPECT_EQ(Hotkey::decoded(QJsonObject{{"keyCode", 70000}, {"modifiers", 0}}), std::nullopt);
    EXPECT_EQ(Hotkey::decoded(QJsonObject{{"keyCode", 1}}), std::nullopt);
}

} // namespace
} // namespace tumblers

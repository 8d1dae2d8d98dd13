#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "support/tumbler_error.h"
#include "system/input/caps_lock.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

using CapsLock::Role;
using testing::FakeTool;
using testing::runTask;

// The arguments of the read. set() is expected to issue them before it writes, and current() as
// its last call.
const QStringList get{"property", "--get", "UserKeyMapping"};

// hidutil's answer with the entries given as (source, destination) in decimal.
QByteArray answer(const QList<std::pair<qint64, qint64>>& entries)
{
    // An empty mapping prints as "(null)" and not as an empty list. Returning here also keeps the
    // chop below from cutting into the opening bracket.
    if (entries.isEmpty())
        return "(null)\n";
    QByteArray text = "(\n";
    for (const auto& [source, destination] : entries) {
        // Destination comes before source, the reverse of the pair's order, so a reader that
        // relied on source coming first would fail here.
        text += "        {\n        HIDKeyboardModifierMappingDst = " + QByteArray::number(destination) +
                ";\n        HIDKeyboardModifierMappingSrc = " + QByteArray::number(source) + ";\n    },\n";
    }
    // Drops the comma and newline after the last entry, since entries are separated by commas and
    // not ended by them.
    text.chop(2);
    return text + "\n)\n";
}

// Decimal because answer() prints decimal, while the expected "--set" arguments are in
// hexadecimal. The values share the base 0x700000000, which is 30064771072; Caps Lock adds 0x39,
// or 57, giving 30064771129.
constexpr qint64 capsLock = 30064771129;   // 0x700000039
constexpr qint64 escape = 30064771113;     // 0x700000029
constexpr qint64 f18 = 30064771181;        // 0x70000006D
constexpr qint64 leftControl = 30064771296; // 0x7000000E0
constexpr qint64 rightOption = 30064771302; // 0x7000000E6

class CapsLockTest : public testing::TumblersTest {};

// A write replaces the whole mapping, so entries the user made for other keys must be read and
// sent back, or they would be lost.
TEST_F(CapsLockTest, SettingARoleChangesOnlyCapsLocksEntry)
{
    const QString own = "{\"HIDKeyboardModifierMappingSrc\":0x700000039,\"HIDKeyboardModifierMappingDst\":";
    const QString user = "{\"HIDKeyboardModifierMappingSrc\":0x7000000E0,\"HIDKeyboardModifierMappingDst\":0x7000000E6}";
    struct Case {
        const char* name;
        QList<std::pair<qint64, qint64>> before;
        std::optional<Role> role;
        QString argument;
    };
    // The order of entries matters, as the argument is compared as text. With no Caps Lock entry
    // the new one is appended after the user's; an existing one is replaced where it stands, so in
    // "hyper in place of escape" it stays first. Without a role the entry is dropped, and an empty
    // list is still written, even if nothing was mapped before.
    const QList<Case> cases{
        {"escape, nothing else", {}, Role::escape, "{\"UserKeyMapping\":[" + own + "0x700000029}]}"},
        {"hyper, nothing else", {}, Role::hyper, "{\"UserKeyMapping\":[" + own + "0x70000006D}]}"},
        {"off, nothing else", {}, std::nullopt, "{\"UserKeyMapping\":[]}"},
        {"off, only Caps Lock's", {{capsLock, escape}}, std::nullopt, "{\"UserKeyMapping\":[]}"},
        {"escape beside the user's", {{leftControl, rightOption}}, Role::escape,
         "{\"UserKeyMapping\":[" + user + "," + own + "0x700000029}]}"},
        {"hyper in place of escape", {{capsLock, escape}, {leftControl, rightOption}}, Role::hyper,
         "{\"UserKeyMapping\":[" + own + "0x70000006D}," + user + "]}"},
        {"off keeps the user's", {{leftControl, rightOption}, {capsLock, f18}}, std::nullopt,
         "{\"UserKeyMapping\":[" + user + "]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTool hidutil("/usr/bin/hidutil");
        hidutil.prints(answer(c.before));
        runTask(CapsLock::set(c.role));
        const QList<QStringList> calls = hidutil.calls(); // of every case so far
        // The record carries over from case to case, so just the last two calls belong to this
        // one: the read, then the write.
        EXPECT_EQ(calls.mid(calls.size() - 2), (QList<QStringList>{get, {"property", "--set", c.argument}}));
    }
}

TEST_F(CapsLockTest, AFailedChangeThrows)
{
    FakeTool hidutil("/usr/bin/hidutil");
    // The status applies to the read as well as the write. The failed read doesn't stop set(),
    // which still tries the write, and the failure of that write is what gives the error below.
    hidutil.exits(1);
    const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { runTask(CapsLock::set(Role::escape)); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("macOS didn't accept the change."));
    // Unreadable, the mapping is written as Caps Lock's entry alone.
    EXPECT_EQ(hidutil.lastCall().value(2), "{\"UserKeyMapping\":[{\"HIDKeyboardModifierMappingSrc\":0x700000039,"
                                           "\"HIDKeyboardModifierMappingDst\":0x700000029}]}");
}

// A role needs both halves of one entry to match: Caps Lock as the source and Escape or F18 as the
// destination. Looking for the numbers anywhere in the output would give wrong roles.
TEST_F(CapsLockTest, OnlyAnEntryFromCapsLockGivesItARole)
{
    struct Case {
        const char* name;
        QByteArray output;
        int status;
        std::optional<Role> role;
    };
    // In "both usages" Escape is present but belongs to Left Control, so the answer is hyper from
    // the second entry. The hexadecimal case also puts the source first and leaves out line
    // breaks. In the last two cases the text holds a valid Escape entry, yet bad encoding or a
    // non-zero status makes the whole output count for nothing.
    const QList<Case> cases{
        {"escape", answer({{capsLock, escape}}), 0, Role::escape},
        {"hyper", answer({{capsLock, f18}}), 0, Role::hyper},
        {"hyper after the user's", answer({{leftControl, rightOption}, {capsLock, f18}}), 0, Role::hyper},
        {"the user's own Escape key", answer({{leftControl, escape}}), 0, std::nullopt},
        {"Caps Lock to something else", answer({{capsLock, rightOption}}), 0, std::nullopt},
        {"both usages, from Caps Lock and another key", answer({{leftControl, escape}, {capsLock, f18}}), 0,
         Role::hyper},
        {"hexadecimal", "({HIDKeyboardModifierMappingSrc = 0x700000039; HIDKeyboardModifierMappingDst = 0x700000029;})",
         0, Role::escape},
        {"nothing mapped", "(null)\n", 0, std::nullopt},
        {"empty", "", 0, std::nullopt},
        {"not UTF-8", "\xff\xfe" + answer({{capsLock, escape}}), 0, std::nullopt},
        {"the tool failed", answer({{capsLock, escape}}), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTool hidutil("/usr/bin/hidutil");
        hidutil.prints(c.output).exits(c.status);
        EXPECT_EQ(runTask(CapsLock::current()), c.role);
        // Asking for the role must not write: the last call is still the read.
        EXPECT_EQ(hidutil.lastCall(), get);
    }
}

TEST_F(CapsLockTest, WithoutTheToolThereIsNoRole)
{
    // No fake is set up here, so the tool can't be run. That gives an empty role and not an
    // exception.
    EXPECT_EQ(runTask(CapsLock::current()), std::nullopt);
}

} // namespace
} // namespace tumblers

/*
 * Checks user-defined switches from their definition through their JSON file to the commands they
 * run. The shared list loads the file when it is first asked for, fills the static lookups order()
 * and cached(), and writes the file on each saved change; a file it cannot take whole is moved
 * aside before that first write. Turning a switch goes through the tumbler store, which runs its
 * shell line or shortcut and then settles the state. Fake tools stand in for the shell and for
 * shortcuts and record their arguments, and Shared::resetAll() plays the part of a relaunch.
 */
#include "model/catalog/custom_switches.h"
#include "support/decoding_error.h"
#include "model/store/tumbler_store.h"
#include "platform/core/home.h"
#include "platform/runtime/log.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "model/hotkeys/hotkey_center.h"
#include "system/preferences/prefs.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

namespace tumblers {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CustomSwitch and outside the unnamed one. A failed comparison then prints the switch as the JSON
// it would be stored as.
void PrintTo(const CustomSwitch& item, std::ostream* os)
{
    *os << CustomSwitches::encode({item}).toStdString();
}

namespace {

using testing::FakeTool;
using testing::runTask;
using CustomSwitchesKind = CustomSwitch::Kind;

const QUuid firstID(QStringLiteral("11111111-2222-3333-4444-555555555555"));
// Has lower-case letters on purpose: the file writes identifiers in upper case, which digits
// alone, as in firstID, could not show.
const QUuid secondID(QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"));

// Gives a complete switch of the default kind, command, whose two lines both run the shell's
// `true` and succeed. The state text stays empty, so no state command runs unless a test sets one.
CustomSwitch sample(const QUuid& id, const QString& name)
{
    CustomSwitch item;
    item.id = id;
    item.name = name;
    item.on = QStringLiteral("true");
    item.off = QStringLiteral("true");
    return item;
}

// A file that cannot be opened gives the same empty bytes as an empty file. A test that has to
// tell the two apart asks QFile::exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file, past the code under test. The assertion can stand here because the
// function returns void; when it fails it leaves this helper, not the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One stored switch with every key; `replace` swaps a piece of it for another text.
QByteArray storedObject(const QByteArray& replace = {}, const QByteArray& with = {})
{
    // Replacement hits each occurrence and minds case. "Mount" touches the name alone, while
    // "mount" would also change both commands, so callers that mean one value pass its key along
    // with it.
    QByteArray object = R"({"id": "11111111-2222-3333-4444-555555555555", "name": "Mount", "detail": "", )"
                        R"("symbol": "externaldrive", "tint": "teal", "kind": "command", "on": "mount", )"
                        R"("off": "umount", "state": ""})";
    // An empty pattern stands for the unchanged object and must not reach replace(), which would
    // find a match at each position.
    if (!replace.isEmpty())
        object.replace(replace, with);
    return object;
}

QByteArray storedSwitch(const QByteArray& replace = {}, const QByteArray& with = {})
{
    return '[' + storedObject(replace, with) + ']';
}

// A typed empty optional, so that a missing error can stand in tables and comparisons next to real
// sentences.
const std::optional<QString> noError;

class CustomSwitchesTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        savedShell = qgetenv("SHELL");
        // qgetenv gives empty bytes both for an unset and for an empty variable, so whether SHELL
        // existed is kept apart. TearDown needs it to choose between setting and unsetting.
        hadShell = qEnvironmentVariableIsSet("SHELL");
    }

    void TearDown() override
    {
        if (hadShell)
            qputenv("SHELL", savedShell);
        else
            qunsetenv("SHELL");
        TumblersTest::TearDown();
    }

    // Asks for the shared object on each call. A reference kept across Shared::resetAll() would
    // not be the object that loads the file afterwards.
    CustomSwitches& switches() { return CustomSwitches::shared(); }
    TumblerStore& store() { return TumblerStore::shared(); }
    QString file() const { return platform::appSupportFolder() + QStringLiteral("/custom-switches.json"); }

    // A fake login shell that the runner finds through SHELL.
    FakeTool& fakeShell()
    {
        // The tool is made at the first call and reused after that, so a test can change its
        // output and exit status between runs while its list of calls goes on growing. SHELL is
        // pointed at it just this once.
        if (!shell) {
            shell = std::make_unique<FakeTool>(QStringLiteral("/bin/fakesh"));
            qputenv("SHELL", shell->hostPath().toLocal8Bit());
        }
        return *shell;
    }

    // The sentence that perform() throws, or nothing when it does not throw.
    std::optional<QString> performError(const CustomSwitch& item, bool on)
    {
        const std::optional<TumblerError> error =
            testing::tumblerErrorOf([&] { runTask(CustomSwitches::perform(item, on)); });
        if (!error)
            return std::nullopt;
        // A plain expectation, so a wrong kind is reported and the sentence still reaches the
        // caller's comparison.
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
        return error->errorDescription();
    }

    std::unique_ptr<FakeTool> shell;

private:
    QByteArray savedShell;
    bool hadShell = false;
};

// --- The definition --------------------------------------------------------------------------------

TEST_F(CustomSwitchesTest, ReadsStateAndIsCompleteFollowTheKindAndTheBlankTexts)
{
    struct Case {
        CustomSwitchesKind kind;
        QString name, on, off, state;
        bool readsState, isComplete;
    };
    // A state is read when the kind is command and the state text is not blank. Completeness needs
    // a name and an on text, and an off text too unless the kind is action. For these three a
    // newline counts as blank: the off text " \n\t" leaves a switch incomplete, while the state "
    // \n " is still read.
    const QList<Case> cases{
        {CustomSwitchesKind::command, "Mount", "mount", "umount", "test -d /Volumes/X", true, true},
        {CustomSwitchesKind::command, "Mount", "mount", "umount", "", false, true},
        {CustomSwitchesKind::command, "Mount", "mount", "umount", " \t \t", false, true},
        // Only blanks and tabs count as blank for the state command, not newlines.
        {CustomSwitchesKind::command, "Mount", "mount", "umount", " \n ", true, true},
        {CustomSwitchesKind::shortcut, "Focus", "Focus On", "Focus Off", "true", false, true},
        {CustomSwitchesKind::action, "Flush", "dscacheutil -flushcache", "", "true", false, true},
        {CustomSwitchesKind::command, "Mount", "mount", " \n\t", "", false, false},
        {CustomSwitchesKind::shortcut, "Focus", "Focus On", "", "", false, false},
        {CustomSwitchesKind::action, " \n", "dscacheutil -flushcache", "", "", false, false},
        {CustomSwitchesKind::action, "Flush", "\t\n", "", "", false, false},
    };
    for (const Case& c : cases) {
        CustomSwitch item;
        item.kind = c.kind;
        item.name = c.name;
        item.on = c.on;
        item.off = c.off;
        item.state = c.state;
        EXPECT_EQ(item.readsState(), c.readsState) << item.name.toStdString() << " / " << c.state.toStdString();
        EXPECT_EQ(item.isComplete(), c.isComplete) << item.name.toStdString() << " / " << c.off.toStdString();
    }
}

TEST_F(CustomSwitchesTest, FileIsPrettyPrintedWithSortedKeysAndEscapedSlashes)
{
    // The texts gather what the writer has to escape: double quotes, a tab, a newline, a backslash
    // and slashes. The curly quotes are there to show that other characters are written as they
    // are.
    CustomSwitch item;
    item.id = secondID;
    item.name = QStringLiteral("Server “Dev”");
    item.detail = QStringLiteral("Starts \"dev\"\tserver");
    item.symbol = QStringLiteral("server.rack");
    item.tint = ModeTint::purple;
    item.kind = CustomSwitchesKind::command;
    item.on = QStringLiteral("~/bin/dev up\n");
    item.off = QStringLiteral("~/bin/dev down");
    item.state = QStringLiteral("pgrep -q dev\\d");
    CustomSwitch action = sample(firstID, QStringLiteral("Flush"));
    action.kind = CustomSwitchesKind::action;
    action.off.clear();

    // The bytes are compared exactly: keys in alphabetical order, a space on both sides of the
    // colon, two spaces per level, upper-case identifiers, and no newline after the closing
    // bracket.
    const QByteArray expected = "[\n"
                                "  {\n"
                                "    \"detail\" : \"Starts \\\"dev\\\"\\tserver\",\n"
                                "    \"id\" : \"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE\",\n"
                                "    \"kind\" : \"command\",\n"
                                "    \"name\" : \"Server “Dev”\",\n"
                                "    \"off\" : \"~\\/bin\\/dev down\",\n"
                                "    \"on\" : \"~\\/bin\\/dev up\\n\",\n"
                                "    \"state\" : \"pgrep -q dev\\\\d\",\n"
                                "    \"symbol\" : \"server.rack\",\n"
                                "    \"tint\" : \"purple\"\n"
                                "  },\n"
                                "  {\n"
                                "    \"detail\" : \"\",\n"
                                "    \"id\" : \"11111111-2222-3333-4444-555555555555\",\n"
                                "    \"kind\" : \"action\",\n"
                                "    \"name\" : \"Flush\",\n"
                                "    \"off\" : \"\",\n"
                                "    \"on\" : \"true\",\n"
                                "    \"state\" : \"\",\n"
                                "    \"symbol\" : \"terminal.fill\",\n"
                                "    \"tint\" : \"blue\"\n"
                                "  }\n"
                                "]";
    // Setting the list writes the file at once, so it can be compared in the next line.
    switches().setSwitches({item, action});
    EXPECT_EQ(contents(file()), expected);
    EXPECT_EQ(CustomSwitches::decode(expected), (QList<CustomSwitch>{item, action}));
    // An empty list still has its brackets on separate lines, with an empty line between them.
    EXPECT_EQ(CustomSwitches::encode({}), QByteArray("[\n\n]"));
}

TEST_F(CustomSwitchesTest, ListSurvivesARelaunchAndNoFileIsWrittenBeforeTheFirstChange)
{
    // Loading without a file gives an empty list and leaves the disk alone.
    EXPECT_TRUE(switches().switches().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));

    CustomSwitch shortcut = sample(secondID, QStringLiteral("Focus"));
    shortcut.kind = CustomSwitchesKind::shortcut;
    shortcut.tint = ModeTint::gray;
    shortcut.symbol = QStringLiteral("moon.fill");
    // Holds letters outside ASCII, both kinds of slash and a control character, which JSON allows
    // only in escaped form, so the round trip covers the escapes that are easy to miss.
    shortcut.detail = QStringLiteral("Ünïcode / and \\ and \x01");
    switches().update(sample(firstID, QStringLiteral("Mount")));
    switches().update(shortcut);
    const QList<CustomSwitch> saved = switches().switches();

    Shared::resetAll();
    // Has to come before the next switches() call. The static order is empty after the reset and
    // is filled when the shared object is built and loads the file.
    EXPECT_TRUE(CustomSwitches::order().isEmpty());
    EXPECT_EQ(switches().switches(), saved);
    EXPECT_EQ(CustomSwitches::order(), (QList<QUuid>{firstID, secondID}));
    EXPECT_EQ(CustomSwitches::cached(secondID), shortcut);
    // The tumbler finds its definition through the same loaded list, so it too depends on the load
    // having happened.
    EXPECT_EQ(TumblerID::custom(secondID).definition(), shortcut);
}

TEST_F(CustomSwitchesTest, DecodingIgnoresOtherKeysAndReadsAnIdInEitherCase)
{
    // One replacement does two jobs: it puts in a lower-case identifier and adds a key that the
    // decoder does not know.
    const QList<CustomSwitch> decoded = CustomSwitches::decode(
        storedSwitch("\"id\": \"11111111-2222-3333-4444-555555555555\"",
                     "\"id\": \"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee\", \"extra\": 1"));
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded[0].id, secondID);
    EXPECT_EQ(decoded[0].tint, ModeTint::teal);
    EXPECT_EQ(decoded[0].off, QStringLiteral("umount"));

    // The all-zero identifier is a UUID like any other.
    const QList<CustomSwitch> zero = CustomSwitches::decode(
        storedSwitch("11111111-2222-3333-4444-555555555555", "00000000-0000-0000-0000-000000000000"));
    ASSERT_EQ(zero.size(), 1);
    // Qt calls this value the null UUID, so a decoder must not take a null result as the sign of a
    // bad identifier.
    EXPECT_EQ(zero[0].id, QUuid());
}

// A repeated identifier keeps its first switch; the file, which holds the others, is logged and kept
// aside before the first write instead of losing them.
TEST_F(CustomSwitchesTest, FileThatRepeatsAnIdentifierKeepsTheFirstSwitchAndIsSetAsideBeforeTheFirstWrite)
{
    // Both objects keep the same identifier. The replacement renames the second one, which makes
    // it visible which of the two survives.
    const QByteArray two = '[' + storedObject() + ',' + storedObject("Mount", "Again") + ']';
    write(file(), two);
    // Decoding itself keeps both entries; the repeat is dropped when the shared list loads them.
    ASSERT_EQ(CustomSwitches::decode(two).size(), 2);

    ASSERT_EQ(switches().switches().size(), 1);
    EXPECT_EQ(switches().switches()[0].name, QStringLiteral("Mount"));
    EXPECT_EQ(CustomSwitches::order(), QList<QUuid>{firstID});
    EXPECT_EQ(contents(file()), two) << "nothing is written at load";

    switches().update(sample(secondID, QStringLiteral("New")));
    EXPECT_EQ(contents(file() + QStringLiteral(".unreadable")), two);
    EXPECT_EQ(CustomSwitches::decode(contents(file())), switches().switches());
    EXPECT_EQ(switches().switches().size(), 2);
    const QStringList messages = testing::loggedMessages(QStringLiteral("customSwitches"));
    // One message comes from the load and names the repeated identifier, the other from the first
    // write and names where the old file went.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("11111111-2222-3333-4444-555555555555")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(file() + QStringLiteral(".unreadable")));
}

// An unreadable file loads as no switches, stays untouched until the first change, and is then
// set aside instead of being written over.
TEST_F(CustomSwitchesTest, UnreadableFileIsSetAsideBeforeTheFirstWrite)
{
    // Nine ways to fail: no JSON, no bytes, an object where the list belongs, a missing key, an
    // unknown kind, an unknown tint, a number for a text, an identifier in braces, and an element
    // that is no object. QUuid's own parser accepts the braces, so the decoder has to be stricter
    // than that. One bad entry makes the whole file unreadable.
    const QList<QByteArray> unreadable{
        "not json",
        "",
        R"({"id": "11111111-2222-3333-4444-555555555555"})",
        storedSwitch(", \"state\": \"\"", ""),
        storedSwitch("\"kind\": \"command\"", "\"kind\": \"script\""),
        storedSwitch("\"tint\": \"teal\"", "\"tint\": \"crimson\""),
        storedSwitch("\"on\": \"mount\"", "\"on\": 1"),
        storedSwitch("\"id\": \"11111111-2222-3333-4444-555555555555\"", "\"id\": \"{11111111-2222-3333-4444-555555555555}\""),
        "[1]",
    };
    for (const QByteArray& bytes : unreadable) {
        SCOPED_TRACE(bytes.toStdString());
        // The reset forgets the list of the round before, and both files are removed so that the
        // old contents can take the plain .unreadable name again. With that name still in use they
        // would get a numbered one.
        Shared::resetAll();
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral(".unreadable"));
        write(file(), bytes);

        // This call performs the load, so the two checks after it see its result: no order and an
        // untouched file.
        EXPECT_TRUE(switches().switches().isEmpty());
        EXPECT_TRUE(CustomSwitches::order().isEmpty());
        EXPECT_EQ(contents(file()), bytes);

        // The first change triggers the move and then writes a new file that holds the new switch
        // alone.
        switches().update(sample(secondID, QStringLiteral("New")));
        EXPECT_EQ(contents(file() + QStringLiteral(".unreadable")), bytes);
        EXPECT_EQ(CustomSwitches::decode(contents(file())), switches().switches());
    }
}

TEST_F(CustomSwitchesTest, AnUnreadableFileIsLoggedWithWhereItWent)
{
    write(file(), "not json");
    EXPECT_TRUE(switches().switches().isEmpty());
    switches().update(sample(firstID, QStringLiteral("Mount")));
    const QStringList messages = testing::loggedMessages(QStringLiteral("customSwitches"));
    // The load reports the file it could not read, and the first write reports the name it was
    // moved to, in that order.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(file()));
    EXPECT_TRUE(messages[1].contains(file() + QStringLiteral(".unreadable"))) << messages[1].toStdString();
}

TEST_F(CustomSwitchesTest, SettingAsideNeverOverwritesAnEarlierUnreadableFile)
{
    // With the plain name and -2 both taken, the next free one is -3.
    write(file() + QStringLiteral(".unreadable"), "first");
    write(file() + QStringLiteral(".unreadable-2"), "second");
    write(file(), "third");

    switches().update(sample(firstID, QStringLiteral("Mount")));
    // By now the file is one the list wrote itself, so a second change must not set it aside
    // again; the missing -4 below shows that.
    switches().update(sample(secondID, QStringLiteral("Mount")));

    EXPECT_EQ(contents(file() + QStringLiteral(".unreadable")), QByteArray("first"));
    EXPECT_EQ(contents(file() + QStringLiteral(".unreadable-2")), QByteArray("second"));
    EXPECT_EQ(contents(file() + QStringLiteral(".unreadable-3")), QByteArray("third"));
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral(".unreadable-4")));
    EXPECT_EQ(CustomSwitches::decode(contents(file())).size(), 2);
}

// --- Editing ---------------------------------------------------------------------------------------

TEST_F(CustomSwitchesTest, NewSwitchGoesLastOnThePanelsFirstShelf)
{
    // The tumbler is hidden and folded before its switch exists. Adding the switch has to clear
    // both, or the new tile would not appear on the first shelf.
    const TumblerID tumbler = TumblerID::custom(secondID);
    store().setHidden({tumbler, TumblerID::dock});
    store().setFolded({tumbler});
    switches().update(sample(firstID, QStringLiteral("First")));
    // The spy starts after the first switch was added, so it counts the signal of the second one
    // alone.
    QSignalSpy changed(&switches(), &CustomSwitches::switchesChanged);

    switches().update(sample(secondID, QStringLiteral("Second")));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(CustomSwitches::decode(contents(file())).last().name, QStringLiteral("Second"));
    EXPECT_EQ(store().order().last(), tumbler);
    EXPECT_EQ(store().order().count(tumbler), 1);
    EXPECT_EQ(store().hidden(), QSet<TumblerID>{TumblerID::dock});
    EXPECT_TRUE(store().folded().isEmpty());
    const QString app = QString::fromLatin1(platform::bundleIdentifier);
    // The stored lists are checked as well as the store's memory, since a leftover entry there
    // would come back at the next launch.
    EXPECT_EQ(Prefs::get(QStringLiteral("hiddenTumblers"), app).toList(), QVariantList{QStringLiteral("dock")});
    EXPECT_EQ(Prefs::get(QStringLiteral("foldedTumblers"), app).toList(), QVariantList{});
}

TEST_F(CustomSwitchesTest, EditedSwitchChangesOnlyItsOwnEntry)
{
    switches().update(sample(firstID, QStringLiteral("First")));
    switches().update(sample(secondID, QStringLiteral("Second")));
    const TumblerID tumbler = TumblerID::custom(firstID);
    // Puts the switch first, hidden and folded, the opposite of what a new switch gets. An edit
    // treated as an addition would move it last and show it again.
    store().setOrder({tumbler, TumblerID::dock});
    store().setHidden({tumbler});
    store().setFolded({tumbler});

    CustomSwitch edited = sample(firstID, QStringLiteral("Renamed"));
    edited.tint = ModeTint::red;
    switches().update(edited);

    EXPECT_EQ(switches().switches(), (QList<CustomSwitch>{edited, sample(secondID, QStringLiteral("Second"))}));
    EXPECT_EQ(CustomSwitches::cached(firstID), edited);
    EXPECT_EQ(store().order(), (QList<TumblerID>{tumbler, TumblerID::dock}));
    EXPECT_EQ(store().hidden(), QSet<TumblerID>{tumbler});
    EXPECT_EQ(store().folded(), QSet<TumblerID>{tumbler});

    // Saving an unchanged switch still writes, but tells no observer.
    QFile::remove(file());
    // The file was just removed, so finding it again proves the write even though the switch is
    // equal to the saved one and no signal is sent.
    QSignalSpy changed(&switches(), &CustomSwitches::switchesChanged);
    switches().update(edited);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(QFile::exists(file()));
}

TEST_F(CustomSwitchesTest, MoveReordersTheListAndItsFileButNotThePanel)
{
    const QUuid thirdID = QUuid::createUuid();
    for (const QUuid& id : {firstID, secondID, thirdID})
        switches().update(sample(id, id.toString()));
    // A copy from before the moves, to compare with the panel's order afterwards.
    const QList<TumblerID> panel = store().order();

    // The target is a position in the list before the move: with three entries, 3 means behind the
    // last. Moving index 0 there turns first, second, third into second, third, first.
    switches().move({0}, 3);
    EXPECT_EQ(CustomSwitches::order(), (QList<QUuid>{secondID, thirdID, firstID}));
    EXPECT_EQ(CustomSwitches::decode(contents(file())), switches().switches());
    EXPECT_EQ(store().order(), panel);

    // Two entries move together and keep their order: second, third, first becomes third, first,
    // second.
    switches().move({1, 2}, 0);
    EXPECT_EQ(CustomSwitches::order(), (QList<QUuid>{thirdID, firstID, secondID}));
    // Moves the last entry in front of index 1, which gives third, second, first.
    switches().move({2}, 1);
    EXPECT_EQ(CustomSwitches::order(), (QList<QUuid>{thirdID, secondID, firstID}));
}

TEST_F(CustomSwitchesTest, RemovingASwitchThatIsOffDeletesItWithItsPlacesAndItsHotkey)
{
    const TumblerID tumbler = TumblerID::custom(firstID);
    switches().update(sample(firstID, QStringLiteral("Mount")));
    switches().update(sample(secondID, QStringLiteral("Other")));
    // The tumbler stands in the order twice, so removal has to clear each place and not just the
    // first.
    store().setOrder({tumbler, TumblerID::dock, tumbler});
    store().setHidden({tumbler, TumblerID::dock});
    store().setFolded({tumbler});
    const HotkeyCenter::Target target = HotkeyCenter::Target::tumbler(tumbler);
    HotkeyCenter::shared().set(Hotkey{2, 0x100000}, target);
    const QString app = QString::fromLatin1(platform::bundleIdentifier);
    // Makes sure the hotkey was stored to begin with; otherwise its absence after the removal
    // would prove nothing.
    ASSERT_TRUE(Prefs::get(QStringLiteral("hotkeys"), app).toMap().contains(tumbler.rawValue()));
    // Made after the switches were added, to record whatever the removal might run. The switch was
    // not turned on, so nothing is expected.
    FakeTool& shell = fakeShell();

    switches().remove(firstID);

    EXPECT_EQ(CustomSwitches::order(), QList<QUuid>{secondID});
    EXPECT_FALSE(tumbler.definition());
    EXPECT_EQ(CustomSwitches::decode(contents(file())), switches().switches());
    EXPECT_EQ(store().order(), QList<TumblerID>{TumblerID::dock});
    EXPECT_EQ(store().hidden(), QSet<TumblerID>{TumblerID::dock});
    EXPECT_TRUE(store().folded().isEmpty());
    EXPECT_FALSE(HotkeyCenter::shared().binding(target));
    EXPECT_FALSE(Prefs::get(QStringLiteral("hotkeys"), app).toMap().contains(tumbler.rawValue()));
    // Lets work that the removal may have queued run first, so that the empty list of calls is not
    // just a matter of checking too early.
    drain();
    EXPECT_TRUE(shell.calls().isEmpty());
}

// Needs the store's apply step to turn user-defined tumblers through CustomSwitches::perform.
TEST_F(CustomSwitchesTest, RemovingASwitchThatIsOnRunsItsOffCommandFirstEvenWhenItFails)
{
    FakeTool& shell = fakeShell();
    // The off command copies the file as it is while it runs.
    shell.runs(QStringLiteral("cp '%1' '%1.seen'").arg(file())).exits(1);
    CustomSwitch item = sample(firstID, QStringLiteral("Mount"));
    item.off = QStringLiteral("off");
    switches().update(item);
    const TumblerID tumbler = TumblerID::custom(firstID);
    // Marks the switch as on without running its on line, so the off line is the one call the fake
    // shell records.
    store().setStates({{tumbler, true}});

    switches().remove(firstID);
    // remove() returns before the off command has ended, and the switch stays in the list until
    // then.
    EXPECT_EQ(CustomSwitches::order(), QList<QUuid>{firstID});

    ASSERT_TRUE(testing::awaitUntil([] { return CustomSwitches::order().isEmpty(); }));
    EXPECT_EQ(shell.calls(), (QList<QStringList>{{QStringLiteral("-lc"), QStringLiteral("off")}}));
    // The copy made by the running command still holds the switch, which shows that the file is
    // rewritten after the command and not before it. The exit status 1 does not keep the switch
    // from being deleted.
    EXPECT_EQ(CustomSwitches::decode(contents(file() + QStringLiteral(".seen"))), QList<CustomSwitch>{item});
    EXPECT_TRUE(CustomSwitches::order().isEmpty());
    EXPECT_FALSE(store().order().contains(tumbler));
}

// The on command of a tile's click still runs when the switch is deleted: the deletion waits for it,
// then turns off what it turned on. The command is a real shell's, held on a pipe until the test lets it go.
TEST_F(CustomSwitchesTest, RemovingASwitchWhileItTurnsOnWaitsAndTurnsOffWhatItTurnedOn)
{
    qputenv("SHELL", "/bin/sh");
    const QString gate = home() + QStringLiteral("/gate");
    // Opening a named pipe to read blocks until someone opens it to write. That keeps the on
    // command running for as long as the test wants, without any timing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    const QString lamp = home() + QStringLiteral("/lamp");
    const QString offs = home() + QStringLiteral("/offs");
    struct Case {
        bool readsState;
        bool onWorks;
    };
    // Covers both ways of knowing the state, by a state command or by the direction applied, each
    // with an on command that succeeds and one that fails.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(QStringLiteral("state command %1, on works %2").arg(c.readsState).arg(c.onWorks).toStdString());
        QFile::remove(lamp);
        QFile::remove(offs);
        CustomSwitch item = sample(QUuid::createUuid(), QStringLiteral("Lamp"));
        // The line waits at the pipe first. After that it either creates the lamp file, or prints
        // an error and exits with 1 without creating it.
        item.on = QStringLiteral("read line < '%1'; ").arg(gate) +
                  (c.onWorks ? QStringLiteral("touch '%1'").arg(lamp) : QStringLiteral("echo 'No lamp.' >&2; exit 1"));
        // Each run appends a line, so the file counts how often the off command ran.
        item.off = QStringLiteral("echo off >> '%1'; rm -f '%2'").arg(offs, lamp);
        item.state = c.readsState ? QStringLiteral("test -f '%1'").arg(lamp) : QString();
        switches().update(item);
        // Lets whatever adding the switch started come to rest, so that the tumbler being busy
        // below is due to the click.
        ASSERT_TRUE(testing::awaitQuiet());
        drain();
        const TumblerID tumbler = TumblerID::custom(item.id);

        store().toggle(tumbler);
        drain();
        ASSERT_TRUE(store().busy().contains(tumbler));
        switches().remove(item.id);
        // A second removal while the first still waits must not lead to a second off command.
        switches().remove(item.id);
        drain();
        // The on command is still held at the pipe, so the switch has to be listed even though it
        // was removed twice.
        EXPECT_TRUE(CustomSwitches::order().contains(item.id));

        {
            // Opening the pipe for writing lets the waiting shell go on, and the newline completes
            // its read. The block closes the pipe before the test waits for the removal.
            QFile release(gate);
            ASSERT_TRUE(release.open(QIODevice::WriteOnly));
            release.write("go\n");
        }
        ASSERT_TRUE(testing::awaitUntil([&] { return !CustomSwitches::order().contains(item.id); }));
        ASSERT_TRUE(testing::awaitQuiet());
        drain();
        EXPECT_FALSE(QFile::exists(lamp));
        // A successful on command is undone exactly once, giving one line. After a failed one
        // nothing was turned on, so the off command does not run and the file is missing, which
        // reads as empty.
        EXPECT_EQ(contents(offs), c.onWorks ? QByteArray("off\n") : QByteArray());
        EXPECT_FALSE(store().busy().contains(tumbler));
        EXPECT_FALSE(store().order().contains(tumbler));
    }
}

// --- Running ---------------------------------------------------------------------------------------

TEST_F(CustomSwitchesTest, CommandLineRunsAsTheOneArgumentOfALoginShellWithTheAppsEnvironment)
{
    qputenv("TUMBLERS_PROBE", "inherited");
    // The fake shell prints the variable it inherited, then a byte that is not valid UTF-8, so the
    // output shows both that the environment is passed on and that standard output is kept as raw
    // bytes.
    fakeShell().runs(QStringLiteral("printf '%s|' \"$TUMBLERS_PROBE\"")).prints("out\xff").printsError("oops").exits(4);
    // Quotes, a variable, a pipe, a semicolon, a comment sign and backticks would each change
    // meaning if something split or expanded the line on the way. It has to arrive whole, as the
    // one argument after -lc.
    const QString line = QStringLiteral("echo \"$HOME\" | tr a-z A-Z; exit 3 # 'quoted' `ticks`");

    const Command::Output output = runTask(CustomSwitches::run(line));
    // Unset before the checks, so the variable does not reach later tests.
    qunsetenv("TUMBLERS_PROBE");

    EXPECT_EQ(shell->calls(), (QList<QStringList>{{QStringLiteral("-lc"), line}}));
    EXPECT_EQ(output.out, QByteArray("inherited|out\xff"));
    EXPECT_EQ(output.err, QStringLiteral("oops"));
    EXPECT_EQ(output.status, 4);
}

TEST_F(CustomSwitchesTest, ShellIsZshWhenShellIsUnset)
{
    // Changing SHELL directly is fine here, as TearDown puts back the value from before the test.
    qunsetenv("SHELL");
    EXPECT_EQ(CustomSwitches::shell(), QStringLiteral("/bin/zsh"));
    qputenv("SHELL", "/usr/local/bin/fish");
    EXPECT_EQ(CustomSwitches::shell(), QStringLiteral("/usr/local/bin/fish"));
}

TEST_F(CustomSwitchesTest, PerformRunsTheOnOrOffLineAndReportsHowItFailed)
{
    const QByteArray long300 = QByteArray("0123456789").repeated(30);
    struct Case {
        QByteArray err;
        int status;
        std::optional<QString> error;
    };
    // The exit status decides whether there is an error: with 0, text on standard error is
    // ignored. Otherwise that text is trimmed and cut to 200 characters, so the 300 of long300
    // lose their last 100. If only white space is left, a sentence with the status takes its
    // place.
    const QList<Case> cases{
        {"", 0, noError},
        {"warning only", 0, noError},
        {" \n  mount: no such volume\n\n", 1, QStringLiteral("mount: no such volume")},
        {long300, 1, QString::fromLatin1(long300.left(200))},
        {"", 3, QStringLiteral("The command returned 3.")},
        {" \n\t", 127, QStringLiteral("The command returned 127.")},
    };
    CustomSwitch item = sample(firstID, QStringLiteral("Mount"));
    item.on = QStringLiteral("mount /dev/disk4");
    item.off = QStringLiteral("umount /dev/disk4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err.toStdString());
        fakeShell().printsError(c.err).exits(c.status);
        EXPECT_EQ(performError(item, true), c.error);
        EXPECT_EQ(shell->lastCall(), (QStringList{QStringLiteral("-lc"), item.on}));
    }
    // The tool still has the output and status 127 of the last case, so both are set back before
    // the off line is tried.
    fakeShell().printsError("").exits(0);
    EXPECT_EQ(performError(item, false), noError);
    EXPECT_EQ(shell->lastCall(), (QStringList{QStringLiteral("-lc"), item.off}));
}

TEST_F(CustomSwitchesTest, ErrorTextIsCutAfterTwoHundredCharactersNotInsideOne)
{
    // 199 letters, then a flag made of two surrogate pairs: the 200th character is the whole flag.
    const QString text = QString(199, QLatin1Char('a')) + QStringLiteral("🇨🇭") + QStringLiteral("tail");
    // The flag takes four UTF-16 units, so the expected result is 203 units long. A cut at 200
    // units would end inside the first surrogate pair.
    fakeShell().printsError(text.toUtf8()).exits(1);
    EXPECT_EQ(performError(sample(firstID, QStringLiteral("x")), true), QString(199, QLatin1Char('a')) + QStringLiteral("🇨🇭"));
}

TEST_F(CustomSwitchesTest, ShortcutSwitchRunsTheNamedShortcut)
{
    FakeTool shortcuts(QStringLiteral("/usr/bin/shortcuts"));
    CustomSwitch item = sample(firstID, QStringLiteral("Focus"));
    item.kind = CustomSwitchesKind::shortcut;
    // A name with spaces and a slash has to reach the tool as a single argument, with no shell in
    // between to split it.
    item.on = QStringLiteral("Focus On / Work");
    item.off = QStringLiteral("Focus Off");

    EXPECT_EQ(performError(item, true), noError);
    EXPECT_EQ(performError(item, false), noError);
    EXPECT_EQ(shortcuts.calls(), (QList<QStringList>{{QStringLiteral("run"), item.on},
                                                      {QStringLiteral("run"), item.off}}));

    shortcuts.printsError("Error: The shortcut \"Focus Off\" could not be found.\n").exits(1);
    // Unlike the text of a shell command, the message of the shortcuts tool is passed on as it
    // came, with its final newline. When there is none, the exit status is reported in other words
    // than for a command.
    EXPECT_EQ(performError(item, false), QStringLiteral("Error: The shortcut \"Focus Off\" could not be found.\n"));
    shortcuts.printsError("").exits(2);
    EXPECT_EQ(performError(item, false), QStringLiteral("shortcuts exit 2"));
    EXPECT_FALSE(shell);
}

TEST_F(CustomSwitchesTest, StateIsReadOnlyThroughAStateCommand)
{
    CustomSwitch item = sample(firstID, QStringLiteral("Mount"));
    // The blanks around the command matter for the comparison below: the text is checked for being
    // blank, but handed to the shell untrimmed.
    item.state = QStringLiteral("  test -d /Volumes/X\t");

    fakeShell().exits(0);
    EXPECT_EQ(runTask(CustomSwitches::readState(item)), true);
    EXPECT_EQ(shell->lastCall(), (QStringList{QStringLiteral("-lc"), item.state}));
    shell->exits(1);
    EXPECT_EQ(runTask(CustomSwitches::readState(item)), false);
    // Zero means on, and any other status tried here, 1 or 255, means off.
    shell->exits(255);
    EXPECT_EQ(runTask(CustomSwitches::readState(item)), false);

    // The number of calls so far. A blank state text and a shortcut with a state text must both
    // leave it unchanged, so neither starts the shell.
    const qsizetype runs = shell->calls().size();
    CustomSwitch blank = item;
    blank.state = QStringLiteral(" \t ");
    EXPECT_FALSE(runTask(CustomSwitches::readState(blank)));
    CustomSwitch shortcut = item;
    shortcut.kind = CustomSwitchesKind::shortcut;
    EXPECT_FALSE(runTask(CustomSwitches::readState(shortcut)));
    EXPECT_EQ(shell->calls().size(), runs);

    // A shell that does not start reads as off.
    qputenv("SHELL", (home() + QStringLiteral("/no-such-shell")).toLocal8Bit());
    EXPECT_EQ(runTask(CustomSwitches::readState(item)), false);
}

// --- Turning through the store ---------------------------------------------------------------------

TEST_F(CustomSwitchesTest, TurningKeepsTheStateCommandsAnswerOrElseTheDirectionJustApplied)
{
    FakeTool shortcuts(QStringLiteral("/usr/bin/shortcuts"));
    struct Step {
        bool on;
        // Matters where a state command is actually run; in the other rows it is set to the
        // opposite of the expected state, so a state read by mistake would show.
        int stateExit; // what the state command exits with after the step's command
        bool state;
    };
    struct Case {
        const char* what;
        CustomSwitchesKind kind;
        QString state;
        QList<Step> steps;
        bool stored;
    };
    // In the first row the on step has a state exit of 1, yet the state is on, as no state command
    // is set. In the second the same exit makes the state off although the switch was just turned
    // on. An action has no lasting state: it stays off after each run and gets no entry in
    // customStates().
    const QList<Case> cases{
        {"command", CustomSwitchesKind::command, "", {{true, 1, true}, {false, 0, false}}, true},
        // The answer wins over the direction.
        {"command, state read", CustomSwitchesKind::command, "is-on", {{true, 1, false}, {false, 0, true}}, true},
        // A shortcut switch reads no state, whatever its state text holds.
        {"shortcut", CustomSwitchesKind::shortcut, "is-on", {{true, 1, true}, {false, 0, false}}, true},
        {"action", CustomSwitchesKind::action, "", {{true, 0, false}, {true, 0, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomSwitch item = sample(QUuid::createUuid(), QStringLiteral("Mount"));
        item.kind = c.kind;
        item.state = c.state;
        // Replaces the whole list, so the switch of the case before is gone.
        switches().setSwitches({item});
        const TumblerID tumbler = TumblerID::custom(item.id);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.on ? "on" : "off");
            // The shell is called with -lc and the line, which makes the line $2 in the script.
            // The on and off lines are `true` and pass by the test, so the chosen exit status
            // applies to the state command alone.
            fakeShell().runs(QStringLiteral("[ \"$2\" = is-on ] && exit %1").arg(step.stateExit));
            EXPECT_FALSE(testing::tumblerErrorOf([&] { runTask(store().set(tumbler, step.on)); }));
            EXPECT_EQ(store().states().value(tumbler), step.state);
            EXPECT_EQ(store().customStates().contains(tumbler), c.stored);
        }
    }
}

TEST_F(CustomSwitchesTest, ACommandThatFailsLeavesTheStateAsItWas)
{
    // With a state command that would now answer off, and without one.
    for (const QString& state : {QStringLiteral(""), QStringLiteral("is-on")}) {
        SCOPED_TRACE(state.toStdString());
        CustomSwitch item = sample(QUuid::createUuid(), QStringLiteral("Mount"));
        item.state = state;
        switches().setSwitches({item});
        const TumblerID tumbler = TumblerID::custom(item.id);
        // Clears the failing script, error text and status that the first round leaves in the
        // reused tool, so that turning on succeeds in the second.
        fakeShell().runs(QString()).printsError("").exits(0);
        runTask(store().set(tumbler, true));
        // The failure below has to start from a switch that is on, or an unchanged state could not
        // be told from off.
        ASSERT_TRUE(store().states().value(tumbler));

        // Both lines fail here, for different reasons: the state command would answer off, and the
        // off line itself exits with 1 and an error text.
        fakeShell().runs(QStringLiteral("[ \"$2\" = is-on ] && exit 1")).printsError("umount: busy").exits(1);
        const std::optional<TumblerError> error =
            testing::tumblerErrorOf([&] { runTask(store().set(tumbler, false)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorDescription(), QStringLiteral("umount: busy"));
        // The state command's off answer must not replace the state when the off line failed. The
        // switch stays on in the states shown and in the ones kept for custom switches.
        EXPECT_TRUE(store().states().value(tumbler));
        EXPECT_TRUE(store().customStates().value(tumbler));
    }
}

TEST_F(CustomSwitchesTest, ShellThatDoesNotStartFailsWithItsReason)
{
    qputenv("SHELL", (home() + QStringLiteral("/no-such-shell")).toLocal8Bit());
    const Command::Output output = runTask(CustomSwitches::run(QStringLiteral("true")));
    // No process ran, so there is no exit status; -1 marks that, and the reason stands where
    // standard error would be.
    EXPECT_EQ(output.status, -1);
    EXPECT_EQ(output.err, QStringLiteral("The file “no-such-shell” doesn’t exist."));
    // The reason goes through the same path as a command's error text, so the user sees it instead
    // of a sentence about a returned status.
    EXPECT_EQ(performError(sample(firstID, QStringLiteral("x")), true),
              QStringLiteral("The file “no-such-shell” doesn’t exist."));
}

} // namespace
} // namespace tumblers

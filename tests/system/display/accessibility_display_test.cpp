/*
 * Checks the display settings that are changed by writing, waiting 0.4 s and reading the stored
 * value back through the `defaults` tool. Transparency and contrast are written through functions
 * looked up in a fake library, reduced motion through the preferences together with a distributed
 * notice. If the value read back contradicts the change, the setter writes the old value again and
 * throws `needsFullDisk`; a value that can't be read leaves the change in place. The canned output
 * of the fake tool therefore decides how each setter ends, and the fakes record what was written
 * on the way.
 */
#include "platform/preferences/distributed_notifications.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "kit/clocked_task.h"
#include "kit/fake_library.h"
#include "system/preferences/prefs.h"
#include "system/display/transparency.h"
#include "support/tumbler_error.h"
#include "system/display/universal_access_store.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

using testing::FakeLibrary;
using testing::FakeTool;
using Kind = TumblerError::Kind;

// The setting's title takes the place of %1, so one sentence serves all three settings.
const QString keptSentence =
    "macOS keeps this setting from apps. Allow Tumblers Full Disk Access in System Settings › Privacy & Security, "
    "or switch %1 in Accessibility settings.";

// What a setter ended with: nothing, or the error's kind and sentence.
struct Ending {
    bool threw = false;
    // Means something only when `threw` is true; a setter that ended well leaves the default here.
    Kind kind = Kind::failed;
    QString sentence;
};

class AccessibilityDisplayTest : public testing::TumblersTest {
protected:
    // Runs a setter: its write, the 0.4 s wait on the clock, then the read-back through the tool.
    Ending run(QCoro::Task<>&& task)
    {
        // Counted before the start, since tests that run several setters share one tool and its
        // calls add up.
        const auto readsBefore = defaults->calls().size();
        auto running = testing::startClocked(std::move(task));
        // Stopping at 399 ms and then adding 1 ms pins the wait to 0.4 s: a shorter one fails the
        // two checks below, a longer one leaves the task unfinished at settle().
        advance(399ms);
        EXPECT_FALSE(running.done()) << "read back before 0.4 s";
        EXPECT_EQ(defaults->calls().size(), readsBefore) << "read back before 0.4 s";
        advance(1ms);
        EXPECT_TRUE(running.settle(clock));
        EXPECT_TRUE(running.done());
        // result() throws whatever the task ended with, and the helper turns that into a value, so
        // callers can compare endings without catching anything.
        if (const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { running.result(); }))
            return {true, error->kind(), error->errorDescription()};
        return {};
    }

    // The text grows with every write for as long as the library is loaded, so a caller that wants
    // one setter's writes has to cut off what was there before.
    QString journal() { return QString::fromLatin1(ua->hook<const char* (*)()>("fakeUniversalAccessJournal")()); }

    void SetUp() override
    {
        TumblersTest::SetUp();
        ua.emplace(TUMBLERS_FAKE_UNIVERSAL_ACCESS, testing::universalAccessPath);
        defaults.emplace("/usr/bin/defaults");
    }

    // Made once the test's simulated Mac is in place.
    std::optional<FakeLibrary> ua;
    std::optional<FakeTool> defaults;
};

TEST_F(AccessibilityDisplayTest, StoredValuesAreReadThroughTheDefaultsTool)
{
    // Output counts only if it is exactly 1 or 0 once surrounding white space is gone; anything
    // else is no answer. A failed exit reads as false whatever was printed, so "1" with status 1
    // gives false. The literal in "\xff" "1" is split because the hex escape would otherwise take
    // in the digit after it.
    const struct {
        QByteArray out;
        int status;
        std::optional<bool> stored;
    } cases[] = {
        {"1", 0, true},
        {"1\n", 0, true},
        {" \t0\r\n", 0, false},
        {"0", 0, false},
        {"", 0, std::nullopt},
        {"true\n", 0, std::nullopt},
        {"10\n", 0, std::nullopt},
        {"\xff" "1", 0, std::nullopt},
        {"1\n", 1, false},  // the key has no value, or reading is refused
        {"", 255, false},
    };
    for (const auto& c : cases) {
        defaults->prints(c.out).exits(c.status);
        EXPECT_EQ(testing::runTask(UniversalAccessStore::stored("reduceMotion")), c.stored)
            << c.out.toHex().constData() << " exit " << c.status;
    }
    EXPECT_EQ(defaults->lastCall(), (QStringList{"read", "com.apple.universalaccess", "reduceMotion"}));
}

TEST_F(AccessibilityDisplayTest, NoDefaultsToolGivesNothing)
{
    // A tool that can't be started gives no answer at all, unlike one that runs and exits with an
    // error, which counts as false.
    QFile::remove(defaults->hostPath());
    EXPECT_EQ(testing::runTask(UniversalAccessStore::stored("reduceMotion")), std::nullopt);
}

TEST_F(AccessibilityDisplayTest, TheSettersWriteThroughTheLibraryAndCheckTheStoredValue)
{
    // A change is refused only when the stored value is known and differs from the one asked for.
    // A key without a value counts as off, so turning on is refused and turning off is accepted
    // with the same tool result. Garbage or empty output proves nothing, and the change stands.
    const struct {
        const char* name;
        bool on;
        QByteArray out;
        int status;
        bool refused;
    } cases[] = {
        {"took", true, "1\n", 0, false},
        {"turned off", false, "0\n", 0, false},
        {"kept from the app", true, "0\n", 0, true},
        {"kept on", false, "1\n", 0, true},
        {"key without value, turning on", true, "", 1, true},
        {"key without value, turning off", false, "", 1, false},
        {"garbage", true, "YES\n", 0, false},
        {"nothing printed", true, "", 0, false},
    };
    struct Setting {
        const char* name;
        std::function<QCoro::Task<>(bool)> set;
        const char* writer;
        const char* key;
        // Asks the fake library for the state it holds now, which shows where the writes ended up
        // and not just that they were made.
        std::function<bool()> state;
    };
    const Setting settings[] = {
        {"Reduce transparency", &Transparency::setReduced, "UAReduceTransparencySetEnabled", "reduceTransparency",
         ua->hook<bool (*)()>("fakeReduceTransparency")},
        {"Increase contrast", &Transparency::setContrast, "UAIncreaseContrastSetEnabled", "increaseContrast",
         ua->hook<bool (*)()>("fakeIncreaseContrast")},
    };
    for (const Setting& setting : settings) {
        for (const auto& c : cases) {
            const QString before = journal();
            defaults->prints(c.out).exits(c.status);
            const Ending ending = run(setting.set(c.on));
            const std::string label = std::string(setting.name) + ", " + c.name;

            // One entry for the write and, after a refusal, a second with the opposite value.
            // Turning transparency on and being refused gives "UAReduceTransparencySetEnabled(1)
            // UAReduceTransparencySetEnabled(0) ", where the blank after each entry is part of the
            // journal's format.
            QString writes = QString("%1(%2) ").arg(setting.writer).arg(int(c.on));
            if (c.refused)
                writes += QString("%1(%2) ").arg(setting.writer).arg(int(!c.on));
            EXPECT_EQ(journal().mid(before.size()), writes) << label;
            EXPECT_EQ(setting.state(), c.refused ? !c.on : c.on) << label;
            EXPECT_EQ(defaults->lastCall(), (QStringList{"read", "com.apple.universalaccess", setting.key})) << label;
            EXPECT_EQ(ending.threw, c.refused) << label;
            if (c.refused) {
                EXPECT_EQ(ending.kind, Kind::needsFullDisk) << label;
                EXPECT_EQ(ending.sentence, keptSentence.arg(setting.name)) << label;
            }
        }
    }
}

TEST_F(AccessibilityDisplayTest, WithoutTheDefaultsToolTheChangeStands)
{
    QFile::remove(defaults->hostPath());
    const Ending ending = run(Transparency::setReduced(true));
    EXPECT_FALSE(ending.threw);
    EXPECT_TRUE(ua->hook<bool (*)()>("fakeReduceTransparency")());
}

// Derives from the plain fixture because the other one loads the fake library in SetUp(), and
// these tests need it absent or in a reduced form.
class AccessibilityDisplayWithoutLibraryTest : public testing::TumblersTest {};

TEST_F(AccessibilityDisplayWithoutLibraryTest, AMissingWriterIsNotOnThisMacAndChangesNothing)
{
    FakeTool defaults("/usr/bin/defaults");
    for (auto set : {&Transparency::setReduced, &Transparency::setContrast}) {
        const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { testing::runTask(set(true)); });
        ASSERT_TRUE(error) << "no error";
        EXPECT_EQ(error->kind(), Kind::failed);
        EXPECT_EQ(error->errorDescription(), QString("Not on this Mac."));
    }
    // The missing writer is noticed before the read-back, so the tool is never started.
    EXPECT_TRUE(defaults.calls().isEmpty());
    EXPECT_EQ(Transparency::readReduced(), nullptr);
    EXPECT_EQ(Transparency::readContrast(), nullptr);
}

TEST_F(AccessibilityDisplayWithoutLibraryTest, ALibraryWithoutTheContrastWriterOffersOnlyTheRest)
{
    // Each function is looked up by itself. Contrast can still be read here, but its setter needs
    // the writer and fails, while both transparency functions remain available.
    FakeLibrary ua(TUMBLERS_FAKE_UNIVERSAL_ACCESS_NO_CONTRAST_WRITER, testing::universalAccessPath);
    EXPECT_NE(Transparency::readContrast(), nullptr);
    EXPECT_EQ(Transparency::writeContrast(), nullptr);
    EXPECT_NE(Transparency::readReduced(), nullptr);
    EXPECT_NE(Transparency::writeReduced(), nullptr);
    const std::optional<TumblerError> error =
        testing::tumblerErrorOf([&] { testing::runTask(Transparency::setContrast(true)); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->errorDescription(), QString("Not on this Mac."));
}

TEST_F(AccessibilityDisplayTest, TheReadFunctionsAnswerWhatTheLibrarySays)
{
    // Has to be an ASSERT: the next line calls through this pointer, and a null one would crash
    // the test run.
    ASSERT_NE(Transparency::readReduced(), nullptr);
    EXPECT_FALSE(Transparency::readReduced()());
    // Calls the library's writer directly, without the wait and the read-back of setReduced().
    // Contrast must stay off, as the two settings are independent.
    Transparency::writeReduced()(true);
    EXPECT_TRUE(Transparency::readReduced()());
    EXPECT_FALSE(Transparency::readContrast()());
}

// Reduced motion has no writer in the library journal, so these tests look at the stored
// preference and the posted notices, and take only the fake tool and run() from the base.
class ReduceMotionTest : public AccessibilityDisplayTest {
protected:
    static QVariant stored() { return Prefs::get("reduceMotion", "com.apple.universalaccess"); }
    static int changeNotices()
    {
        int count = 0;
        for (const auto& post : platform::sim::distributedPosts()) {
            // Only a notice with no object and no user info counts, so one posted in another shape
            // leaves the count short.
            if (post.name == "com.apple.universalaccess.reduceMotionStatusDidChange" && post.object.isEmpty() &&
                post.userInfo.isEmpty())
                ++count;
        }
        return count;
    }
};

TEST_F(ReduceMotionTest, WritesTheSettingAndAnnouncesIt)
{
    // The fake tool prints this whatever the preference holds, so the stored value has to be
    // checked separately.
    defaults->prints("1\n");
    const Ending ending = run(ReduceMotion::set(true));
    EXPECT_FALSE(ending.threw);
    EXPECT_EQ(stored(), QVariant(true));
    EXPECT_EQ(changeNotices(), 1);
    // The total is checked as well, because changeNotices() would pass over a stray notice of
    // another name or shape.
    EXPECT_EQ(platform::sim::distributedPosts().size(), 1);
    EXPECT_EQ(defaults->calls(), (QList<QStringList>{{"read", "com.apple.universalaccess", "reduceMotion"}}));
    EXPECT_TRUE(platform::Workspace::shared().accessibilityDisplayShouldReduceMotion());
}

TEST_F(ReduceMotionTest, ASettingKeptFromTheAppIsWrittenBackWithoutAnotherNotice)
{
    defaults->prints("0\n");
    const Ending ending = run(ReduceMotion::set(true));
    EXPECT_TRUE(ending.threw);
    EXPECT_EQ(ending.kind, Kind::needsFullDisk);
    EXPECT_EQ(ending.sentence, keptSentence.arg("Reduce motion"));
    EXPECT_EQ(stored(), QVariant(false));
    // The one notice belongs to the first write. Writing false back posts none.
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_FALSE(platform::Workspace::shared().accessibilityDisplayShouldReduceMotion());
}

TEST_F(ReduceMotionTest, TurningOffASettingNeverWrittenIsAccepted)
{
    // The failed exit counts as off, which agrees with the value asked for. The setter has still
    // written an explicit false.
    defaults->exits(1).printsError("The domain/default pair of (com.apple.universalaccess, reduceMotion) does not exist\n");
    const Ending ending = run(ReduceMotion::set(false));
    EXPECT_FALSE(ending.threw);
    EXPECT_EQ(stored(), QVariant(false));
}

TEST_F(ReduceMotionTest, UnreadableOutputLeavesTheChange)
{
    // Neither 1 nor 0, so there is nothing to hold against the change and it isn't written back.
    defaults->prints("maybe");
    EXPECT_FALSE(run(ReduceMotion::set(true)).threw);
    EXPECT_EQ(stored(), QVariant(true));
}

} // namespace
} // namespace tumblers

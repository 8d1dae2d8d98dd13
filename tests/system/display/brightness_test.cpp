/*
 * Tests switching Night Shift and True Tone through client objects of a simulated CoreBrightness
 * framework. A test installs the framework and its classes, scripts how the clients answer a
 * selector, and then checks what Brightness returns and which messages arrived. Brightness
 * remembers the framework and its clients for the whole run, even when the framework was missing,
 * so a test has to install everything before its first question or reset the shared state.
 */
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fake_framework.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/display/brightness.h"
#include "support/tumbler_error.h"

namespace tumblers {
namespace {

using namespace platform;
using Kind = TumblerError::Kind;

class BrightnessTest : public testing::TumblersTest {
protected:
    // CoreBrightness with both client classes; the clients answer nothing until a test says so.
    void installCoreBrightness()
    {
        testing::installFramework(Brightness::frameworkPath);
        // Both instances are kept so that tests can script their answers and recognize them as the
        // clients Brightness hands out.
        blueLight = sim::defineClass("CBBlueLightClient", Brightness::frameworkPath).instance;
        trueTone = sim::defineClass("CBTrueToneClient", Brightness::frameworkPath).instance;
    }

    // A Night Shift client whose status record has these two flags, answering `succeeds`.
    void nightShiftAnswers(bool succeeds, quint8 enabled, quint8 available)
    {
        sim::setMethod(blueLight, "getBlueLightStatus:", [=, this](QVariantList& arguments) {
            // Keeps the record as it arrived, before it is overwritten, so a test can check what
            // Brightness passed in.
            receivedRecord = arguments.value(0).toByteArray();
            // The record is 33 bytes long, with the enabled flag at offset 1 and the available
            // flag in the last byte, offset 32. The filler is not zero, so a flag read from the
            // wrong place would not pass for one that is off.
            QByteArray record(33, '\x7f');
            record[1] = char(enabled);
            record[32] = char(available);
            arguments[0] = record;
            return QVariant(succeeds);
        });
    }

    static std::optional<TumblerError> errorOf(const SystemObject& client, bool on)
    {
        return testing::tumblerErrorOf([&] { Brightness::setEnabled(client, on); });
    }

    SystemObject blueLight;
    SystemObject trueTone;
    QByteArray receivedRecord;
};

TEST_F(BrightnessTest, WithoutTheFrameworkNothingIsThereAndSwitchingIsNotOnThisMac)
{
    // The classes exist only in a library that cannot be opened.
    sim::defineClass("CBBlueLightClient", Brightness::frameworkPath);
    EXPECT_FALSE(Brightness::loaded());
    EXPECT_TRUE(Brightness::blueLight().isNil());
    EXPECT_TRUE(Brightness::trueTone().isNil());
    EXPECT_EQ(Brightness::nightShiftStatus(), std::nullopt);
    // The client is nil here, and switching it must end in an error instead of passing silently.
    const auto error = errorOf(Brightness::blueLight(), true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("Not on this Mac."));
}

TEST_F(BrightnessTest, TheFrameworkAndTheClientsAreMadeOnceAndKeptForTheRun)
{
    // This question comes before the installation on purpose: it is what makes Brightness remember
    // the framework as missing.
    EXPECT_FALSE(Brightness::loaded());
    installCoreBrightness();
    EXPECT_FALSE(Brightness::loaded()) << "a missing framework stays missing for the run";

    Shared::resetAll(); // a new run
    installCoreBrightness();
    EXPECT_TRUE(Brightness::loaded());
    EXPECT_EQ(Brightness::blueLight(), blueLight);
    EXPECT_EQ(Brightness::blueLight(), blueLight);
    EXPECT_EQ(Brightness::trueTone(), trueTone);
    // Two calls to blueLight() made one instance, so the second was answered with the client
    // already kept.
    EXPECT_EQ(sim::instancesMade("CBBlueLightClient"), 1);
    EXPECT_EQ(sim::instancesMade("CBTrueToneClient"), 1);
}

TEST_F(BrightnessTest, AMissingOrForeignClassGivesNoClient)
{
    testing::installFramework(Brightness::frameworkPath);
    // The library opens, but one class is missing and the other isn't a platform object. The
    // second must be turned down before an instance is made, which the count of 0 at the end
    // confirms.
    sim::defineClass("CBTrueToneClient", Brightness::frameworkPath, /*platformObject=*/false);
    EXPECT_TRUE(Brightness::loaded());
    EXPECT_TRUE(Brightness::blueLight().isNil());
    EXPECT_TRUE(Brightness::trueTone().isNil());
    EXPECT_EQ(sim::instancesMade("CBTrueToneClient"), 0);
}

TEST_F(BrightnessTest, NightShiftStatusIsTheRecordTheClientFilledIn)
{
    installCoreBrightness();
    EXPECT_EQ(Brightness::nightShiftStatus(), std::nullopt) << "the client does not answer the selector";

    nightShiftAnswers(true, 1, 0);
    // The two rounds use opposite flags, 1 and 0, then 0 and 1, so swapped offsets would fail
    // both.
    auto status = Brightness::nightShiftStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(receivedRecord, QByteArray(33, '\0'));
    EXPECT_TRUE(status->enabled());
    EXPECT_FALSE(status->available());

    nightShiftAnswers(true, 0, 1);
    status = Brightness::nightShiftStatus();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->enabled());
    EXPECT_TRUE(status->available());
    EXPECT_EQ(receivedRecord, QByteArray(33, '\0')) << "each call starts from a zero-filled record";

    // Both flags are set in the record, but the client answers false, so its contents must not be
    // used.
    nightShiftAnswers(false, 1, 1);
    EXPECT_EQ(Brightness::nightShiftStatus(), std::nullopt);
}

TEST_F(BrightnessTest, SetEnabledSendsTheStateAndReportsARefusal)
{
    installCoreBrightness();
    // An empty `sentence` means the switch is accepted. Only a true answer counts as that: no
    // value at all is treated like false, while a client without the selector gets the other
    // sentence.
    struct Case {
        const char* name;
        bool answers;
        QVariant answer;
        std::optional<QString> sentence;
    } cases[] = {
        {"accepted", true, true, std::nullopt},
        {"refused", true, false, QString("macOS didn't accept the change.")},
        {"answers nothing", true, QVariant(), QString("macOS didn't accept the change.")},
        {"does not answer the selector", false, QVariant(), QString("Not on this Mac.")},
    };
    for (const Case& c : cases) {
        // Takes away the method of the previous case, without which the last case would still find
        // a client that answers.
        sim::removeMethod(trueTone, "setEnabled:");
        if (c.answers)
            sim::setMethod(trueTone, "setEnabled:", [answer = c.answer](QVariantList&) { return answer; });
        // Messages add up over the cases, so only those after this point belong to the current
        // one.
        const qsizetype before = sim::messages(trueTone).size();
        const auto error = errorOf(Brightness::trueTone(), false);
        EXPECT_EQ(error.has_value(), c.sentence.has_value()) << c.name;
        // Both are tested because a mismatch was only reported above, and reading an empty
        // optional would be undefined.
        if (error && c.sentence) {
            EXPECT_EQ(error->kind(), Kind::failed) << c.name;
            EXPECT_EQ(error->errorDescription(), *c.sentence) << c.name;
        }
        const QStringList sent = sim::messages(trueTone).mid(before);
        // Without the selector nothing may be sent, so Brightness has to ask the client first
        // whether it answers.
        EXPECT_EQ(sent, c.answers ? QStringList{"setEnabled: false"} : QStringList{}) << c.name;
    }

    // The same call serves the Night Shift client, this time turning it on.
    sim::setMethod(blueLight, "setEnabled:", [](QVariantList&) { return QVariant(true); });
    EXPECT_EQ(errorOf(Brightness::blueLight(), true), std::nullopt);
    EXPECT_EQ(sim::messages(blueLight), QStringList{"setEnabled: true"});
}

} // namespace
} // namespace tumblers

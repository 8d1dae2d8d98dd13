/*
 * Checks that the Wi-Fi, Bluetooth and grayscale switches reach the system, and that a refusal
 * comes back as a sentence for the user. Wi-Fi is driven through the simulator's state, while
 * Bluetooth and grayscale call functions looked up in a library, which a FakeLibrary provides. A
 * lookup that finds nothing is remembered, so a test that needs a fake has to install it before
 * its first readState, writeState or set. Without the function, the reader is null and set throws.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/radios/bluetooth.h"
#include "kit/fake_library.h"
#include "system/display/grayscale.h"
#include "support/tumbler_error.h"
#include "system/radios/wifi.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

using testing::FakeLibrary;
namespace sim = platform::sim;

// The sentence a call threw, or "no error".
template <class F>
QString sentenceOf(F call)
{
    const std::optional<TumblerError> error = testing::tumblerErrorOf(call);
    if (!error)
        return "no error";
    // Each refusal in these tests has to be of kind failed, so the check sits here and the callers
    // compare only the text. A wrong kind is reported without hiding the sentence.
    EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
    return error->errorDescription();
}

class RadiosTest : public testing::TumblersTest {};

TEST_F(RadiosTest, WiFiPowersTheDefaultInterface)
{
    EXPECT_TRUE(sim::wifiPower());
    WiFi::set(false);
    EXPECT_FALSE(sim::wifiPower());
    EXPECT_FALSE(platform::WiFiInterface::defaultInterface()->powerOn());
    WiFi::set(true);
    EXPECT_TRUE(sim::wifiPower());
}

TEST_F(RadiosTest, WiFiFailuresCarryTheSystemsSentence)
{
    sim::setWiFiPowerFailure("The operation couldn’t be completed. (com.apple.wifi.apple80211API.error error -3930.)");
    EXPECT_EQ(sentenceOf([] { WiFi::set(false); }),
              QString("The operation couldn’t be completed. (com.apple.wifi.apple80211API.error error -3930.)"));
    // The refused switch leaves the power as it was: still on.
    EXPECT_TRUE(sim::wifiPower());

    sim::setWiFiInterface(false);
    EXPECT_EQ(sentenceOf([] { WiFi::set(true); }), QString("Not on this Mac."));
    EXPECT_EQ(sentenceOf([] { WiFi::set(false); }), QString("Not on this Mac."));
}

TEST_F(RadiosTest, ConnectedInputsAreTheConnectedNamedPeripherals)
{
    EXPECT_TRUE(Bluetooth::connectedInputs().isEmpty());
    // An entry counts only with true, 5 and a name that isn't empty. Headset drops out for its 4,
    // Trackpad for false, 00-04 and 00-05 for a null and an empty name, and Speaker on two
    // grounds.
    sim::setBluetoothDevices({
        {"00-01", "Magic Keyboard", true, 5},
        {"00-02", "Headset", true, 4},
        {"00-03", "Trackpad", false, 5},
        {"00-04", QString(), true, 5},
        {"00-05", "", true, 5},
        {"00-06", "Magic Mouse", true, 5},
        {"00-07", "Speaker", false, 4},
    });
    EXPECT_EQ(Bluetooth::connectedInputs(), (QStringList{"Magic Keyboard", "Magic Mouse"}));
}

TEST_F(RadiosTest, BluetoothPowerGoesThroughTheLibrary)
{
    FakeLibrary library(TUMBLERS_FAKE_IO_BLUETOOTH, testing::ioBluetoothPath);
    auto power = library.hook<int (*)()>("fakeBluetoothPower");
    ASSERT_NE(Bluetooth::readState(), nullptr);
    EXPECT_EQ(Bluetooth::readState()(), 1);
    Bluetooth::set(false);
    EXPECT_EQ(power(), 0);
    EXPECT_EQ(Bluetooth::readState()(), 0);
    Bluetooth::set(true);
    EXPECT_EQ(power(), 1);
    // One write for each set; the reads in between add none.
    EXPECT_EQ(library.hook<int (*)()>("fakeBluetoothPowerWrites")(), 2);
}

TEST_F(RadiosTest, GrayscaleGoesThroughTheLibrary)
{
    FakeLibrary library(TUMBLERS_FAKE_UNIVERSAL_ACCESS, testing::universalAccessPath);
    ASSERT_NE(Grayscale::readState(), nullptr);
    EXPECT_FALSE(Grayscale::readState()());
    Grayscale::set(true);
    EXPECT_TRUE(Grayscale::readState()());
    Grayscale::set(false);
    EXPECT_FALSE(Grayscale::readState()());
    // The journal holds the two writes alone, in order, although the state was also read three
    // times.
    EXPECT_EQ(QString(library.hook<const char* (*)()>("fakeUniversalAccessJournal")()),
              QString("UAGrayscaleSetEnabled(1) UAGrayscaleSetEnabled(0) "));
}

TEST_F(RadiosTest, MissingLibrariesAreNotOnThisMacForTheRestOfTheRun)
{
    // These first calls run with no fake installed, which fixes the outcome for the rest of the
    // test.
    for (const bool on : {true, false}) {
        EXPECT_EQ(sentenceOf([on] { Grayscale::set(on); }), QString("Not on this Mac."));
        EXPECT_EQ(sentenceOf([on] { Bluetooth::set(on); }), QString("Not on this Mac."));
    }
    EXPECT_EQ(Grayscale::readState(), nullptr);
    EXPECT_EQ(Bluetooth::readState(), nullptr);

    // Libraries that appear later are not looked up again.
    FakeLibrary ua(TUMBLERS_FAKE_UNIVERSAL_ACCESS, testing::universalAccessPath);
    FakeLibrary bluetooth(TUMBLERS_FAKE_IO_BLUETOOTH, testing::ioBluetoothPath);
    EXPECT_EQ(sentenceOf([] { Grayscale::set(true); }), QString("Not on this Mac."));
    EXPECT_EQ(sentenceOf([] { Bluetooth::set(false); }), QString("Not on this Mac."));
    EXPECT_EQ(Grayscale::readState(), nullptr);
    // Both fakes are loaded and answer their hooks, yet neither was written to: the journal is
    // empty, and the Bluetooth power is still 1 after set(false).
    EXPECT_EQ(QString(ua.hook<const char* (*)()>("fakeUniversalAccessJournal")()), QString());
    EXPECT_EQ(bluetooth.hook<int (*)()>("fakeBluetoothPower")(), 1);
}

TEST_F(RadiosTest, ALibraryLackingTheSymbolLeavesOnlyThatFunctionMissing)
{
    FakeLibrary bluetooth(TUMBLERS_FAKE_UNIVERSAL_ACCESS, testing::ioBluetoothPath); // the wrong library
    EXPECT_EQ(Bluetooth::readState(), nullptr);
    EXPECT_EQ(Bluetooth::writeState(), nullptr);
    EXPECT_EQ(sentenceOf([] { Bluetooth::set(true); }), QString("Not on this Mac."));
}

} // namespace
} // namespace tumblers

/*
 * Checks how screen sizes are parsed, written, listed, switched and restored on a simulated
 * display. Sizes and changes first go through their text and JSON forms. The other tests set up
 * displays with numbered modes, call DisplaySize, then read back the current mode index and the
 * configurations that were completed or cancelled. DisplaySize::set returns the mode that was
 * current before as a DisplayChange, and restore takes the same kind of record to go back. The
 * simulated displays are shared state, so they are set up before DisplaySize is called.
 */
#include "system/display/display_size.h"
#include "platform/sim/control.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"

#include <QJsonDocument>

namespace tumblers {
namespace {

using platform::sim::displayMode;

class DisplaySizeTest : public testing::TumblersTest {};

TEST_F(DisplaySizeTest, StoredTextForms)
{
    struct Case {
        const char* text;
        std::optional<RecordingSize> size;
    };
    // The results fit splitting at a lower-case x, leaving out pieces that are no whole number,
    // and requiring two numbers to remain. "1920xwidex1080" keeps 1920 and 1080, "wide1920x1080"
    // keeps just 1080 and is refused, and "1920x1080x60" has one number too many. Signs are read
    // as part of a number, so -800 is accepted here.
    for (const Case& c : {Case{"1920x1080", RecordingSize{1920, 1080}}, Case{"1920xx1080", RecordingSize{1920, 1080}},
                          Case{"1920x1080x60", std::nullopt}, Case{"1920X1080", std::nullopt},
                          Case{"wide1920x1080", std::nullopt}, Case{"1920xwidex1080", RecordingSize{1920, 1080}},
                          Case{"+1280x-800", RecordingSize{1280, -800}}, Case{"12 80x800", std::nullopt},
                          Case{"", std::nullopt}}) {
        EXPECT_EQ(RecordingSize::fromStored(c.text), c.size) << c.text;
    }
    EXPECT_EQ((RecordingSize{1920, 1080}).id(), "1920x1080");
}

TEST_F(DisplaySizeTest, JsonForms)
{
    // QJsonObject keeps its keys sorted, so height comes before width and the bytes can be
    // compared directly.
    EXPECT_EQ(json::compact((RecordingSize{1920, 1080}).toJson()), QByteArray(R"({"height":1080,"width":1920})"));
    // The values are the display, the earlier mode's identifier, then its width, height and pixel
    // width.
    const DisplayChange change{69733248, 12, 1440, 900, 2880};
    const QByteArray bytes = json::compact(change.toJson());
    EXPECT_EQ(bytes, QByteArray(R"({"before":12,"beforeHeight":900,"beforePixelWidth":2880,"beforeWidth":1440,"display":69733248})"));
    EXPECT_EQ(DisplayChange::fromJson(QJsonDocument::fromJson(bytes).object()), change);
    // beforePixelWidth is missing here; a partial record throws instead of being filled with a
    // default.
    EXPECT_THROW(DisplayChange::fromJson(QJsonDocument::fromJson(R"({"before":12,"beforeHeight":900,"beforeWidth":1440,"display":1})").object()),
                 DecodingError);
    // A number written as text is refused too, not converted.
    EXPECT_THROW(RecordingSize::fromJson(QJsonDocument::fromJson(R"({"width":"1920","height":1080})").object()), DecodingError);
}

// One display offering 1920 × 1080 at 60 and 120 Hz, scaled and plain, and 1440 × 900 now.
void oneDisplay(double currentRate = 60)
{
    // The 4 after the list is the index of the current mode, not its identifier, so mode 20 is
    // current. Mode 30 has the right form but carries false, which must keep it out of the listed
    // modes.
    platform::sim::setDisplays({{7,
                                 {displayMode(10, 1920, 1080, 1920, 60), displayMode(11, 1920, 1080, 3840, 60),
                                  displayMode(12, 1920, 1080, 3840, 120), displayMode(13, 1920, 1080, 1920, 120),
                                  displayMode(20, 1440, 900, 2880, currentRate), displayMode(21, 1440, 900, 2880, 30),
                                  displayMode(30, 800, 600, 800, 60, false)},
                                 4}});
}

TEST_F(DisplaySizeTest, ModesAreSortedAndEachSizeIsAvailableOnce)
{
    oneDisplay();
    QList<qint32> order;
    for (const auto& mode : DisplaySize::modes(7))
        order.append(mode.ioDisplayModeID);
    // Larger sizes come first, then more pixels, then the higher rate: 12 and 11 have 3840 pixels
    // at 120 and 60 Hz, 13 and 10 have 1920. The six modes come down to two sizes.
    EXPECT_EQ(order, (QList<qint32>{12, 11, 13, 10, 20, 21}));
    EXPECT_EQ(RecordingSize::available(), (QList<RecordingSize>{{1920, 1080}, {1440, 900}}));
    EXPECT_TRUE(DisplaySize::modes(99).isEmpty());
}

TEST_F(DisplaySizeTest, SwitchingKeepsTheRefreshRateOnTheVariantWithMostPixels)
{
    oneDisplay(120);
    const auto change = DisplaySize::set({1920, 1080});
    ASSERT_TRUE(change);
    // The change describes mode 20, the one being left, because that is what restoring needs.
    EXPECT_EQ(*change, (DisplayChange{7, 20, 1440, 900, 2880}));
    EXPECT_EQ(platform::sim::currentModeIndex(7), 2); // mode 12: 3840 pixels at 120 Hz
    EXPECT_EQ(platform::sim::completedDisplayConfigurations(),
              QList<platform::ConfigureOption>{platform::ConfigureOption::forSession});

    oneDisplay(75); // a rate the new size does not offer: the first in sort order
    ASSERT_TRUE(DisplaySize::set({1920, 1080}));
    EXPECT_EQ(platform::sim::currentModeIndex(7), 2);
}

TEST_F(DisplaySizeTest, TheSizeItAlreadyHasOrAnUnreadableModeChangesNothing)
{
    oneDisplay();
    EXPECT_FALSE(DisplaySize::set({1440, 900}));
    // The missing index stands for a current mode that cannot be read. Without it there is nothing
    // to return to, so set() gives up before it configures anything, although it reports no error.
    platform::sim::setDisplays({{7, {displayMode(20, 1440, 900, 2880, 60)}, std::nullopt}});
    EXPECT_FALSE(DisplaySize::set({1920, 1080}));
    EXPECT_TRUE(platform::sim::completedDisplayConfigurations().isEmpty());
}

TEST_F(DisplaySizeTest, TheTwoRefusals)
{
    oneDisplay();
    const auto missing = testing::tumblerErrorOf([] { DisplaySize::set({1280, 720}); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), TumblerError::Kind::failed);
    EXPECT_EQ(missing->errorDescription(), QString::fromUtf8("This display doesn\u2019t offer that resolution."));

    struct Failing {
        bool begin, configure, complete;
        int cancelled;
    };
    // Each true makes that step fail. A failed begin leaves no configuration to cancel, a failed
    // configure must cancel the open one, and a failed complete is not followed by a cancel.
    for (const Failing& f : {Failing{true, false, false, 0}, Failing{false, true, false, 1}, Failing{false, false, true, 0}}) {
        oneDisplay();
        platform::sim::failDisplayConfiguration(f.begin, f.configure, f.complete);
        // The count runs on through the rounds, so each round compares the difference.
        const int before = platform::sim::cancelledDisplayConfigurations();
        const auto refused = testing::tumblerErrorOf([] { DisplaySize::set({1920, 1080}); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->errorDescription(), "macOS didn't accept the change.");
        EXPECT_EQ(platform::sim::currentModeIndex(7), 4) << "the display stays as it was";
        EXPECT_EQ(platform::sim::cancelledDisplayConfigurations() - before, f.cancelled);
    }
}

TEST_F(DisplaySizeTest, RestoringFindsTheEarlierModeByIdentifierThenBySize)
{
    oneDisplay();
    // Modes 20 and 22 are alike in size, pixels and rate. A search by size would stop at index 0,
    // so landing on index 1 shows that the identifier is tried first.
    platform::sim::setDisplays({{7,
                                 {displayMode(20, 1440, 900, 2880, 60), displayMode(22, 1440, 900, 2880, 60),
                                  displayMode(11, 1920, 1080, 3840, 60)},
                                 2}});
    DisplaySize::restore({7, 22, 1440, 900, 2880});
    EXPECT_EQ(platform::sim::currentModeIndex(7), 1);

    // Identifier 22 is gone. Mode 40 has the right width and height but 1440 pixels instead of
    // 2880, so the match has to be mode 41 at index 1.
    platform::sim::setDisplays({{7, {displayMode(40, 1440, 900, 1440, 60), displayMode(41, 1440, 900, 2880, 60),
                                     displayMode(11, 1920, 1080, 3840, 60)},
                                 2}});
    DisplaySize::restore({7, 22, 1440, 900, 2880});
    EXPECT_EQ(platform::sim::currentModeIndex(7), 1) << "same width, height and pixel width";

    DisplaySize::restore({7, 22, 1280, 800, 2560}); // no such mode any more
    DisplaySize::restore({8, 20, 1440, 900, 2880}); // the display is gone
    EXPECT_EQ(platform::sim::currentModeIndex(7), 1);
}

} // namespace
} // namespace tumblers

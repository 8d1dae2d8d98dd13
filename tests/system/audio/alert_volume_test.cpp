/*
 * Checks how AlertVolume turns the stored beep factor into a percent and how it sets a new one.
 * Reading goes through the global preferences, while setting runs osascript, replaced here by a
 * fake tool that records its arguments.
 */
#include "platform/preferences/preferences.h"
#include "platform/sim/control.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "system/audio/alert_volume.h"
#include "system/preferences/prefs.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace tumblers {
namespace {

using testing::FakeTool;

class AlertVolumeTest : public testing::TumblersTest {};

const QString alertVolumeKey = "com.apple.sound.beep.volume";

TEST_F(AlertVolumeTest, CurrentIsThePercentOfTheStoredFactor)
{
    EXPECT_EQ(AlertVolume::current(), 100) << "unset";
    // The percent is 100 * (1 + ln factor), rounded and limited to 100. For 0.5 that is 100 * (1 -
    // 0.693) = 30.7, so 31. A positive factor never gives less than 1: 0.0001 would come out far
    // below zero. Zero, negative numbers and NaN give 0, and a value that is no number counts as
    // unset, so 100.
    const struct {
        QVariant stored;
        int percent;
    } cases[] = {
        {0.0, 0},
        {qint64(0), 0},
        {-0.5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1.0, 100},
        {qint64(1), 100},
        {3.5, 100},
        {0.5, 31},
        {0.0001, 1},
        {std::exp(-0.99), 1},
        {std::exp(-0.98), 2},
        {std::exp(-0.506), 49}, // 49.4
        {std::exp(-0.504), 50}, // 49.6
        {std::exp(-0.01), 99},
        {std::exp(-0.004), 100}, // 99.6
        {QString("0.5"), 100},
        {true, 100},
        {QVariantList{0.5}, 100},
    };
    for (const auto& c : cases) {
        Prefs::set(alertVolumeKey, c.stored, Prefs::global);
        EXPECT_EQ(AlertVolume::current(), c.percent) << c.stored.typeName() << " " << c.stored.toString().toStdString();
    }
}

TEST_F(AlertVolumeTest, CurrentPicksUpAValueAnotherProcessWrote)
{
    // Reading once before the file changes would expose a value kept from the first read. The file
    // is then written directly, past the preferences calls, as another process would do it.
    EXPECT_EQ(AlertVolume::current(), 100);
    const QString path = platform::preferences::domainFile(Prefs::global);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>com.apple.sound.beep.volume</key><real>0.5</real></dict></plist>
)");
    file.close();
    EXPECT_EQ(AlertVolume::current(), 31);
}

TEST_F(AlertVolumeTest, SetSendsTheClampedPercentToSystemEvents)
{
    FakeTool osascript("/usr/bin/osascript");
    osascript.prints("ignored\n");
    // 150 and -5 lie outside the range and are sent as 100 and 0. What the script prints has no
    // effect.
    for (int percent : {150, -5, 42})
        AlertVolume::set(percent);
    EXPECT_EQ(osascript.calls(), (QList<QStringList>{{"-e", "set volume alert volume 100"},
                                                      {"-e", "set volume alert volume 0"},
                                                      {"-e", "set volume alert volume 42"}}));
}

TEST_F(AlertVolumeTest, SetPassesTheScriptsErrorOn)
{
    FakeTool osascript("/usr/bin/osascript");
    // The failed exit alone does not say what went wrong. The refusal in the error text is what
    // must come out as needsPermission, so that callers can tell it from an ordinary failure.
    osascript.exits(1).printsError("execution error: Not authorized to send Apple events to System Events. (-1743)");
    const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { AlertVolume::set(50); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsPermission);
}

} // namespace
} // namespace tumblers

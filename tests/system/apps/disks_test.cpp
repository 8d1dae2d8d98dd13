/*
 * Checks which mounted volumes Disks offers for ejecting and what ejecting them all reports.
 * Volumes are mounted in the simulator, and the tests compare the list, the returned Ejection and
 * the volumes left in the workspace. Volumes that stay mounted because they are busy are named in
 * the result, while those never offered are passed over silently.
 */
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/apps/disks.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;

class DisksTest : public testing::TumblersTest {};

struct VolumeCase {
    const char* what;
    sim::VolumeSpec spec;
    bool ejected;
};

TEST_F(DisksTest, OnlyVolumesThatBelongToThisMacsUserAreEjectable)
{
    // Each case names only the properties it changes; the rest keep the spec's defaults, which the
    // first case shows to be ejectable. Unknown values go different ways: an unknown locality
    // counts as local, but an unknown internal flag does not count as external.
    const VolumeCase cases[] = {
        {"an ordinary external drive", {.name = "Backup"}, true},
        {"removable only", {.name = "Card", .ejectable = false, .removable = true}, true},
        {"ejectable only", {.name = "Disc", .ejectable = true, .removable = false}, true},
        {"neither, but not internal", {.name = "Dock SSD", .ejectable = false, .removable = false, .internal = false}, true},
        {"neither, internal", {.name = "Data", .ejectable = false, .removable = false, .internal = true}, false},
        {"neither, internal unknown", {.name = "Mystery", .ejectable = false, .removable = false, .internal = std::nullopt}, false},
        {"a network share", {.name = "Share", .local = false}, false},
        {"locality unknown counts as local", {.name = "Stick", .local = std::nullopt}, true},
        {"hidden", {.name = "Recovery", .hidden = true}, false},
        {"the root file system", {.name = "Root", .rootFileSystem = true}, false},
        {"under /System/Volumes", {.name = "Preboot", .path = "/System/Volumes/Preboot"}, false},
        {"unreadable properties", {.name = "Broken", .unreadable = true}, false},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Unmounts the previous case's volume, which would otherwise appear in this case's list.
        Shared::resetAll();
        const QUrl url = sim::mountVolume(c.spec);
        EXPECT_EQ(Disks::ejectable(), c.ejected ? QList<QUrl>{url} : QList<QUrl>{});
    }
}

TEST_F(DisksTest, EjectAllKeepsListOrderAndNamesTheBusyOnes)
{
    const QUrl backup = sim::mountVolume({.name = "Backup"});
    sim::mountVolume({.name = "Share", .local = false});
    const QUrl photos = sim::mountVolume({.name = "Photos"});
    const QUrl card = sim::mountVolume({.name = "Card"});
    sim::setVolumeBusy(photos, true);
    EXPECT_EQ(Disks::ejectable(), (QList<QUrl>{backup, photos, card}));

    // Backup and Card make the count of 2. Card comes after the busy Photos, so one failure must
    // not stop the rest.
    EXPECT_EQ(testing::runTask(Disks::ejectAll()), (Ejection{2, {"Photos"}}));
    QStringList left;
    for (const platform::Volume& volume : platform::Workspace::shared().mountedVolumes())
        left << volume.name;
    EXPECT_EQ(left, QStringList({"Macintosh HD", "Share", "Photos"}));
}

TEST_F(DisksTest, NothingToEjectGivesAnEmptyResult)
{
    // The startup volume is still mounted here, but it is not ejectable.
    EXPECT_EQ(testing::runTask(Disks::ejectAll()), (Ejection{0, {}}));
}

} // namespace
} // namespace tumblers

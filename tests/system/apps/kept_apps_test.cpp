/*
 * Covers the list of apps that are to be left alone, and the "subject", the app the user is
 * working in. The list is kept in the preferences and falls back to built-in identifiers; running
 * modes can add apps for as long as they run, without storing them. The subject is the front app
 * or, when this app is in front, the last suitable one seen since start(). Tests launch and
 * activate simulated apps, then compare the answers with the stored preference and the change
 * signals.
 */
#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fixture.h"
#include "system/apps/kept_apps.h"
#include "system/preferences/prefs.h"

#include <QSignalSpy>

namespace tumblers {
namespace {

using platform::ActivationPolicy;
namespace sim = platform::sim;

const QString keptAppsAppDomain = QString::fromLatin1(platform::bundleIdentifier);

// Invalid when nothing has been stored, which lets a test tell a list that was never written from
// one that was written empty.
QVariant stored()
{
    return Prefs::get("keptApps", keptAppsAppDomain);
}

QStringList names(const QList<KeptApps::App>& apps)
{
    QStringList list;
    for (const KeptApps::App& app : apps)
        list << app.name;
    return list;
}

class KeptAppsTest : public testing::TumblersTest {
protected:
    KeptApps& kept() { return KeptApps::shared(); }
    qint32 ownPid() const { return platform::Workspace::shared().currentApp().pid; }
};

TEST_F(KeptAppsTest, TheStoredListIsReadOnceWithTheRecordersAndCallAppsAsFallback)
{
    // An empty list is a valid choice and stays empty. A value of the wrong type, or a list with a
    // single entry that is not a string, is dropped whole: the last case gives the defaults, not
    // just its one good identifier.
    const struct {
        const char* what;
        QVariant stored;
        QStringList ids;
    } cases[] = {
        {"missing", QVariant(), KeptApps::defaultIds},
        {"a list", QVariantList{"com.example.notes", "us.zoom.xos"}, {"com.example.notes", "us.zoom.xos"}},
        {"an empty list", QVariantList{}, {}},
        {"a string", "us.zoom.xos", KeptApps::defaultIds},
        {"a list with a number", QVariantList{"us.zoom.xos", qint64(3)}, KeptApps::defaultIds},
    };
    for (const auto& c : cases) {
        Prefs::set("keptApps", c.stored, keptAppsAppDomain);
        // A new object for each round, so that the value stored just above is the one that gets
        // read.
        const KeptApps fresh;
        EXPECT_EQ(fresh.ids(), c.ids) << c.what;
        EXPECT_EQ(stored(), c.stored) << c.what << ": reading wrote";
    }
    EXPECT_EQ(KeptApps::defaultIds.size(), 13);
    EXPECT_EQ(KeptApps::defaultIds.first(), QString("com.wrenfield.Glowpane"));
    EXPECT_EQ(KeptApps::defaultIds.last(), QString("Cisco-Systems.Spark"));
}

TEST_F(KeptAppsTest, KeepAppendsAndStoresButNeverThisAppOrATwin)
{
    QSignalSpy changed(&kept(), &KeptApps::idsChanged);
    // This app's own identifier and one that is already among the defaults: both calls have to
    // leave the list, the preference and the signal count untouched.
    kept().keep(keptAppsAppDomain);
    kept().keep("us.zoom.xos");
    EXPECT_FALSE(stored().isValid()) << "nothing may be written";
    EXPECT_EQ(changed.count(), 0);

    kept().keep("com.example.notes");
    // The first real addition stores the whole list, defaults included: 13 identifiers plus the
    // new one make 14.
    QStringList expected = KeptApps::defaultIds;
    expected << "com.example.notes";
    EXPECT_EQ(kept().ids(), expected);
    EXPECT_EQ(stored().toStringList(), expected);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(KeptAppsTest, UnkeepRemovesEveryCopyAndRewritesEvenAnUnchangedList)
{
    QSignalSpy changed(&kept(), &KeptApps::idsChanged);
    // Removing an identifier that isn't there still writes, so the defaults end up in the
    // preferences, but with the list unchanged no signal is sent.
    kept().unkeep("com.example.never-kept");
    EXPECT_EQ(stored().toStringList(), KeptApps::defaultIds);
    EXPECT_EQ(changed.count(), 0);

    // The list holds "a.one" twice and one call removes both. The two signals counted below are
    // one for setIds() and one for unkeep(), not one per copy.
    kept().setIds({"a.one", "b.two", "a.one", "c.three"});
    kept().unkeep("a.one");
    EXPECT_EQ(kept().ids(), QStringList({"b.two", "c.three"}));
    EXPECT_EQ(stored().toStringList(), QStringList({"b.two", "c.three"}));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(KeptAppsTest, AnAppKeptByARunningModeIsLeftAloneOnlyWhileTheModeRuns)
{
    const qint32 notes = sim::launchApp({"com.example.notes", "Notes"});
    const qint32 zoom = sim::launchApp({"us.zoom.xos", "zoom.us"});
    const qint32 bare = sim::launchApp({"", "bare-tool"});
    // Looks the app up anew on each call, so the checks see its present state; the process must
    // still be running, as the result is dereferenced.
    const auto app = [](qint32 pid) { return *platform::Workspace::shared().app(pid); };

    EXPECT_TRUE(kept().keeps(app(zoom)));
    EXPECT_FALSE(kept().keeps(app(notes)));
    // An app without an identifier can't be matched to the list, so it is not kept.
    EXPECT_FALSE(kept().keeps(app(bare)));

    QSignalSpy changed(&kept(), &KeptApps::inModesChanged);
    const QUuid mode = QUuid::createUuid();
    kept().setInModes({{mode, {"com.example.notes"}}});
    // The same modes again: the signal count below must stay at 1, as only a real difference is
    // announced.
    kept().setInModes({{mode, {"com.example.notes"}}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(kept().keeps(app(notes)));
    sim::activateApp(notes);
    EXPECT_FALSE(kept().subject()) << "a kept front app is no subject";

    // Ends the mode while Notes stays in front, so Notes becomes the subject again without a new
    // activation.
    kept().setInModes({});
    EXPECT_FALSE(kept().keeps(app(notes)));
    EXPECT_EQ(kept().subject()->pid, notes);
    EXPECT_FALSE(Prefs::get("keptApps", keptAppsAppDomain).isValid()) << "modes' kept apps are not stored";
}

TEST_F(KeptAppsTest, WithThisAppsPanelInFrontTheSubjectIsTheAppLastWorkedIn)
{
    const qint32 notes = sim::launchApp({"com.example.notes", "Notes"});
    const qint32 zoom = sim::launchApp({"us.zoom.xos", "zoom.us"});
    const qint32 helper = sim::launchApp({"com.example.helper", "Helper", ActivationPolicy::accessory});
    // Started twice on purpose; the second call must not disturb what follows.
    kept().start();
    kept().start();

    sim::activateApp(notes);
    EXPECT_EQ(kept().subject()->pid, notes);
    // Neither this app, a kept app nor an app without a Dock icon takes the place of the last app.
    sim::activateApp(zoom);
    sim::activateApp(helper);
    // This app is now in front, so the answer has to come from the remembered app, which is still
    // Notes after zoom (kept) and Helper (accessory).
    sim::activateApp(ownPid());
    const auto subject = kept().subject();
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->pid, notes);
    EXPECT_TRUE(subject->isValid());

    sim::quitApp(notes);
    EXPECT_FALSE(kept().subject()) << "a terminated app is no subject";
}

TEST_F(KeptAppsTest, StartRemembersTheFrontAppAndWithoutStartNothingIsRemembered)
{
    const qint32 notes = sim::launchApp({"com.example.notes", "Notes"});
    sim::activateApp(notes);
    sim::activateApp(ownPid());
    EXPECT_FALSE(kept().subject()) << "activations before start are not followed";

    // Notes is in front when start() is called and is not activated again afterwards, so start()
    // itself has to remember it.
    sim::activateApp(notes);
    kept().start();
    sim::activateApp(ownPid());
    EXPECT_EQ(kept().subject()->pid, notes);
}

TEST_F(KeptAppsTest, InstalledFollowsTheListAndLeavesOutAppsNotOnThisMac)
{
    sim::installApp({"com.example.kite", "/Applications/Kite.app"});
    sim::installApp({"com.example.orbit", "/Applications/Orbit.app", "Orbit.app"});
    // The order differs from the order of installation, and the identifier in the middle belongs
    // to no installed app. The result must follow this list and close the gap, while ids() still
    // holds all three.
    kept().setIds({"com.example.orbit", "com.example.gone", "com.example.kite"});

    const QList<KeptApps::App> installed = kept().installed();
    ASSERT_EQ(installed.size(), 2);
    EXPECT_EQ(installed[0].id, QString("com.example.orbit"));
    EXPECT_EQ(installed[0].name, QString("Orbit"));
    EXPECT_EQ(installed[1].name, QString("Kite"));
    EXPECT_FALSE(installed[1].icon.isNull());
    EXPECT_TRUE(kept().ids().contains("com.example.gone"));
    EXPECT_FALSE(KeptApps::app("com.example.gone"));
}

TEST_F(KeptAppsTest, HideableListsOtherRegularAppsOnceEachSortedAsTheFinderSortsNames)
{
    // The zoom app is kept, Helper is an accessory, and bare-tool has no identifier, so all three
    // are left out. Atlas runs twice but is listed once.
    sim::launchApp({"com.example.notes10", "Notes 10"});
    sim::launchApp({"com.example.notes2", "notes 2"});
    sim::launchApp({"us.zoom.xos", "zoom.us"});
    sim::launchApp({"com.example.helper", "Helper", ActivationPolicy::accessory});
    sim::launchApp({"", "bare-tool"});
    sim::launchApp({"com.example.atlas", "Atlas"});
    sim::launchApp({"com.example.atlas", "Atlas"});
    sim::launchApp({"com.example.unnamed", ""});

    const QList<KeptApps::App> apps = kept().hideable();
    // The app with an empty name is listed under its identifier and sorted by it, hence between
    // Atlas and Finder. Case is ignored and numbers compare by value, so "notes 2" comes before
    // "Notes 10". Finder is there without being launched by the test.
    EXPECT_EQ(names(apps), QStringList({"Atlas", "com.example.unnamed", "Finder", "notes 2", "Notes 10"}));
    for (const KeptApps::App& app : apps)
        EXPECT_FALSE(app.icon.isNull()) << qPrintable(app.name);
}

} // namespace
} // namespace tumblers

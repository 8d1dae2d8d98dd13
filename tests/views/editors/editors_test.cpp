/*
 * Drives the editing views for modes, their steps and their triggers, then compares what each view
 * sent to its callback or left in the store. EditorsTest holds the menu, mode and preference
 * helpers and covers single controls such as the weekday row, the app menu and the network fields.
 * ModeEditorTest adds whole ModeEditor sheets, built either directly with recording callbacks or
 * through ModesSettings, whose saves land in Modes::shared() and in the "modes" preference.
 * Simulated apps, networks and panel answers have to be set before the view that reads them is
 * shown or opened. Menus likewise have to be opened or filled before an entry can be looked up.
 */
#include "kit/fixture.h"

#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/sim/apps/open_panel_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/sim/devices/watch_sources_control.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "system/preferences/prefs.h"
#include "system/watchers/wifi_watch.h"
#include "views/editors/editor_kit.h"
#include "views/editors/mode_editor.h"
#include "views/editors/modes_settings.h"
#include "views/editors/step_rows.h"
#include "views/editors/trigger_fields.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/pill_picks.h"
#include "views/settings/settings_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

namespace tumblers {
namespace {

using testing::TumblersTest;

// Pins the default locale to US English around each test, because the order of the weekday row
// follows it.
class EditorsTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        // The default locale belongs to the whole process, so a test that switches it, as the
        // Monday-first one does, would otherwise pass German on to whatever runs next.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TumblersTest::TearDown();
    }

    // The entries of a menu as its texts, sections as "# title".
    static QStringList texts(QMenu* menu)
    {
        QStringList all;
        for (QAction* action : menu->actions()) {
            // Qt keeps a section heading as a separator that carries text, so only a separator
            // without text is a plain line. A section "Screen" comes out as "# Screen", a bare
            // separator as "---".
            if (action->isSeparator())
                all.append(action->text().isEmpty() ? QStringLiteral("---") : QStringLiteral("# ") + action->text());
            else
                all.append(action->text());
        }
        return all;
    }

    // Gives the first entry with exactly this text, or null if there is none. Separators are
    // passed over because a section heading may read the same as an entry.
    static QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text && !action->isSeparator())
                return action;
        }
        return nullptr;
    }

    // Builds a mode that already has a name and one step, so an editor opened on it can save from
    // the start and a test only has to add what it is about. The id is fresh on each call, which
    // keeps modes of the same name apart.
    static Mode named(const QString& name, ModeTint tint = ModeTint::blue)
    {
        Mode mode;
        mode.id = QUuid::createUuid();
        mode.name = name;
        mode.symbol = QStringLiteral("sparkles");
        mode.tint = tint;
        mode.steps = {RuleStep::tumbler(TumblerID::darkMode, true)};
        return mode;
    }

    // Reads the preference itself and not the list in memory, so a change that never reached the
    // store shows up. Two results can be compared byte for byte to prove that nothing was written.
    static QByteArray storedModes()
    {
        return Prefs::get(QStringLiteral("modes"), platform::appDomain()).toString().toUtf8();
    }
};

TEST_F(EditorsTest, WeekdayPressesGiveTheSortedDaysOrNoneForEveryDay)
{
    struct Case {
        QList<qint64> weekdays;
        qint64 press;
        QList<qint64> expected;
    };
    // An empty list stands for every day. Pressing 2 there takes it out of 1 to 7 and leaves six
    // days; pressing 5 beside {3} adds it; pressing 7 completes the week, which is sent as the
    // empty list again.
    const QList<Case> cases = {{{}, 2, {1, 3, 4, 5, 6, 7}}, {{3}, 5, {3, 5}}, {{1, 2, 3, 4, 5, 6}, 7, {}}};
    for (const Case& c : cases) {
        // Starts with a value that is no weekday, since the third case expects an empty list and
        // would pass without any callback if this began empty.
        QList<qint64> sent = {-1};
        WeekdayPicker picker(c.weekdays, [&sent](const QList<qint64>& days) { sent = days; });
        picker.button(c.press)->click();
        EXPECT_EQ(sent, c.expected) << c.press;
    }
}

TEST_F(EditorsTest, TheLastDayStaysAndAMondayFirstRowStillStoresAscending)
{
    // Weeks in Germany start on Monday, and 1 is Sunday, so the row runs from 2 to 7 and ends with
    // 1.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QList<qint64> sent;
    WeekdayPicker picker({3}, [&sent](const QList<qint64>& days) { sent = days; });
    EXPECT_EQ(picker.days(), (QList<qint64>{2, 3, 4, 5, 6, 7, 1}));
    // The only chosen day cannot be switched off: the list would become empty, and that means
    // every day.
    EXPECT_FALSE(picker.button(3)->isEnabled());
    EXPECT_TRUE(picker.button(1)->isEnabled());
    picker.button(1)->click();
    // Sunday stands last in this row but comes first in the result, because days are sorted by
    // number and not by their place in the row.
    EXPECT_EQ(sent, (QList<qint64>{1, 3}));
}

TEST_F(EditorsTest, TheClockBindingReadsTodayAndWritesMinutes)
{
    qint64 set = -1;
    // The binding turns minutes since midnight into a date and time of today, and back. 1439 is 23
    // * 60 + 59, the last minute of the day.
    const Binding<QDateTime> clock = clockBinding(1439, [&set](qint64 minutes) { set = minutes; });
    const QDateTime read = clock.get().toLocalTime();
    EXPECT_EQ(read.time(), QTime(23, 59));
    EXPECT_EQ(read.date(), Clock::now().toLocalTime().date());
    clock.set(QDateTime(QDate(2026, 1, 2), QTime(7, 5), Qt::LocalTime));
    // 7 * 60 + 5 = 425. The date handed in is another day and has no effect on the result.
    EXPECT_EQ(set, 425);
}

TEST_F(EditorsTest, OpenNowListsOnlyRegularAppsOtherThanThisOneInTheFindersOrder)
{
    using platform::ActivationPolicy;
    // The apps are launched out of the expected order, with an accessory app between them that
    // must not be listed.
    platform::sim::launchApp({QStringLiteral("com.example.ten"), QStringLiteral("App 10")});
    platform::sim::launchApp({QStringLiteral("com.example.helper"), QStringLiteral("Helper"), ActivationPolicy::accessory});
    platform::sim::launchApp({QStringLiteral("com.example.two"), QStringLiteral("app 2")});
    QStringList names;
    for (const AppMenu::App& app : AppMenu::openNow())
        names.append(app.name);
    // The Finder can be among the open apps and is not what this test checks. Removing it works
    // whether or not it is there.
    names.removeAll(QStringLiteral("Finder"));
    // Digits compare as numbers and case is ignored, so 2 comes before 10. A plain string
    // comparison would put "App 10" first.
    EXPECT_EQ(names, (QStringList{QStringLiteral("app 2"), QStringLiteral("App 10")}));
}

TEST_F(EditorsTest, ChoosingAnAppFromDiskGivesItsIdentifierAndNameWithoutApp)
{
    platform::sim::installApp({QStringLiteral("com.example.tools"), QStringLiteral("/Applications/My.app Tools.app")});
    // The answer has to be in place before "Choose…" is triggered, as the result is checked right
    // after it.
    platform::sim::answerApplicationPanel(QStringLiteral("/Applications/My.app Tools.app"));
    QList<QPair<QString, QString>> chosen;
    AppMenu menu(std::nullopt, [&chosen](const QString& id, const QString& name) { chosen.append({id, name}); });
    menu.pill()->openMenu();
    QAction* choose = entry(menu.pill()->menu(), QStringLiteral("Choose…"));
    ASSERT_NE(choose, nullptr);
    choose->trigger();
    EXPECT_EQ(platform::sim::openPanelDirectory(), QStringLiteral("/Applications"));
    // Every ".app" is taken out of the file name, not just the ending: "My.app Tools.app" becomes
    // "My Tools".
    EXPECT_EQ(chosen, (QList<QPair<QString, QString>>{{QStringLiteral("com.example.tools"), QStringLiteral("My Tools")}}));
    // A cancelled panel chooses nothing.
    platform::sim::answerApplicationPanel(std::nullopt);
    EXPECT_FALSE(AppMenu::pick());
}

TEST_F(EditorsTest, TheNetworkFieldSendsTrimmedNamesAndStartsFromTheCurrentNetwork)
{
    QStringList sent;
    WiFiFields fields(QString(), [&sent](const QString& name) { sent.append(name); });
    QTest::keyClicks(fields.field(), QStringLiteral(" Home\t"));
    // Only the last value counts, because the field can send while the name is still being typed.
    // The leading space and the trailing tab are gone from it.
    EXPECT_EQ(sent.last(), QStringLiteral("Home"));

    platform::sim::setLocationAuthorization(platform::LocationAuthorization::authorizedAlways);
    platform::sim::setWiFiNetwork(QStringLiteral("Cafe"));
    // The shared watch takes up the permission and the network name here, before the second set of
    // fields is built.
    WiFiWatch::shared().read();
    // Both fields append to the same list, so it is emptied to leave only what the second one
    // sends.
    sent.clear();
    WiFiFields empty(QString(), [&sent](const QString& name) { sent.append(name); });
    EXPECT_TRUE(empty.useCurrent()->isEnabled());
    // Showing fields that have no name yet fills in the current network and sends it once, without
    // a press on the button.
    empty.show();
    EXPECT_EQ(sent, QStringList{QStringLiteral("Cafe")});
    EXPECT_EQ(empty.field()->text(), QStringLiteral("Cafe"));
}

TEST_F(EditorsTest, RefusedLocationServicesShowTheNoticeAndItsButton)
{
    platform::sim::setLocationAuthorization(platform::LocationAuthorization::denied);
    WiFiFields fields(QStringLiteral("Home"), [](const QString&) {});
    // A widget counts as visible only once it and its parents are shown, so the checks below need
    // this call.
    fields.show();
    drain();
    EXPECT_TRUE(fields.notice()->isVisible());
    EXPECT_TRUE(fields.notice()->text().startsWith(QStringLiteral("Tumblers needs Location Services")));
    EXPECT_EQ(fields.openSettings()->text(), QStringLiteral("Open Location Services"));
    EXPECT_TRUE(fields.openSettings()->isVisible());
}

TEST_F(EditorsTest, NoDeviceOffersOnlyTheNoteAndAnUnknownAppHasNoIcon)
{
    DeviceMenu menu(QString(), [](const QString&) {});
    EXPECT_EQ(menu.pill()->title(), QStringLiteral("Choose a Device"));
    menu.pill()->openMenu();
    EXPECT_EQ(texts(menu.pill()->menu()), QStringList{QStringLiteral("Nothing is plugged in")});
    // The note is the menu's one entry and is disabled, so it informs without being a choice.
    EXPECT_FALSE(menu.pill()->menu()->actions().constFirst()->isEnabled());

    AppIcon icon(QStringLiteral("com.example.none"), 22);
    EXPECT_TRUE(icon.isEmpty());
    // With no icon to draw, the widget asks for no room at all, despite the 22 it was given.
    EXPECT_EQ(icon.sizeHint(), QSize(0, 0));
}

TEST_F(EditorsTest, TheStepMenuLeavesOutLockCleaningAndBrowserAndEmptyGroups)
{
    for (const auto& [group, ids] : StepMenu::offered()) {
        EXPECT_FALSE(ids.contains(TumblerID::keyboardLock));
        EXPECT_FALSE(ids.contains(TumblerID::cleaning));
        EXPECT_FALSE(ids.contains(TumblerID::browser));
    }
    // The first argument decides whether modes are offered as steps: false as in the mode editor,
    // true as in the rule editor.
    StepMenu steps(false, [](const RuleStep&) {});
    QMenu menu;
    steps.fill(&menu);
    const QStringList all = texts(&menu);
    // No user-defined tumblers: "Yours" has no heading.
    EXPECT_FALSE(all.contains(QStringLiteral("# Yours")));
    EXPECT_TRUE(all.contains(QStringLiteral("# Screen")));
    EXPECT_FALSE(all.contains(TumblerID::keyboardLock.title()));
}

TEST_F(EditorsTest, ModesAreOfferedOnlyInTheRuleEditorAndRecordingModeByItsOwnName)
{
    Mode recording = named(QStringLiteral("Renamed"));
    // The recording mode is known by its id. Its stored name "Renamed" therefore never reaches the
    // menu, which shows "Recording Mode".
    recording.id = Mode::recordingID();
    Modes::shared().setModes({recording, named(QStringLiteral("Call"))});
    QList<RuleStep> added;
    StepMenu modeEditor(false, [&added](const RuleStep& step) { added.append(step); });
    QMenu withoutModes;
    modeEditor.fill(&withoutModes);
    EXPECT_FALSE(texts(&withoutModes).contains(QStringLiteral("Call")));

    StepMenu ruleEditor(true, [&added](const RuleStep& step) { added.append(step); });
    QMenu withModes;
    ruleEditor.fill(&withModes);
    EXPECT_TRUE(texts(&withModes).contains(QStringLiteral("Call")));
    EXPECT_FALSE(texts(&withModes).contains(QStringLiteral("Renamed")));
    entry(&withModes, QStringLiteral("Recording Mode"))->trigger();
    // The step refers to the mode by id, so it does not depend on either name.
    EXPECT_EQ(added, QList<RuleStep>{RuleStep::mode(Mode::recordingID())});
}

TEST_F(EditorsTest, ADeletedUserTumblerIsNoLongerOffered)
{
    CustomSwitch custom;
    custom.id = QUuid::createUuid();
    custom.name = QStringLiteral("Lamp");
    custom.kind = CustomSwitch::Kind::action;
    custom.on = QStringLiteral("true");
    CustomSwitches::shared().update(custom);
    // Asks for the offered groups anew on each call, so the same lambda serves before and after
    // the removal. A group that is left out gives an empty list.
    const auto yours = [] {
        for (const auto& [group, ids] : StepMenu::offered()) {
            if (group == TumblerGroup::yours)
                return ids;
        }
        return QList<TumblerID>();
    };
    EXPECT_EQ(yours(), QList<TumblerID>{TumblerID::custom(custom.id)});
    CustomSwitches::shared().remove(custom.id);
    drain();
    EXPECT_TRUE(yours().isEmpty());
}

TEST_F(EditorsTest, DefaultBrowserWithNoneKnownAddsAnEmptyIdentifier)
{
    QList<RuleStep> added;
    StepMenu steps(false, [&added](const RuleStep& step) { added.append(step); });
    QMenu menu;
    steps.fill(&menu);
    QAction* browser = entry(&menu, QStringLiteral("Default Browser"));
    // The entry exists only where the browser tumbler is available, so its absence skips the test
    // instead of failing it.
    if (!browser)
        GTEST_SKIP() << "the browser tumbler is not available on this simulated Mac";
    browser->trigger();
    EXPECT_EQ(added, QList<RuleStep>{RuleStep::browser(QString())});
}

TEST_F(EditorsTest, ATumblerRowSendsOffAndAnActionRowRuns)
{
    QList<RuleStep> sent;
    StepRow row(RuleStep::tumbler(TumblerID::darkMode, true), [&sent](const RuleStep& step) { sent.append(step); }, [] {});
    auto* picks = row.findChild<PillPicks<bool>*>();
    ASSERT_NE(picks, nullptr);
    // Index 1 is the second choice, Off. The row sends a whole new step for the same tumbler with
    // its state set to false.
    picks->clicked(1);
    EXPECT_EQ(sent, QList<RuleStep>{RuleStep::tumbler(TumblerID::darkMode, false)});

    StepRow action(RuleStep::tumbler(TumblerID::emptyTrash, true), [](const RuleStep&) {}, [] {});
    // Emptying the trash is an action with no off state, so its row has no pair of choices and
    // carries the label "Runs" instead.
    EXPECT_EQ(action.findChild<PillPicks<bool>*>(), nullptr);
    bool runs = false;
    for (QLabel* label : action.findChildren<QLabel*>())
        runs = runs || label->text() == QStringLiteral("Runs");
    EXPECT_TRUE(runs);
}

// Owns the sheets made through editor() and records what they save and how often they delete.
// Sheets opened by a ModesSettings pane are not in this list.
class ModeEditorTest : public EditorsTest {
protected:
    ModeEditor* editor(const Mode& mode, bool isNew)
    {
        // The sheet is created without a parent, so the list is what gets it deleted. Its
        // callbacks write into this fixture, which has to outlive it.
        auto* sheet = new ModeEditor(mode, isNew, [this](const Mode& m) { saved.append(m); }, [this] { ++deleted; });
        sheets.append(sheet);
        return sheet;
    }
    void TearDown() override
    {
        // The sheets go first, while everything the base fixture set up is still there for their
        // destructors.
        qDeleteAll(sheets);
        EditorsTest::TearDown();
    }
    // Adds a trigger through "Something Else".
    static void addOther(ModeEditor* sheet, const QString& title)
    {
        auto* pill = sheet->findChild<MenuPill*>(QStringLiteral("SomethingElse"));
        pill->openMenu();
        entry(pill->menu(), title)->trigger();
        // Triggering an action from code does not close its menu as a click would, so it is closed
        // by hand.
        pill->menu()->close();
    }
    // Opens the menu anew and leaves it open. Call it again after adding a trigger, because the
    // entries that are enabled may have changed.
    static QMenu* otherMenu(ModeEditor* sheet)
    {
        auto* pill = sheet->findChild<MenuPill*>(QStringLiteral("SomethingElse"));
        pill->openMenu();
        return pill->menu();
    }

    QList<ModeEditor*> sheets;
    QList<Mode> saved;
    int deleted = 0;
};

TEST_F(ModeEditorTest, ANewModeNeedsANameAndAStep)
{
    ModesSettings pane;
    pane.add();
    ModeEditor* sheet = pane.editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->footer()->deleteButton(), nullptr);
    EXPECT_EQ(sheet->footer()->saveButton()->text(), QStringLiteral("Add Mode"));
    EXPECT_EQ(sheet->focusWidget(), sheet->header()->nameField());
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    // Blanks alone do not count as a name, so the button stays disabled.
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("Call"));
    // The name is now valid, but a mode without a step cannot be saved either.
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    auto* steps = sheet->findChild<StepMenu*>();
    QMenu menu;
    steps->fill(&menu);
    entry(&menu, TumblerID::darkMode.title())->trigger();
    EXPECT_TRUE(sheet->footer()->saveButton()->isEnabled());
    // The store may already hold modes, so the check is for one more and not for a fixed number.
    const qsizetype before = Modes::shared().modes().size();
    sheet->footer()->saveButton()->click();
    ASSERT_EQ(Modes::shared().modes().size(), before + 1);
    const Mode stored = Modes::shared().modes().last();
    // The field holds "   Call" from the two rounds of typing; the blanks are trimmed on saving.
    EXPECT_EQ(stored.name, QStringLiteral("Call"));
    EXPECT_EQ(stored.steps, QList<RuleStep>{RuleStep::tumbler(TumblerID::darkMode, true)});
    EXPECT_TRUE(storedModes().contains("Call"));
}

TEST_F(ModeEditorTest, AtATimeAddsTheMorningWindowOnceAndIncompleteTriggersBlockSaving)
{
    ModeEditor* sheet = editor(named(QStringLiteral("Work")), false);
    EXPECT_EQ(sheet->footer()->saveButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(sheet->footer()->deleteButton()->text(), QStringLiteral("Delete Mode"));
    QStringList entries = texts(otherMenu(sheet));
    EXPECT_FALSE(entries.contains(QStringLiteral("An app is open")));
    EXPECT_FALSE(entries.contains(QStringLiteral("Battery is low")));
    EXPECT_FALSE(entry(otherMenu(sheet), QStringLiteral("The screen is shared or recorded"))->isEnabled());

    addOther(sheet, QStringLiteral("At a time"));
    // The window runs from 9:00 to minute 720, which is 12:00, on days 2 to 6, Monday to Friday.
    EXPECT_EQ(sheet->mode().startsWith, QList<Trigger>{Trigger::time(9, 0, {2, 3, 4, 5, 6}, 720)});
    // A mode takes this trigger once from here: the entry stays in the menu but is disabled.
    EXPECT_FALSE(entry(otherMenu(sheet), QStringLiteral("At a time"))->isEnabled());
    EXPECT_TRUE(sheet->footer()->saveButton()->isEnabled());

    // These triggers start without a network or a device and block saving until one is given. Each
    // gets its own sheet, so that one cannot hide the result of the other.
    for (const QString& kind : {QStringLiteral("On a Wi‑Fi network"), QStringLiteral("A device is plugged in")}) {
        ModeEditor* other = editor(named(QStringLiteral("Net")), false);
        addOther(other, kind);
        EXPECT_FALSE(other->footer()->saveButton()->isEnabled()) << kind.toStdString();
    }
}

TEST_F(ModeEditorTest, ATimeWithoutAnEndShowsAnHourLaterAndCannotBeSaved)
{
    Mode late = named(QStringLiteral("Late"));
    late.startsWith = {Trigger::time(23, 30, {}, std::nullopt)};
    ModeEditor* sheet = editor(late, false);
    auto* to = sheet->findChild<QTimeEdit*>(QStringLiteral("TriggerTo"));
    ASSERT_NE(to, nullptr);
    // One hour after 23:30 wraps past midnight to 0:30. This is only a suggestion on screen: the
    // trigger still has no end, which is why saving is refused.
    EXPECT_EQ(to->time(), QTime(0, 30));
    EXPECT_FALSE(sheet->canSave());
    to->setTime(QTime(1, 0));
    // Changing the time stores it as minutes, 1:00 being 60. An end below the start, here 1410, is
    // accepted and means the next day.
    EXPECT_EQ(sheet->mode().startsWith, QList<Trigger>{Trigger::time(23, 30, {}, 60)});
    EXPECT_TRUE(sheet->canSave());
}

TEST_F(ModeEditorTest, StaysOnScreenOnlyWhileTheModeHidesOtherApps)
{
    Mode mode = named(QStringLiteral("Focus"));
    mode.startsWith = {Trigger::appOpen(QStringLiteral("com.example.zoom"), QStringLiteral("Zoom"))};
    ModeEditor* sheet = editor(mode, false);
    EXPECT_EQ(sheet->section(QStringLiteral("Stays on screen")), nullptr);

    // The sheet above was built from the mode as it was, so the added step needs a second sheet to
    // show its effect.
    mode.steps.append(RuleStep::tumbler(TumblerID::otherApps, true));
    ModeEditor* hiding = editor(mode, false);
    FormSection* kept = hiding->section(QStringLiteral("Stays on screen"));
    ASSERT_NE(kept, nullptr);
    bool starter = false;
    // The app that starts the mode is already listed in this section, marked by a label, without
    // being part of the mode's kept apps.
    for (QLabel* label : kept->findChildren<QLabel*>())
        starter = starter || label->text() == QStringLiteral("Starts this mode");
    EXPECT_TRUE(starter);
    // The app that starts the mode is not kept again.
    platform::sim::launchApp({QStringLiteral("com.example.zoom"), QStringLiteral("Zoom")});
    auto* apps = kept->findChild<AppMenu*>();
    apps->pill()->openMenu();
    entry(apps->pill()->menu(), QStringLiteral("Zoom"))->trigger();
    EXPECT_TRUE(hiding->mode().kept.isEmpty());
}

TEST_F(ModeEditorTest, CancelStoresNothingAndSaveTrimsTheName)
{
    Modes::shared().setModes({named(QStringLiteral("Call"))});
    // Taken after the mode is set, so that comparing it later shows whether the cancelled edits to
    // name and tint reached the store.
    const QByteArray before = storedModes();
    ModesSettings pane;
    pane.edit(Modes::shared().modes().constFirst());
    ModeEditor* sheet = pane.editor();
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("x"));
    sheet->findChild<TintDots*>()->dots().at(0)->click();
    sheet->footer()->cancelButton()->click();
    EXPECT_EQ(storedModes(), before);

    pane.edit(Modes::shared().modes().constFirst());
    // The sheet is asked for again after each edit(), as the earlier pointer belongs to the
    // cancelled one.
    sheet = pane.editor();
    sheet->header()->nameField()->clear();
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("  Call  "));
    // Return pressed on the sheet saves, just as the button does.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(Modes::shared().modes().constFirst().name, QStringLiteral("Call"));
}

TEST_F(ModeEditorTest, ANewModeTakesTheFirstFreeTint)
{
    // Red and orange are taken, so the next tint in order is given.
    EXPECT_EQ(ModesSettings::newTint({named("a", ModeTint::red), named("b", ModeTint::orange)}), ModeTint::yellow);
    QList<Mode> all;
    for (int i = 0; i < 12; ++i)
        all.append(named(QString::number(i), ModeTint(i)));
    // With tints 0 to 11 all in use, the choice falls back to blue.
    EXPECT_EQ(ModesSettings::newTint(all), ModeTint::blue);
}

TEST_F(ModeEditorTest, DuplicateAndDeleteChangeTheStoredListAtOnce)
{
    Mode call = named(QStringLiteral("Call"));
    // Gives the original a starter, so that the check on the copy shows it being dropped.
    call.startsWith = {Trigger::onBattery()};
    Modes::shared().setModes({call});
    ModesSettings pane;
    pane.duplicate(call);
    ASSERT_EQ(Modes::shared().modes().size(), 2);
    const Mode copy = Modes::shared().modes().last();
    EXPECT_EQ(copy.name, QStringLiteral("Call copy"));
    EXPECT_EQ(copy.steps, call.steps);
    // The copy keeps the steps but not the starters, so one trigger does not start both modes.
    EXPECT_TRUE(copy.startsWith.isEmpty());
    EXPECT_NE(copy.id, call.id);
    EXPECT_TRUE(storedModes().contains("Call copy"));
    pane.remove(call.id);
    EXPECT_EQ(Modes::shared().modes().size(), 1);
    // Looks for the id, because the name "Call" is still part of "Call copy", which remains
    // stored.
    EXPECT_FALSE(storedModes().contains(call.id.toString(QUuid::WithoutBraces).toUtf8()));
}

TEST_F(ModeEditorTest, TheEditModeNotificationOpensTheModeANewOneOrNothing)
{
    Mode call = named(QStringLiteral("Call"));
    Modes::shared().setModes({call});
    ModesSettings pane;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // With neither an id nor "new", there is nothing to open.
    center.post(NotificationName::editMode, QVariant(), {});
    EXPECT_EQ(pane.editor(), nullptr);
    // An id wins over "new": the existing mode is opened, as the Delete and Save buttons show.
    center.post(NotificationName::editMode, QVariant::fromValue(call.id), {{QStringLiteral("new"), true}});
    ASSERT_NE(pane.editor(), nullptr);
    EXPECT_EQ(pane.editor()->footer()->deleteButton()->text(), QStringLiteral("Delete Mode"));
    EXPECT_EQ(pane.editor()->footer()->saveButton()->text(), QStringLiteral("Save"));
    // Without an id, "new" opens an empty editor in place of the one already open.
    center.post(NotificationName::editMode, QVariant(), {{QStringLiteral("new"), true}});
    EXPECT_EQ(pane.editor()->footer()->saveButton()->text(), QStringLiteral("Add Mode"));
}

TEST_F(ModeEditorTest, AModeLineReadsItsStepsAndStarters)
{
    Mode mode = named(QStringLiteral("Call"));
    // The same step six times counts as six things; repeats are not merged.
    mode.steps = QList<RuleStep>(6, RuleStep::tumbler(TumblerID::darkMode, true));
    mode.startsWith = {Trigger::appOpen(QStringLiteral("a"), QStringLiteral("A")),
                       Trigger::appOpen(QStringLiteral("b"), QStringLiteral("B"))};
    ModeLabel label(mode);
    // The accessible text joins the starters with "with", which the text from line() leaves out.
    EXPECT_EQ(label.detailLine()->accessibleName(), QStringLiteral("6 things · with A and B"));
    EXPECT_EQ(ModeLabel::line(mode), QStringLiteral("6 things · A and B"));
    mode.steps.clear();
    mode.startsWith.clear();
    EXPECT_EQ(ModeLabel::detail(mode), QStringLiteral("Does nothing yet"));
}

} // namespace
} // namespace tumblers

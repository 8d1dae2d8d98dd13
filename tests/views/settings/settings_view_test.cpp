/*
 * Drives the settings view through its own buttons, rows, pickers and search field, then checks
 * both what it shows and what reached the state behind it. SettingsViewTest opens the window
 * through SettingsOpener and reads the view back from there, while GeneralSettingsTest takes the
 * General pane out of that same view. The opener, Preferences, TumblerStore and the notification
 * center are shared and reached statically, so state that matters at opening is set first. Showing
 * another section replaces the pane, so a pane pointer has to be fetched again after leaving and
 * returning.
 */
#include "kit/contrast.h"
#include "kit/fixture.h"

#include "model/app/preferences.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/screens/appearance.h"
#include "platform/input/key_equivalents.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/sim/services/services_control.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"
#include "views/kit/buttons.h"
#include "views/kit/switch_toggle.h"
#include "views/settings/compact_search.h"
#include "views/settings/about_settings.h"
#include "views/settings/general_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"
#include "views/settings/sidebar_row.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace tumblers {
namespace {

using testing::TumblersTest;
using S = SettingsSection;

class SettingsViewTest : public TumblersTest {
protected:
    // Without a section the opener picks the starting one itself; the menu bar test relies on
    // that, the others name theirs so that the start is fixed.
    SettingsView* open(std::optional<S> section = std::nullopt)
    {
        SettingsOpener::open(section);
        return SettingsOpener::view();
    }

    // Reads the rows as they stand now, which are sections without a query and results with one,
    // so call it again after each change.
    static QStringList rowTitles(SettingsView* view)
    {
        QStringList titles;
        for (SidebarRow* row : view->sidebarRows())
            titles.append(row->title());
        return titles;
    }
};

TEST_F(SettingsViewTest, HistoryFollowsShowBackAndForward)
{
    struct Step {
        enum Kind { show, back, forward } kind;
        // Read for show steps; back and forward leave it at its default.
        S section = S::general;
    };
    struct Case {
        QList<Step> steps;
        QList<S> history;
        // Index into history of the section now shown, counted from 0.
        int place;
        bool backOn, forwardOn;
    };
    using K = Step::Kind;
    // In the third case general, switches and modes are visited and two steps back lead to place
    // 0. Showing rules there drops switches and modes, which leaves {general, rules} at place 1
    // with nothing to go forward to. Showing the current section again adds no entry, but a return
    // to an earlier one does, as in general, modes, general.
    const QList<Case> cases = {
        {{}, {S::general}, 0, false, false},
        {{{K::show, S::switches}, {K::show, S::modes}, {K::back}, {K::back}},
         {S::general, S::switches, S::modes}, 0, false, true},
        {{{K::show, S::switches}, {K::show, S::modes}, {K::back}, {K::back}, {K::show, S::rules}},
         {S::general, S::rules}, 1, true, false},
        {{{K::show, S::general}}, {S::general}, 0, false, false},
        {{{K::show, S::modes}, {K::show, S::modes}}, {S::general, S::modes}, 1, true, false},
        {{{K::show, S::modes}, {K::show, S::general}, {K::back}}, {S::general, S::modes, S::general}, 1, true, true},
        {{{K::back}, {K::forward}}, {S::general}, 0, false, false},
        {{{K::show, S::modes}, {K::back}, {K::forward}, {K::forward}}, {S::general, S::modes}, 1, true, false},
    };
    for (const Case& test : cases) {
        // A new view for each case, made without the opener, so that no history carries over from
        // the case before.
        SettingsView view(S::general);
        for (const Step& step : test.steps) {
            // Back and forward go through the buttons, so their wiring is tested along with the
            // history. A click at either end of the history must change nothing.
            if (step.kind == K::show)
                view.show(step.section);
            else
                (step.kind == K::back ? view.backButton() : view.forwardButton())->click();
        }
        EXPECT_EQ(view.history(), test.history);
        EXPECT_EQ(view.place(), test.place);
        // Ties the shown section to the history: it has to be the entry at place, also after steps
        // back.
        EXPECT_EQ(view.section(), test.history.at(test.place));
        EXPECT_EQ(view.backButton()->isEnabled(), test.backOn);
        EXPECT_EQ(view.forwardButton()->isEnabled(), test.forwardOn);
    }
}

TEST_F(SettingsViewTest, OnlyASectionObjectShowsASection)
{
    SettingsView* view = open(S::general);
    auto& center = NotificationCenter::defaultCenter();
    // The payload has to hold a SettingsSection. The plain int carries the same number as modes
    // and the string its name, yet neither they nor an empty payload may move the view away from
    // General.
    center.post(NotificationName::showSettingsSection, QVariant(int(S::modes)));
    center.post(NotificationName::showSettingsSection, QVariant(QStringLiteral("modes")));
    center.post(NotificationName::showSettingsSection);
    EXPECT_EQ(view->section(), S::general);
    center.post(NotificationName::showSettingsSection, QVariant::fromValue(S::modes));
    EXPECT_EQ(view->section(), S::modes);
    EXPECT_EQ(SettingsOpener::window()->windowTitle(), "Modes");
}

TEST_F(SettingsViewTest, TheWindowStartsWhereIconsCanBeHiddenOnMenuBar)
{
    // Has to come before the window opens, since it decides the starting section and puts Menu Bar
    // first; without it the next test finds General at the top.
    platform::sim::installMenuBarHiding();
    SettingsView* view = open();
    EXPECT_EQ(view->section(), S::menuBar);
    EXPECT_EQ(SettingsOpener::window()->windowTitle(), "Menu Bar");
    EXPECT_EQ(rowTitles(view),
              (QStringList{"Menu Bar", "General", "Shortcuts", "Switches", "Modes", "Rules", "About"}));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("SettingsVersion"))->text(), "Tumblers " + Brand::version());
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("SettingsSidebar"))->width(), 220);
}

TEST_F(SettingsViewTest, ASidebarRowShowsItsSectionUnderItsHeader)
{
    SettingsView* view = open(S::general);
    EXPECT_EQ(rowTitles(view).first(), "General");
    for (SidebarRow* row : view->sidebarRows()) {
        if (row->title() == "Switches")
            row->click();
    }
    // Lets work queued by the click finish before the header and the rows are read.
    QApplication::processEvents();
    EXPECT_EQ(view->section(), S::switches);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("SettingsHeading"))->text(), "Switches");
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("SettingsSummary"))->text(),
              "Which switches the dropdown shows, and where.");
    EXPECT_EQ(settingsTint(view->body()), QColor(42, 120, 214));
    // Compares the state of each row, so a General row that stayed selected fails here as well.
    for (SidebarRow* row : view->sidebarRows())
        EXPECT_EQ(row->isSelected(), row->title() == "Switches");
}

TEST_F(SettingsViewTest, SearchListsResultsAndChoosingOneKeepsTheQuery)
{
    SettingsView* view = open(S::general);
    view->setQuery(QStringLiteral("add"));
    EXPECT_EQ(rowTitles(view), (QStringList{"Add Switch…", "Add Mode…", "Add Rule…"}));
    // A result inside a section names that section as its detail; row 1 is "Add Mode…", so its
    // click has to lead to Modes.
    EXPECT_EQ(view->sidebarRows().at(1)->detail(), "Modes");
    view->sidebarRows().at(1)->click();
    QApplication::processEvents();
    EXPECT_EQ(view->section(), S::modes);
    // Choosing a result changes the pane but neither the query nor the list, so the next result is
    // one click away.
    EXPECT_EQ(view->query(), "add");
    EXPECT_EQ(rowTitles(view).size(), 3);

    // Only the section's own title is marked as shown.
    view->setQuery(QStringLiteral("modes"));
    ASSERT_EQ(rowTitles(view).first(), "Modes");
    // A result that is a section itself has no detail, as there is no section above it to name.
    EXPECT_EQ(view->sidebarRows().first()->detail(), std::nullopt);
    for (SidebarRow* row : view->sidebarRows())
        EXPECT_EQ(row->isSelected(), row->title() == "Modes");

    // Blanks are not trimmed: two spaces count as a query that matches nothing, and the message
    // quotes them as typed. Only the empty query below brings back the seven sections and removes
    // the message.
    view->setQuery(QStringLiteral("  "));
    EXPECT_TRUE(view->sidebarRows().isEmpty());
    ASSERT_NE(view->noResults(), nullptr);
    EXPECT_EQ(view->noResults()->text(), QString::fromUtf8("No Results for “  ”"));
    view->setQuery({});
    EXPECT_EQ(view->noResults(), nullptr);
    EXPECT_EQ(rowTitles(view).size(), 7);
}

TEST_F(SettingsViewTest, CommandFOpensTheFieldThenRefocusesIt)
{
    SettingsView* view = open(S::general);
    CompactSearch* search = view->search();
    EXPECT_FALSE(search->isOpen());
    EXPECT_EQ(search->field(), nullptr);
    // Command-F is the control's key equivalent.
    const QList<QAction*> keys = search->actions();
    // Stops the test here if the action is missing, because first() must not be called on an empty
    // list.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first()->shortcut(), platform::commandKey(Qt::Key_F));
    keys.first()->trigger();
    ASSERT_TRUE(search->isOpen());
    ASSERT_NE(search->field(), nullptr);
    QApplication::processEvents();
    // A widget gets focus events only in an active window, and the fold checked further down
    // depends on the field losing its focus.
    SettingsOpener::window()->activateWindow();
    QTest::keyClicks(search->field(), QStringLiteral("bar"));
    EXPECT_EQ(view->query(), "bar");
    EXPECT_EQ(rowTitles(view).first(), "Menu Bar");

    // With the field already open, the same key has to ask for the focus once instead of opening
    // or closing anything.
    int focusRequests = 0;
    QObject context;
    NotificationCenter::defaultCenter().observe(NotificationName::focusSettingsSearch, &context,
                                                [&](const Notification&) { ++focusRequests; });
    keys.first()->trigger();
    EXPECT_EQ(focusRequests, 1);

    // An emptied field folds back into the button when it loses the focus; with text it stays.
    search->field()->clear();
    EXPECT_EQ(view->query(), "");
    search->field()->clearFocus();
    // The fold may finish in queued events; after it field() is null and must not be used.
    QApplication::processEvents();
    EXPECT_FALSE(search->isOpen());
    EXPECT_EQ(search->field(), nullptr);
    EXPECT_FALSE(search->button()->isHidden());
}

TEST_F(SettingsViewTest, PanesAreMadeAfresh)
{
    SettingsView* view = open(S::general);
    // Kept to be compared with the later pane, not to be used once another section is shown.
    QWidget* general = view->body();
    EXPECT_NE(qobject_cast<GeneralSettings*>(general), nullptr);
    view->show(S::about);
    EXPECT_NE(qobject_cast<AboutSettings*>(view->body()), nullptr);
    // One step back in the history, from About at place 1 to General at place 0.
    view->go(-1);
    EXPECT_NE(qobject_cast<GeneralSettings*>(view->body()), nullptr);
    EXPECT_NE(view->body(), general);
}

class GeneralSettingsTest : public SettingsViewTest {
protected:
    // Null if the body is some other pane. The pointer is good for the pane shown now; after a
    // change of section ask the view for its body again.
    GeneralSettings* pane()
    {
        return qobject_cast<GeneralSettings*>(open(S::general)->body());
    }
};

TEST_F(GeneralSettingsTest, ShowingThePaneRegistersNothingAndTheSwitchStartsOnlyForEnabled)
{
    GeneralSettings* general = pane();
    ASSERT_NE(general, nullptr);
    // Opening the pane must not register the login item by itself; that takes the click below.
    EXPECT_FALSE(general->loginSwitch()->toggle()->isOn());
    EXPECT_FALSE(Preferences::shared().opensAtLogin());
    EXPECT_EQ(general->loginSwitch()->label(), "Open Tumblers at login");
    EXPECT_EQ(general->loginSwitch()->toggle()->sizeHint().width(), 36);

    general->loginSwitch()->toggle()->click();
    EXPECT_TRUE(Preferences::shared().opensAtLogin());
    // Leaving and returning builds a new pane, so its switch can be on only if it reads the state
    // that was stored.
    SettingsOpener::view()->show(S::modes);
    SettingsOpener::view()->show(S::general);
    EXPECT_TRUE(qobject_cast<GeneralSettings*>(SettingsOpener::view()->body())->loginSwitch()->toggle()->isOn());
}

TEST_F(GeneralSettingsTest, ARefusedChangeKeepsTheSwitchWithTheErrorBelow)
{
    GeneralSettings* general = pane();
    EXPECT_TRUE(general->loginError()->isHidden());
    // Set before the click, so that the change asked for by the switch is the one refused.
    platform::sim::refuseLoginItemChanges(QStringLiteral("Not allowed."));
    general->loginSwitch()->toggle()->click();
    // The switch stays where the click put it, though the change failed; the label below it
    // carries the reason, word for word.
    EXPECT_TRUE(general->loginSwitch()->toggle()->isOn());
    EXPECT_FALSE(general->loginError()->isHidden());
    EXPECT_EQ(general->loginError()->text(), "Not allowed.");
    EXPECT_EQ(general->loginError()->palette().color(QPalette::WindowText), QColor(255, 149, 0));
}

TEST_F(GeneralSettingsTest, PickersWriteTheirPreferences)
{
    GeneralSettings* general = pane();
    // choose() takes the index of the option. Index 1 goes first so that the later true must have
    // been written over a false and can't be a leftover.
    general->picker("Background")->choose(1);
    EXPECT_EQ(Prefs::get(QStringLiteral("glassSurface"), platform::appDomain()), QVariant(false));
    general->picker("Background")->choose(0);
    EXPECT_EQ(Prefs::get(QStringLiteral("glassSurface"), platform::appDomain()), QVariant(true));
    // Index 1 is Light, going by the order of options checked at the end: Dark, Light, Same as the
    // Mac.
    general->picker("Appearance")->choose(1);
    EXPECT_EQ(Preferences::shared().appearance(), Preferences::Appearance::light);
    general->picker("Show as")->choose(1);
    EXPECT_EQ(Preferences::shared().layout(), Preferences::Layout::tiles);
    general->compactSwitch()->toggle()->click();
    EXPECT_TRUE(Preferences::shared().compact());
    EXPECT_EQ(general->picker("Appearance")->options(), (QStringList{"Dark", "Light", "Same as the Mac"}));
}

TEST_F(GeneralSettingsTest, StartLearningAgainDropsTheScoresOnlyWhileTheOrderIsLearned)
{
    TumblerStore& store = TumblerStore::shared();
    const QList<TumblerID> order = store.order();
    ASSERT_GE(order.size(), 3);
    // Scores the third entry, not the first, so there is something to drop and an order still
    // shaped by the score could differ from the plain one.
    store.setReach({{order.at(2), 5.0}});
    // Taken after setReach, since it has to be the stamp that dropping the scores leaves
    // untouched.
    const QDateTime stamp = store.reachStamp();
    GeneralSettings* general = pane();
    general->picker("Order")->choose(1);
    // isHidden() tells of a widget's own flag, not of a hidden parent, so the row around the
    // button is asked.
    EXPECT_TRUE(general->relearnButton()->parentWidget()->isHidden());
    general->picker("Order")->choose(0);
    EXPECT_FALSE(general->relearnButton()->parentWidget()->isHidden());
    general->relearnButton()->click();
    EXPECT_TRUE(store.reach().isEmpty());
    EXPECT_EQ(store.reachStamp(), stamp);
    EXPECT_EQ(store.shownOrder(), order);
    // The emptied scores are stored as a value; the key is not removed.
    EXPECT_TRUE(Prefs::get(QStringLiteral("tumblerReach"), platform::appDomain()).isValid());
}

// An appearance chosen in the General pane turns the open window's texts at once, both ways: the
// titles read at 4.5:1 or more, and no text keeps the ink of the appearance before.
TEST_F(GeneralSettingsTest, AnAppearanceSwitchTurnsTheOpenWindowsTextsAtOnce)
{
    using testing::contrast;
    using testing::luminance;
    using testing::over;
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    GeneralSettings* general = pane();
    SettingsView* view = SettingsOpener::view();
    // From dark this goes to light, dark and light again, so each choice is a real change and both
    // directions are covered.
    for (const int choice : {1, 0, 1}) {
        general->picker("Appearance")->choose(choice);
        const bool dark = choice == 0;
        const QColor ground = platform::windowBackgroundColor(dark);
        for (const char* name : {"SettingsHeading", "FormHeader"}) {
            const QLabel* title = view->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(title, nullptr) << name;
            // The ink is laid over the ground first, so a translucent color is measured as it
            // appears.
            EXPECT_GE(contrast(over(title->palette().color(QPalette::WindowText), ground), ground), 4.5)
                << name << (dark ? " dark" : " light");
        }
        // The texts the window gives an ink of their own (the others take the app's palette).
        for (const QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->testAttribute(Qt::WA_SetPalette))
                continue;
            const QColor ink = over(label->palette().color(QPalette::WindowText), ground);
            // Compares two truth values: in dark the ink has to be lighter than the ground, in
            // light it must not be. White ink left over on a light ground fails.
            EXPECT_EQ(luminance(ink) > luminance(ground), dark) << label->text().toStdString();
        }
    }
}

} // namespace
} // namespace tumblers

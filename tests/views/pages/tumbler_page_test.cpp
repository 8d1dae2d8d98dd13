/*
 * Exercises the full page of a tumbler and the option rows, badge, pickers and cards on it. Tests
 * build a page, or ask TumblerOptions for bare rows under a host widget, then either change the
 * shared store, clocks, helper or platform and read the widgets, or press the widgets and read the
 * shared state. Both directions matter: a view must follow a value set elsewhere, and a press must
 * arrive where the value is kept. Rows are fetched by position, so the lookups by index rest on
 * the row order that the first test fixes. Some geometry and readings are checked through static
 * functions alone.
 */
#include "page_test_support.h"

#include "model/clocks/clocks.h"
#include "model/modes/mode.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "system/apps/menu_bar_icons.h"
#include "system/helper/helper.h"
#include "system/overlays/look_images.h"
#include "views/effects/look_picker.h"
#include "views/effects/look_preview.h"
#include "views/effects/look_tiles.h"
#include "views/kit/badges/icon_badge.h"
#include "views/effects/snow_kind_row.h"
#include "views/effects/snow_scene.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/pages/kit/capsule_level.h"
#include "views/pages/kit/keyboard_scene.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/page_header.h"
#include "views/pages/tumbler_cards.h"
#include "views/pages/tumbler_options.h"
#include "views/pages/tumbler_page.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTest>

namespace tumblers {

// Lets GoogleTest print a look by its stored text when a comparison fails. It stands outside the
// unnamed namespace, beside Look, so that argument-dependent lookup finds it.
inline void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.stored().toStdString();
}

namespace {

using namespace tumblers::testing;

class TumblerPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Starts without modes. The row for modes stays hidden and Keep Awake's card has no rows
        // then, which tests below count on.
        Modes::shared().setModes({});
    }

    TumblerStore& store() { return TumblerStore::shared(); }

    // Appends to the current list instead of replacing it, so modes can be added one after another
    // and keep their order. The id is fresh unless one is given, as for the recording mode.
    void addMode(const QString& name, QUuid id = QUuid::createUuid())
    {
        QList<Mode> modes = Modes::shared().modes();
        modes.append(Mode{id, name, QStringLiteral("moon.fill"), ModeTint::teal});
        Modes::shared().setModes(modes);
    }

    // Changes one entry in a copy and hands the whole map back, so the change goes through the
    // store's setter and the views hear of it.
    void setOn(const TumblerID& id, bool on)
    {
        auto states = store().states();
        states[id] = on;
        store().setStates(states);
    }

    // What each row is: an option or status row by its label, a level by its title, the keyboard.
    static QStringList labels(const QList<QWidget*>& rows)
    {
        QStringList all;
        for (QWidget* row : rows) {
            // A level sits inside its row, so it is searched for among the children, while the
            // keyboard and the snow kinds are the row itself. The snow preview matches none of
            // these and is listed by its accessible name, "Wind".
            if (auto* level = row->findChild<CapsuleLevel*>())
                all.append("level " + level->title());
            else if (qobject_cast<KeyboardScene*>(row))
                all.append("keyboard");
            else if (qobject_cast<SnowKindRow*>(row))
                all.append("kinds");
            else
                all.append(row->accessibleName());
        }
        return all;
    }

    // The static cast requires the row to be an OptionRow; a status or level row must not be
    // passed in. The dynamic cast then gives null when the row's control is not a pick of this
    // Tag, which callers can test for.
    template <class Tag>
    static MenuPick<Tag>* pickOf(QWidget* row)
    {
        return dynamic_cast<MenuPick<Tag>*>(static_cast<OptionRow*>(row)->control());
    }

    // Opens the menu before reading it, so the texts are those offered at that moment, and closes
    // it again so the next opening starts afresh. The pick must not be null.
    template <class Tag>
    static QStringList choices(MenuPick<Tag>* pick)
    {
        pick->openMenu();
        QStringList texts;
        for (QAction* action : pick->menu()->actions())
            texts.append(action->text());
        pick->menu()->close();
        return texts;
    }
};

TEST_F(TumblerPageTest, EachTumblerGetsItsOptionRows)
{
    struct Case {
        TumblerID id;
        QStringList rows;
    };
    QWidget host;
    // An empty list is a proper answer: tumblers such as Dark Mode have no option rows. For the
    // others the order counts as much as the labels, and "Quiet hours" lists its two levels even
    // while they may be hidden.
    for (const Case& c : {
             Case{TumblerID::desktopIcons, {"How"}},
             Case{TumblerID::backdrop, {}},
             Case{TumblerID::menuBar, {"How", "Icons", "Bring back", "Style"}},
             Case{TumblerID::spotlight, {"Shape", "Size", "Dim"}},
             Case{TumblerID::snow, {"Wind", "kinds", "level Amount", "Gusts", "Falls", "Stop after the holidays"}},
             Case{TumblerID::airPods, {"Headphones", "Battery"}},
             Case{TumblerID::microphone, {"Sign on screen", "Push to talk"}},
             Case{TumblerID::hidePointer, {"Hide it"}},
             Case{TumblerID::capsLockEscape, {"Becomes"}},
             Case{TumblerID::runShortcut, {"Shortcut"}},
             Case{TumblerID::sortDesktop, {"Sort by"}},
             Case{TumblerID::keyboardBacklight, {"keyboard", "level Level"}},
             Case{TumblerID::breakReminder, {}},
             Case{TumblerID::backgroundSounds, {}},
             Case{TumblerID::darkMode, {}},
             Case{TumblerID::hourlyChime, {"Quiet hours", "level From", "level To"}},
         }) {
        EXPECT_EQ(labels(TumblerOptions::rows(c.id, &host)), c.rows) << qPrintable(c.id.title());
    }
    // The clocks: the corner row alone, and last on the focus page.
    const QStringList timer = labels(TumblerOptions::rows(TumblerID::timer, &host));
    const QStringList focus = labels(TumblerOptions::rows(TumblerID::focusSessions, &host));
    ASSERT_FALSE(timer.isEmpty());
    // The timer's rows must follow the two focus rows unchanged, so the two lists are joined and
    // compared. The assertion above keeps an empty timer list from making this pass without
    // proving anything.
    EXPECT_EQ(focus, QStringList({"Long break after", "During focus"}) + timer);
}

TEST_F(TumblerPageTest, ThePageHoldsTheItemsOfItsKindOfTumbler)
{
    struct Case {
        TumblerID id;
        bool toggle, action, card, turnOff;
    };
    // Dark Mode has a switch, a card and a turn-off row. Browser and Dock Position have none of
    // the four items, and actions such as Flush DNS have a button in place of the switch.
    for (const Case& c : {Case{TumblerID::darkMode, true, false, true, true},
                          Case{TumblerID::browser, false, false, false, false},
                          Case{TumblerID::dockPosition, false, false, false, false},
                          Case{TumblerID::flushDNS, false, true, false, false},
                          Case{TumblerID::runShortcut, false, true, true, false},
                          Case{TumblerID::sortDesktop, false, true, true, false},
                          // Keep Awake's card holds no row without a mode, and shows all the same.
                          Case{TumblerID::keepAwake, true, false, true, false},
                          Case{TumblerID::timer, true, false, true, false},
                          Case{TumblerID::stopwatch, true, false, true, false},
                          Case{TumblerID::focusSessions, true, false, true, false}}) {
        TumblerPage page(c.id, {}, false);
        SCOPED_TRACE(qPrintable(c.id.title()));
        EXPECT_EQ(page.toggle() != nullptr, c.toggle);
        EXPECT_EQ(page.actionButton() != nullptr, c.action);
        // A missing card and a hidden one both count as no card, and the null check has to come
        // first. The page itself is not shown, so isVisibleTo asks whether the card would appear
        // along with it.
        EXPECT_EQ(page.optionsCard() && page.optionsCard()->isVisibleTo(&page), c.card);
        EXPECT_EQ(page.turnOffRow() != nullptr, c.turnOff);
        if (page.actionButton()) {
            EXPECT_EQ(page.actionButton()->text(), c.id.actionVerb());
        }
    }
}

TEST_F(TumblerPageTest, InModesShowsOnlyWithAMode)
{
    TumblerPage page(TumblerID::darkMode, {}, false);
    EXPECT_FALSE(page.inModesRow()->isVisibleTo(&page));
    // The row already exists and is merely hidden, so a mode added after the page was built has to
    // reveal it.
    addMode("Work");
    EXPECT_TRUE(page.inModesRow()->isVisibleTo(&page));
    TumblerPage runShortcut(TumblerID::runShortcut, {}, false);
    // Run Shortcut has no such row at all, although a mode exists by now.
    EXPECT_EQ(runShortcut.inModesRow(), nullptr);
}

TEST_F(TumblerPageTest, TheSwitchAsksTheStoreAndFollowsIt)
{
    TumblerPage page(TumblerID::darkMode, {}, false);
    page.show();
    EXPECT_FALSE(page.toggle()->isOn()); // no entry reads off
    QTest::mouseClick(page.toggle(), Qt::LeftButton);
    EXPECT_FALSE(page.toggle()->isOn()); // waits for the store
    // Stands for the store's answer. The switch moves only now, so a request that came to nothing
    // would not be shown as on.
    setOn(TumblerID::darkMode, true);
    EXPECT_TRUE(page.toggle()->isOn());

    // Busy disables the switch but leaves it in its place. The same holds for an action's button
    // below, where the busy state also arrives after the page was built.
    store().setBusy({TumblerID::darkMode});
    EXPECT_TRUE(page.toggle()->isVisible());
    EXPECT_FALSE(page.toggle()->isEnabled());
    store().setBusy({});
    EXPECT_TRUE(page.toggle()->isEnabled());

    TumblerPage action(TumblerID::flushDNS, {}, false);
    store().setBusy({TumblerID::flushDNS});
    EXPECT_FALSE(action.actionButton()->isEnabled());
}

TEST_F(TumblerPageTest, TheNoteStandsAboveTheErrorCard)
{
    TumblerPage page(TumblerID::darkMode, {}, false);
    page.resize(360, 800);
    page.show();
    EXPECT_EQ(page.note(), std::nullopt);
    store().setNotes({{TumblerID::darkMode, "Done in 3 s"}});
    store().setErrors({{TumblerID::darkMode, TumblerError::failed("It broke.")}});
    ASSERT_EQ(page.note(), std::optional<QString>("Done in 3 s"));
    ASSERT_TRUE(page.errorCard());
    // The note and the card were added after the page was shown. Pending layout requests have to
    // run before their positions mean anything.
    QApplication::processEvents();
    for (TextView* text : page.findChildren<TextView*>()) {
        if (text->text() == "Done in 3 s") {
            // mapTo turns the view's own origin into page coordinates, whichever container the
            // text sits in.
            EXPECT_LT(text->mapTo(&page, QPoint()).y(), page.errorCard()->y());
        }
    }
    store().setNotes({});
    EXPECT_EQ(page.note(), std::nullopt);
}

TEST_F(TumblerPageTest, AccessibilitySentencesByTumblerUntilTrusted)
{
    platform::sim::setAccessibilityTrusted(false);
    struct Case {
        TumblerID id;
        std::optional<QString> sentence;
    };
    // Covering the menu bar and turning Caps Lock into Escape both work without Accessibility, so
    // these two tumblers expect no sentence in the table. The other values are tried further down.
    store().setMenuBarMethod(MenuBarMethod::cover);
    store().setCapsLockRole(CapsLock::Role::escape);
    const QString keys = "Tumblers needs Accessibility to hold the keys back.";
    for (const Case& c : {Case{TumblerID::keyboardLock, keys}, Case{TumblerID::cleaning, keys},
                          Case{TumblerID::askBeforeQuit, QString::fromUtf8("Tumblers needs Accessibility to hold ⌘Q back.")},
                          Case{TumblerID::quitOnLastWindow, "Tumblers needs Accessibility to count an app's windows."},
                          Case{TumblerID::pastePlain, "Tumblers needs Accessibility to paste for you. Without it, it "
                                                      "strips the formatting and you paste."},
                          Case{TumblerID::copyWindowTitle, "Tumblers needs Accessibility to read the window's title."},
                          Case{TumblerID::menuBar, std::nullopt}, Case{TumblerID::capsLockEscape, std::nullopt},
                          Case{TumblerID::darkMode, std::nullopt}}) {
        TumblerPage page(c.id, {}, false);
        // A page without a card becomes nullopt, so a missing card, a needless card and a wrong
        // sentence all fail in one comparison.
        EXPECT_EQ(page.accessCard() ? std::optional(page.accessCard()->text()) : std::nullopt, c.sentence)
            << qPrintable(c.id.title());
    }
    // Both pages are built while no card is due. Switching to the icons method and to the Hyper
    // role afterwards has to bring the cards up on the open pages.
    TumblerPage menuBar(TumblerID::menuBar, {}, false);
    TumblerPage caps(TumblerID::capsLockEscape, {}, false);
    store().setMenuBarMethod(MenuBarMethod::icons);
    store().setCapsLockRole(CapsLock::Role::hyper);
    ASSERT_TRUE(menuBar.accessCard());
    EXPECT_EQ(menuBar.accessCard()->text(), "Tumblers needs Accessibility to see the menu bar's icons.");
    ASSERT_TRUE(caps.accessCard());
    EXPECT_EQ(caps.accessCard()->text(), "Tumblers needs Accessibility for the Hyper key.");

    caps.accessCard()->button()->click();
    EXPECT_EQ(platform::sim::openedURLs().last().toString(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    platform::sim::setAccessibilityTrusted(true);
    // Setting the trust changes only the simulated platform; followTrust makes the page look at it
    // again and take the card away.
    caps.followTrust();
    EXPECT_EQ(caps.accessCard(), nullptr);
    EXPECT_EQ(TumblerPage(TumblerID::keyboardLock, {}, false).accessCard(), nullptr);
}

TEST_F(TumblerPageTest, TheSessionTimersReadTheirDefaultPlans)
{
    TumblerPage awake(TumblerID::keepAwake, {}, false);
    ASSERT_TRUE(awake.sessionTimer());
    TumblerPage timer(TumblerID::timer, {}, false);
    ASSERT_TRUE(timer.sessionTimer());
    EXPECT_EQ(timer.sessionTimer()->mode(), SessionTimer::Mode::span);
    // Joins the two figures into minutes, so the default of 25 is compared as one number.
    EXPECT_EQ(timer.sessionTimer()->hours() * 60 + timer.sessionTimer()->minutes(), 25);
}

TEST_F(TumblerPageTest, TheCoverPickerFollowsTheDesktopMethod)
{
    store().setDesktopIconsMethod(DesktopIconsMethod::finder);
    TumblerPage page(TumblerID::desktopIcons, {}, false);
    EXPECT_EQ(page.coverPicker(), nullptr);
    // The picker exists under the cover method alone, so it has to appear and go again on a page
    // that is already built.
    store().setDesktopIconsMethod(DesktopIconsMethod::cover);
    EXPECT_NE(page.coverPicker(), nullptr);
    store().setDesktopIconsMethod(DesktopIconsMethod::desktopSetting);
    EXPECT_EQ(page.coverPicker(), nullptr);
}

TEST_F(TumblerPageTest, TheTitleBadgeWearsTheBackdropsLookAsItChanges)
{
    // Set before the page is built, so the badge has to read the look at the start and not just
    // react to later changes.
    store().setBackdropLook(Look::color(Look::colors().first().rgb));
    TumblerPage page(TumblerID::backdrop, {}, false);
    page.resize(360, 900);
    page.show();
    ASSERT_TRUE(page.badge());
    EXPECT_EQ(page.badge()->face().look, store().backdropLook());

    // A preset picked on the page's own picker.
    auto* picker = page.findChild<LookPicker*>();
    ASSERT_TRUE(picker);
    LookTile* rust = nullptr;
    // Finds the tile by its accessible name. If none matches, rust stays null and the assertion
    // stops the test before the click.
    for (QWidget* tile : picker->tiles()) {
        if (tile->accessibleName() == "Rust")
            rust = qobject_cast<LookTile*>(tile);
    }
    ASSERT_TRUE(rust);
    QTest::mouseClick(rust, Qt::LeftButton);
    // The click reaches the badge by way of the store, so the stored look is checked first. If
    // this fails the picker is at fault, and if the next check fails the badge is.
    ASSERT_EQ(store().backdropLook(), rust->look());
    EXPECT_EQ(page.badge()->face().look, rust->look());

    // A look set elsewhere (a link, another window).
    store().setBackdropLook(Look::mesh("ember"));
    EXPECT_EQ(page.badge()->face().look, Look::mesh("ember"));
}

TEST_F(TumblerPageTest, TheTitleBadgeWearsTheDesktopCoversLookOrTheBackdrops)
{
    store().setDesktopIconsMethod(DesktopIconsMethod::finder);
    // Having no desktop look of its own means that the cover shares the backdrop's. Under the
    // Finder method there is no cover, so the badge shows no look even though the backdrop has
    // one.
    store().setDesktopLook(std::nullopt);
    store().setBackdropLook(Look::mesh("ember"));
    TumblerPage page(TumblerID::desktopIcons, {}, false);
    page.resize(360, 900);
    page.show();
    const auto shown = [&] { return page.badge()->face().look; };
    EXPECT_EQ(shown(), std::nullopt);

    // Same as Backdrop: the backdrop's look, as it changes.
    store().setDesktopIconsMethod(DesktopIconsMethod::cover);
    EXPECT_EQ(shown(), Look::mesh("ember"));
    store().setBackdropLook(Look::mesh("ocean"));
    EXPECT_EQ(shown(), Look::mesh("ocean"));

    // Its own look: a copy of the backdrop's when the switch goes off, then what the page's picker picks.
    ASSERT_TRUE(page.coverPicker());
    // This switch decides whether the cover shares the backdrop's look. Turning it off stores a
    // copy as the desktop's own look, and turning it on clears that look again.
    auto* same = page.coverPicker()->findChild<SwitchToggle*>();
    ASSERT_TRUE(same);
    QTest::mouseClick(same, Qt::LeftButton);
    ASSERT_EQ(store().desktopLook(), Look::mesh("ocean"));
    EXPECT_EQ(shown(), Look::mesh("ocean"));
    // Changing the kind stores that kind's first look at once, so the badge has something to wear
    // before a tile is picked.
    page.coverPicker()->setKind(Look::Kind::color);
    EXPECT_EQ(shown(), LookPicker::first(Look::Kind::color));
    store().setBackdropLook(Look::mesh("ember"));
    EXPECT_EQ(shown(), LookPicker::first(Look::Kind::color)) << "the cover keeps its own";
    store().setDesktopLook(Look::mesh("plum"));
    EXPECT_EQ(shown(), Look::mesh("plum"));

    // Back to the backdrop's, then no look at all under another method.
    QTest::mouseClick(same, Qt::LeftButton);
    // Clearing the own look, plum by now, puts the cover back on the backdrop's. That was set to
    // ember in the meantime, so ember shows and not the ocean from which the copy was taken.
    ASSERT_EQ(store().desktopLook(), std::nullopt);
    EXPECT_EQ(shown(), Look::mesh("ember"));
    store().setDesktopIconsMethod(DesktopIconsMethod::desktopSetting);
    EXPECT_EQ(shown(), std::nullopt);
}

TEST_F(TumblerPageTest, TheTitleBadgeShowsAPictureLookOnceItIsRendered)
{
    // A picture left in the cache by an earlier test would appear at once, and the fallback stage
    // would never be seen.
    LookImages::clearCache();
    // Same as Backdrop: the cover's picker shows no tiles, so only the badge asks for the image.
    store().setDesktopIconsMethod(DesktopIconsMethod::cover);
    store().setDesktopLook(std::nullopt);
    TumblerPage page(TumblerID::desktopIcons, {}, false);
    page.resize(360, 900);
    page.show();
    const Look ember = Look::mesh("ember");
    store().setBackdropLook(ember);
    // Renders the badge and takes one pixel, so the check is on what is drawn and not on the look
    // the badge holds.
    const auto middle = [&] { return picture(*page.badge()).pixelColor(20, 20); };
    EXPECT_EQ(middle(), ember.fallback().color()) << "its fallback until the image is rendered";

    // Lets the pending rendering finish. The cache is then asked with the preview's image size and
    // the main screen, and the picture is found only if the badge's request used the same.
    drain();
    const QImage image = LookImages::cached(ember, QSizeF(LookPreview::imageSize), platform::Screens::main());
    ASSERT_FALSE(image.isNull());
    const QColor expected = image.pixelColor(image.rect().center());
    const QColor shown = middle();
    // The differences in red, green and blue are added up and may come to 12, as drawing the
    // picture at the badge's size can shift a color slightly. Being 4 off in each channel still
    // passes; 5 off in each gives 15 and fails.
    EXPECT_LE(std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) +
                  std::abs(shown.blue() - expected.blue()),
              12)
        << qPrintable(shown.name()) << " " << qPrintable(expected.name());
    // Rules out that the badge still wears the fallback and that this merely lies close to the
    // picture's color.
    EXPECT_NE(shown, ember.fallback().color());
}

TEST_F(TumblerPageTest, TheTitleControlIsUsableOnceWhatItNeedsIsSetUp)
{
    // The icons method has nothing to hide until an icon is put in a hidden section. One case uses
    // this as the missing step, another as groundwork, so that Accessibility is all that is
    // missing there.
    const auto hideAnIcon = [this] { store().menuBarIcons().setSections({{"a", MenuBarIcons::Section::hidden}}); };
    // before runs ahead of the page and setUp after it. The control must start disabled and become
    // usable through setUp alone, on the same page.
    struct Case {
        const char* needs;
        TumblerID id;
        std::function<void()> before;
        std::function<void(TumblerPage&)> setUp;
    };
    for (const Case& c : {
             Case{"a shortcut", TumblerID::runShortcut, [] {},
                  [this](TumblerPage&) { store().setShortcutName("Lights"); }},
             Case{"headphones", TumblerID::airPods, [] {}, [this](TumblerPage&) { store().setAirPodsDevice("AA"); }},
             Case{"the Focus shortcuts", TumblerID::doNotDisturb, [] {},
                  [this](TumblerPage&) {
                      store().setFocusShortcuts({"Tumblers Focus On", "Tumblers Focus Off"});
                  }},
             Case{"the helper", TumblerID::lowPower, [] {},
                  [](TumblerPage&) { Helper::shared().setState(Helper::State::enabled()); }},
             Case{"the helper", TumblerID::flushDNS, [] {},
                  [](TumblerPage&) { Helper::shared().setState(Helper::State::enabled()); }},
             Case{"icons to hide", TumblerID::menuBar, [] {}, [&](TumblerPage&) { hideAnIcon(); }},
             Case{"another method", TumblerID::menuBar, [] {},
                  [this](TumblerPage&) { store().setMenuBarMethod(MenuBarMethod::cover); }},
             Case{"Accessibility", TumblerID::menuBar,
                  [&] {
                      hideAnIcon();
                      platform::sim::setAccessibilityTrusted(false);
                  },
                  [](TumblerPage& page) {
                      platform::sim::setAccessibilityTrusted(true);
                      page.followTrust(); // as when the app becomes active again
                  }},
         }) {
        SCOPED_TRACE(c.needs);
        // Takes back whatever a case may have set up, so that no case is satisfied by the one
        // before it. Trust is granted here and withdrawn just in the case where it is the missing
        // piece.
        store().setShortcutName(std::nullopt);
        store().setAirPodsDevice(std::nullopt);
        store().setFocusShortcuts({});
        Helper::shared().setState(Helper::State::notInstalled());
        store().setMenuBarMethod(MenuBarMethod::icons);
        store().menuBarIcons().setSections({});
        platform::sim::setAccessibilityTrusted(true);
        // Has to come after the reset, which would undo it, and before the page, which must be
        // built in the unusable state.
        c.before();
        TumblerPage page(c.id, {}, false);
        // An action's page has a button in place of the switch. The cast gives the conditional one
        // common type for both widgets.
        QWidget* control = page.toggle() ? static_cast<QWidget*>(page.toggle()) : page.actionButton();
        ASSERT_TRUE(control);
        EXPECT_FALSE(control->isEnabled());
        c.setUp(page);
        EXPECT_TRUE(control->isEnabled());
    }
}

TEST_F(TumblerPageTest, HowIsLockedWhileOnAndTheMenuBarRowsFollowTheMethod)
{
    QWidget host;
    store().setMenuBarMethod(MenuBarMethod::cover);
    const QList<QWidget*> rows = TumblerOptions::rows(TumblerID::menuBar, &host);
    // The rows are How, Icons, Bring back and Style. Rows 1 and 2 belong to the icons method and
    // row 3 to the covering ones, so the two groups are never visible together.
    auto* how = pickOf<MenuBarMethod>(rows[0]);
    ASSERT_TRUE(how);
    EXPECT_TRUE(how->isEnabled()); // no state reads off
    EXPECT_EQ(choices(how), QStringList({"Clean bar", "Whole bar"})); // no hiding framework here
    EXPECT_FALSE(rows[1]->isVisibleTo(&host));
    EXPECT_TRUE(rows[3]->isVisibleTo(&host));
    setOn(TumblerID::menuBar, true);
    // Only the method is locked while the tumbler is on; the style can still be changed.
    EXPECT_FALSE(how->isEnabled());
    EXPECT_TRUE(rows[3]->isEnabled());

    // The lock binds the menu and not the store, which takes the method all the same. No offered
    // choice matches it, so the pick's title is empty instead of naming a wrong method.
    store().setMenuBarMethod(MenuBarMethod::icons);
    EXPECT_EQ(how->title(), QString()); // not offered here
    EXPECT_TRUE(rows[1]->isVisibleTo(&host));
    EXPECT_TRUE(rows[2]->isVisibleTo(&host));
    EXPECT_FALSE(rows[3]->isVisibleTo(&host));
    // The status is the last text in the row, after the label. The pointer is kept, so the same
    // view has to be updated when the sections change.
    auto* status = rows[1]->findChildren<TextView*>().last();
    EXPECT_EQ(status->text(), "None chosen yet");
    // Hidden and always hidden icons are counted together: one of each gives 2.
    store().menuBarIcons().setSections({{"a", MenuBarIcons::Section::hidden}, {"b", MenuBarIcons::Section::alwaysHidden}});
    EXPECT_EQ(status->text(), "2 hidden");
}

TEST_F(TumblerPageTest, DeviceRowsReadTheirStatus)
{
    QWidget host;
    const QList<QWidget*> rows = TumblerOptions::rows(TumblerID::airPods, &host);
    auto status = [&] { return rows[1]->findChildren<TextView*>().last()->text(); };
    EXPECT_EQ(status(), "No headphones picked");
    // AA is known but not connected, while BB is connected without a battery text. Picking one
    // after the other shows both plain readings.
    store().setAirPodsDevices({{"AA", "Pods", false, std::nullopt}, {"BB", "Buds", true, std::nullopt}});
    store().setAirPodsDevice("AA");
    EXPECT_EQ(status(), "Not connected");
    store().setAirPodsDevice("BB");
    EXPECT_EQ(status(), "Connected");
    // Once there is a battery text it takes the place of "Connected". The pick stays on BB, so the
    // row has to follow a change of the device list as well as of the choice.
    store().setAirPodsDevices({{"BB", "Buds", true, "L 80%"}});
    EXPECT_EQ(status(), "L 80%");

    const QList<QWidget*> hide = TumblerOptions::rows(TumblerID::hidePointer, &host);
    EXPECT_EQ(choices(pickOf<PointerHider::Delay>(hide[0])),
              QStringList({"After 2 seconds", "After 3 seconds", "After 5 seconds", "After 10 seconds"}));
    const QList<QWidget*> sort = TumblerOptions::rows(TumblerID::sortDesktop, &host);
    EXPECT_EQ(choices(pickOf<DesktopSort::Order>(sort[0])),
              QStringList({"Name", "Kind", "Date Added", "Date Modified", "Size", "Tags"}));
}

TEST_F(TumblerPageTest, TheShortcutListOffersChooseAloneWithoutShortcuts)
{
    QWidget host;
    host.show();
    const QList<QWidget*> rows = TumblerOptions::rows(TumblerID::runShortcut, &host);
    auto* row = static_cast<OptionRow*>(rows[0]);
    // Looks the pick up by name on each use, so the test does not depend on the same widget
    // surviving a change of the shortcut list.
    auto pick = [&] { return row->findChild<MenuPick<QString>*>("shortcut"); };
    // The detail text is there only while no shortcut exists, and has to go as soon as the list is
    // filled.
    EXPECT_TRUE(row->detailView()->isVisibleTo(row));
    EXPECT_EQ(choices(pick()), QStringList({QString::fromUtf8("Choose…")}));
    store().setShortcuts({"Lights", "Music"});
    EXPECT_FALSE(row->detailView()->isVisibleTo(row));
    EXPECT_EQ(choices(pick()), QStringList({QString::fromUtf8("Choose…"), "Lights", "Music"}));
    pick()->openMenu();
    // "Choose…" is entry 0, so the shortcuts start at 1 and "Music" is 2. Entry 0 is no shortcut:
    // triggering it further down clears the stored name.
    pick()->menu()->actions().at(2)->trigger();
    EXPECT_EQ(store().shortcutName(), std::optional<QString>("Music"));
    pick()->openMenu();
    pick()->menu()->actions().at(0)->trigger();
    EXPECT_EQ(store().shortcutName(), std::nullopt);
}

TEST_F(TumblerPageTest, ClockRowsBindToTheClocks)
{
    Clocks& clocks = Clocks::shared();
    QWidget host;
    const QList<QWidget*> focus = TumblerOptions::rows(TumblerID::focusSessions, &host);
    auto* rounds = pickOf<int>(focus[0]);
    EXPECT_EQ(choices(rounds), QStringList({"Never", "2 rounds", "3 rounds", "4 rounds", "5 rounds", "6 rounds"}));
    // The menu goes from "Never" straight to 2 rounds, so 1 matches no entry. The title is then
    // empty instead of showing a neighbouring value.
    clocks.setRoundsBeforeLong(1);
    EXPECT_EQ(rounds->title(), QString());
    clocks.setRoundsBeforeLong(3);
    EXPECT_EQ(rounds->title(), "3 rounds");

    addMode("Deep work");
    // Under the recording id the stored name is not used: the menu lists this mode as "Recording
    // Mode".
    addMode("Stored name", Mode::recordingID());
    auto* modes = focus[1]->findChild<MenuPick<QUuid>*>("focusMode");
    EXPECT_EQ(choices(modes), QStringList({"No mode", "Deep work", "Recording Mode"}));
    EXPECT_EQ(modes->title(), "No mode");
    modes->openMenu();
    // "No mode" is entry 0 and the modes follow in their own order, so entry 2 is the recording
    // mode. Entry 0 stores nullopt, not an id.
    modes->menu()->actions().at(2)->trigger();
    EXPECT_EQ(clocks.focusMode(), Mode::recordingID());
    modes->openMenu();
    modes->menu()->actions().at(0)->trigger();
    EXPECT_EQ(clocks.focusMode(), std::nullopt);

    const QList<QWidget*> chime = TumblerOptions::rows(TumblerID::hourlyChime, &host);
    clocks.setQuietHours(false);
    EXPECT_FALSE(chime[1]->isVisibleTo(&host));
    clocks.setQuietHours(true);
    clocks.setQuietFrom(22);
    EXPECT_TRUE(chime[1]->isVisibleTo(&host));
    auto* from = chime[1]->findChild<CapsuleLevel*>();
    EXPECT_EQ(from->value(), 22);
    // A fixed size makes the clicks map to known hours. At 34 high the low end lies at x = 17,
    // which gives hour 0. A click at 299 is beyond the high end, 300 - 17 = 283, and is held at
    // 23.
    from->resize(300, 34);
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(17, 17));
    EXPECT_EQ(clocks.quietFrom(), 0);
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(299, 17));
    EXPECT_EQ(clocks.quietFrom(), 23);
}

TEST_F(TumblerPageTest, PressesOnTheCapsuleSetSteppedValues)
{
    struct Case {
        qreal x;
        double value;
    };
    // Values run between points half the height in from each side: 17 and 300 - 17 = 283. The
    // middle, 150, gives 10 + 0.5 * 90 = 55, which goes up to the step at 60. Positions outside, 0
    // and 400, are held at the ends of the range.
    for (const Case& c : {Case{17, 10}, Case{283, 100}, Case{150, 60}, Case{0, 10}, Case{400, 100}})
        EXPECT_EQ(CapsuleLevel::valueAt(c.x, 300, 34, {10, 100}, 10), c.value) << c.x;

    double value = 50;
    int writes = 0;
    // The setter counts as well as stores, so a repeated write of an unchanged value would show
    // up.
    CapsuleLevel level("Level", std::nullopt, {[&] { return value; }, [&](const double& v) { value = v, ++writes; }},
                       {10, 100}, 10, Qt::yellow, [](double v) { return QString::number(v); }, 34);
    level.resize(300, 34);
    QTest::mousePress(&level, Qt::LeftButton, {}, QPoint(150, 17));
    // At 152 and 154 the plain values are about 55.7 and 56.4, which round to 60 just as the press
    // at 150 does. The drag therefore stays on one step and must write once, not once for each
    // event.
    QTest::mouseMove(&level, QPoint(152, 17));
    QTest::mouseMove(&level, QPoint(154, 17));
    QTest::mouseRelease(&level, Qt::LeftButton, {}, QPoint(154, 17));
    EXPECT_EQ(value, 60);
    EXPECT_EQ(writes, 1);

    EXPECT_EQ(accessibleOf(&level)->role(), QAccessible::Slider);
    EXPECT_EQ(accessibleText(&level, QAccessible::Name), "Level");
    // Assistive technology moves the level by one whole step, here 10, through the same binding as
    // the mouse.
    accessibleAction(&level, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(value, 70);

    // Out of range, or not a number, draws as the nearest end.
    EXPECT_EQ(CapsuleLevel::fillWidth(0, 300, 34, {10, 100}), 34);
    // The fill stays between the height, 34, and the full width, 300, so a value of 500 cannot
    // draw past the end.
    EXPECT_EQ(CapsuleLevel::fillWidth(500, 300, 34, {10, 100}), 300);
    // Ordered comparisons with NaN are false, so an ordinary clamp would let it through into the
    // drawing. It has to end up as the smallest fill.
    EXPECT_EQ(CapsuleLevel::fillWidth(std::nan(""), 300, 34, {10, 100}), 34);
}

TEST_F(TumblerPageTest, LevelRowReadings)
{
    struct Case {
        double value;
        std::optional<QString> zero;
        QString reading;
    };
    // 62.5 reads 62%, so the half is not rounded up. A word for zero replaces the number at zero
    // alone, and 100 keeps its percentage. Infinity has to be held at the largest signed 64-bit
    // integer, since converting it straight to an integer is undefined in C++.
    for (const Case& c : {Case{62.5, std::nullopt, "62%"}, Case{0, QString("Off"), "Off"}, Case{0, std::nullopt, "0%"},
                          Case{100, QString("Off"), "100%"},
                          Case{std::numeric_limits<double>::infinity(), std::nullopt, "9223372036854775807%"}})
        EXPECT_EQ(LevelRow::reading(c.value, c.zero), c.reading) << c.value;

    store().setKeyboardLevel(0);
    QWidget host;
    const QList<QWidget*> rows = TumblerOptions::rows(TumblerID::keyboardBacklight, &host);
    auto* scene = qobject_cast<KeyboardScene*>(rows[0]);
    auto* level = rows[1]->findChild<CapsuleLevel*>();
    EXPECT_EQ(level->reading(), "Off");
    EXPECT_EQ(scene->level(), 0);
    store().setKeyboardLevel(70);
    EXPECT_EQ(level->reading(), "70%");
    // The store holds percent and the scene a fraction, so 70 arrives as 0.7.
    EXPECT_DOUBLE_EQ(scene->level(), 0.7);
}

TEST_F(TumblerPageTest, SnowRowsBindToTheStore)
{
    QWidget host;
    const QList<QWidget*> rows = TumblerOptions::rows(TumblerID::snow, &host);
    ASSERT_EQ(rows.size(), 6);

    // The preview and the cards write the wind and the kind; the store's values come back to them.
    auto* scene = qobject_cast<SnowScene*>(rows[0]);
    // The scene is never shown, so it needs an explicit size before picture() gives a usable
    // rectangle to press in.
    scene->resize(416, scene->sizeHint().height());
    const QPointF centre = scene->picture().center();
    // Presses 0.35 * 71, about 25 pixels, above the centre. Screen y grows downwards while the
    // stored wind's y grows upwards, so the sign turns. toPoint rounds to whole pixels and 25 / 71
    // is about 0.352, so the scene has to settle on a rounded value for 0.35 to come out.
    QTest::mousePress(scene, Qt::LeftButton, {}, (centre + QPointF(0, -0.35 * 71)).toPoint());
    QTest::mouseRelease(scene, Qt::LeftButton, {}, (centre + QPointF(0, -0.35 * 71)).toPoint());
    EXPECT_EQ(store().snowWind(), QPointF(0, 0.35));
    store().setSnowWind({0.5, 0});
    EXPECT_EQ(scene->reading(), "50%");
    auto* kinds = qobject_cast<SnowKindRow*>(rows[1]);
    // The chosen kind goes from the card to the store and from there to the preview, which is a
    // separate row.
    kinds->card(Snow::Kind::confetti)->click();
    EXPECT_EQ(store().snowKind(), Snow::Kind::confetti);
    EXPECT_EQ(scene->kind(), Snow::Kind::confetti);
    store().setSnowKind(Snow::Kind::stars);
    EXPECT_TRUE(kinds->card(Snow::Kind::stars)->isChosen());

    auto* amount = rows[2]->findChild<CapsuleLevel*>();
    EXPECT_EQ(amount->range(), CapsuleLevel::Range(10, 100));
    EXPECT_EQ(amount->step(), 10);
    accessibleAction(amount, QAccessibleActionInterface::increaseAction());
    // One step of 10 ends at 60, so the amount started at 50. The preview has to take the new
    // amount from the store too.
    EXPECT_EQ(store().snowAmount(), 60);
    EXPECT_EQ(scene->amount(), 60);

    auto* gusts = static_cast<OptionRow*>(rows[3]);
    EXPECT_EQ(gusts->detailView()->text(), "A gust blows it aside now and then.");
    // Turned off first, so the click has to turn it on whatever the starting value was.
    store().setSnowGusts(false);
    qobject_cast<SwitchToggle*>(gusts->control())->click();
    EXPECT_TRUE(store().snowGusts());

    auto* falls = static_cast<OptionRow*>(rows[4]);
    EXPECT_EQ(choices(pickOf<Snow::Place>(falls)), QStringList({"On the Desktop", "Over Windows"}));
    // The detail text depends on the place, so a change in the store has to rewrite it along with
    // the menu's title.
    store().setSnowPlace(Snow::Place::windows);
    EXPECT_EQ(falls->detailView()->text(), "Over your windows and the Dock. Clicks go through it.");
    EXPECT_EQ(pickOf<Snow::Place>(falls)->title(), "Over Windows");
    store().setSnowPlace(Snow::Place::desktop);
    EXPECT_EQ(falls->detailView()->text(), "Behind your windows, like a wallpaper.");

    auto* holidays = static_cast<OptionRow*>(rows[5]);
    // The row says "Stop after the holidays" while the store keeps the opposite, whether snow goes
    // on after them. True there means the switch is off, so a click turns it on and stores false.
    store().setSnowAfterHolidays(true);
    qobject_cast<SwitchToggle*>(holidays->control())->click();
    EXPECT_FALSE(store().snowAfterHolidays());
}

TEST_F(TumblerPageTest, TheHolidayRowNamesTheSeventhOfJanuaryInEveryMonth)
{
    struct Case {
        QLocale locale;
        QString detail;
    };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedKingdom), "Turns off on 7 January."},
                          Case{QLocale(QLocale::English, QLocale::UnitedStates), "Turns off on January 7."}}) {
        // The order of day and month comes from the default locale, so it has to be set before the
        // rows are built.
        QLocale::setDefault(c.locale);
        for (int month = 1; month <= 12; ++month) {
            // The 28th exists in each month, and January uses the 1st to stay before the 7th. At
            // 23:30 the next day is half an hour away, so a slip by a day or a month in working
            // out the date could show.
            clock->setNow(QDateTime(QDate(2026, month, month == 1 ? 1 : 28), QTime(23, 30)));
            QWidget host;
            const QList<QWidget*> rows = TumblerOptions::rows(TumblerID::snow, &host);
            EXPECT_EQ(static_cast<OptionRow*>(rows[5])->detailView()->text(), c.detail)
                << qPrintable(c.locale.name()) << " " << month;
        }
    }
    // The default locale is shared by the whole process, so the test leaves it at US English for
    // those that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(TumblerPageTest, KeyboardSceneGeometry)
{
    // Ten keys with nine gaps of 7 stand between margins of 18: 329 - 36 - 63 = 230, which is 23
    // for each key.
    const KeyboardScene::Geometry g = KeyboardScene::geometry(329, 128);
    EXPECT_DOUBLE_EQ(g.keyWidth, 23);
    EXPECT_DOUBLE_EQ(g.keyHeight, 0.94 * 23);
    // Ten keys in the first row and nine in the second, so index 9 ends the first row and index 10
    // begins the second.
    ASSERT_EQ(g.keys.size(), 19);
    EXPECT_EQ(g.keys[0].legend, "Q");
    EXPECT_DOUBLE_EQ(g.keys[0].rect.x(), 18);
    EXPECT_EQ(g.keys[10].legend, "A");
    // The second row is moved in by half a key and gap, 30 * 0.5 = 15, and starts at 33. Its nine
    // keys end at 33 + 9 * 30 - 7 = 296, which leaves 33 on the right as well, so the row is
    // centred.
    EXPECT_DOUBLE_EQ(g.keys[10].rect.x(), 18 + (23 + 7) * 0.5);
    EXPECT_DOUBLE_EQ(g.keys[10].rect.y() - g.keys[0].rect.y(), g.keyHeight + 7);
    // The last key of the first row starts at 18 + 9 * 30 = 288 and ends at 311, exactly at the
    // right margin.
    EXPECT_DOUBLE_EQ(g.keys[9].rect.right(), 329 - 18);
}

TEST_F(TumblerPageTest, TheHeaderGoesBackOnEscapeAndShowsItsCapsuleWhileHovered)
{
    int backs = 0;
    QWidget window;
    // The window is the header's parent and deletes it, so the header needs no cleanup here.
    auto* header = new PageHeader([&] { ++backs; }, &window);
    window.show();
    // The key is sent to the window and not to the header, so Escape has to work wherever the
    // focus is. It shares one callback with the button, which is why the same counter goes on to
    // 2.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(backs, 1);
    auto* button = header->findChild<QAbstractButton*>();
    button->click();
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(button->text(), "Tumblers");
}

} // namespace
} // namespace tumblers

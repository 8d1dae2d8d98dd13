// Modes in the panel: the strip with none, one and five modes, the hero and the tiles in their
// states, Recording Mode's mark, a mode page planned and running, the status menu with Switches, and
// the tumbler page's cards and lists; dark and light.

#include "shots.h"

#include "backdrop.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "support/clock.h"
#include "system/helper/helper.h"
#include "views/kit/theme.h"
#include "views/menubar/status_item_controller.h"
#include "views/menubar/status_menu.h"
#include "views/pages/choice_lists.h"
#include "views/pages/focus_setup.h"
#include "views/pages/in_modes_row.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/mode_page.h"
#include "views/pages/tumbler_cards.h"
#include "views/panel/modes/mode_hero.h"
#include "views/panel/modes/mode_mark.h"
#include "views/panel/modes/modes_strip.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers::shots {

namespace {

QString modesScheme(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void modesSettle()
{
    // One pass can post events that only a later pass delivers, such as a layout request after a
    // show, hence four. The passes don't sleep, so a timer that isn't due yet stays pending.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

void modesSetLook(bool dark)
{
    // This sets the preference shared by the whole application, so it has to come before the
    // widgets of a picture are built.
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
}

// Every call makes a new random id, so two modes with the same name are still different modes.
// Code that wants to toggle a mode must keep the value it stored and not build it again.
Mode mode(const QString& name, const QString& symbol, ModeTint tint, QList<RuleStep> steps = {})
{
    Mode made{QUuid::createUuid(), name, symbol, tint};
    made.steps = std::move(steps);
    return made;
}

QList<RuleStep> steps(int count)
{
    // Switches that change at once: a picture's mode must not leave a step waiting for an app to restart.
    const TumblerID ids[] = {TumblerID::darkMode, TumblerID::grayscale, TumblerID::nightShift, TumblerID::trueTone,
                             TumblerID::keepAwake, TumblerID::alertSounds, TumblerID::reduceTransparency};
    QList<RuleStep> list;
    // The second bound is the length of ids: steps(2) gives darkMode and grayscale, while steps(9)
    // would stop at all seven. Change the 7 together with the array.
    for (int i = 0; i < count && i < 7; ++i)
        list << RuleStep::tumbler(ids[i], true);
    return list;
}

QList<Mode> fiveModes()
{
    Mode recording = mode(QStringLiteral("Recording Mode"), QStringLiteral("record.circle"), ModeTint::red, steps(4));
    // The fixed id replaces the random one from mode() before the value is copied into the list; a
    // change made after that copy wouldn't reach the list.
    recording.id = Mode::recordingID();
    return {recording, mode(QStringLiteral("Deep Work"), QStringLiteral("brain.head.profile"), ModeTint::indigo, steps(7)),
            mode(QStringLiteral("Presenting to the whole company"), QStringLiteral("play.rectangle.fill"), ModeTint::orange,
                 steps(3)),
            mode(QStringLiteral("Calls"), QStringLiteral("headphones"), ModeTint::green, steps(2)),
            mode(QStringLiteral("Evening"), QStringLiteral("moon.fill"), ModeTint::purple, steps(1))};
}

// A sheet of the panel's ground holding `content` at the panel's width.
QImage modesSheet(bool dark, const std::function<void(QWidget*, QVBoxLayout*)>& content, int width = 440)
{
    // The appearance and the host's environment are both set before content runs, so the widgets
    // it builds find the right look from their first moment. content is called once, before this
    // function returns, which lets callers capture their locals by reference.
    modesSetLook(dark);
    QWidget host;
    Environment::setDark(&host, dark);
    Environment::setPanelContext(&host, dark ? PanelContext::black : PanelContext::window);
    // The host leaves its background clear, as the ground colour is handed to onGround together
    // with the finished grab.
    host.setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    content(&host, column);
    // Wrapped texts take their height for the width.
    const auto height = [&] { return std::max(host.sizeHint().height(), column->totalHeightForWidth(width)); };
    // The size is worked out twice: once to show the host, and again after the events have run,
    // because shown and polished widgets can ask for another height. The width stays fixed
    // throughout.
    host.resize(width, height());
    host.show();
    modesSettle();
    host.resize(width, height());
    modesSettle();
    return onGround(grab(&host), dark ? Theme::ground() : QColor(236, 236, 236));
}

QImage modesHome(bool dark, QList<Mode> modes, const std::optional<QUuid>& running)
{
    // The modes must be stored before the toggle, which knows its mode only by id. The deadline is
    // set last, once the start has been handled, and puts the end 90 * 60 = 5400 seconds from now.
    Modes::shared().setModes(modes);
    if (running) {
        Modes::shared().toggle(*running);
        modesSettle();
        Modes::shared().setDeadlines({{*running, Clock::now().addSecs(90 * 60)}});
    }
    modesSetLook(dark);
    // The panel is built only after modes, run and appearance are in place, so the picture doesn't
    // rely on a live update. It is sized again once its first events have run.
    PanelView panel;
    panel.show();
    modesSettle();
    panel.adjustSize();
    modesSettle();
    return onBackdrop(grab(&panel), dark);
}

QImage cards(bool dark)
{
    QList<Mode> modes = fiveModes();
    Modes::shared().setModes(modes);
    // Deep Work and then Calls are toggled, each with its events handled before the next step.
    // Only Calls gets a deadline, 25 * 60 = 1500 seconds ahead.
    Modes::shared().toggle(modes[1].id);
    modesSettle();
    Modes::shared().toggle(modes[3].id);
    modesSettle();
    Modes::shared().setDeadlines({{modes[3].id, Clock::now().addSecs(25 * 60)}});
    return modesSheet(dark, [&](QWidget* host, QVBoxLayout* column) {
        for (const Mode& m : {modes[0], modes[1]}) {
            // Each hero is built while its own mode is the only one stored. The loop runs over
            // copies, so replacing the stored list doesn't touch m, and the full list is put back
            // before the tiles are made.
            Modes::shared().setModes({m});
            column->addWidget(new ModeHero(m, [] {}, host));
        }
        Modes::shared().setModes(modes);
        auto* grid = new QGridLayout;
        grid->setSpacing(10);
        // Row i / 2 and column i % 2 fill a grid of two by two: Calls, at i = 3, lands in row 1,
        // column 1. The fifth mode, Evening, gets no tile.
        for (int i = 0; i < 4; ++i)
            grid->addWidget(new ModeTile(modes[i], [] {}, host), i / 2, i % 2);
        column->addLayout(grid);
        auto* buttons = new QHBoxLayout;
        for (const ModeRun& run : {ModeRun{false, false, false}, ModeRun{false, true, true}, ModeRun{false, true, false},
                                   ModeRun{true, false, false}, ModeRun{true, true, false}}) {
            auto* button = new ModeActionButton(color(ModeTint::indigo), host);
            button->setRun(run);
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
        auto* marks = new QHBoxLayout;
        // Six marks in one row: each size appears first off and then on, so the two states stand
        // side by side.
        for (const qreal size : {20.0, 40.0, 64.0})
            for (const bool on : {false, true})
                marks->addWidget(new ModeMark(modes[0], on, size, host));
        marks->addStretch(1);
        column->addLayout(marks);
    });
}

QImage modePage(bool dark, bool running, bool deleted, bool timed = false)
{
    // The plan holds the darkMode step twice, so the page is drawn with a repeated step as well as
    // with a browser step.
    Mode talk = mode(QStringLiteral("Talk"), QStringLiteral("play.rectangle.fill"), ModeTint::teal,
                     {RuleStep::tumbler(TumblerID::darkMode, true), RuleStep::tumbler(TumblerID::darkMode, true),
                      RuleStep::tumbler(TumblerID::grayscale, true), RuleStep::browser(QStringLiteral("com.example.kite"))});
    talk.startsWith = {Trigger::sharing()};
    // The timer has to be set before setModes, since the stored list receives a copy of talk.
    if (timed)
        talk.timer = OffTimer::after(45);
    Modes::shared().setModes({talk});
    if (running) {
        Modes::shared().toggle(talk.id);
        // Starting the mode gets 20 rounds of four passes, 80 in all, so that work its steps post
        // in turn is handled before the page is built.
        for (int i = 0; i < 20; ++i)
            modesSettle();
    }
    return modesSheet(dark, [&](QWidget* host, QVBoxLayout* column) {
        // For the deleted picture a fresh id is passed, which matches no stored mode although talk
        // itself is still there.
        column->addWidget(new ModePage(deleted ? QUuid::createUuid() : talk.id, [] {}, true, host));
    });
}

QImage statusMenu(bool dark, bool switches)
{
    modesSetLook(dark);
    Modes::shared().setModes(fiveModes());
    StatusItemController::shared().start();
    QWidget host;
    Environment::setDark(&host, dark);
    // The menu is declared after host and so is destroyed first. A QObject child that goes before
    // its parent leaves the parent's list, so the menu isn't deleted a second time; swapping the
    // two declarations would break this.
    std::unique_ptr<QMenu> menu(switches ? StatusMenu::makeSwitches(StatusItemController::shared(), &host)
                                         : StatusMenu::make(StatusItemController::shared(), &host));
    // The menu is never popped up, so it must be given its size here before it is grabbed.
    menu->adjustSize();
    return onBackdrop(grab(menu.get()), dark);
}

QImage pageCards(bool dark)
{
    // Both apps declare http, https and HTML documents, the marks of a browser, and are installed
    // before BrowserList is built.
    platform::sim::installApp({"com.example.kite", "/Applications/Kite.app", {}, {"http", "https"}, {"public.html"}});
    platform::sim::installApp({"com.example.orbit", "/Applications/Orbit.app", {}, {"http", "https"}, {"public.html"}});
    platform::sim::setAccessibilityTrusted(false);
    TumblerStore::shared().setFocusShortcuts({QStringLiteral("Tumblers Focus On")});
    QList<Mode> modes = fiveModes();
    // Deep Work already has grayscale among its seven steps, so it now holds it twice. With
    // steps(4), steps(3) and steps(2) also reaching grayscale, four of the five modes contain it
    // and only Evening doesn't, which is what the InModesRow below is built from.
    modes[1].steps << RuleStep::tumbler(TumblerID::grayscale, true);
    Modes::shared().setModes(modes);
    return modesSheet(dark, [&](QWidget* host, QVBoxLayout* column) {
        column->addWidget(new HelperCard(host));
        column->addWidget(new ErrorCard(TumblerError::needsAccessibility(QStringLiteral("Tumblers needs Accessibility for this.")), host));
        column->addWidget(new AccessCard(QStringLiteral("Give Tumblers Accessibility so it can hold keys back."), [] {}, host));
        column->addWidget(new BrowserList(host));
        column->addWidget(new DockEdgeList(host));
        // After "Open Shortcuts", on a Mac without the Shortcuts app.
        auto* focus = new FocusSetup(host);
        focus->openButton()->click();
        column->addWidget(focus);
        auto* options = new RowCard(std::nullopt, host);
        options->add(InModesRow::make(TumblerID::grayscale, options));
        column->addWidget(options);
    });
}

// Initialising this constant registers the pictures. Only names and lambdas are made at that
// point, because widgets need a QApplication and static initialisation is too early for one.
const bool modesAdded = [] {
    for (bool dark : {true, false}) {
        const QString s = modesScheme(dark);
        // dark is captured by value, as the lambda runs long after this loop variable is gone; s
        // is needed only while the name is put together.
        add({QStringLiteral("modes-home-none-") + s, [dark] { return modesHome(dark, {}, std::nullopt); }});
        add({QStringLiteral("modes-home-one-") + s, [dark] {
                 const QList<Mode> one = {fiveModes()[1]};
                 return modesHome(dark, one, std::nullopt);
             }});
        add({QStringLiteral("modes-home-one-running-") + s, [dark] {
                 const QList<Mode> one = {fiveModes()[1]};
                 return modesHome(dark, one, one[0].id);
             }});
        add({QStringLiteral("modes-home-five-") + s, [dark] {
                 // The list is built once and kept: a second call to fiveModes() would give
                 // Presenting another random id, and the one toggled would not be among the stored
                 // modes.
                 const QList<Mode> five = fiveModes();
                 return modesHome(dark, five, five[2].id);
             }});
        add({QStringLiteral("modes-cards-") + s, [dark] { return cards(dark); }});
        add({QStringLiteral("mode-page-planned-") + s, [dark] { return modePage(dark, false, false); }});
        add({QStringLiteral("mode-page-running-") + s, [dark] { return modePage(dark, true, false); }});
        add({QStringLiteral("mode-page-running-timed-") + s, [dark] { return modePage(dark, true, false, true); }});
        add({QStringLiteral("mode-page-deleted-") + s, [dark] { return modePage(dark, false, true); }});
        add({QStringLiteral("status-menu-") + s, [dark] { return statusMenu(dark, false); }});
        add({QStringLiteral("status-menu-switches-") + s, [dark] { return statusMenu(dark, true); }});
        add({QStringLiteral("page-cards-") + s, [dark] { return pageCards(dark); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots

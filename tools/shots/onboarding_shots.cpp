// The onboarding window on each of its pages, in the dark and light appearance.

#include "shots.h"
#include "menu_bar_mac.h"

#include "model/app/preferences.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/onboarding/tour.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "system/apps/menu_bar_icons.h"
#include "views/onboarding/try_menu_bar_step.h"
#include "views/onboarding/welcome_opener.h"
#include "views/onboarding/welcome_view.h"

#include <QWidget>

namespace tumblers::shots {

namespace {

using Appearance = Preferences::Appearance;
using Kind = WelcomeStep::Kind;

// The settings pictures' Mac, with a battery and two more apps' icons.
void fullerMenuBarMac(bool trusted)
{
    // The base supplies the clock, Wi-Fi and three apps, so with the additions below the bar holds
    // three extras and five app icons.
    menuBarMac(trusted);
    platform::sim::addMenuExtra(QStringLiteral("com.apple.menuextra.battery"), "battery.100", "Battery");
    for (const auto& [id, name] :
         {std::pair{"com.example.compass", "Compass Weather"}, std::pair{"com.example.beacon", "Beacon"}}) {
        platform::sim::launchApp({QString::fromLatin1(id), QString::fromLatin1(name), platform::ActivationPolicy::accessory});
        platform::sim::addAppStatusItem(QString::fromLatin1(id), QStringLiteral("circle.fill"), {});
    }
}

// Opens the welcome window, brings it to the step, lets it settle and only then runs `then`, so
// that the action meets a page already standing. A call that prepares the simulated Mac or the
// hotkeys must come before this one, as the window is built here.
QImage onboardingPage(Appearance appearance, WelcomeStep step, const std::function<void()>& then = {}, int wait = 900)
{
    Preferences::shared().setAppearance(appearance);
    WelcomeOpener::open(step.kind != Kind::meet);
    // go is called only when open has left the view on another step, so a page already showing
    // isn't entered again.
    if (!(WelcomeOpener::view()->step() == step))
        WelcomeOpener::view()->go(step);
    settle(wait);
    if (then) {
        then();
        settle(600);
    }
    // The parts still coming in (a slow machine's springs) are waited for, so that none is drawn
    // through its entrance.
    const auto entering = [] {
        // A part counts as still entering while it is visible, has a tourEntrance property and has
        // no tourEntranceDone. property() returns an invalid QVariant for a name never set, so
        // setting the second one to any valid value, even false, marks the part as finished.
        for (const QWidget* part : WelcomeOpener::window()->findChildren<QWidget*>()) {
            if (part->isVisible() && part->property("tourEntrance").isValid() &&
                !part->property("tourEntranceDone").isValid())
                return true;
        }
        return false;
    };
    // The wait ends as soon as no part is entering and at the latest after 30 turns of
    // settle(100), so an entrance that never finishes can't hang the run; the picture is then
    // taken as it stands.
    for (int tries = 0; tries < 30 && entering(); ++tries)
        settle(100);
    return grab(WelcomeOpener::window());
}

const bool onboardingAdded = [] {
    for (const auto& [suffix, appearance] :
         {std::pair{QStringLiteral("dark"), Appearance::dark}, std::pair{QStringLiteral("light"), Appearance::light}}) {
        // The pictures are taken after the loop has ended, so each lambda keeps its own copy of
        // look. name is called only within this turn, which is why a reference to suffix is enough
        // there.
        const Appearance look = appearance;
        // For example, "chapter-3" in the dark turn becomes "welcome-chapter-3-dark".
        auto name = [&suffix](const QString& what) { return QStringLiteral("welcome-") + what + u'-' + suffix; };
        add({name(QStringLiteral("meet")), [look] {
                 fullerMenuBarMac(true);
                 return onboardingPage(look, WelcomeStep::of(Kind::meet));
             }});
        // Same page as above, but the simulated menu bar isn't set up first.
        add({name(QStringLiteral("meet-without-hiding")), [look] { return onboardingPage(look, WelcomeStep::of(Kind::meet)); }});
        add({name(QStringLiteral("menubar-card")), [look] {
                 fullerMenuBarMac(false);
                 return onboardingPage(look, WelcomeStep::of(Kind::tryMenuBar));
             }});
        add({name(QStringLiteral("menubar-grid")), [look] {
                 fullerMenuBarMac(true);
                 return onboardingPage(look, WelcomeStep::of(Kind::tryMenuBar), [] {
                     // The cast gives null on any other page, so this relies on onboardingPage
                     // having gone to tryMenuBar before it runs the action. at(1) needs at least
                     // two shown entries; the fuller Mac is set up first to supply them.
                     auto* step = qobject_cast<TryMenuBarStep*>(WelcomeOpener::view()->page());
                     step->toggle(step->shown().at(1));
                 });
             }});
        // Six chapters, 0 to 5, in two appearances make twelve pictures.
        for (int chapter = 0; chapter < 6; ++chapter) {
            add({name(QStringLiteral("chapter-%1").arg(chapter)),
                 [look, chapter] { return onboardingPage(look, WelcomeStep::switches(chapter)); }});
        }
        add({name(QStringLiteral("chapter-0-tried")), [look] {
                 return onboardingPage(look, WelcomeStep::switches(0), [] { Tour::shared().toggle(TumblerID::dock); });
             }});
        add({name(QStringLiteral("actions-before")), [look] { return onboardingPage(look, WelcomeStep::of(Kind::tryActions)); }});
        add({name(QStringLiteral("actions-after")), [look] {
                 return onboardingPage(look, WelcomeStep::of(Kind::tryActions),
                             [] { TumblerStore::shared().toggle(TumblerID::clearClipboard); });
             }});
        add({name(QStringLiteral("modes-idle")), [look] { return onboardingPage(look, WelcomeStep::of(Kind::tryRecording)); }});
        add({name(QStringLiteral("modes-countdown")), [look] {
                 return onboardingPage(look, WelcomeStep::of(Kind::tryRecording), [] {
                     Tour::shared().runDemo();
                     // onboardingPage settles 600 more after this, so the demo is caught about
                     // 2900 after its start, in the middle of its countdown.
                     settle(2300);
                 });
             }});
        add({name(QStringLiteral("modes-finished")), [look] {
                 return onboardingPage(look, WelcomeStep::of(Kind::tryRecording), [] {
                     Tour::shared().runDemo();
                     settle(700);
                     // The demo gets 700 to start before it is told to end; asking in the same
                     // moment would leave no run to finish. The 1500 here and the 600 in
                     // onboardingPage then let the page reach its final state.
                     Tour::shared().setEndsNow(true);
                     settle(1500);
                 });
             }});
        add({name(QStringLiteral("palette-unlit")), [look] { return onboardingPage(look, WelcomeStep::of(Kind::tryPalette)); }});
        add({name(QStringLiteral("palette-lit")), [look] {
                 return onboardingPage(look, WelcomeStep::of(Kind::tryPalette), [] {
                     // The notification is posted by itself, so the page responds without a
                     // palette window being opened here.
                     NotificationCenter::defaultCenter().post(NotificationName::paletteDidOpen);
                 });
             }});
        add({name(QStringLiteral("palette-no-hotkey")), [look] {
                 // The hotkey is cleared before the window opens, so the page is built without
                 // one.
                 HotkeyCenter::shared().set(std::nullopt, HotkeyCenter::Target::palette());
                 return onboardingPage(look, WelcomeStep::of(Kind::tryPalette));
             }});
        add({name(QStringLiteral("done")), [look] { return onboardingPage(look, WelcomeStep::of(Kind::done)); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots

// The tumbler pages: the title row, note and cards, the option rows and the live faces.

#include "shots.h"

#include "model/modes/modes.h"

#include "backdrop.h"
#include "model/app/preferences.h"
#include "model/clocks/clocks.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "platform/sim/devices/background_sounds_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "support/localization.h"
#include "views/effects/look_picker.h"
#include "views/kit/theme.h"
#include "views/pages/faces/spotlight_face.h"
#include "views/pages/tumbler_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QVBoxLayout>

namespace tumblers::shots {

namespace {

// Adds pictures of single tumbler pages, each in dark and in light. A shot first puts the shared
// store, the modes, the hotkeys or the simulated platform into the state it wants, and then calls
// pagePage, which builds a fresh page, lets it settle and lays the grab on a ground colour. State
// must be in place before that call, since the page is built inside it. What can only be done to a
// page already showing goes into the optional hook, which runs between the first layout and the
// final one.
QString pageScheme(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Several passes, because handling one batch of events, such as a layout request, can post the
// next. It waits for no set time, so anything that runs on a timer needs settle() instead.
void settleEvents()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Copies the whole map, changes one entry and writes it back, so the other tumblers keep their
// states. It writes the state directly and does not go through the store's set().
void setOn(const TumblerID& id, bool on)
{
    auto states = TumblerStore::shared().states();
    states[id] = on;
    TumblerStore::shared().setStates(states);
}

// The page on the panel's ground, at the panel's width.
QImage pagePage(bool dark, const TumblerID& id, const std::function<void(TumblerPage&)>& after = {})
{
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
    // The host is on the stack and owns the layout and the page, so both go when the function
    // returns and the next shot starts with a new page.
    QWidget host;
    Environment::setDark(&host, dark);
    Environment::setPanelContext(&host, dark ? PanelContext::black : PanelContext::window);
    // Leaves unpainted parts of the grab see-through, so that onGround can lay the ground colour
    // behind them.
    host.setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(18, 18, 18, 18);
    auto* shown = new TumblerPage(id, [] {}, true, &host);
    column->addWidget(shown);
    // The margins of 18 on both sides count in this width, which leaves 404 for the page itself.
    const int width = 440;
    // Wrapped text can need more height at this fixed width than the size hint says, so the larger
    // of the two wins. Without any height-for-width in the layout the hint decides. It is a lambda
    // because the answer is needed again after the hook.
    const auto height = [&] { return std::max(host.sizeHint().height(), column->totalHeightForWidth(width)); };
    host.resize(width, height());
    host.show();
    settleEvents();
    // The default hook is an empty std::function, and calling that would throw.
    if (after)
        after(*shown);
    settle(350);
    // The hook or late layout work may have made the page taller or shorter, so the height is
    // worked out afresh and the new layout handled before the grab.
    host.resize(width, height());
    settleEvents();
    // Only the dark ground comes from the theme; the light one is a fixed grey.
    return onGround(grab(&host), dark ? Theme::ground() : QColor(236, 236, 236));
}

const bool pageAdded = [] {
    // The callables capture dark by value, as they can run long after this loop variable is gone.
    for (bool dark : {true, false}) {
        const QString s = pageScheme(dark);
        add({QStringLiteral("page-switch-off-timer-") + s, [dark] {
                 // The timer is stored before the tumbler goes on, and waitFor blocks until the
                 // switch has finished, so the page is built from the final state.
                 TumblerStore::shared().setOffTimer(OffTimer::after(30), TumblerID::darkMode);
                 QCoro::waitFor(TumblerStore::shared().set(TumblerID::darkMode, true));
                 return pagePage(dark, TumblerID::darkMode);
             }});
        add({QStringLiteral("page-action-") + s, [dark] { return pagePage(dark, TumblerID::flushDNS); }});
        // Without a mode the options card holds no row and shows all the same.
        add({QStringLiteral("page-keep-awake-no-modes-") + s, [dark] {
                 Modes::shared().setModes({});
                 return pagePage(dark, TumblerID::keepAwake);
             }});
        add({QStringLiteral("page-menu-bar-icons-") + s, [dark] {
                 // The simulated control is installed before the method that hides icons is
                 // chosen, and Accessibility is refused, so the page is shown without that
                 // permission.
                 platform::sim::installMenuBarHiding();
                 platform::sim::setAccessibilityTrusted(false);
                 TumblerStore::shared().setMenuBarMethod(MenuBarMethod::icons);
                 return pagePage(dark, TumblerID::menuBar);
             }});
        add({QStringLiteral("page-spotlight-") + s, [dark] { return pagePage(dark, TumblerID::spotlight); }});
        add({QStringLiteral("page-spotlight-no-compositor-") + s, [dark] {
                 platform::sim::setCompositing(false);
                 // Refused: the store keeps the reason. (waitFor never returns from a task that throws.)
                 QCoro::waitFor([]() -> QCoro::Task<> {
                     // Caught inside the coroutine, so the task itself ends normally and waitFor
                     // can return. Only TumblerError is handled here.
                     try {
                         co_await TumblerStore::shared().set(TumblerID::spotlight, true);
                     } catch (const TumblerError&) {
                     }
                 }());
                 return pagePage(dark, TumblerID::spotlight);
             }});
        add({QStringLiteral("page-spotlight-pointer-") + s, [dark] {
                 // Shape and dimming live in the store and are set beforehand, while the pointer
                 // belongs to the face, which exists only once the page does; hence the hook.
                 TumblerStore::shared().setSpotlightShape(Spotlight::Shape::rectangle);
                 TumblerStore::shared().setSpotlightDim(Spotlight::Dim::dark);
                 return pagePage(dark, TumblerID::spotlight,
                             [](TumblerPage& p) { p.spotlightFace()->setPointer(QPointF(110, 60)); });
             }});
        add({QStringLiteral("page-keyboard-off-") + s, [dark] {
                 TumblerStore::shared().setKeyboardLevel(0);
                 return pagePage(dark, TumblerID::keyboardBacklight);
             }});
        add({QStringLiteral("page-keyboard-70-") + s, [dark] {
                 TumblerStore::shared().setKeyboardLevel(70);
                 return pagePage(dark, TumblerID::keyboardBacklight);
             }});
        add({QStringLiteral("page-microphone-muted-") + s, [dark] {
                 TumblerStore::shared().setShowsMicSign(true);
                 HotkeyCenter::shared().set(Hotkey{40, 0x40000 | 0x80000}, HotkeyCenter::Target::pushToTalk());
                 // On means muted for this tumbler.
                 setOn(TumblerID::microphone, true);
                 return pagePage(dark, TumblerID::microphone);
             }});
        add({QStringLiteral("page-microphone-talking-") + s, [dark] {
                 TumblerStore::shared().setShowsMicSign(true);
                 setOn(TumblerID::microphone, true);
                 // Talking is set on top of the muted state from the line above, so the page shows
                 // a muted microphone that is being talked through.
                 TumblerStore::shared().setTalking(true);
                 return pagePage(dark, TumblerID::microphone);
             }});
        add({QStringLiteral("page-focus-idle-") + s, [dark] { return pagePage(dark, TumblerID::focusSessions); }});
        add({QStringLiteral("page-focus-running-") + s, [dark] {
                 // Goes through the store's set() and waits for it, unlike setOn, so whatever
                 // switching on starts is done before the page is built.
                 QCoro::waitFor(TumblerStore::shared().set(TumblerID::focusSessions, true));
                 return pagePage(dark, TumblerID::focusSessions);
             }});
        add({QStringLiteral("page-background-sounds-") + s, [dark] {
                 platform::sim::installBackgroundSounds();
                 return pagePage(dark, TumblerID::backgroundSounds);
             }});
        add({QStringLiteral("page-background-sounds-playing-") + s, [dark] {
                 // The simulated sounds have to be in place before the store is asked to turn them
                 // on.
                 platform::sim::installBackgroundSounds();
                 QCoro::waitFor(TumblerStore::shared().set(TumblerID::backgroundSounds, true));
                 return pagePage(dark, TumblerID::backgroundSounds);
             }});
        // A preset picked on the page's own picker: the title badge wears it at once.
        add({QStringLiteral("page-backdrop-picked-") + s, [dark] {
                 TumblerStore::shared().setBackdropLook(Look::color(Look::graphite()));
                 return pagePage(dark, TumblerID::backdrop, [](TumblerPage& p) {
                     // The page must hold a LookPicker, since findChild gives null when there is
                     // none. The tile is found by its localized name, so the test goes through L()
                     // too, and the cast relies on the tiles being buttons.
                     for (QWidget* tile : p.findChild<LookPicker*>()->tiles()) {
                         if (tile->accessibleName() == L("Rust"))
                             static_cast<QAbstractButton*>(tile)->click();
                     }
                 });
             }});
        // The cover's own look, given while the page shows: the title badge wears it.
        add({QStringLiteral("page-desktop-icons-own-look-") + s, [dark] {
                 TumblerStore::shared().setDesktopIconsMethod(DesktopIconsMethod::cover);
                 return pagePage(dark, TumblerID::desktopIcons,
                                 [](TumblerPage&) { TumblerStore::shared().setDesktopLook(Look::mesh("ember")); });
             }});
        add({QStringLiteral("page-desktop-icons-cover-") + s, [dark] {
                 QCoro::waitFor(TumblerStore::shared().set(TumblerID::desktopIcons, true));
                 return pagePage(dark, TumblerID::desktopIcons);
             }});
        add({QStringLiteral("page-hourly-chime-") + s, [dark] { return pagePage(dark, TumblerID::hourlyChime); }});
        add({QStringLiteral("page-caps-lock-") + s, [dark] {
                 platform::sim::setAccessibilityTrusted(false);
                 TumblerStore::shared().setCapsLockRole(CapsLock::Role::hyper);
                 return pagePage(dark, TumblerID::capsLockEscape);
             }});
        add({QStringLiteral("page-note-error-") + s, [dark] {
                 // The note and the error below are both for the same tumbler, so one page shows
                 // them together.
                 TumblerStore::shared().setNotes({{TumblerID::grayscale, QStringLiteral("Turned on by Deep Work")}});
                 TumblerStore::shared().setErrors(
                     {{TumblerID::grayscale, TumblerError::failed(QStringLiteral("The display did not answer."))}});
                 return pagePage(dark, TumblerID::grayscale);
             }});
        add({QStringLiteral("page-snow-") + s, [dark] {
                 TumblerStore::shared().setSnowKind(Snow::Kind::stars);
                 TumblerStore::shared().setSnowWind({0.35, 0.2});
                 return pagePage(dark, TumblerID::snow);
             }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots

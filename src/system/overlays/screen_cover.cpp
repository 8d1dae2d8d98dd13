/*
 * Covers screens with borderless windows: above the desktop icons, behind the active app's windows
 * or over the menu bar. ScreenCover::show() hides first, builds windows through the virtual
 * makeWindow(), brings them to the front and then calls didShow(), where derived covers attach
 * observers. A screen change runs show() again, so whatever didShow() adds must be undone in
 * hide(), or it would pile up. An override of hide() has to end in the base version, which empties
 * the window list that isShown() reads.
 */
#include "system/overlays/screen_cover.h"

#include "platform/apps/app_windows.h"
#include "platform/input/event_monitors.h"
#include "support/clock.h"
#include "system/apps/kept_apps.h"
#include "system/display/window_list.h"
#include "system/overlays/cover_windows.h"

#include <algorithm>

namespace tumblers {

using platform::EffectWindow;
using platform::ScreenInfo;

// The derived part is already gone here, so a call to hide() would reach no override; the windows
// are deleted directly.
ScreenCover::~ScreenCover()
{
    disconnect(screensObserver_);
    qDeleteAll(windows_);
}

void ScreenCover::show()
{
    // The call is virtual, so a derived cover also drops its observers and monitors before
    // didShow() adds new ones.
    hide();
    for (const ScreenInfo& screen : platform::Screens::list()) {
        if (EffectWindow* window = makeWindow(screen))
            windows_.append(window);
    }
    for (EffectWindow* window : std::as_const(windows_))
        window->orderFrontRegardless();
    // A new arrangement gets new windows; queued, so the screens have settled.
    screensObserver_ = connect(&platform::ScreenEvents::shared(), &platform::ScreenEvents::parametersChanged, this,
                               [this] {
                                   // A cover without windows is hidden and must not come back
                                   // through a screen change.
                                   if (!windows_.isEmpty())
                                       show();
                               },
                               Qt::QueuedConnection);
    didShow();
}

void ScreenCover::hide()
{
    disconnect(screensObserver_);
    screensObserver_ = {};
    // The list is emptied before the windows close, so isShown() is already false for code that
    // runs during closing.
    const QList<EffectWindow*> closing = std::exchange(windows_, {});
    for (EffectWindow* window : closing) {
        window->close();
        window->deleteLater();
    }
}

// This changes the live windows alone. makeWindow() reads the cover's own look, so a look that
// should outlast a rebuild has to be set there too.
void ScreenCover::apply(const Look& look)
{
    CoverWindows* views = CoverWindows::installed();
    if (!views)
        return;
    for (EffectWindow* window : std::as_const(windows_))
        views->setLook(*window, look);
}

EffectWindow* ScreenCover::makeWindow(const ScreenInfo&)
{
    // The base cover makes no window; show() skips a null result.
    return nullptr;
}

EffectWindow* ScreenCover::makeCoverWindow(const QRectF& frame, qint64 level, const QColor& background)
{
    auto* window = new EffectWindow(frame);
    window->setLevel(level);
    window->setCollectionBehavior(EffectWindow::coverBehavior);
    window->setOpaque(true);
    window->setHasShadow(false);
    window->setBackgroundColor(background);
    return window;
}

// Desktop cover

EffectWindow* DesktopCover::makeWindow(const ScreenInfo& screen)
{
    // One level above the icons hides them, while ordinary windows stay in front.
    const qint64 level = EffectWindow::levelForKey(platform::WindowLevelKey::desktopIcon) + 1;
    EffectWindow* window = makeCoverWindow(screen.frame, level, look.fallback().color());
    if (CoverWindows* views = CoverWindows::installed())
        views->showLook(*window, look, screen);
    return window;
}

// Backdrop

EffectWindow* Backdrop::makeWindow(const ScreenInfo& screen)
{
    // Level 0 is that of ordinary windows, which lets place() order the backdrop among them.
    EffectWindow* window = makeCoverWindow(screen.frame, 0, look.fallback().color());
    if (CoverWindows* views = CoverWindows::installed())
        views->showLook(*window, look, screen);
    return window;
}

// No activation signal comes for the app that is already in front, so it is passed in by hand: the
// kept subject if there is one, else the frontmost app.
void Backdrop::didShow()
{
    activationObserver_ = connect(&platform::Workspace::shared(), &platform::Workspace::didActivateApplication, this,
                                  [this](const platform::RunningApp& app) { activated(app); });
    std::optional<platform::RunningApp> first = KeptApps::shared().subject();
    if (!first)
        first = platform::Workspace::shared().frontmostApp();
    activated(first);
}

void Backdrop::hide()
{
    disconnect(activationObserver_);
    activationObserver_ = {};
    ScreenCover::hide();
}

void Backdrop::activated(const std::optional<platform::RunningApp>& app)
{
    if (!app || !app->isValid())
        return;
    if (app->pid == platform::Workspace::shared().currentApp().pid) {
        // A click in another of this app's windows leaves it be; one on the backdrop hands activation
        // back to the app it stands behind.
        const QPointF pointer = platform::Pointer::location();
        for (const platform::AppWindow& window : platform::AppWindows::list()) {
            if (!window.isVisible() || !window.frame().contains(pointer))
                continue;
            const bool own = std::any_of(windows().cbegin(), windows().cend(), [&](const EffectWindow* cover) {
                // Covers are recognised by window number, as the list holds AppWindow values and
                // not EffectWindow pointers.
                return cover->windowNumber() == window.windowNumber();
            });
            if (!own)
                return;
        }
        if (target_)
            platform::Workspace::shared().activate(target_->pid);
        return;
    }
    // Once there is a target, an app that KeptApps keeps does not replace it; without a target,
    // even such an app is taken.
    if (target_ && KeptApps::shared().keeps(*app))
        return;
    target_ = app;
    // place() reads target_ when the delay ends. After two quick switches both calls therefore
    // place the backdrop behind the later app.
    Clock::after(placeDelay, this, [this] { place(); });
}

void Backdrop::place()
{
    // The backdrop may have been hidden during the delay.
    if (!target_ || windows().isEmpty())
        return;
    const QList<qint64> run = WindowList::topRun(target_->pid, platform::Workspace::shared().currentApp().pid);
    for (EffectWindow* window : windows()) {
        if (run.isEmpty())
            window->orderBack();
        else
            window->orderBelow(run.last());
    }
}

// Menu-bar cover

double MenuBarCover::barHeight(const ScreenInfo& screen)
{
    // The menu bar is the gap between the tops of the two frames: a screen 900 high whose visible
    // part ends at 875 gives 25. With no gap and no safe area the result is 24, and a safe area of
    // 32 wins over both.
    const double menuBar = screen.frame.top() + screen.frame.height() -
                           (screen.visibleFrame.top() + screen.visibleFrame.height());
    return std::max({24.0, screen.safeAreaTop, menuBar});
}

EffectWindow* MenuBarCover::makeWindow(const ScreenInfo& screen)
{
    const double height = barHeight(screen);
    // As y runs up, the strip starts at the screen's upper edge less its height, for example at
    // 875 for a bar of 25 on a screen of 900.
    const QRectF frame(screen.frame.left(), screen.frame.top() + screen.frame.height() - height, screen.frame.width(),
                       height);
    EffectWindow* window = makeCoverWindow(frame, level, style == Style::glass ? QColor(Qt::transparent) : Qt::black);
    // makeCoverWindow() made the window opaque, which glass has to undo to let what lies behind
    // show through.
    window->setOpaque(style != Style::glass);
    window->setAcceptsMouseMovedEvents(true);
    if (CoverWindows* views = CoverWindows::installed()) {
        if (style == Style::clock)
            views->showClock(*window);
        else if (style == Style::glass)
            views->showGlass(*window);
    }
    return window;
}

void MenuBarCover::didShow()
{
    using namespace platform;
    const quint64 mask = eventMask::mouseMoved | eventMask::leftMouseDragged;
    QPointer<MenuBarCover> self(this);
    // Global monitors report events going to other apps, local ones those going to this app. Both
    // are needed, since a lifted bar ignores the mouse and the events then go to whatever lies
    // beneath it.
    monitors_.append(EventMonitors::addGlobal(mask, [self](const MonitoredEvent&) {
        if (self)
            self->pointerMoved();
    }));
    monitors_.append(EventMonitors::addLocal(mask, [self](const MonitoredEvent&) {
        if (self)
            self->pointerMoved();
        return true;
    }));
}

void MenuBarCover::hide()
{
    for (const quint64 token : std::exchange(monitors_, {}))
        platform::EventMonitors::remove(token);
    // The pending object is the context of the delayed call, so deleting it drops a lift or
    // lowering that is still waiting.
    delete pending_.data();
    pointerInBar_ = false;
    lifted_ = false;
    ScreenCover::hide();
}

void MenuBarCover::pointerMoved()
{
    const QPointF pointer = platform::Pointer::location();
    bool inBar = false;
    for (const EffectWindow* window : windows()) {
        const QRectF frame = window->frame();
        // A lifted bar reaches 2 points beyond its top and bottom edges, so that it stays up at the rim.
        const bool lifted = window->alpha() == 0;
        if (frame.contains(pointer) || (lifted && frame.adjusted(0, -2, 0, 2).contains(pointer))) {
            inBar = true;
            break;
        }
    }
    // Moves that stay inside or outside leave a running pause alone; restarting it on each move
    // would keep it from ending.
    if (inBar == pointerInBar_)
        return;
    pointerInBar_ = inBar;
    // A new crossing replaces the pending one. A pointer that leaves after 100 ms, before the 180
    // ms are over, never lifts the bar.
    delete pending_.data();
    pending_ = new QObject(this);
    Clock::after(inBar ? liftDelay : lowerDelay, pending_, [this, inBar] {
        // The call runs with this object as its context, so deletion is left to the event loop.
        pending_->deleteLater();
        pending_ = nullptr;
        if (inBar)
            setLifted(true);
        else if (platform::Pointer::buttonsPressed())
            pointerMoved();
        else
            setLifted(false);
    });
}

// A lifted bar is invisible and must also let clicks through to the menu bar beneath it.
void MenuBarCover::setLifted(bool lifted)
{
    lifted_ = lifted;
    for (EffectWindow* window : windows()) {
        window->setIgnoresMouseEvents(lifted);
        window->animateAlpha(lifted ? 0 : 1, lifted ? std::chrono::milliseconds(150) : std::chrono::milliseconds(250));
    }
}

} // namespace tumblers

// Revealing hidden menu-bar icons: the mark, its clicks and the hotkey, hovering, clicks elsewhere,
// and opening a hidden icon's menu.

#include "system/apps/menu_bar_icons.h"

#include "platform/apps/workspace.h"
#include "platform/input/event_taps.h"
#include "platform/screens/screens.h"
#include "support/localization.h"
#include "support/tasks.h"

#include <algorithm>

namespace tumblers {

namespace {

// Shows hidden icons for a while and puts them away again. Clicks on the mark toggle a pinned
// reveal, pointer moves start and end an unpinned one after a delay, and open() reveals an icon to
// use its menu. They share revealed_, pinned_ and revealedAll_: a change of revealed_ is signalled
// before apply() renews the assertion, while pinned_ makes pointer moves go unheeded. Work that
// waits holds a cancel token and a QPointer, so a newer event can call it off.
constexpr double markLength = 26;
constexpr double foldedAlpha = 1.0;
constexpr double revealedAlpha = 0.35;
constexpr Duration markFade = 200ms;
constexpr Duration revealPause = 200ms;
// Longer than revealPause, so a pointer that slips out of the bar and returns within 900 ms
// cancels the hiding.
constexpr Duration hidePause = 900ms;
// The hover zone reaches this far beyond the mark's left and right edges.
constexpr double markMargin = 4;
constexpr double leastStrip = 24;

constexpr Duration scanInterval = 100ms;
// 25 scans with a 100 ms sleep after each give a revealed icon about 2.5 seconds to appear.
constexpr int scanAttempts = 25;
constexpr Duration pressPause = 300ms;
constexpr Duration firstCheck = 1200ms;
constexpr Duration menuBarRevealCheckInterval = 400ms;
constexpr int checks = 150;

MenuBarIcons::MarkImage& markImage()
{
    static MenuBarIcons::MarkImage image;
    return image;
}

} // namespace

void MenuBarIcons::setMarkImage(MarkImage image)
{
    markImage() = std::move(image);
}

void MenuBarIcons::toggleRevealed(bool all)
{
    if (!held_)
        return;
    // A plain toggle folds any reveal, while one with all folds only when everything is shown.
    // With just the hidden icons out, all = true gives false here and goes on to widen the reveal.
    const bool shown = revealed_ && (!all || revealedAll_);
    if (shown) {
        pinned_ = false;
        revealedAll_ = false;
        setRevealed(false);
        return;
    }
    pinned_ = true;
    revealedAll_ = all;
    // Cleared first, so that the reveal below always applies, also when it only widens to all.
    if (revealed_) {
        revealed_ = false;
        Q_EMIT revealedChanged();
    }
    setRevealed(true);
}

void MenuBarIcons::setRevealed(bool revealed)
{
    // Dropping an unchanged value avoids a new assertion on repeated calls. It also means that a
    // reveal that only widens cannot come through here while revealed_ is true.
    if (!held_ || revealed == revealed_)
        return;
    revealed_ = revealed;
    Q_EMIT revealedChanged();
    apply();
    drawMark();
}

void MenuBarIcons::updateMark()
{
    // Hovering over or clicking the mark needs one to be there, so it appears for those two ways
    // even with showsMark_ false; only top can do without.
    const bool wanted = held_ && (showsMark_ || reveal_ != Reveal::top);
    platform::StatusBar& bar = platform::StatusBar::system();
    if (wanted && !mark_) {
        platform::StatusItem* item = bar.statusItem(markLength);
        item->setAutosaveName(QStringLiteral("Tumblers.mark"));
        // No behaviour flags: the user cannot drag it out of the bar.
        item->setRemovalAllowed(false);
        item->setSendsActionOn(platform::eventMaskBit(platform::eventType::leftMouseUp));
        item->setToolTip(L("Hidden menu bar icons. ⌥-click for the Always Hidden ones too."));
        connect(item, &platform::StatusItem::clicked, this, &MenuBarIcons::markClicked);
        mark_ = item;
    } else if (!wanted && mark_) {
        bar.removeStatusItem(std::exchange(mark_, nullptr));
    }
    drawMark();
}

void MenuBarIcons::drawMark()
{
    if (!mark_)
        return;
    const double scale = std::max(2.0, mark_->backingScale().value_or(2.0));
    platform::StatusImage image = markImage() ? markImage()(scale) : platform::StatusImage{};
    image.accessibilityDescription = L("Hidden icons");
    mark_->setImage(image);
    mark_->setAlphaValue(revealed_ ? revealedAlpha : foldedAlpha, markFade);
}

void MenuBarIcons::markClicked()
{
    const std::optional<platform::StatusClick> click = platform::StatusItem::currentClick();
    toggleRevealed(click && (click->modifierFlags & platform::eventFlag::option));
}

void MenuBarIcons::watch()
{
    using platform::EventMonitors;
    using platform::MonitoredEvent;
    namespace mask = platform::eventMask;
    QPointer<MenuBarIcons> self = this;
    const auto keep = [this](EventMonitors::Token token) {
        if (token)
            monitors_.append(token);
    };
    keep(EventMonitors::addGlobal(mask::mouseMoved | mask::leftMouseDragged, [self](const MonitoredEvent&) {
        if (self)
            self->pointerMoved();
    }));
    // Global monitors report only events going to other apps, so moves over this app's own windows
    // need a local one.
    keep(EventMonitors::addLocal(mask::mouseMoved | mask::leftMouseDragged, [self](const MonitoredEvent&) {
        if (self)
            self->pointerMoved();
        return true;
    }));
    keep(EventMonitors::addGlobal(mask::leftMouseDown | mask::rightMouseDown, [self](const MonitoredEvent&) {
        if (self)
            self->clickedElsewhere();
    }));
    // The running apps: an app that starts is allowed at once unless it is away.
    const auto changed = [self] {
        startTask([self]() -> QCoro::Task<> {
            if (self)
                self->runningChanged();
            co_return;
        });
    };
    auto& workspace = platform::Workspace::shared();
    runningWatch_.append(connect(&workspace, &platform::Workspace::didLaunchApplication, this, changed));
    runningWatch_.append(connect(&workspace, &platform::Workspace::didTerminateApplication, this, changed));
}

void MenuBarIcons::pointerMoved()
{
    if (reveal_ == Reveal::clickMark || pinned_)
        return;
    const QPointF location = platform::Pointer::location();
    bool inZone = false;
    // While folded, hoverMark watches just the mark: at x 100 and 26 wide, the zone runs from 96
    // to 130. Once revealed it is the whole menu bar, so that the pointer can travel to the icons.
    if (reveal_ == Reveal::top || revealed_) {
        inZone = inMenuBar(location);
    } else if (mark_) {
        const std::optional<QRectF> frame = mark_->windowFrame();
        inZone = frame && frame->adjusted(-markMargin, 0, markMargin, 0).contains(location);
    }
    if (inZone == pointerInBar_)
        return;
    pointerInBar_ = inZone;
    if (pending_)
        pending_->cancel();
    pending_ = CancelToken();
    QPointer<MenuBarIcons> self = this;
    startTask([self, inZone, token = *pending_]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(inZone ? revealPause : hidePause, token);
        if (!slept || token.isCancelled() || !self)
            co_return;
        if (inZone)
            self->setRevealed(true);
        else if (platform::Pointer::buttonsPressed())
            self->pointerMoved();
        else
            self->setRevealed(false);
    });
}

void MenuBarIcons::clickedElsewhere()
{
    if (!pinned_ || !revealed_)
        return;
    const QPointF location = platform::Pointer::location();
    if (mark_) {
        // The mark's own action toggles on mouse up; folding here on mouse down would make that
        // toggle reveal again.
        if (const std::optional<QRectF> frame = mark_->windowFrame(); frame && frame->contains(location))
            return;
    }
    if (inMenuBar(location))
        return;
    pinned_ = false;
    revealedAll_ = false;
    setRevealed(false);
}

bool MenuBarIcons::inMenuBar(const QPointF& point)
{
    for (const platform::ScreenInfo& screen : platform::Screens::list()) {
        if (!screen.frame.contains(point))
            continue;
        // y grows upwards: the strip is the top band, at least 24 points high.
        const double top = screen.frame.y() + screen.frame.height();
        const double visibleTop = screen.visibleFrame.y() + screen.visibleFrame.height();
        // A screen from 0 to 900 that is visible up to 875, with no safe area, gives 25, so y from
        // 875 counts. If the visible frame reaches the top, 24 remains.
        const double height = std::max({leastStrip, top - visibleTop, screen.safeAreaTop});
        if (point.y() >= top - height)
            return true;
    }
    return false;
}

void MenuBarIcons::open(const QString& owner, int index)
{
    if (opening_)
        opening_->cancel();
    opening_ = CancelToken();
    QPointer<MenuBarIcons> self = this;
    // The coroutine is static and takes copies, so it may outlive this call and this object, and a
    // later open() that replaces opening_ does not swap its token.
    startTask([self, owner, index, token = *opening_]() { return opening(self, owner, index, token); });
}

// Reveals the icon if needed, scans until it appears, presses it, and then polls until its menu is
// gone. Only an open that did the revealing puts the icons away again, which revealedNow records.
QCoro::Task<> MenuBarIcons::opening(QPointer<MenuBarIcons> self, QString id, int index, CancelToken token)
{
    if (!self)
        co_return;
    const Section section = self->place(id);
    bool revealedNow = false;
    if (section != Section::visible && self->held_) {
        if (!self->revealed_ || (section == Section::alwaysHidden && !self->revealedAll_)) {
            self->pinned_ = true;
            if (section == Section::alwaysHidden)
                self->revealedAll_ = true;
            if (!self->revealed_) {
                self->revealed_ = true;
                Q_EMIT self->revealedChanged();
            }
            // Called directly, since setRevealed() would return early when revealed_ was already
            // true and only revealedAll_ changed.
            self->apply();
            self->drawMark();
            revealedNow = true;
        }
    }

    std::optional<MenuBarLeaf> leaf;
    for (int attempt = 1; !leaf; ++attempt) {
        QList<MenuBarLeaf> found;
        for (const MenuBarLeaf& candidate : MenuBarScan::leaves(true)) {
            if (candidate.owner == id && candidate.frame.width() > 0)
                found.append(candidate);
        }
        if (!found.isEmpty()) {
            leaf = index >= 0 && index < found.size() ? found[index] : found.first();
            break;
        }
        co_await Clock::sleep(scanInterval, token);
        if (token.isCancelled() || !self)
            co_return;
        if (attempt == scanAttempts) {
            if (revealedNow)
                self->foldBack(token);
            co_return;
        }
    }

    // No cancellation check between this pause and the press.
    if (revealedNow)
        co_await Clock::sleep(pressPause);
    // Taken before the press so that windows already raised are not mistaken for the menu: going
    // from {7} to {7, 12}, the 12 means open, and back at {7} it is closed, unless the pointer is
    // in the menu bar.
    const QSet<qint64> before = MenuBarScan::raisedWindows(leaf->pid);
    MenuBarScan::press(*leaf);
    if (!revealedNow)
        co_return;

    co_await Clock::sleep(firstCheck, token);
    if (token.isCancelled() || !self)
        co_return;
    for (int check = 1;; ++check) {
        if (!self->pinned_ || !self->revealed_)
            co_return;
        const QSet<qint64> now = MenuBarScan::raisedWindows(leaf->pid);
        const bool menuOpen = std::any_of(now.begin(), now.end(), [&](qint64 n) { return !before.contains(n); }) ||
                              inMenuBar(platform::Pointer::location());
        if (!menuOpen) {
            self->foldBack(token);
            co_return;
        }
        co_await Clock::sleep(menuBarRevealCheckInterval, token);
        if (!self)
            co_return;
        // Gives up on a window that stays raised; foldBack() tests the token itself, so a
        // cancelled open changes nothing here.
        if (check == checks) {
            self->foldBack(token);
            co_return;
        }
        if (token.isCancelled())
            co_return;
    }
}

void MenuBarIcons::foldBack(const CancelToken& token)
{
    // A cancelled open must not fold a reveal that a newer open now uses, and one no longer pinned
    // is not this open's to end.
    if (token.isCancelled() || !pinned_)
        return;
    pinned_ = false;
    revealedAll_ = false;
    setRevealed(false);
}

} // namespace tumblers

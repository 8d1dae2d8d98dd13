/*
 * Lets Command-Q through only after it has been held for one second. handle() runs on the tap's
 * thread, swallows the Q events and queues beginHold() or cancelHold() to the main thread.
 * beginHold() shows a note and sleeps; unless cancelled by then, post() sends a new Command-Q in
 * place of the swallowed one. qDown_ and commandLetGo_ are what handle() remembers between events,
 * while holding_ and note_ belong to the main thread's steps.
 */
#include "system/input/quit_guard.h"

#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "platform/apps/workspace.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "support/tumbler_error.h"
#include "system/apps/kept_apps.h"
#include "system/input/key_tap_windows.h"

namespace tumblers {

namespace {

using namespace platform::eventType;
namespace flag = platform::eventFlag;

// The modifiers that decide whether Command is pressed alone; other flag bits are masked off and
// do not matter.
constexpr quint64 sides = flag::shift | flag::control | flag::option | flag::command;

} // namespace

QuitGuard::QuitGuard(QObject* parent) : QObject(parent) {}

QuitGuard::~QuitGuard()
{
    stop();
}

void QuitGuard::start()
{
    if (on_)
        return;
    QPointer<QuitGuard> weak = this;
    auto tap = std::make_unique<PassTap>(platform::eventMaskBit(keyDown) | platform::eventMaskBit(keyUp) |
                                             platform::eventMaskBit(flagsChanged),
                                         [this](quint32 type, platform::InputEvent& event) {
                                             return handle(type, event);
                                         });
    if (!tap->start(QStringLiteral("Tumblers quit guard")))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hold ⌘Q back."));
    // A tap the system stopped guards nothing: the tumbler reads off.
    tap->onLost = [weak] {
        if (weak)
            weak->stop();
    };
    tap_ = std::move(tap);
    qDown_ = false;
    on_ = true;
}

void QuitGuard::stop()
{
    if (!on_)
        return;
    if (tap_) {
        tap_->stop();
        tap_.reset();
    }
    // With the tap gone the release of Q would go unseen, and a hold left running would end in a
    // quit.
    cancelHold();
    on_ = false;
}

bool QuitGuard::handle(quint32 type, platform::InputEvent& event)
{
    if (event.userData == ownEventMarker)
        return true;
    // Queues a step for the main thread, since notes and the hold's task must not be touched from
    // the tap's thread. The step is skipped if the guard is gone by then.
    auto later = [this](void (QuitGuard::*step)()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = QPointer<QuitGuard>(this), step] {
                if (guard)
                    (guard.data()->*step)();
            },
            Qt::QueuedConnection);
    };
    // Shift-Command-Q leaves two bits after masking, so it is not equal to Command and passes
    // untouched.
    const bool commandAlone = (event.flags & sides) == flag::command;
    if (type == keyDown && event.keyCode == platform::keyCode::q && commandAlone) {
        qDown_ = true;
        // Repeats of a held Q are swallowed but start nothing, so one long press sends at most one
        // quit, even when it lasts well beyond the second.
        if (!event.autorepeat) {
            commandLetGo_ = false;
            later(&QuitGuard::beginHold);
        }
        return false;
    }
    if (type == keyUp && event.keyCode == platform::keyCode::q && (qDown_ || commandAlone)) {
        // Whatever the flags by now: the Q of the hold going up ends it, and no app sees it go up
        // without having seen it go down.
        qDown_ = false;
        later(&QuitGuard::cancelHold);
        return false;
    }
    // Letting go of Command while Q is still down also ends the hold. commandLetGo_ makes this
    // happen once per press, and the event itself still passes, so apps see the modifier change.
    if (type == flagsChanged && qDown_ && !commandLetGo_ && !(event.flags & flag::command)) {
        commandLetGo_ = true;
        later(&QuitGuard::cancelHold);
    }
    return true;
}

void QuitGuard::beginHold()
{
    // The call was queued, so stop() may have run in between; a hold already under way is left as
    // it is.
    if (holding_ || !on_)
        return;
    platform::Workspace& workspace = platform::Workspace::shared();
    const std::optional<platform::RunningApp> front = workspace.frontmostApp();
    // These cases do not wait. The user's own key-down is already swallowed, so the quit has to be
    // posted anew even here.
    if (!front || front->pid == workspace.currentApp().pid || KeptApps::shared().keeps(*front)) {
        post();
        return;
    }
    showNote(front->name);
    CancelToken token;
    holding_ = token;
    QPointer<QuitGuard> weak = this;
    startTask([weak, token]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(1000ms, token);
        // The token is asked as well as the sleep's result, which covers a cancel that comes after
        // the sleep ended but before this line runs.
        if (!slept || token.isCancelled() || !weak)
            co_return;
        // Emptied before posting, so the key-up still to come finds no hold to cancel.
        weak->holding_.reset();
        weak->closeNote();
        weak->post();
    });
}

void QuitGuard::cancelHold()
{
    if (holding_) {
        holding_->cancel();
        holding_.reset();
    }
    closeNote();
}

void QuitGuard::post()
{
    using platform::EventPosting;
    std::optional<platform::KeyboardEvent> down = EventPosting::keyboardEvent(platform::keyCode::q, true);
    std::optional<platform::KeyboardEvent> up = EventPosting::keyboardEvent(platform::keyCode::q, false);
    if (!down || !up)
        return;
    for (platform::KeyboardEvent* event : {&*down, &*up}) {
        event->flags = flag::command;
        // Posted events come past this guard's own tap too. Without the marker handle() would
        // swallow them and begin another hold, and no app would ever get the quit.
        event->userData = ownEventMarker;
    }
    EventPosting::postAtHIDTap(*down);
    EventPosting::postAtHIDTap(*up);
}

void QuitGuard::showNote(const QString& app)
{
    // A note still showing is closed first, because note_ can track just one window.
    closeNote();
    KeyTapWindows* windows = KeyTapWindows::installed();
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    if (!windows || screens.isEmpty())
        return;
    const QRectF visible = screens.first().visibleFrame;
    // Half the width of 360 is taken off the centre, so the note sits in the middle, 32 above the
    // bottom of the visible area.
    const QRectF frame(visible.center().x() - 180, visible.y() + 32, 360, 64);
    note_ = windows->showHoldNote(app, tint, platform::Screens::windowGeometry(frame));
}

void QuitGuard::closeNote()
{
    QObject* note = note_;
    note_ = nullptr;
    if (KeyTapWindows* windows = KeyTapWindows::installed(); windows && note)
        windows->close(note, 0ms);
}

} // namespace tumblers

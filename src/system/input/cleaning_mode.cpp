/*
 * Holds keys and pointer back through a KeyTap from start() to stop(), with black panels over the
 * screens meanwhile. The tap reports each key-down on its own thread, so the Escape count is
 * queued to the application object and reaches pressed() on the main thread. The fifth Escape only
 * calls onEscape; the session goes on until someone calls stop().
 */
#include "system/input/cleaning_mode.h"

#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "support/localization.h"
#include "support/tumbler_error.h"
#include "system/input/key_tap_windows.h"
#include "support/notifying.h"

#include <QCoreApplication>

namespace tumblers {

CleaningMode::~CleaningMode()
{
    // Ends the tap directly rather than through stop(), so that no signal is emitted during
    // destruction.
    if (tap_)
        tap_->stop();
    closeWindows();
}

void CleaningMode::start()
{
    if (on_)
        return;
    // A queued press can outlive this object, so it carries a weak pointer and tests it on the
    // main thread.
    QPointer<CleaningMode> weak = this;
    auto tap = std::make_unique<KeyTap>(true, [weak](int escapes, bool) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, escapes] {
                if (weak)
                    weak->pressed(escapes);
            },
            Qt::QueuedConnection);
    });
    // The tap is still a local here: the throw destroys it and leaves the members as they were.
    if (!platform::Accessibility::isTrusted(false) || !tap->start()) {
        platform::Accessibility::isTrusted(true);
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hold the keys back."));
    }
    tap->onLost() = [weak] {
        // The system no longer lets the tap hold anything back: end cleaning rather than claim it holds.
        if (!weak)
            return;
        weak->stop();
        if (weak->onEscape)
            weak->onEscape();
    };
    tap_ = std::move(tap);
    setEscapes(0);
    on_ = true;
    Q_EMIT isOnChanged();
    // The panels come on a later turn of the event loop. If stop() ran first, on_ is false and
    // none appear; after a quick stop() and start() two such calls wait, and the second finds
    // windows_ filled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (on_ && windows_.isEmpty())
                showWindows();
        },
        Qt::QueuedConnection);
}

void CleaningMode::stop()
{
    if (!on_)
        return;
    if (tap_) {
        tap_->stop();
        tap_.reset();
    }
    // Presses still queued from the ended tap find this false in pressed() and are dropped.
    on_ = false;
    setEscapes(0);
    Q_EMIT isOnChanged();
    closeWindows();
}

QList<QObject*> CleaningMode::windows() const
{
    QList<QObject*> list;
    // A window destroyed elsewhere leaves its entry behind, so the list can contain nulls.
    for (const QPointer<QObject>& window : windows_)
        list.append(window);
    return list;
}

void CleaningMode::pressed(int count)
{
    if (!on_)
        return;
    setEscapes(count);
    if (count > 4 && onEscape)
        onEscape();
}

void CleaningMode::showWindows()
{
    KeyTapWindows* windows = KeyTapWindows::installed();
    if (!windows)
        return;
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    for (qsizetype i = 0; i < screens.size(); ++i)
        windows_.append(windows->showCleaningPanel(*this, platform::Screens::windowGeometry(screens[i].frame), i == 0));
}

void CleaningMode::closeWindows()
{
    KeyTapWindows* windows = KeyTapWindows::installed();
    // The member is emptied before the first close, so a call back into here finds nothing to
    // close twice.
    for (const QPointer<QObject>& window : std::exchange(windows_, {})) {
        if (window && windows)
            windows->close(window, std::chrono::milliseconds(0));
    }
}

void CleaningMode::setEscapes(int escapes)
{
    setNotifying(*this, escapes_, escapes, &CleaningMode::escapesChanged);
}

} // namespace tumblers

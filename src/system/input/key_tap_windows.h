#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <chrono>
#include <memory>

namespace tumblers {

class CleaningMode;
class KeyboardLock;

// Puts the key taps' windows on screen: the keyboard lock's note, cleaning mode's black panels and the
// quit guard's hold note. The views make them (views/overlays/) and the app installs them at launch;
// a controller keeps what it is given as a plain object and closes it here. With nothing installed the
// controllers work all the same and show nothing.
class KeyTapWindows {
public:
    virtual ~KeyTapWindows() = default;

    // Each shows its window at `geometry` (Qt's screen coordinates) and returns it.
    virtual QObject* showKeyboardLockNote(KeyboardLock& lock, const QRect& geometry) = 0;
    // A black panel over one screen; `withCard`: the main screen's, which says how to finish.
    virtual QObject* showCleaningPanel(CleaningMode& mode, const QRect& geometry, bool withCard) = 0;
    // "Hold ⌘ Q to quit `app`" over a bar of `tint` that fills in one second.
    virtual QObject* showHoldNote(const QString& app, const QColor& tint, const QRect& geometry) = 0;
    // Fades `window` out over `fade` (at once for none), then closes it.
    virtual void close(QObject* window, std::chrono::milliseconds fade) = 0;

    // The installed windows, else null.
    static KeyTapWindows* installed();
    static void install(std::unique_ptr<KeyTapWindows> windows);
};

} // namespace tumblers

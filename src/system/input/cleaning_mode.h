#pragma once

#include "system/input/key_tap.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tumblers {

// Turns the Mac into a surface that can be wiped: every screen goes black, and every key press and
// the pointer's clicks, drags, scrolls and gestures are held back until Escape is pressed five times
// in a row. Main thread.
class CleaningMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(int escapes READ escapes NOTIFY escapesChanged)
public:
    using QObject::QObject;
    ~CleaningMode() override;

    bool isOn() const { return on_; }
    int escapes() const { return escapes_; }

    // Throws needsAccessibility when keys and pointer cannot be held back; nothing changes then.
    void start();
    void stop();

    // Called when cleaning should end: five Escape presses in a row, or a tap the system stopped
    // (cleaning has already ended then).
    std::function<void()> onEscape;

    // The black panels' windows on show, one per screen, the main screen's first.
    QList<QObject*> windows() const;

Q_SIGNALS:
    void isOnChanged();
    void escapesChanged();

private:
    void pressed(int count);
    void showWindows();
    void closeWindows();
    void setEscapes(int escapes);

    bool on_ = false;
    int escapes_ = 0;
    std::unique_ptr<KeyTap> tap_;
    QList<QPointer<QObject>> windows_;
};

} // namespace tumblers

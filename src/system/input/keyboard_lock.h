#pragma once

#include "support/clock.h"
#include "system/input/key_tap.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers {

// Locks the keyboard so that it can be wiped: every key press is held back from the system and all
// apps while a note near the bottom of the main screen counts the five Escape presses that end it.
// Main thread.
class KeyboardLock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int escapes READ escapes NOTIFY escapesChanged)
    Q_PROPERTY(int blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(QDateTime lockedAt READ lockedAt NOTIFY lockedAtChanged)
public:
    enum class Phase { locked, unlocked };
    Q_ENUM(Phase)

    // What the note shows that the lock does not know itself; the store fills it in.
    struct Presenter {
        QColor tint{Qt::white};            // the badge while locked
        QColor unlockedTint{Qt::white};    // the badge once unlocked
        std::function<std::optional<QDateTime>()> offTime; // when the tumbler turns itself off
    };

    explicit KeyboardLock(QObject* parent = nullptr);
    ~KeyboardLock() override;

    bool isOn() const { return on_; }
    Phase phase() const { return phase_; }
    int escapes() const { return escapes_; }
    int blocked() const { return blocked_; }
    QDateTime lockedAt() const { return lockedAt_; }

    // Throws needsAccessibility when the keys cannot be held back; nothing changes then.
    void lock();
    void unlock();

    // Called when the lock should end: five Escape presses in a row, or a tap the system stopped
    // (the lock is already released then).
    std::function<void()> onEscape;
    Presenter presenter;

    // The note's window while it shows (also while it shows its unlocked look), else null.
    QObject* note() const { return note_; }

Q_SIGNALS:
    void isOnChanged();
    void phaseChanged();
    void escapesChanged();
    void blockedChanged();
    void lockedAtChanged();

private:
    void pressed(int escapes, bool isEscape);
    void tapLost();
    void showNote();
    void closeNote();
    void setOn(bool on);
    void setPhase(Phase phase);
    void setEscapes(int escapes);
    void setBlocked(int blocked);

    bool on_ = false;
    Phase phase_ = Phase::locked;
    int escapes_ = 0;
    int blocked_ = 0;
    QDateTime lockedAt_;
    std::unique_ptr<KeyTap> tap_;
    QPointer<QObject> note_;
    std::optional<CancelToken> fade_;
};

} // namespace tumblers

#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace tumblers {

class KeyboardLock;

// One of the note's five Escape keycaps.
class Keycap : public QWidget {
    Q_OBJECT
public:
    explicit Keycap(QWidget* parent = nullptr);
    void set(bool filled, const QColor& tint);
    bool filled() const { return filled_; }
    QSize sizeHint() const override { return {24, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool filled_ = false;
    QColor tint_;
    double scale_ = 1.0;
};

// The keyboard lock's note: a dark card with the lock badge, what to press, and the time left when
// the tumbler turns itself off. A floating panel of 400 × 86 points that ignores the mouse; it goes
// with its lock.
class KeyboardLockNote : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardLockNote(KeyboardLock& lock);

    QString title() const;
    // "The keys are yours again" once unlocked; empty while locked.
    QString detail() const;
    // The time left until the off-time, when there is one and the keyboard is locked.
    std::optional<QString> timeLeft() const;
    // The part of the ring still drawn, from 1 (full) to 0; none without an off-time.
    std::optional<double> ringFraction() const;
    QList<Keycap*> keycaps() const { return keycaps_; }
    // The badge tint: the lock's own while locked, the unlocked one after.
    QColor tint() const;

    // Shows the note without activating the app, fading in.
    void fadeIn();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Badge;
    void refresh();
    void shake();
    std::optional<QDateTime> offTime() const;
    bool locked() const;

    QPointer<KeyboardLock> lock_;
    Badge* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QWidget* pressRow_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QList<Keycap*> keycaps_;
};

} // namespace tumblers

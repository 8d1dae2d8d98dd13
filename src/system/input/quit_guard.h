#pragma once

#include "support/clock.h"
#include "system/input/pass_tap.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

namespace tumblers {

// The note of a hold: "Hold ⌘ Q to quit <app>" over a bar that fills in one second.
class HoldNote : public QWidget {
    Q_OBJECT
public:
    HoldNote(const QString& app, const QColor& tint);
    QStringList texts() const;
    // How full the bar is, from 0 to 1.
    double fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Bar;
    QColor tint_;
    double fill_ = 0;
    Bar* bar_ = nullptr;
};

// Holds Command-Q back while on: the user must hold the keys for one second, with a note that
// fills meanwhile, before the front app gets its Command-Q; letting go earlier cancels the quit.
// Main thread, but for handle(), which the tap calls on its own thread.
class QuitGuard : public QObject {
    Q_OBJECT
public:
    // Stamped into the user data of the Command-Q the guard posts itself ("TmbQ").
    static constexpr qint64 ownEventMarker = 0x546D6251;

    explicit QuitGuard(QObject* parent = nullptr);
    ~QuitGuard() override;

    bool isOn() const { return on_; }
    // Throws needsAccessibility when the tap cannot be made.
    void start();
    void stop();

    // The tint of the note's bar; the store fills it in.
    QColor tint{Qt::white};

    bool isHolding() const { return holding_.has_value(); }
    HoldNote* note() const { return note_; }

    // Whether the event passes. A Command-Q of the user is swallowed and starts a hold; its Q going
    // up (whatever the flags) is swallowed and cancels the hold, and so does letting Command go,
    // which passes.
    bool handle(quint32 type, platform::InputEvent& event);

private:
    void beginHold();
    void cancelHold();
    void post();
    void showNote(const QString& app);
    void closeNote();

    bool on_ = false;
    std::unique_ptr<PassTap> tap_;
    QPointer<HoldNote> note_;
    std::optional<CancelToken> holding_;
    // The tap's own state: a Command-Q went down and its Q has not come up; Command was let go since.
    std::atomic<bool> qDown_ = false;
    std::atomic<bool> commandLetGo_ = false;
};

} // namespace tumblers

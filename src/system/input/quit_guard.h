#pragma once

#include "support/clock.h"
#include "system/input/pass_tap.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

namespace tumblers {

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
    // The hold note's window while it shows, else null.
    QObject* note() const { return note_; }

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
    QPointer<QObject> note_;
    std::optional<CancelToken> holding_;
    // The tap's own state: a Command-Q went down and its Q has not come up; Command was let go since.
    std::atomic<bool> qDown_ = false;
    std::atomic<bool> commandLetGo_ = false;
};

} // namespace tumblers

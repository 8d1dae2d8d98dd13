#pragma once

#include "platform/input/event_taps.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

namespace tumblers {

// An event tap on a thread of its own that asks `decide`, on that thread, whether each event of
// its mask passes (true, with the changes `decide` made) or is swallowed. A tap the system disables
// is enabled again at once; when that does not take, or its thread ends on its own, the tap stops
// and `onLost` is called on the main thread, so that nothing stays held by a tap that no longer works.
class PassTap : public QObject {
    Q_OBJECT
public:
    using Decide = std::function<bool(quint32 type, platform::InputEvent& event)>;

    PassTap(quint64 mask, Decide decide, QObject* parent = nullptr);
    ~PassTap() override;

    // True when the tap runs (also when it already ran); false when the system refused to make it.
    bool start(const QString& threadName);
    // Ends the tap and lets its thread finish; safe in any state.
    void stop();
    bool isRunning() const { return tap_ != nullptr; }

    std::function<void()> onLost;

private:
    bool callback(quint32 type, platform::InputEvent& event);
    void lost();

    const quint64 mask_;
    const Decide decide_;
    std::shared_ptr<platform::EventTap> tap_;
    // The tap as its own thread sees it; set before the thread starts, cleared after it ended.
    platform::EventTap* running_ = nullptr;
    QPointer<QThread> thread_;
};

} // namespace tumblers

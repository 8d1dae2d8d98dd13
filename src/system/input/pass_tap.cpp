#include "system/input/pass_tap.h"

#include <QCoreApplication>

namespace tumblers {

PassTap::PassTap(quint64 mask, Decide decide, QObject* parent)
    : QObject(parent), mask_(mask), decide_(std::move(decide))
{
}

PassTap::~PassTap()
{
    stop();
}

bool PassTap::start(const QString& threadName)
{
    if (tap_)
        return true;
    // The callback refers to this owner without holding it: stop() ends the thread before the owner goes.
    auto tap = platform::EventTap::createSessionTap(
        mask_, [this](quint32 type, platform::InputEvent& event) { return callback(type, event); });
    if (!tap)
        return false;
    tap_ = tap;
    running_ = tap.get();
    // Enabled before its thread runs, so that no event slips past in between: events wait for the
    // thread's first turn.
    tap->setEnabled(true);
    QThread* thread = QThread::create([tap] { tap->run(); });
    thread->setObjectName(threadName);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread] {
        if (thread == thread_)
            lost();
    });
    thread_ = thread;
    thread->start();
    return true;
}

void PassTap::stop()
{
    if (tap_) {
        tap_->setEnabled(false);
        tap_->invalidate();
        tap_.reset();
    }
    if (QThread* thread = thread_) {
        thread_ = nullptr;
        thread->requestInterruption();
        // The tap's thread never waits for this one, so it ends at once.
        thread->wait();
    }
    running_ = nullptr;
}

bool PassTap::callback(quint32 type, platform::InputEvent& event)
{
    if (type == platform::eventType::tapDisabledByTimeout || type == platform::eventType::tapDisabledByUserInput) {
        running_->setEnabled(true);
        if (!running_->isEnabled())
            QMetaObject::invokeMethod(this, &PassTap::lost, Qt::QueuedConnection);
        return true;
    }
    return decide_(type, event);
}

void PassTap::lost()
{
    if (!tap_)
        return;
    stop();
    // On a turn of its own, since the owner may drop this tap in it.
    if (onLost)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [report = onLost] { report(); }, Qt::QueuedConnection);
}

} // namespace tumblers

#include "model/clocks/clocks.h"

#include "support/clock.h"
#include "support/shared.h"
#include "support/notifying.h"

namespace tumblers {

void ClockPanel::update()
{
    ++updates_;
}

Clocks& Clocks::shared()
{
    return Shared::instance<Clocks>();
}

Clocks::Clocks() = default;

std::optional<Clocks::Reading> Clocks::reading(const QDateTime& date) const
{
    Q_UNUSED(date);
    return std::nullopt;
}

void Clocks::setStopwatchStart(std::optional<QDateTime> start)
{
    setNotifying(*this, stopwatchStart_, start, &Clocks::changed);
}

void Clocks::startTimer()
{
    timerOn_ = true;
    panel_.update();
    Q_EMIT changed();
}

void Clocks::stopTimer()
{
    timerOn_ = false;
    panel_.update();
    Q_EMIT changed();
}

double Clocks::stopStopwatch()
{
    const double seconds = stopwatchStart_ ? stopwatchStart_->msecsTo(Clock::now()) / 1000.0 : 0;
    stopwatchStart_.reset();
    panel_.update();
    Q_EMIT changed();
    return std::max(0.0, seconds);
}

QCoro::Task<> Clocks::startFocus()
{
    phase_ = Phase::focus;
    panel_.update();
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> Clocks::stopFocus()
{
    phase_.reset();
    panel_.update();
    Q_EMIT changed();
    co_return;
}

void Clocks::setReminders(bool on)
{
    remindersOn_ = on;
    Q_EMIT changed();
}

void Clocks::setChime(bool on)
{
    chimeOn_ = on;
    Q_EMIT changed();
}

void Clocks::tickIfNeeded() {}

} // namespace tumblers

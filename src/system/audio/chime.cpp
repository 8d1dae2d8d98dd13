/*
 * Plays a named system sound for each kind of clock event, after asking an installed check whether
 * alerts are muted.
 */
#include "system/audio/chime.h"

#include "support/clock.h"
#include "support/shared.h"
#include "platform/devices/sounds.h"

#include <QCoreApplication>

namespace tumblers {

namespace {

// Keeps the check in a function-local static, and registers once, on first use, a handler that
// empties it on a reset.
std::function<bool()>& mutedCheck()
{
    static std::function<bool()> check;
    static const bool registered = [] {
        Shared::onReset([] { check = nullptr; });
        return true;
    }();
    Q_UNUSED(registered);
    return check;
}

const QString glass = QStringLiteral("Glass");

} // namespace

void Chime::setMutedCheck(std::function<bool()> isMuted)
{
    mutedCheck() = std::move(isMuted);
}

void Chime::play(Kind kind)
{
    // An empty function must not be called, so it is tested first.
    if (const auto& isMuted = mutedCheck(); isMuted && isMuted())
        return;
    switch (kind) {
    case Kind::nudge:
        platform::SystemSound::play(QStringLiteral("Purr"));
        break;
    case Kind::hourly:
        platform::SystemSound::play(glass);
        break;
    case Kind::timerEnd:
        platform::SystemSound::play(glass);
        // The end of a timer sounds twice, 0.9 seconds apart; the mute check is not asked again
        // for the second.
        Clock::after(900ms, QCoreApplication::instance(), [] { platform::SystemSound::play(glass); });
        break;
    }
}

} // namespace tumblers

/*
 * Looks at the pointer every 200 ms between start() and stop(), hides it once it has rested for
 * delay_ and shows it at the next move or press. hidden_ records that this class hid the pointer,
 * which keeps each hide matched by one show. start() first needs mayHide() to succeed.
 */
#include "system/input/pointer_hider.h"

#include "platform/runtime/frameworks.h"
#include "platform/screens/screens.h"
#include "support/lazy.h"
#include "support/localization.h"
#include "support/tumbler_error.h"

namespace tumblers {

namespace {

const QString coreGraphics = QStringLiteral("/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics");

using DefaultConnection = int (*)();
using SetConnectionProperty = int (*)(int connection, int target, const char* key, bool value);

} // namespace

PointerHider::PointerHider(QObject* parent) : QObject(parent), stillSince_(Clock::now()) {}

PointerHider::~PointerHider()
{
    stop();
}

// The enum's values are the seconds themselves, so a listed number casts straight to Delay; 4, for
// example, gives nullopt.
std::optional<PointerHider::Delay> PointerHider::delayFromSeconds(qint64 seconds)
{
    switch (seconds) {
    case 2:
    case 3:
    case 5:
    case 10:
        return Delay(seconds);
    default:
        return std::nullopt;
    }
}

bool PointerHider::mayHide()
{
    // Set once: the window server lets this background app hide the pointer for the rest of the run.
    static Lazy<bool> allowed([] {
        const auto connection = platform::frameworks::function<DefaultConnection>(coreGraphics, "_CGSDefaultConnection");
        const auto setProperty =
            platform::frameworks::function<SetConnectionProperty>(coreGraphics, "CGSSetConnectionProperty");
        // Both functions are looked up at run time; if either is missing, start() throws instead
        // of calling through null.
        if (!connection || !setProperty)
            return false;
        const int own = connection();
        return setProperty(own, own, "SetsCursorInBackground", true) == 0;
    });
    return allowed.get();
}

void PointerHider::start()
{
    if (on_)
        return;
    if (!mayHide())
        throw TumblerError::failed(L("macOS didn't accept the change."));
    on_ = true;
    last_ = platform::Pointer::location();
    // The rest is counted from here, so a pointer that was already still waits the full delay.
    stillSince_ = Clock::now();
    timer_ = Clock::every(200ms, this, [this] { tick(); });
}

void PointerHider::tick()
{
    const QPointF location = platform::Pointer::location();
    // A pressed button counts as movement: holding it without moving keeps restarting the rest.
    if (location == last_ && !platform::Pointer::buttonsPressed()) {
        // With a delay of 3 the pointer hides on the first tick at or after 3000 ms, so up to
        // about one tick late. delay_ is read on each tick, so setDelay() also affects a rest
        // already under way.
        if (!hidden_ && stillSince_.msecsTo(Clock::now()) >= qint64(delay_) * 1000) {
            platform::Pointer::hide();
            hidden_ = true;
        }
        return;
    }
    last_ = location;
    stillSince_ = Clock::now();
    if (hidden_) {
        platform::Pointer::show();
        hidden_ = false;
    }
}

void PointerHider::stop()
{
    if (!on_)
        return;
    if (timer_)
        timer_->stop();
    timer_ = nullptr;
    on_ = false;
    // No tick comes after this to show the pointer again, so a hidden one is brought back here.
    if (hidden_) {
        platform::Pointer::show();
        hidden_ = false;
    }
}

} // namespace tumblers

/*
 * Runs a PassTap over key-down and key-up that swallows F18 and, while it is held, adds modifier
 * flags to the other events it lets through. handle() works on the tap's thread and stop() on the
 * main thread, so held_ is read and written under lock_.
 */
#include "system/input/hyper_key.h"

#include "support/localization.h"
#include "support/tumbler_error.h"

#include <QPointer>

namespace tumblers {

using namespace platform::eventType;

HyperKey::~HyperKey()
{
    stop();
}

void HyperKey::start()
{
    if (on_)
        return;
    auto tap = std::make_unique<PassTap>(platform::eventMaskBit(keyDown) | platform::eventMaskBit(keyUp),
                                         [this](quint32 type, platform::InputEvent& event) {
                                             return handle(type, event);
                                         });
    if (!tap->start(QStringLiteral("Tumblers hyper key")))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility for the Hyper key."));
    QPointer<HyperKey> weak = this;
    tap->onLost = [weak] {
        if (weak)
            weak->stop();
    };
    tap_ = std::move(tap);
    on_ = true;
}

void HyperKey::stop()
{
    if (tap_) {
        // PassTap::stop() waits for its thread, so no late handle() can set held_ again after it
        // is cleared below.
        tap_->stop();
        tap_.reset();
    }
    {
        std::lock_guard guard(lock_);
        held_ = false;
    }
    on_ = false;
}

bool HyperKey::held() const
{
    std::lock_guard guard(lock_);
    return held_;
}

bool HyperKey::handle(quint32 type, platform::InputEvent& event)
{
    if (event.keyCode == platform::keyCode::f18) {
        std::lock_guard guard(lock_);
        held_ = type == keyDown;
        return false;
    }
    // held() takes lock_ itself and the mutex is not recursive, so the guard above must stay
    // inside its block.
    if (held()) {
        namespace flag = platform::eventFlag;
        event.flags |= flag::shift | flag::control | flag::option | flag::command;
    }
    return true;
}

} // namespace tumblers

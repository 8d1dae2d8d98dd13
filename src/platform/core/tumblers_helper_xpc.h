#pragma once

// The helper tool's protocol, as both the app and TumblersHelper declare it. The selectors are the
// names that travel on the wire.

#include "platform/core/xpc.h"
#include "support/bundle_identity.h"

#include <QString>

#include <functional>

namespace tumblers {

class TumblersHelperXPC {
public:
    virtual ~TumblersHelperXPC() = default;

    // Sets the pmset setting for battery power and for the power adapter.
    virtual void setPowerMode(const QString& setting, qint64 battery, qint64 charger,
                              std::function<void(bool)> reply) = 0;
    virtual void flushDNS(std::function<void(bool)> reply) = 0;
    virtual void version(std::function<void(qint64)> reply) = 0;

    static constexpr const char* setPowerModeSelector = "setPowerMode:battery:charger:reply:";
    static constexpr const char* flushDNSSelector = "flushDNSWithReply:";
    static constexpr const char* versionSelector = "versionWithReply:";

    // The Mach service the helper publishes: the app's bundle identifier followed by ".helper".
    static constexpr const char* machServiceName = helperServiceName;

    static platform::xpc::Interface interface()
    {
        using platform::xpc::Type;
        return {{
            {QString::fromLatin1(setPowerModeSelector), {Type::string, Type::integer, Type::integer}, Type::boolean},
            {QString::fromLatin1(flushDNSSelector), {}, Type::boolean},
            {QString::fromLatin1(versionSelector), {}, Type::integer},
        }};
    }
};

} // namespace tumblers

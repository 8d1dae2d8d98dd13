/*
 * Reaches Night Shift and True Tone by looking up their client classes by name at run time. A
 * client is made only after the framework has opened, and an empty SystemObject stands for a
 * failure on the way. That is why nightShiftStatus() and setEnabled() test the client and its
 * selector before they send anything.
 */
#include "system/display/brightness.h"

#include "platform/runtime/frameworks.h"
#include "support/lazy.h"
#include "support/tumbler_error.h"

#include <algorithm>

namespace tumblers {

using platform::SystemObject;

const QString Brightness::frameworkPath =
    QStringLiteral("/System/Library/PrivateFrameworks/CoreBrightness.framework/CoreBrightness");

namespace {

SystemObject makeClient(const char* className)
{
    // The framework's classes can only be found once it is loaded, so this comes before the
    // lookup.
    if (!Brightness::loaded())
        return {};
    const SystemObject cls = platform::ObjectRuntime::lookUpClass(QLatin1String(className));
    if (!cls || !cls.isPlatformObject())
        return {};
    return cls.makeInstance();
}

} // namespace

bool Brightness::loaded()
{
    static Lazy<bool> value([] { return platform::frameworks::open(frameworkPath) != nullptr; });
    return value.get();
}

SystemObject Brightness::blueLight()
{
    static Lazy<SystemObject> client([] { return makeClient("CBBlueLightClient"); });
    return client.get();
}

SystemObject Brightness::trueTone()
{
    static Lazy<SystemObject> client([] { return makeClient("CBTrueToneClient"); });
    return client.get();
}

std::optional<Brightness::Status> Brightness::nightShiftStatus()
{
    const SystemObject client = blueLight();
    const QString selector = QStringLiteral("getBlueLightStatus:");
    if (!client || !client.respondsTo(selector))
        return std::nullopt;
    Status status;
    // The argument is a zeroed buffer as long as the record; the call fills it, and it is read
    // back from the list afterwards.
    QVariantList arguments{QByteArray(int(status.bytes.size()), '\0')};
    if (!client.send(selector, arguments).toBool())
        return std::nullopt;
    const QByteArray filled = arguments.value(0).toByteArray();
    // The smaller size bounds the copy. After a reply of 10 bytes, byte 1 is real but byte 32
    // stays zero, so available() is false.
    std::copy_n(filled.constData(), std::min<qsizetype>(filled.size(), qsizetype(status.bytes.size())),
                status.bytes.begin());
    return status;
}

void Brightness::setEnabled(const SystemObject& client, bool on)
{
    const QString selector = QStringLiteral("setEnabled:");
    if (!client || !client.respondsTo(selector))
        throw TumblerError::notOnThisMac();
    QVariantList arguments{on};
    if (!client.send(selector, arguments).toBool())
        throw TumblerError::notAccepted();
}

} // namespace tumblers

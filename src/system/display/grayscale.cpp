#include "system/display/grayscale.h"

#include "platform/runtime/frameworks.h"

namespace tumblers {

namespace {
const QString library = QStringLiteral("/System/Library/PrivateFrameworks/UniversalAccess.framework/UniversalAccess");
} // namespace

Grayscale::Read Grayscale::readState()
{
    return platform::frameworks::function<Read>(library, "UAGrayscaleIsEnabled");
}

SwitchFunction Grayscale::writeState()
{
    return platform::frameworks::function<SwitchFunction>(library, "UAGrayscaleSetEnabled");
}

void Grayscale::set(bool on)
{
    callSwitchFunction(&Grayscale::writeState, on);
}

} // namespace tumblers

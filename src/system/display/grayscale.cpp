/*
 * Looks up two C functions by name in the UniversalAccess library and switches the filter through
 * the second.
 */
#include "system/display/grayscale.h"

#include "platform/runtime/frameworks.h"

namespace tumblers {

namespace {
const QString grayscaleLibrary = QStringLiteral("/System/Library/PrivateFrameworks/UniversalAccess.framework/UniversalAccess");
} // namespace

Grayscale::Read Grayscale::readState()
{
    return platform::frameworks::function<Read>(grayscaleLibrary, "UAGrayscaleIsEnabled");
}

SwitchFunction Grayscale::writeState()
{
    return platform::frameworks::function<SwitchFunction>(grayscaleLibrary, "UAGrayscaleSetEnabled");
}

void Grayscale::set(bool on)
{
    // Takes the lookup itself, not the pointer it finds.
    callSwitchFunction(&Grayscale::writeState, on);
}

} // namespace tumblers

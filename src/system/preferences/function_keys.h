#pragma once

#include <QString>

namespace tumblers {

// Whether the top-row keys send standard function keys.
struct FunctionKeys {
    // The global "com.apple.keyboard.fnState" when a Boolean is stored; otherwise whether the HID
    // system's function-key mode reads 1. False when neither can be read.
    static bool isStandard();

    // Sets the HID system's function-key mode, then the preference, then tells the system.
    // Throws failed "macOS didn't accept the change." when the HID system refuses; nothing else is
    // written then.
    static void set(bool standard);

private:
    // The HID system parameter that selects the function-key mode.
    static const QString key;
};

} // namespace tumblers

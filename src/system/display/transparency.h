#pragma once

#include <QCoro/QCoroTask>

namespace tumblers {

// Reduce transparency and Increase contrast, through the functions of the system's UniversalAccess
// library. Each function is looked up once and is null when this Mac lacks it.
struct Transparency {
    using Read = bool (*)();
    using Write = void (*)(bool);

    static Read readReduced();
    static Write writeReduced();
    static Read readContrast();
    static Write writeContrast();

    // Set the setting, then read the stored value back 0.4 s later. Throw failed "Not on this Mac."
    // without the write function, and needsFullDisk (after putting the previous state back) when the
    // system kept the setting from the app.
    static QCoro::Task<> setReduced(bool on);
    static QCoro::Task<> setContrast(bool on);
};

// Reduce motion, written into the universal-access preferences and announced.
struct ReduceMotion {
    // Writes the setting, posts its change notice and reads the stored value back 0.4 s later;
    // throws needsFullDisk (after writing the previous state back) when it did not take.
    static QCoro::Task<> set(bool on);
};

} // namespace tumblers

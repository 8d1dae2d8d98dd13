#pragma once

#include <QString>

namespace tumblers::testing {

// Puts a small real shared library at the framework's Mac path ("/System/Library/…/CoreBrightness"),
// so that opening it succeeds.
void installFramework(const QString& macPath);

} // namespace tumblers::testing

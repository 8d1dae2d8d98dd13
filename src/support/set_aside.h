#pragma once

#include <QString>

#include <functional>

namespace tumblers {

// The name under which something unreadable called `name` is kept aside: "<name>.unreadable", or
// "<name>.unreadable-2", "-3" … when `taken` says that name holds an earlier one already.
QString setAsideName(const QString& name, const std::function<bool(const QString&)>& taken);

} // namespace tumblers

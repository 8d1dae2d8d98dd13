#pragma once

#include <QString>

#include <functional>

namespace tumblers {

// The name under which something unreadable called `name` is kept: "<name>.unreadable", else
// "<name>.unreadable-2", "<name>.unreadable-3" …, the first that `taken` says is free.
QString asideName(const QString& name, const std::function<bool(const QString&)>& taken);

} // namespace tumblers

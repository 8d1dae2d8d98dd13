#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tumblers::UniversalAccessStore {

// What "/usr/bin/defaults" reads for a key of "com.apple.universalaccess": true for "1", false for
// "0" or when the tool fails (the key has no value, or reading is refused), nothing when the tool
// does not start or prints anything else. Never throws.
QCoro::Task<std::optional<bool>> stored(QString key);

} // namespace tumblers::UniversalAccessStore

/*
 * Runs the defaults tool to read one universal-access Boolean, and sorts its exit status and
 * output into true, false or unknown.
 */
#include "system/display/universal_access_store.h"

#include "system/tools/command.h"

namespace tumblers::UniversalAccessStore {

QCoro::Task<std::optional<bool>> stored(QString key)
{
    const QStringList arguments{QStringLiteral("read"), QStringLiteral("com.apple.universalaccess"), key};
    const Command::Output output = co_await Command::run(QStringLiteral("/usr/bin/defaults"), arguments);
    if (output.status == -1)
        co_return std::nullopt;
    if (output.status != 0)
        co_return false;
    // The tool ends its output with a newline, which would spoil the exact comparisons below.
    const QString text = QString::fromUtf8(output.out).trimmed();
    if (text == QLatin1String("1"))
        co_return true;
    if (text == QLatin1String("0"))
        co_return false;
    co_return std::nullopt;
}

} // namespace tumblers::UniversalAccessStore

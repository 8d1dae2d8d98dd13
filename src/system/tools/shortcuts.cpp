#include "system/tools/shortcuts.h"

#include "support/localization.h"
#include "system/tools/command.h"
#include "support/tumbler_error.h"

#include <algorithm>

namespace tumblers {

namespace {

const QString tool = QStringLiteral("/usr/bin/shortcuts");

} // namespace

QCoro::Task<QStringList> Shortcuts::list()
{
    // Arguments are built outside the co_await expression (g++ 12 mis-compiles literals inside it).
    const QStringList listArguments{QStringLiteral("list")};
    const Command::Output output = co_await Command::run(tool, listArguments);
    const QStringList lines = Command::decodeStrict(output.out).split(u'\n', Qt::SkipEmptyParts);
    QStringList names(lines.begin(), lines.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return localizedStandardCompare(a, b) < 0; });
    co_return names;
}

QCoro::Task<> Shortcuts::run(QString name)
{
    const QStringList arguments{QStringLiteral("run"), name};
    const Command::Output output = co_await Command::run(tool, arguments);
    if (output.status == 0)
        co_return;
    if (!output.err.isEmpty())
        throw TumblerError::failed(output.err);
    throw TumblerError::failed(QString::fromLatin1("shortcuts exit %1").arg(output.status));
}

} // namespace tumblers

/*
 * Lists and runs the user's shortcuts, with one awaited Command::run per call. Both listing
 * methods share namesIn for splitting and sorting but treat failure differently: list ignores the
 * status, listing turns a failure into nullopt. run turns a status other than 0 into a thrown
 * error.
 */
#include "system/tools/shortcuts.h"

#include "support/localization.h"
#include "system/tools/command.h"
#include "support/tumbler_error.h"

#include <algorithm>

namespace tumblers {

namespace {

const QString tool = QStringLiteral("/usr/bin/shortcuts");

// The non-empty lines of the tool's output, in the Finder's order.
QStringList namesIn(const QString& text)
{
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    QStringList names(lines.begin(), lines.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return localizedStandardCompare(a, b) < 0; });
    return names;
}

} // namespace

// An empty result can mean no shortcuts or a failed tool; a caller that must tell them apart uses
// listing.
QCoro::Task<QStringList> Shortcuts::list()
{
    // Arguments are built outside the co_await expression (g++ 12 mis-compiles literals inside it).
    const QStringList listArguments{QStringLiteral("list")};
    const Command::Output output = co_await Command::run(tool, listArguments);
    co_return namesIn(Command::decodeStrict(output.out));
}

QCoro::Task<std::optional<QStringList>> Shortcuts::listing()
{
    const QStringList listArguments{QStringLiteral("list")};
    const Command::Output output = co_await Command::run(tool, listArguments);
    const QString text = Command::decodeStrict(output.out);
    // Strict decoding gives empty text for invalid UTF-8, so empty text beside non-empty bytes
    // marks a decoding failure. When both are empty, the result is an empty list.
    if (output.status != 0 || (text.isEmpty() && !output.out.isEmpty()))
        co_return std::nullopt;
    co_return namesIn(text);
}

// The name is taken by value, so the coroutine has its own copy while it is suspended.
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

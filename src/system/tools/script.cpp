/*
 * Runs an AppleScript with osascript and blocks the calling thread until it ends. The command is
 * first offered to runProvidedTool, and a process is started only when that gives no result. Both
 * ways turn a failing run into an error through failure, which reads the number at the end of the
 * error text to tell a refused permission from other errors.
 */
#include "system/tools/script.h"

#include "platform/core/home.h"
#include "platform/runtime/tools.h"
#include "support/localization.h"
#include "system/tools/command.h"
#include "support/tumbler_error.h"

#include <QProcess>
#include <QRegularExpression>

namespace tumblers {

// Takes the number from the end of the text and the message from its middle: "execution error:
// Some text. (-50)" gives number -50 and the message "Some text.".
TumblerError Script::failure(const QString& errorText, App app)
{
    const QString trimmed = errorText.trimmed();

    int number = 0;
    static const QRegularExpression trailingNumber(QStringLiteral("\\((-?\\d+)\\)$"));
    if (const auto match = trailingNumber.match(trimmed); match.hasMatch()) {
        bool ok = false;
        const int parsed = match.captured(1).toInt(&ok, 10);
        // Digits that do not fit an int count as no number.
        number = ok ? parsed : 0;
    }

    // -1743: the app may not send Apple events; -10004: a privilege violation.
    if (number == -1743 || number == -10004) {
        return TumblerError::needsPermission(
            app == App::finder
                ? L("Allow Tumblers to control Finder in System Settings › Privacy & Security › Automation.")
                : L("Allow Tumblers to control System Events in System Settings › Privacy & Security › Automation."));
    }

    QString message = trimmed;
    const QString marker = QStringLiteral("error: ");
    // Cuts after the first marker, which drops whatever the tool wrote before the message itself.
    if (const qsizetype at = trimmed.indexOf(marker); at >= 0)
        message = trimmed.mid(at + marker.size());
    static const QRegularExpression blankAndNumber(QStringLiteral(" \\(-?\\d+\\)$"));
    message.remove(blankAndNumber);
    // Empty error text ends here with number still 0, as "AppleScript error 0".
    if (message.isEmpty())
        message = QStringLiteral("AppleScript error ") + QString::number(number);
    return TumblerError::failed(message);
}

std::optional<QString> Script::run(const QString& source, App app)
{
    const QString tool = QStringLiteral("/usr/bin/osascript");
    if (auto provided = platform::runProvidedTool(tool, {QStringLiteral("-e"), source})) {
        if (provided->status != 0)
            throw failure(Command::decodeStrict(provided->err), app);
        const QString text = Command::decodeStrict(provided->out).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    if (const auto reason = Command::cannotStart(tool))
        throw TumblerError::failed(*reason);
    QProcess process;
    Command::confine(process);
    process.setProgram(platform::systemPath(tool));
    process.setArguments({QStringLiteral("-e"), source});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw TumblerError::failed(Command::launchFailure(tool, process.errorString()));

    // waitForFinished reads both pipes as they fill, so a chatty script cannot stall.
    const qint64 group = Command::enter(process);
    // -1 means no time limit: a script that waits for the user holds this thread just as long.
    process.waitForFinished(-1);
    Command::leave(group);
    const QByteArray out = process.readAllStandardOutput();
    const QString err = Command::decodeStrict(process.readAllStandardError());

    // A crashed process has no meaningful exit code, so the exit status is checked first.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        const QString text = Command::decodeStrict(out);
        // Output that cannot be decoded counts as no result, not as an error.
        if (text.isNull() && !out.isEmpty())
            return std::nullopt;
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }
    throw failure(err, app);
}

} // namespace tumblers

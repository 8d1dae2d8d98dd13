/*
 * Writes a shell script in place of a Mac tool and reads back how it was called. Each setter
 * stores its value and writes the script and its output files anew, so setters chain in any order.
 * Runs are appended to a separate file, which the rewriting leaves alone, so earlier calls stay on
 * record.
 */
#include "kit/fake_tool.h"

#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers::testing {

namespace {
// Makes the text one shell word. A quote inside closes the quoting, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
QString shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
} // namespace

FakeTool::FakeTool(QString macPath) : macPath_(std::move(macPath))
{
    install();
}

QString FakeTool::hostPath() const
{
    return platform::systemPath(macPath_);
}

QString FakeTool::dataPath(const char* name) const
{
    return hostPath() + QStringLiteral(".fake-") + QLatin1String(name);
}

FakeTool& FakeTool::prints(const QByteArray& stdoutBytes)
{
    out_ = stdoutBytes;
    install();
    return *this;
}

FakeTool& FakeTool::printsError(const QByteArray& stderrBytes)
{
    err_ = stderrBytes;
    install();
    return *this;
}

FakeTool& FakeTool::exits(int status)
{
    status_ = status;
    install();
    return *this;
}

FakeTool& FakeTool::runs(const QString& shellCommands)
{
    // These run in the script's own shell, after the call is recorded and before the output, so an
    // `exit` among them skips the printing.
    commands_ = shellCommands;
    install();
    return *this;
}

void FakeTool::install() const
{
    QDir().mkpath(QFileInfo(hostPath()).absolutePath());
    writeFile(dataPath("out"), out_);
    writeFile(dataPath("err"), err_);
    // One line per run: each argument, behind a "=" so that empty ones survive, base64-encoded and
    // separated by blanks.
    const QString script = QStringLiteral(
                               "#!/bin/sh\n"
                               "{ for a in \"$@\"; do printf '=%s' \"$a\" | base64 -w0; printf ' '; done; echo; } >> %1\n"
                               "%2\n"
                               "cat %3\n"
                               "cat %4 >&2\n"
                               "exit %5\n")
                               .arg(shellQuoted(dataPath("calls")), commands_, shellQuoted(dataPath("out")),
                                    shellQuoted(dataPath("err")))
                               .arg(status_);
    writeFile(hostPath(), script.toUtf8());
    // Writing the file does not make it executable, and callers start it as a program.
    QFile::setPermissions(hostPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

// Undoes the script's encoding: PS1h decodes to =-a, and dropping the mark gives -a. A run without
// arguments leaves an empty line and counts as an empty list.
QList<QStringList> FakeTool::calls() const
{
    QList<QStringList> result;
    QFile file(dataPath("calls"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The last piece is what follows the final newline: nothing.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QStringList arguments;
        for (const QByteArray& encoded : lines[i].split(' ')) {
            if (!encoded.isEmpty())
                arguments.append(QString::fromUtf8(QByteArray::fromBase64(encoded).mid(1)));
        }
        result.append(arguments);
    }
    return result;
}

// Empty both before the first run and after a run without arguments.
QStringList FakeTool::lastCall() const
{
    const auto all = calls();
    return all.isEmpty() ? QStringList() : all.last();
}

} // namespace tumblers::testing

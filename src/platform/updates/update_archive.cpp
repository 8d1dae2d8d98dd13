#include "platform/updates/update_archive.h"

#include "support/process_end.h"
#include "support/localization.h"
#include "support/logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <coroutine>
#include <memory>

namespace tumblers::platform::updates {

namespace {

struct TarResult {
    bool ok = false;
    QByteArray out;
    QString problem;
};

// Runs the host's tar with an argument list (no shell) and waits for it.
QCoro::Task<TarResult> tar(QStringList arguments)
{
    struct DeleteLater {
        void operator()(QProcess* p) const { p->deleteLater(); }
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tar"));
    if (program.isEmpty())
        co_return TarResult{false, {}, L("This computer has no tar program to unpack it with.")};
    std::unique_ptr<QProcess, DeleteLater> process(new QProcess());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Names are listed as they are, in a locale that every tar has.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(environment);
    process->start(QIODevice::ReadOnly);
    co_await ProcessEnd{process.get()};
    if (process->error() == QProcess::FailedToStart)
        co_return TarResult{false, {}, process->errorString()};
    TarResult result;
    result.out = process->readAllStandardOutput();
    const QString err = QString::fromUtf8(process->readAllStandardError()).trimmed();
    result.ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!result.ok)
        result.problem = err.isEmpty() ? L("tar ended with status %1.").arg(process->exitCode()) : err.section(u'\n', 0, 0);
    co_return result;
}

// The first link inside `folder` that leads out of it, if any.
std::optional<QString> linkOutside(const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (!entry.isSymLink())
            continue;
        const QString target = entry.symLinkTarget();
        // A link whose target does not exist yet is judged by where its text points.
        const QString resolved = QFileInfo(target).exists() ? QFileInfo(target).canonicalFilePath()
                                                             : QDir::cleanPath(target);
        if (resolved != root && !resolved.startsWith(root + u'/'))
            return QDir(root).relativeFilePath(entry.filePath());
    }
    return std::nullopt;
}

} // namespace

bool isSafeMember(const QString& name)
{
    if (name.startsWith(u'/'))
        return false;
    const QStringList parts = name.split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

QCoro::Task<std::optional<QString>> unpack(QString archive, QString destination)
{
    // Listed with the names as they are stored, before tar would tidy them (-P).
    const QStringList list{QStringLiteral("-t"), QStringLiteral("-P"), QStringLiteral("-f"), archive};
    const TarResult listing = co_await tar(list);
    if (!listing.ok)
        co_return L("It could not be unpacked: %1").arg(listing.problem);
    // One member a line; a name with a line break in it only splits into more lines to check.
    const QStringList members = QString::fromUtf8(listing.out).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& member : members) {
        if (!isSafeMember(member))
            co_return L("It holds a file outside its own folder (“%1”), so nothing was installed.").arg(member);
    }
    const bool onlyFolders = std::all_of(members.begin(), members.end(), [](const QString& member) {
        return member == QLatin1String(".") || member == QLatin1String("./");
    });
    if (members.isEmpty() || onlyFolders)
        co_return L("It holds no files.");

    if (QFileInfo::exists(destination) || !QDir().mkpath(destination))
        co_return L("Its folder “%1” could not be made.").arg(QDir::toNativeSeparators(destination));
    const QStringList extract{QStringLiteral("-x"), QStringLiteral("-f"), archive, QStringLiteral("-C"), destination};
    const TarResult extraction = co_await tar(extract);
    std::optional<QString> problem;
    if (!extraction.ok)
        problem = L("It could not be unpacked: %1").arg(extraction.problem);
    else if (const auto link = linkOutside(destination))
        problem = L("It holds a link outside its own folder (“%1”), so nothing was installed.").arg(*link);
    if (problem)
        QDir(destination).removeRecursively();
    co_return problem;
}

QString stagedPath(const QString& bundle)
{
    const QFileInfo info(QDir::cleanPath(bundle));
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".update"));
}

QString retiredPath(const QString& bundle)
{
    const QFileInfo info(QDir::cleanPath(bundle));
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".old"));
}

bool swapIn(const QString& staged, const QString& bundle)
{
    const QString retired = retiredPath(bundle);
    if (QFileInfo(retired).isDir() && !QFileInfo(retired).isSymLink())
        QDir(retired).removeRecursively();
    QDir parent = QFileInfo(QDir::cleanPath(bundle)).dir();
    if (!parent.rename(bundle, retired)) {
        qCWarning(logUpdates).noquote() << "the bundle could not be moved aside:" << bundle;
        return false;
    }
    if (!parent.rename(staged, bundle)) {
        qCWarning(logUpdates).noquote() << "the update could not take the bundle's place:" << staged;
        parent.rename(retired, bundle);
        return false;
    }
    QDir(retired).removeRecursively();
    return true;
}

void removeLeftovers(const QString& bundle)
{
    for (const QString& path : {stagedPath(bundle), retiredPath(bundle)}) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
    }
}

} // namespace tumblers::platform::updates

#include "platform/updates/relaunch.h"

#include "platform/apps/process_info.h"
#include "platform/preferences/preferences.h"
#include "support/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QVariantMap>

namespace tumblers::platform::updates {

namespace {

// The update that went in at quit, read and removed at the next launch.
const QString installedKey = QStringLiteral("updates.installedAtQuit");

// The relauncher: a fixed script for the host's shell, given the process and the executable as its
// arguments, so that neither can change what it runs. It polls the old process, which is gone once
// its parent has reaped it, then replaces itself with the new app.
const QString relauncher = QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; exec \"$2\"");

} // namespace

QString bundleExecutable(const QString& bundle)
{
    QString name = infoString(QStringLiteral("CFBundleExecutable")).value_or(QString());
    // A name with a folder in it is not the bundle's own executable.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QDir(bundle).filePath(name);
}

bool relaunchAfter(qint64 pid, const QString& executable)
{
    const QFileInfo app(executable);
    if (pid <= 0 || !app.isFile() || !app.isExecutable()) {
        qCWarning(logUpdates).noquote() << "the app is not started again: no executable at" << executable;
        return false;
    }
    const QStringList arguments{QStringLiteral("-c"), relauncher, QStringLiteral("tumblers-relaunch"),
                                QString::number(pid), app.absoluteFilePath()};
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments, app.absolutePath())) {
        qCWarning(logUpdates).noquote() << "the relauncher could not be started";
        return false;
    }
    qCInfo(logUpdates).noquote() << "the app starts again when process" << pid << "has ended";
    return true;
}

void noteInstalled(const QString& version, const QString& from)
{
    preferences::setValue(installedKey, QVariantMap{{QStringLiteral("version"), version}, {QStringLiteral("from"), from}},
                          appDomain());
    // Written now: the app is quitting.
    preferences::flush();
}

void logFirstLaunchAfterUpdate()
{
    const QVariant stored = preferences::copyValue(installedKey, appDomain());
    if (!stored.isValid())
        return;
    preferences::setValue(installedKey, QVariant(), appDomain());
    const QVariantMap installed = stored.toMap();
    const QString version = installed.value(QStringLiteral("version")).toString();
    if (version.isEmpty())
        return;
    qCInfo(logUpdates).noquote() << "first launch after the update from"
                                 << installed.value(QStringLiteral("from")).toString() << "to" << version;
}

} // namespace tumblers::platform::updates

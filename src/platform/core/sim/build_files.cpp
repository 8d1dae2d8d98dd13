#include "platform/core/sim/build_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers::platform::sim {

namespace {

// The installed bundle's folder: the running program's own, when the install put the signature
// records beside it. Empty for a program run from the build.
const QString& installedBundle()
{
    static const QString folder = [] {
        const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        if (program.isEmpty())
            return QString();
        const QString bundle = QFileInfo(program).absolutePath();
        return QFileInfo(bundle + QStringLiteral("/Signatures")).isDir() ? bundle : QString();
    }();
    return folder;
}

} // namespace

QString signatureRecordsFolder()
{
    const QString& bundle = installedBundle();
    return bundle.isEmpty() ? QStringLiteral(TUMBLERS_SIGNATURES_DIR) : bundle + QStringLiteral("/Signatures");
}

QString simFrameworkFile()
{
    const QString& bundle = installedBundle();
    return bundle.isEmpty() ? QStringLiteral(TUMBLERS_SIM_FRAMEWORK)
                            : bundle + QStringLiteral("/Frameworks/") + QFileInfo(QStringLiteral(TUMBLERS_SIM_FRAMEWORK)).fileName();
}

} // namespace tumblers::platform::sim

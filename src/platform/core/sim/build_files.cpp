#include "platform/core/sim/build_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers::platform::sim {

namespace {

// The running program's folder, which stands for its bundle, and whether the build made it there: a
// program inside the build folder reads what the build left, any other (an installed one, a copy) only
// what lies beside it, never the build's.
struct ProgramPlace {
    QString bundle;
    bool inBuild = false;
};

const ProgramPlace& programPlace()
{
    static const ProgramPlace place = [] {
        ProgramPlace found;
        const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        if (program.isEmpty())
            return found;
        found.bundle = QFileInfo(program).absolutePath();
        const QString build = QFileInfo(QStringLiteral(TUMBLERS_BUILD_DIR)).canonicalFilePath();
        found.inBuild = !build.isEmpty() && program.startsWith(build + QLatin1Char('/'));
        return found;
    }();
    return place;
}

} // namespace

QString signatureRecordsFolder()
{
    const ProgramPlace& place = programPlace();
    return place.inBuild ? QStringLiteral(TUMBLERS_SIGNATURES_DIR) : place.bundle + QStringLiteral("/Signatures");
}

QString simFrameworkFile()
{
    const ProgramPlace& place = programPlace();
    return place.inBuild ? QStringLiteral(TUMBLERS_SIM_FRAMEWORK)
                         : place.bundle + QStringLiteral("/Frameworks/") +
                               QFileInfo(QStringLiteral(TUMBLERS_SIM_FRAMEWORK)).fileName();
}

} // namespace tumblers::platform::sim

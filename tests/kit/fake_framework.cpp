/*
 * Copies a prebuilt shared library to the place of a Mac framework under the simulated root.
 */
#include "kit/fake_framework.h"

#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers::testing {

void installFramework(const QString& macPath)
{
    const QString target = platform::systemPath(macPath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy() does not overwrite, so an earlier copy must go first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(TUMBLERS_FAKE_FRAMEWORK), target))
        qFatal("cannot install the fake framework at %s", qPrintable(target));
}

} // namespace tumblers::testing

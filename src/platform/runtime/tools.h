#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers::platform {

struct ToolRun {
    int status = 0;
    QByteArray out;
    QByteArray err;
};

// Tools that the Mac itself carries out in this process (killall acting on the running apps) when no
// executable stands at their path; empty for every other path.
std::optional<ToolRun> runProvidedTool(const QString& macPath, const QStringList& arguments);

} // namespace tumblers::platform

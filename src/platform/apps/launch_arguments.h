#pragma once

#include <QString>
#include <QStringList>

namespace tumblers::platform {

// The arguments the process was launched with, the program's own path left out.
QStringList launchArguments();

// Whether `argument` is among the launch arguments ("-renderUI").
bool launchedWith(const QString& argument);

} // namespace tumblers::platform

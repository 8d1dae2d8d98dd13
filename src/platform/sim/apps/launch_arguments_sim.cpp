#include "platform/apps/launch_arguments.h"

#include "platform/sim/apps/launch_arguments_control.h"
#include "support/shared.h"

#include <QCoreApplication>

#include <optional>

namespace tumblers::platform {

namespace {
std::optional<QStringList>& replaced()
{
    static std::optional<QStringList> arguments;
    // Runs once, at the first use, so the reset handler is registered a single time.
    static const bool registered = [] {
        Shared::onReset([] { arguments.reset(); });
        return true;
    }();
    Q_UNUSED(registered);
    return arguments;
}
} // namespace

QStringList launchArguments()
{
    // An empty list still counts as a replacement and means no arguments.
    if (replaced())
        return *replaced();
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program itself.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}

bool launchedWith(const QString& argument)
{
    return launchArguments().contains(argument);
}

namespace sim {
void setLaunchArguments(const std::optional<QStringList>& arguments)
{
    replaced() = arguments;
}
} // namespace sim

} // namespace tumblers::platform

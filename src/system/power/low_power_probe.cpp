#include "system/power/low_power.h"

#include "support/shared.h"
#include "system/tools/command.h"

namespace tumblers::LowPower {

namespace {
std::optional<QString>& lowPowerProbeStored()
{
    static std::optional<QString> value;
    static const bool registered = [] {
        Shared::onReset([] { value.reset(); });
        return true;
    }();
    Q_UNUSED(registered);
    return value;
}
} // namespace

std::optional<QString> setting()
{
    return lowPowerProbeStored();
}

QCoro::Task<> probe()
{
    if (lowPowerProbeStored())
        co_return;
    // Arguments are built outside the co_await expression (g++ 12 mis-compiles literals inside it).
    const QString tool = QStringLiteral("/usr/bin/pmset");
    const QStringList arguments{QStringLiteral("-g"), QStringLiteral("cap")};
    const Command::Output output = co_await Command::run(tool, arguments);
    const QString text = Command::decodeStrict(output.out);
    // Macs that also have a high-power mode use "powermode" (1 is low power there).
    if (text.contains(QLatin1String("highpowermode")))
        lowPowerProbeStored() = QStringLiteral("powermode");
    else if (text.contains(QLatin1String("lowpowermode")))
        lowPowerProbeStored() = QStringLiteral("lowpowermode");
}

} // namespace tumblers::LowPower

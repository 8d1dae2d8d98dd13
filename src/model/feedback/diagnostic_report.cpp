#include "model/feedback/diagnostic_report.h"

#include "model/catalog/tumbler_id.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/pasteboard.h"
#include "platform/apps/process_info.h"
#include "support/clock.h"

#include <QStringList>

namespace tumblers {

QString DiagnosticReport::text()
{
    TumblerStore& store = TumblerStore::shared();
    QStringList lines;
    lines << QStringLiteral("Tumblers %1")
                 .arg(platform::infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0")));
    lines << QStringLiteral("Date: %1").arg(Clock::now().toString(Qt::ISODate));
    lines << QString() << QStringLiteral("States:");
    for (const TumblerID& id : TumblerID::allCases()) {
        if (!store.isAvailable(id))
            continue;
        QString line = QStringLiteral("  %1: %2").arg(id.rawValue(), store.read(id) ? QStringLiteral("on") : QStringLiteral("off"));
        if (const auto error = store.errors().constFind(id); error != store.errors().constEnd())
            line += QStringLiteral(" (error: %1)").arg(error->errorDescription());
        lines << line;
    }
    lines << QString() << QStringLiteral("Running modes:");
    for (const Modes::Session& session : Modes::shared().sessions()) {
        const auto mode = Modes::shared().mode(session.id);
        lines << QStringLiteral("  %1 since %2")
                     .arg(mode ? mode->name : session.id.toString(QUuid::WithoutBraces),
                          session.startedAt.toString(Qt::ISODate));
    }
    lines << QString() << QStringLiteral("Log (last 30 minutes):");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QCoro::Task<> DiagnosticReport::copy()
{
    co_await TumblerStore::shared().refresh();
    platform::Pasteboard::setString(text());
}

} // namespace tumblers

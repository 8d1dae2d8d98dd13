#include "model/feedback/review_prompt.h"

#include "model/app/preferences.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "support/stored_value.h"
#include "system/preferences/prefs.h"

namespace tumblers {

namespace {
const QString sentKey = QStringLiteral("reviewSent");
const QString dismissedKey = QStringLiteral("reviewAskDismissedMajor");
const QString clockKey = QStringLiteral("reviewClockStart");

qint64 majorVersion()
{
    bool ok = false;
    const qint64 major = Brand::version().section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    return ok ? major : 0;
}
} // namespace

ReviewPrompt& ReviewPrompt::shared()
{
    return Shared::instance<ReviewPrompt>();
}

bool ReviewPrompt::isDue(const QDateTime& now) const
{
    const QString app = platform::appDomain();
    if (storedBool(Prefs::get(sentKey, app)).value_or(false))
        return false;
    if (const auto dismissed = storedInteger(Prefs::get(dismissedKey, app)); dismissed && *dismissed >= majorVersion())
        return false;
    const QVariant start = Prefs::get(clockKey, app);
    if (start.typeId() != QMetaType::QDateTime)
        return false;
    return start.toDateTime().toLocalTime().date().daysTo(now.toLocalTime().date()) > 6;
}

void ReviewPrompt::startClock(const QDateTime& now)
{
    const QString app = platform::appDomain();
    if (Prefs::get(clockKey, app).typeId() == QMetaType::QDateTime)
        return;
    Prefs::set(clockKey, now.toUTC(), app);
}

} // namespace tumblers

#include "model/feedback/review_prompt.h"

#include "model/feedback/review_client.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "support/stored_value.h"
#include "system/preferences/prefs.h"

namespace tumblers {

namespace {
const QString sentKey = QStringLiteral("reviewSent");
const QString dismissedKey = QStringLiteral("reviewAskDismissedMajor");
const QString clockKey = QStringLiteral("reviewClockStart");
} // namespace

ReviewPrompt& ReviewPrompt::shared()
{
    return Shared::instance<ReviewPrompt>();
}

void ReviewPrompt::startClock(const QDateTime& now)
{
    const QString app = platform::appDomain();
    // Any value counts as started: one of the wrong type is kept, not replaced.
    if (Prefs::get(clockKey, app).isValid())
        return;
    Prefs::set(clockKey, now.toUTC(), app);
}

bool ReviewPrompt::isDue(const QDateTime& now) const
{
    const QString app = platform::appDomain();
    if (storedBool(Prefs::get(sentKey, app)).value_or(false))
        return false;
    if (const auto dismissed = storedInteger(Prefs::get(dismissedKey, app));
        dismissed && *dismissed >= major(ReviewClient::appVersion()))
        return false;
    const QVariant start = Prefs::get(clockKey, app);
    return weekHasPassed(start.typeId() == QMetaType::QDateTime ? std::optional(start.toDateTime()) : std::nullopt,
                         now);
}

void ReviewPrompt::dismiss()
{
    Prefs::set(dismissedKey, qint64(major(ReviewClient::appVersion())), platform::appDomain());
    raiseRevision();
}

void ReviewPrompt::markSent()
{
    Prefs::set(sentKey, true, platform::appDomain());
    raiseRevision();
}

int ReviewPrompt::major(const QString& version)
{
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    // Digits only: no sign, no spaces.
    const QString& first = pieces.first();
    for (const QChar c : first) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int number = first.toInt(&ok, 10);
    return ok ? number : 0;
}

bool ReviewPrompt::weekHasPassed(const std::optional<QDateTime>& since, const QDateTime& now)
{
    if (!since || !since->isValid() || !now.isValid())
        return false;
    // Whole days on the local calendar: the wall-clock time of day must come round again, so a day
    // made 23 or 25 hours long by a clock change still counts as one.
    const QDateTime start = since->toLocalTime();
    const QDateTime end = now.toLocalTime();
    qint64 days = start.date().daysTo(end.date());
    if (days > 0 && start.addDays(days) > end)
        --days;
    return days > 6;
}

void ReviewPrompt::setFormRequested(bool requested)
{
    if (formRequested_ == requested)
        return;
    formRequested_ = requested;
    Q_EMIT formRequestedChanged();
}

void ReviewPrompt::raiseRevision()
{
    ++revision_;
    Q_EMIT revisionChanged();
}

} // namespace tumblers

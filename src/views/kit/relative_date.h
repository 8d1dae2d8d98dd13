#pragma once

#include <QDateTime>
#include <QString>

namespace tumblers {

// `date` relative to `now` in the current locale's words, long style, with named days where the
// language has them: "yesterday", "5 minutes ago", "in 2 hours", "now".
QString relativeDate(const QDateTime& date, const QDateTime& now);

} // namespace tumblers

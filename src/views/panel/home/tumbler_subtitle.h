#pragma once

#include "model/catalog/tumbler_id.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tumblers {

class TumblerStore;

// The one-line status of a tumbler under its name: what went wrong, a passing note, when it turns
// itself off, or one detail of how it is set up; nothing when there is nothing to say.
class TumblerSubtitle {
public:
    explicit TumblerSubtitle(TumblerID id) : id_(std::move(id)) {}

    std::optional<QString> text(const TumblerStore& store) const;

    // "in 25 minutes", "tomorrow", "5 minutes ago": a date relative to now, in words.
    static QString relative(const QDateTime& date, const QDateTime& now);

private:
    TumblerID id_;
};

} // namespace tumblers

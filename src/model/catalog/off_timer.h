#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <variant>

namespace tumblers {

// When a tumbler that is on, or a running mode, turns itself off: never, a number of minutes after
// it was turned on, or at the next such time of day. Only the keyed form checks hour and minute.
class OffTimer {
public:
    struct Never {
        bool operator==(const Never&) const = default;
    };
    struct After {
        qint64 minutes = 0;
        bool operator==(const After&) const = default;
    };
    struct At {
        qint64 hour = 0;
        qint64 minute = 0;
        bool operator==(const At&) const = default;
    };
    using Value = std::variant<Never, After, At>;

    OffTimer() = default; // never
    static OffTimer never() { return OffTimer(Never{}); }
    static OffTimer after(qint64 minutes) { return OffTimer(After{minutes}); }
    static OffTimer at(qint64 hour, qint64 minute) { return OffTimer(At{hour, minute}); }

    const Value& value() const { return value_; }
    bool isNever() const { return std::holds_alternative<Never>(value_); }

    // "never", "after:90", "at:6:0" (no padding).
    QString stored() const;
    // Reads the stored form; empty pieces between colons are skipped ("after::5" is after 5).
    static std::optional<OffTimer> fromStored(const QString& stored);

    // Keyed form: {"never": {}}, {"after": {"minutes": m}}, {"at": {"hour": h, "minute": m}}.
    QJsonObject toJson() const;
    // Throws DecodingError unless exactly one of the three keys is present and its object reads:
    // integers only, an hour within 0...23 and a minute within 0...59.
    static OffTimer fromJson(const QJsonValue& json);

    // "After 1 h 30 min", "Tomorrow morning" (6:00), "At 9:15 PM", "Never".
    QString title() const;

    // When a tumbler turned on at `from` goes off, on the clock of `zone`; nothing for never, for
    // a span of 0 or less, and for a time of day that is no time (hour 25).
    std::optional<QDateTime> deadline(const QDateTime& from,
                                      const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // A number of minutes in words: "45 min", "1 hour", "1 h 30 min", "2 hours".
    static QString span(qint64 minutes);
    // That time of today in the locale's short time style, without a date.
    static QString clock(qint64 hour, qint64 minute, const QTimeZone& zone = QTimeZone::systemTimeZone());
    // Compact, not localised: "45m", "2h", "1h 30m".
    static QString shortText(qint64 minutes);
    // The standard spans offered by the turn-off choices, in minutes.
    static const QList<int>& presets();

    friend bool operator==(const OffTimer&, const OffTimer&) = default;

private:
    explicit OffTimer(Value value) : value_(value) {}

    Value value_;
};

size_t qHash(const OffTimer& timer, size_t seed = 0);

} // namespace tumblers

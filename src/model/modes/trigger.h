#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <variant>

namespace tumblers {

namespace TriggerKindEnum {
Q_NAMESPACE
// The kinds of trigger, in the editors' order. Raw value and id: the case name.
enum class TriggerKind { appOpen, sharing, onBattery, charging, batteryBelow, display, wifi, device, focus, locked, time };
Q_ENUM_NS(TriggerKind)
} // namespace TriggerKindEnum

// A condition about the Mac or the time of day: a mode's start trigger or a rule's `when`.
// Stored as an object with one key, the case name, holding the labelled values:
// {"appOpen":{"bundleID":…,"name":…}}, {"time":{"hour":20,"minute":0,"weekdays":[]}}, {"sharing":{}}.
class Trigger {
public:
    using Kind = TriggerKindEnum::TriggerKind;

    struct AppOpen {
        QString bundleID;
        QString name;
        bool operator==(const AppOpen&) const = default;
    };
    struct BatteryBelow {
        qint64 percent = 20;
        bool operator==(const BatteryBelow&) const = default;
    };
    struct Wifi {
        QString ssid;
        bool operator==(const Wifi&) const = default;
    };
    struct Device {
        QString name;
        bool operator==(const Device&) const = default;
    };
    // Weekdays count from Sunday = 1 in the user's calendar, empty for every day; `until` is the end
    // of a window in minutes after midnight, none for a point in time.
    struct Time {
        qint64 hour = 20;
        qint64 minute = 0;
        QList<qint64> weekdays;
        std::optional<qint64> until;
        bool operator==(const Time&) const = default;
    };
    // The kinds without values.
    struct Plain {
        Kind kind = Kind::sharing;
        bool operator==(const Plain&) const = default;
    };
    using Value = std::variant<AppOpen, BatteryBelow, Wifi, Device, Time, Plain>;

    static Trigger appOpen(const QString& bundleID, const QString& name) { return Trigger(AppOpen{bundleID, name}); }
    static Trigger batteryBelow(qint64 percent) { return Trigger(BatteryBelow{percent}); }
    static Trigger wifi(const QString& ssid) { return Trigger(Wifi{ssid}); }
    static Trigger device(const QString& name) { return Trigger(Device{name}); }
    static Trigger time(qint64 hour, qint64 minute, QList<qint64> weekdays = {}, std::optional<qint64> until = {})
    {
        return Trigger(Time{hour, minute, std::move(weekdays), until});
    }
    static Trigger sharing() { return Trigger(Plain{Kind::sharing}); }
    static Trigger onBattery() { return Trigger(Plain{Kind::onBattery}); }
    static Trigger charging() { return Trigger(Plain{Kind::charging}); }
    static Trigger display() { return Trigger(Plain{Kind::display}); }
    static Trigger focus() { return Trigger(Plain{Kind::focus}); }
    static Trigger locked() { return Trigger(Plain{Kind::locked}); }

    const Value& value() const { return value_; }
    template <class T>
    const T* as() const { return std::get_if<T>(&value_); }

    Kind kind() const;
    // False for an app, network or device trigger without its identifier or name.
    bool isComplete() const;
    // The sentence that describes the trigger ("While on battery"), in the current locale.
    QString title() const;
    // The short phrase for use inside a longer line ("battery power").
    QString shortText() const;

    QJsonObject toJson() const;
    // Throws DecodingError unless exactly one case key is present and its object reads.
    static Trigger fromJson(const QJsonValue& value);

    // The kind's title in the editors, its symbol and the trigger it starts as.
    static QString title(Kind kind);
    static QString symbol(Kind kind);
    static Trigger start(Kind kind);

    // The seven weekday numbers from the calendar's first weekday on.
    static QList<qint64> orderedWeekdays();
    // "every day", "on weekdays", "on weekends" or the short day names joined as a list.
    static QString days(const QList<qint64>& weekdays);

    friend bool operator==(const Trigger&, const Trigger&) = default;

private:
    explicit Trigger(Value value) : value_(std::move(value)) {}
    // The trigger of `kind` from the object under its key.
    static Trigger fromJson(Kind kind, const QJsonObject& inner);
    Value value_;
};

} // namespace tumblers

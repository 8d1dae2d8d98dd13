#pragma once

#include "model/catalog/tumbler_id.h"
#include "system/apps/menu_bar_icons.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <variant>

namespace tumblers {

// One step of a mode or a rule: a tumbler on or off, a default browser, a mode, or another app's
// menu-bar icon placed in a section. Stored as an object with one key naming the kind:
// {"tumbler":{"_0":"darkMode","on":true}}, {"browser":{"_0":id}}, {"mode":{"_0":UUID}},
// {"icon":{"_0":item,"name":name,"section":"hidden"}}.
class RuleStep {
public:
    struct Tumbler {
        TumblerID id;
        bool on = true;
        bool operator==(const Tumbler&) const = default;
    };
    struct Browser {
        QString bundleID;
        bool operator==(const Browser&) const = default;
    };
    struct Mode {
        QUuid id;
        bool operator==(const Mode&) const = default;
    };
    struct Icon {
        QString id;
        QString name;
        MenuBarIcons::Section section = MenuBarIcons::Section::hidden;
        bool operator==(const Icon&) const = default;
    };
    using Value = std::variant<Tumbler, Browser, Mode, Icon>;

    static RuleStep tumbler(const TumblerID& id, bool on) { return RuleStep(Tumbler{id, on}); }
    static RuleStep browser(const QString& bundleID) { return RuleStep(Browser{bundleID}); }
    static RuleStep mode(const QUuid& id) { return RuleStep(Mode{id}); }
    static RuleStep icon(const QString& id, const QString& name, MenuBarIcons::Section section)
    {
        return RuleStep(Icon{id, name, section});
    }

    const Value& value() const { return value_; }
    template <class T>
    const T* as() const { return std::get_if<T>(&value_); }

    QJsonObject toJson() const;
    // The first of "tumbler", "browser", "mode", "icon" decides; without any of them the step starts
    // Recording Mode (the former {"recording": …}). Throws DecodingError.
    static RuleStep fromJson(const QJsonValue& value);

    // How the editors, pages and panel show the step. GUI thread: they consult the modes store and
    // the installed browsers.
    QString title() const;
    QString symbol() const;
    QColor tint() const;

    friend bool operator==(const RuleStep&, const RuleStep&) = default;

private:
    explicit RuleStep(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace tumblers

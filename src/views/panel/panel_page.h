#pragma once

#include "model/catalog/tumbler_id.h"

#include <QMetaType>
#include <QUuid>

#include <variant>

namespace tumblers {

// The page the drop-down panel shows: home, one tumbler's or one mode's. The value of the "page" entry
// of "Tumblers.showPanelPage".
class PanelPage {
public:
    static PanelPage home() { return PanelPage(Home{}); }
    static PanelPage tumbler(const TumblerID& id) { return PanelPage(id); }
    static PanelPage mode(const QUuid& id) { return PanelPage(id); }

    bool isHome() const { return std::holds_alternative<Home>(value_); }
    const TumblerID* tumblerID() const { return std::get_if<TumblerID>(&value_); }
    const QUuid* modeID() const { return std::get_if<QUuid>(&value_); }

    friend bool operator==(const PanelPage&, const PanelPage&) = default;
    // The case's position (home 0, tumbler 1, mode 2), then the payload.
    friend size_t qHash(const PanelPage& page, size_t seed) { return page.hash(seed); }

    PanelPage() = default;

private:
    size_t hash(size_t seed) const;

    struct Home {
        bool operator==(const Home&) const = default;
    };
    using Value = std::variant<Home, TumblerID, QUuid>;
    explicit PanelPage(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace tumblers

Q_DECLARE_METATYPE(tumblers::PanelPage)

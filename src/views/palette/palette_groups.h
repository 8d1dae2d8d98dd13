#pragma once

#include "model/catalog/tumbler_id.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <variant>

namespace tumblers {

class Modes;
class PaletteModel;
class PanelSearch;
class Preferences;
class TumblerStore;

// One entry of the palette: a mode, a tumbler, the calculator's answer, an emoji, a shortcut or a
// menu-bar icon. It is its own identity in the list; the row looks up what it shows.
class PaletteItem {
public:
    enum class Kind { mode, tumbler, calc, emoji, shortcut, icon };

    // An empty answer; lists need a value to give for an index they do not hold.
    PaletteItem() : PaletteItem(Kind::calc, QString()) {}

    static PaletteItem mode(const QUuid& id) { return PaletteItem(Kind::mode, id); }
    static PaletteItem tumbler(const TumblerID& id) { return PaletteItem(Kind::tumbler, id); }
    static PaletteItem calc(const QString& answer) { return PaletteItem(Kind::calc, answer); }
    static PaletteItem emoji(const QString& character) { return PaletteItem(Kind::emoji, character); }
    static PaletteItem shortcut(const QString& name) { return PaletteItem(Kind::shortcut, name); }
    static PaletteItem icon(const QString& owner, int index) { return PaletteItem(Kind::icon, Icon{owner, index}); }

    Kind kind() const { return kind_; }
    QUuid modeID() const;
    TumblerID tumblerID() const;
    // The answer, the emoji, the shortcut's name or the icon's owner.
    QString text() const;
    int iconIndex() const;

    friend bool operator==(const PaletteItem&, const PaletteItem&) = default;

private:
    struct Icon {
        QString owner;
        int index = 0;
        bool operator==(const Icon&) const = default;
    };
    using Payload = std::variant<QUuid, TumblerID, QString, Icon>;
    PaletteItem(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

// Mixes the case's position with the payload (a tumbler by its raw value).
size_t qHash(const PaletteItem& item, size_t seed = 0);

// A titled group of entries; never empty once built.
struct PaletteGroup {
    // A fixed key: "calc", "found", "icons", "shortcuts", "emoji", "modes", "first", "group-<group>".
    QString id;
    QString title;
    QList<PaletteItem> items;
    bool operator==(const PaletteGroup&) const = default;
};

// What the groups are made of.
struct PaletteSources {
    const PanelSearch& search;
    TumblerStore& store;
    const Modes& modes;
    const Preferences& preferences;
    const PaletteModel& model;
};

// The groups for the query: the search groups while it holds something besides white space,
// else the browse groups (a map of everything the palette reaches).
QList<PaletteGroup> paletteGroups(const PaletteSources& sources);

// The groups' items, one after the other.
QList<PaletteItem> joinedItems(const QList<PaletteGroup>& groups);

} // namespace tumblers

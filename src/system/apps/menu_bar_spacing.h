#pragma once

#include <QObject>

namespace tumblers {

// How closely the menu bar packs status items: a preset of the spacing and selection padding that
// the system reads from the global preferences of this user on this host. Nothing else keeps it.
class MenuBarSpacing {
    Q_GADGET
public:
    // Raw value: the case name.
    enum class Preset { standard, compact, tight };
    Q_ENUM(Preset)

    constexpr MenuBarSpacing(Preset preset = Preset::standard) : preset_(preset) {}
    constexpr Preset preset() const { return preset_; }
    bool operator==(const MenuBarSpacing&) const = default;

    // Writes the preset's two values (standard removes both) and synchronises the domain.
    void apply() const;
    // The preset the stored spacing falls in: below 8 tight, below 13 compact, else (or when it is
    // no integer) standard.
    static MenuBarSpacing current();

private:
    Preset preset_;
};

} // namespace tumblers

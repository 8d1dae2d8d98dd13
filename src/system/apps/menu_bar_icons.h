#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

// Whether this Mac lets the app hide other apps' menu-bar icons.
struct MenuBarHiding {
    static bool isAvailable();
};

// Hides and reveals the menu-bar icons the user chose. So far the switch the store uses and the
// placements that modes and rules make; scanning and arranging the icons come later.
class MenuBarIcons : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    using QObject::QObject;

    // Where a menu-bar item sits. Raw value: the case name.
    enum class Section { visible, hidden, alwaysHidden };
    Q_ENUM(Section)

    // One owner's placement of an item (the owner: a mode's or rule's identifier, upper case).
    struct Placement {
        QString item;
        QString name;
        Section section = Section::visible;
        QString owner;
        bool operator==(const Placement&) const = default;
    };

    // Replaces the owner's earlier placement of the item; remembers a display name not known yet.
    // Placements live in memory only.
    void place(const QString& item, const QString& name, Section section, const QString& owner);
    // Removes the owner's placement of the item (none: of every item); other owners' stay.
    void unplace(const std::optional<QString>& item, const QString& owner);
    const QList<Placement>& placements() const { return placements_; }
    const QHash<QString, QString>& names() const { return names_; }

    bool active() const { return active_; }
    int hiddenCount() const { return 0; }

    // Throws TumblerError: failed without hiding on this Mac, needsAccessibility without trust.
    void show();
    void hide();

Q_SIGNALS:
    void activeChanged();
    void placementsChanged();

private:
    void setActive(bool active);
    bool active_ = false;
    QList<Placement> placements_;
    QHash<QString, QString> names_;
};

} // namespace tumblers

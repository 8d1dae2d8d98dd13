#pragma once

#include "platform/input/accessibility.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRectF>
#include <QString>

#include <optional>

namespace tumblers {

// Whether this Mac lets the app hide other apps' menu-bar icons.
struct MenuBarHiding {
    static bool isAvailable();
};

// One extra now in the menu bar, as the system's menu-bar agent lists it.
struct MenuBarLeaf {
    QString id;
    // The app or system extra that owns it; several extras of one app share it.
    QString owner;
    QString name;
    // The extra's own label; may be empty.
    QString label;
    QRectF frame;
    platform::AXElement element;
    qint32 pid = 0;
};

// Reads the extras of the menu bar through Accessibility.
struct MenuBarScan {
    // The extras now in the menu bar (system extras and other apps' items), by their left edge; with
    // false the app's own are left out. Empty without Accessibility trust.
    static QList<MenuBarLeaf> leaves(bool includingOwn);
    // The code of a recognised system extra from its identifier after "com.apple.menuextra.".
    static std::optional<int> systemItem(const QString& id);
};

// One menu-bar extra as the icons list it.
struct MenuBarItem {
    // An owner as the scan gives it; the system's own begin with "com.apple.menuextra.".
    QString id;
    QString name;
    QRectF frame;
    // The code of a recognised system extra.
    std::optional<int> systemItem;

    // The owning app's icon for an app's item, else the extra's symbol, else an empty image.
    QImage icon(int side) const;
};

// Hides and reveals the menu-bar icons the user chose. So far the switch the store uses, the
// placements that modes and rules make, the scan the palette lists and the opening of one icon's
// menu; arranging the icons into sections comes later.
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

    // While hiding is in force: hides the revealed icons again, or reveals those of the Hidden shelf
    // (with `all`, the always-hidden ones too). A stand-in that only keeps the revealed state so far.
    void toggleRevealed(bool all);
    bool revealed() const { return revealed_; }
    bool revealedAll() const { return revealedAll_; }

    // Rescans the menu bar (the app's own items left out), remembers each item's name and sets
    // `items` (and with them `known`).
    void scan();
    // The items of the last scan with the hidden ones the scan cannot see.
    const QList<MenuBarItem>& items() const { return items_; }
    // The (id, name) of every remembered icon except the clock and unrecognised system extras: those
    // of the last scan first, then by name.
    QList<QPair<QString, QString>> known() const;
    // Opens the menu of the owner's index-th item: presses it through Accessibility. Cancels an
    // earlier opening.
    QCoro::Task<> open(QString owner, int index);

Q_SIGNALS:
    void activeChanged();
    void placementsChanged();
    void knownChanged();
    void revealedChanged();

private:
    void setActive(bool active);
    bool active_ = false;
    bool revealed_ = false;
    bool revealedAll_ = false;
    QList<Placement> placements_;
    QHash<QString, QString> names_;
    QList<MenuBarItem> items_;
    quint64 opening_ = 0;
};

} // namespace tumblers

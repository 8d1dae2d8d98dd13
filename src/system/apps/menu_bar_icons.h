#pragma once

#include "platform/input/accessibility.h"
#include "platform/input/event_monitors.h"
#include "platform/runtime/objects.h"
#include "platform/screens/status_bar.h"
#include "support/clock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers {

class ClockRelay;

// The system's facility that hides menu-bar icons: an assertion of the menu-bar agent that allows
// only the listed system items and apps while it is active.
struct MenuBarHiding {
    // Whether the framework, both classes and their three selectors are there; worked out once.
    static bool isAvailable();
    // Makes, configures and activates one assertion and returns it at once; nil when the facility
    // is missing or a step failed. A failure the agent reports later is only logged.
    static platform::SystemObject activate(const QList<int>& systemItems, const QStringList& bundles);
};

// One owner of menu-bar icons as the last scan found it.
struct MenuBarItem {
    // A system extra's identifier ("com.apple.menuextra.wifi") or an app's bundle identifier.
    QString id;
    QString name;
    // Where the icon sits, as Accessibility reports it.
    QRectF frame;
    // The code of a recognised system extra (and 4 for the text input menu).
    std::optional<int> systemItem;

    bool operator==(const MenuBarItem&) const = default;

    // The app's icon, else the extra's symbol described by `name`, else an empty image; `side` in
    // points, drawn at twice the pixels.
    QImage icon(int side) const;
};
size_t qHash(const MenuBarItem& item, size_t seed = 0);

// One icon in the menu bar, as found through Accessibility.
struct MenuBarLeaf {
    // The owner, "#" and the number of the owner's icons left of it.
    QString id;
    QString owner;
    QString name;
    // The icon's own text where it differs from `name`; may be empty.
    QString label;
    QRectF frame;
    platform::AXElement element;
    qint32 pid = 0;
};

// Reads the menu bar's icons from the accessibility tree of the system's menu-bar agent.
struct MenuBarScan {
    // Every icon, left to right; with false this app's own are left out. Empty without Accessibility
    // trust or without the agent.
    static QList<MenuBarLeaf> leaves(bool includingOwn);
    // One item per owner (its leftmost icon), left to right.
    static QList<MenuBarItem> items(bool includingOwn);
    // The code of a recognised system extra, with or without the "com.apple.menuextra." prefix.
    static std::optional<int> systemItem(const QString& id);
    // Presses the icon from another thread and returns at once.
    static void press(const MenuBarLeaf& leaf);
    // The numbers of the process's on-screen windows above the normal layer (open menus).
    static QSet<qint64> raisedWindows(qint32 pid);
};

// The icons that other apps and the system put into the menu bar: the sections the user sorts
// them into, the placements of modes and rules, and hiding them through the system's assertion.
class MenuBarIcons : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    // Where an icon sits. Raw value: the case name.
    enum class Section { visible, hidden, alwaysHidden };
    Q_ENUM(Section)
    // How hidden icons come back. Raw value: the case name.
    enum class Reveal { top, hoverMark, clickMark };
    Q_ENUM(Reveal)

    // A temporary section that a mode or a rule (its identifier, upper case) gives one icon.
    struct Placement {
        QString owner;
        QString id;
        Section section = Section::visible;
        bool operator==(const Placement&) const = default;
    };

    explicit MenuBarIcons(QObject* parent = nullptr);
    ~MenuBarIcons() override;

    // The user's section of each icon ("menuBarSections"); `visible` is no entry. Every assignment
    // is saved; assigning does not re-apply (move does).
    const QHash<QString, Section>& sections() const { return sections_; }
    void setSections(const QHash<QString, Section>& sections);
    // "menuBarReveal"; unknown or missing reads hoverMark.
    Reveal reveal() const { return reveal_; }
    void setReveal(Reveal reveal);
    // "menuBarShowsMark"; only a stored Boolean counts, else true.
    bool showsMark() const { return showsMark_; }
    void setShowsMark(bool shows);

    // The items of the last scan, with the hidden ones the scan cannot see.
    const QList<MenuBarItem>& items() const { return items_; }
    // The scanned items whose user section is `section` (unrecognised extras: always hidden).
    QList<MenuBarItem> items(Section section) const;
    // Entries of `sections` that are hidden or always hidden.
    int hiddenCount() const;
    // The user puts an icon into a section; the clock and unrecognised extras cannot be hidden.
    void move(const QString& id, Section section);
    // Every icon a mode or rule step may place, with its name: those of the last scan first, then
    // by name as the Finder sorts.
    QList<QPair<QString, QString>> known() const;
    // Distinct icons that modes and rules place now.
    int placedCount() const;
    // The section an icon has now, placements included.
    Section place(const QString& id) const;
    // Every icon hiding must take away now, with its section (never visible).
    QHash<QString, Section> away() const;
    // Whether anything wants hiding.
    bool engaged() const;

    bool active() const { return active_; }
    bool revealed() const { return revealed_; }
    const QList<Placement>& placements() const { return placements_; }

    // The menu-bar tumbler's back-end. Throws TumblerError: failed without the facility,
    // needsAccessibility without trust, failed when no assertion could be made.
    void show();
    void hide();
    // One placement of a mode or rule; it wins over earlier ones of the icon. Remembers a name not
    // known yet.
    void place(const QString& id, const QString& name, Section section, const QString& owner);
    // Removes the owner's placement of the icon (none: all of the owner's).
    void unplace(const std::optional<QString>& id, const QString& owner);

    // While hiding is held (the mark's click, the hotkey): puts shown icons away, or pins a reveal of
    // the hidden ones (with `all` the always hidden ones too).
    void toggleRevealed(bool all);
    bool revealedAll() const { return revealedAll_; }
    // The reveal stays until a click, the hotkey or the end of an open puts it away.
    bool pinned() const { return pinned_; }

    // Refreshes the items, the names and the clock's frame from the menu bar.
    void scan();
    // Opens the menu of the owner's index-th icon (left to right; out of range: the leftmost),
    // revealing it first while it is hidden and putting it away after its menu closed. Returns at
    // once; a new open ends the one before.
    void open(const QString& owner, int index);

    // The status item that stands for the hidden icons, while hiding is held and it is wanted.
    platform::StatusItem* mark() const { return mark_; }
    // The mark's image at a backing scale; the app hands in the views' drawing at launch.
    using MarkImage = std::function<platform::StatusImage(double scale)>;
    static void setMarkImage(MarkImage image);

    // The clock relay while hiding is held.
    ClockRelay* clockRelay() const { return clockRelay_.get(); }

    // Whether an owner is a system extra the assertion cannot allow (no system item code).
    static bool isUnrecognisedExtra(const QString& id);

Q_SIGNALS:
    void activeChanged();
    void sectionsChanged();
    void revealChanged();
    void showsMarkChanged();
    void itemsChanged();
    void placementsChanged();
    void revealedChanged();

private:
    void setActive(bool active);
    void setNames(const QHash<QString, QString>& names);
    void setItems(const QList<MenuBarItem>& items);

    // The one decision point: holds hiding while anything wants it, else releases it.
    void settle();
    // Activates a new assertion for what must be away now, then invalidates the previous one.
    void apply();
    QSet<QString> staying(const QStringList& gone) const;
    void release();
    void fold();
    void runningChanged();

    // Revealing.
    void setRevealed(bool revealed);
    void watch();
    void updateMark();
    void drawMark();
    void markClicked();
    void pointerMoved();
    void clickedElsewhere();
    static bool inMenuBar(const QPointF& point);
    // The clock relay and the click it reports.
    void startClockRelay();
    void clockClicked(const QPointF& point);
    // Opening an icon's menu; `self` is checked after every pause.
    static QCoro::Task<> opening(QPointer<MenuBarIcons> self, QString id, int index, CancelToken token);
    void foldBack(const CancelToken& token);

    QHash<QString, Section> sections_;
    QHash<QString, QString> names_;
    Reveal reveal_ = Reveal::hoverMark;
    bool showsMark_ = true;
    bool pinned_ = false;
    bool revealedAll_ = false;
    QList<Placement> placements_;
    QList<MenuBarItem> items_;
    platform::SystemObject assertion_;
    bool held_ = false;
    std::optional<CancelToken> opening_;
    bool revealed_ = false;
    QList<platform::EventMonitors::Token> monitors_;
    QList<QMetaObject::Connection> runningWatch_;
    QSet<QString> listed_;
    bool active_ = false;
    std::unique_ptr<ClockRelay> clockRelay_;
    QList<QRectF> clockFrames_;
    QPointer<platform::StatusItem> mark_;
    std::optional<CancelToken> pending_;
    bool pointerInBar_ = false;
};

} // namespace tumblers

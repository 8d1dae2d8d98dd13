#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

// The palette's lists besides tumblers and modes: the names of the user's shortcuts and the
// menu-bar icons it can open. Reloaded each time the palette opens. Main actor.
class PaletteModel : public QObject {
    Q_OBJECT
public:
    // One menu-bar icon, identified by its owner and index.
    struct Icon {
        // The app or system extra that owns it (for an icon kept away, the id the icons know it by).
        QString owner;
        // Which of the owner's icons, from 0 in menu-bar order; 0 for an icon kept away.
        int index = 0;
        QString title;
        // Not in the menu bar now because the app keeps it hidden.
        bool isAway = false;
        bool operator==(const Icon&) const = default;
    };

    using QObject::QObject;

    const QStringList& shortcuts() const { return shortcuts_; }
    void setShortcuts(const QStringList& shortcuts);
    const QList<Icon>& icons() const { return icons_; }
    void setIcons(const QList<Icon>& icons);

    // Reloads the shortcut names, each once, in the listed order.
    QCoro::Task<> refresh();
    // Reloads the icons at once: those in the menu bar now, then those kept away. None without the
    // hiding facility or Accessibility trust.
    void readIcons();
    std::optional<Icon> icon(const QString& owner, int index) const;

    // The separator between an owner's name and the label or number of one of several icons.
    static constexpr QStringView separator = u" \u00B7 ";

Q_SIGNALS:
    void shortcutsChanged();
    void iconsChanged();

private:
    QStringList shortcuts_;
    QList<Icon> icons_;
};

size_t qHash(const PaletteModel::Icon& icon, size_t seed = 0);

} // namespace tumblers

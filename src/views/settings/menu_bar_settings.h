#pragma once

#include "system/apps/menu_bar_icons.h"
#include "system/apps/menu_bar_spacing.h"
#include "views/settings/shelf_grid.h"

#include <QWidget>

namespace tumblers {

class GroupedForm;
class SettingsPicker;
class SettingsSwitch;

// An icon of the menu bar on its shelf; the clock and system extras the scan cannot name are fixed
// and drawn faded.
class MenuBarTile : public ShelfTile {
    Q_OBJECT
public:
    MenuBarTile(const MenuBarItem& item, QWidget* parent = nullptr);
    const MenuBarItem& item() const { return item_; }
    // A system item is fixed when it is the clock or the scan does not recognise it.
    static bool isFixed(const MenuBarItem& item);
    // "Visible", "Hidden", "Always Hidden"; the hiding ones disabled for a fixed item.
    QMenu* makeMenu(QWidget* parent) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void moveRequested(const QString& id, tumblers::MenuBarIcons::Section section) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MenuBarItem item_;
    QImage icon_;
};

// The Menu Bar pane: hiding on and off, the icons sorted onto three shelves, how hidden icons come
// back and the spacing between them. Without the hiding facility or Accessibility, a card instead.
class MenuBarSettings : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarSettings(QWidget* parent = nullptr);

    GroupedForm* form() const { return form_; }
    bool isTrusted() const { return trusted_; }
    ShelfGrid* shelf(MenuBarIcons::Section section) const;
    SettingsSwitch* hidingSwitch() const { return hiding_; }
    SettingsSwitch* markSwitch() const { return mark_; }
    SettingsPicker* revealPicker() const { return reveal_; }
    SettingsPicker* spacingPicker() const { return spacing_; }
    // The first section's footer while modes or rules place icons, else none.
    QString placementFooter() const;
    // Moves an icon as a drop or the menu does; hiding on a hiding shelf switches hiding on.
    void move(const QString& id, MenuBarIcons::Section section);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the trust again; with it, the bar as well.
    void check();
    void rebuild();
    void fillShelves();
    void followIcons();

    GroupedForm* form_;
    bool trusted_;
    MenuBarSpacing spacingValue_;
    QList<ShelfGrid*> shelves_;
    SettingsSwitch* hiding_ = nullptr;
    SettingsSwitch* mark_ = nullptr;
    SettingsPicker* reveal_ = nullptr;
    SettingsPicker* spacing_ = nullptr;
    QList<QMetaObject::Connection> followers_;
};

} // namespace tumblers

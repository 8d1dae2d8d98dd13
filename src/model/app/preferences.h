#pragma once

#include "model/app/panel_tab.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tumblers {

// The app-wide display preferences that the panel and the settings window share, kept in the app's
// defaults, and the app's login item. Main actor.
class Preferences : public QObject {
    Q_OBJECT
public:
    enum class Appearance { dark, light, system };
    Q_ENUM(Appearance)
    enum class ListOrder { smart, fixed };
    Q_ENUM(ListOrder)
    enum class Layout { list, tiles };
    Q_ENUM(Layout)

    static Preferences& shared();
    // Loads every value from the app's defaults; unknown or unreadable values fall back.
    Preferences();

    Appearance appearance() const { return appearance_; }
    ListOrder listOrder() const { return listOrder_; }
    Layout layout() const { return layout_; }
    bool compact() const { return compact_; }
    PanelTab panelTab() const { return panelTab_; }
    bool glass() const { return glass_; }
    bool hasSeenWelcome() const { return hasSeenWelcome_; }
    const std::optional<QString>& loginItemError() const { return loginItemError_; }

    // Each setter stores the value at once, also when it is unchanged; only a change is signalled.
    // Setting the appearance also applies it.
    void setAppearance(Appearance value);
    void setListOrder(ListOrder value);
    void setLayout(Layout value);
    void setCompact(bool value);
    void setPanelTab(PanelTab value);
    void setGlass(bool value);

    // Whether the system opens the app at login; read afresh each time.
    bool opensAtLogin() const;
    // Registers or unregisters the login item; a refusal is kept in loginItemError().
    void setOpensAtLogin(bool on);

    // Sets the app's appearance: dark, light, or following the system.
    void applyAppearance() const;

    // The panel draws dark: the appearance is dark, or it follows a dark system.
    bool drawsDark() const;

Q_SIGNALS:
    void appearanceChanged();
    void listOrderChanged();
    void layoutChanged();
    void compactChanged();
    void panelTabChanged();
    void glassChanged();
    void loginItemErrorChanged();

private:
    Appearance appearance_ = Appearance::dark;
    ListOrder listOrder_ = ListOrder::smart;
    Layout layout_ = Layout::list;
    bool compact_ = false;
    PanelTab panelTab_ = PanelTab::overview;
    bool glass_ = true;
    bool hasSeenWelcome_ = false;
    std::optional<QString> loginItemError_;
};

// The app's version and web site.
namespace Brand {
// The short version of the app's information property list, or "dev"; worked out once per run.
const QString& version();
// The product's web site.
const QUrl& site();
} // namespace Brand

} // namespace tumblers

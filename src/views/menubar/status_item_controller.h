#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include "platform/screens/status_bar.h"
#include "views/panel/panel_page.h"
#include "support/clock.h"

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace tumblers {

class AnchoredPanel;



// The app's one status item and the owner of the drop-down panel: it keeps the item's look current
// (asterisk, lock, or a tinted dot with a running time), routes its clicks and builds the panel once.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    static StatusItemController& shared();
    StatusItemController();
    ~StatusItemController() override;

    // Puts the item into the menu bar and starts observing.
    void start();
    // Builds the panel if needed and shows it under the item.
    void open();
    // open(), then asks the panel to show the page.
    void open(const PanelPage& page);
    // Builds and lays out the panel without showing it, unless it exists.
    void warmUp();
    // The button's action; judges the click being delivered.
    void clicked();
    // The status menu of a right click: set as the item's menu, popped up under the button and taken
    // off again when it closes, so that the next left click reaches `clicked`.
    void showMenu();

    // The status menu's actions; each reads its subject from the item's data and does nothing with
    // an unreadable one.
    void toggleMode(const QAction* sender);
    void throwSwitch(const QAction* sender);
    void chooseBrowser(const QAction* sender);
    void chooseDockEdge(const QAction* sender);
    void checkForUpdates();
    void copyReport();
    void sendFeedback();
    void openAbout();
    void openSettings();

    platform::StatusItem* item() const { return item_; }
    AnchoredPanel* panel() const { return panel_.get(); }
    double glyphScale() const { return glyphScale_; }
    bool isTicking() const { return tick_ != nullptr; }

    // What the panel shows; the panel's root view by default.
    using ContentFactory = std::function<QWidget*()>;
    static void setContentFactory(ContentFactory factory);
    // A new content widget from the factory.
    static QWidget* makeContent();

private:
    void scheduleObserve();
    void observe();
    void drawMode(bool dimmed);
    void startTicking();
    void buildPanel();

    QPointer<platform::StatusItem> item_;
    std::unique_ptr<AnchoredPanel> panel_;
    double glyphScale_ = 2;
    QPointer<Repeater> tick_;
    bool dimmed_ = false;
    bool observeQueued_ = false;
};

} // namespace tumblers

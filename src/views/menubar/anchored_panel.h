#pragma once

#include "platform/input/event_monitors.h"
#include "platform/screens/screens.h"
#include "support/clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QVariantAnimation;
class QWindow;

namespace tumblers {

class PanelSearch;


namespace platform {
class StatusItem;
}

// Whether the anchored panel is on screen; its content stops animating while it is not.
class PanelVisibility : public QObject {
    Q_OBJECT
public:
    bool isShown() const { return isShown_; }
    void setShown(bool shown);

Q_SIGNALS:
    void isShownChanged(bool shown);

private:
    bool isShown_ = false;
};

// The floating window that drops down from the menu bar (or stands centred on a screen) around one
// content widget: it takes the keyboard, fades in and out, follows its content's size while shown,
// closes on a click outside or Escape, and sends typing to its search.
class AnchoredPanel : public QObject {
    Q_OBJECT
public:
    // Builds the window around `root` (which it takes over); nothing is shown.
    AnchoredPanel(QWidget* root, PanelSearch& search);
    ~AnchoredPanel() override;

    // Places the panel under the item's button and shows it; nothing when the button has no window.
    void open(platform::StatusItem* under);
    // Places the panel in the upper part of the screen (the main screen when none) and shows it.
    void open(std::optional<platform::ScreenInfo> centeredOn);
    // Fades the panel out and orders it out; nothing when it is not visible.
    void close();

    // The window.
    QWidget* panel() const { return panel_; }
    QWidget* root() const { return root_; }
    bool isVisible() const;
    // The panel's frame in screen coordinates.
    QRectF frame() const;
    PanelVisibility& visibility() { return visibility_; }
    PanelSearch& search() const { return search_; }
    // While above 0, clicks outside do not close the panel.
    int holds() const { return holds_; }
    void setHolds(int holds) { holds_ = holds; }
    // The panel whose window holds `widget`, if any.
    static AnchoredPanel* around(const QWidget* widget);
    // Raises the hold count of the panel around `inside` while `menu` is shown.
    static void holdWhileShown(QMenu* menu, const QWidget* inside);
    // Runs after each completed close.
    std::function<void()> onClose;
    // Whether another of the app's windows coming forward closes the panel, so that it is never left
    // open behind it (the palette).
    void setClosesBehindOtherWindows(bool closes) { closesBehindOtherWindows_ = closes; }

    std::optional<QRectF> anchorRect() const { return anchorRect_; }
    int monitorCount() const { return int(monitors_.size()); }
    // The fade that runs now; tests drive it by hand.
    QVariantAnimation* fade() const { return fade_; }

    // Resizes the panel to its content's size, keeping its top left edge.
    void fit();
    // The content's size, laid out now.
    QSize fittingSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(const QPointF& origin, const QSizeF& size);
    void installMonitors();
    void removeMonitors();
    // A click away from the panel: on no window of the app, or on `window`, another of its windows.
    void clickedOutside(const QWidget* window = nullptr);
    void otherWindowCameForward(QWindow* window);
    bool keyDown(const platform::MonitoredEvent& event);
    void caretToEnd();
    void followSize();
    void stopFollowing();
    void setFrame(const QRectF& frame);

    QWidget* panel_ = nullptr;
    QWidget* root_ = nullptr;
    PanelVisibility visibility_;
    PanelSearch& search_;
    QList<platform::EventMonitors::Token> monitors_;
    QPointer<platform::StatusItem> anchor_;
    std::optional<QRectF> anchorRect_;
    // The frame last given to the window, in screen coordinates.
    QRectF frame_;
    QPointer<Repeater> sizing_;
    int holds_ = 0;
    bool closesBehindOtherWindows_ = false;
    // Characters typed for the search that it has yet to take.
    QString typed_;
    QVariantAnimation* fade_ = nullptr;
    bool closing_ = false;
    // Counts presentations, so that a fade-out that completes after a new opening leaves it alone.
    quint64 generation_ = 0;
};

} // namespace tumblers

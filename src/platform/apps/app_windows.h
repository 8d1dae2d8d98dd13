#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace tumblers::platform {

// One of the app's own windows, as the application's window list gives it. Here the windows are the
// app's top-level widgets; a window's tier comes from its "windowLevel" property (an integer), else
// 3 (floating) for a stay-on-top window and 0 (normal) otherwise; a tool window, or one whose
// "isPanel" property is true, is a panel.
class AppWindow {
public:
    AppWindow() = default;
    explicit AppWindow(QWidget* widget) : widget_(widget) {}

    static constexpr int normalLevel = 0;
    static constexpr int floatingLevel = 3;

    bool isValid() const { return !widget_.isNull(); }
    bool isVisible() const;
    int level() const;
    bool isPanel() const;
    // The frame in the Mac's coordinates.
    QRectF frame() const;
    // The window server's number of an effect window, else 0.
    qint64 windowNumber() const;
    QWidget* widget() const { return widget_; }

    // Hides the window without closing it.
    void orderOut() const;
    // Brings the window to the front without making it key (it does not take the focus).
    void orderFrontRegardless() const;

    bool operator==(const AppWindow& other) const { return widget_ == other.widget_; }

private:
    QPointer<QWidget> widget_;
};

// What the window server knows of a window beyond its frame, kept on the window itself (its
// properties) so that the app and its tests read it back through AppWindow.
struct WindowAttributes {
    enum class Sharing { none, standard };
    int level = AppWindow::normalLevel;
    // none: left out of screenshots, recordings and shared screens.
    Sharing sharing = Sharing::standard;
    // The collection behaviour's bits: can join all Spaces 1, stationary 16, ignores cycle 64,
    // full-screen auxiliary 256.
    quint64 collection = 0;
    bool ignoresMouse = false;
    // Clicks do not activate the app.
    bool nonActivating = false;
    bool canBecomeKey = false;

    static constexpr quint64 joinsAllSpaces = 1, stationary = 16, ignoresCycle = 64, fullScreenAuxiliary = 256;

    // Records the attributes on `window`.
    void apply(QWidget* window) const;
    // The attributes recorded on `window`, else the defaults.
    static WindowAttributes of(const QWidget* window);
    bool operator==(const WindowAttributes&) const = default;
};

struct AppWindows {
    // The app's windows, front to back as far as the platform tells.
    static QList<AppWindow> list();
};

} // namespace tumblers::platform

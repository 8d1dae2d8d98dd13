#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <chrono>
#include <functional>

class QWidget;

namespace tumblers::platform {

// The window server's named levels that effect windows are placed by.
enum class WindowLevelKey { desktopIcon, dock };

// A borderless window of the app's own over part of a screen: the covers, snow and the spotlight.
// Its frame is in the Mac's coordinates; its content is a view of the app's. Every attribute is kept
// as it was set, so that tests read it back; on a display the window is a frameless top-level widget
// whose stacking follows its level. Main actor.
class EffectWindow : public QObject {
    Q_OBJECT
public:
    // Collection behaviours: can join all spaces (1), stationary (16), ignores the window cycle (64),
    // full-screen auxiliary (256).
    static constexpr quint64 coverBehavior = 337;

    explicit EffectWindow(const QRectF& frame, QObject* parent = nullptr);
    ~EffectWindow() override;

    static qint64 levelForKey(WindowLevelKey key);

    QRectF frame() const { return frame_; }
    qint64 windowNumber() const { return number_; }

    qint64 level() const { return level_; }
    void setLevel(qint64 level);
    quint64 collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(quint64 behavior) { collectionBehavior_ = behavior; }
    // 0 none, 1 read-only, 2 read-write; windows show in recordings unless set to none.
    int sharingType() const { return sharingType_; }
    void setSharingType(int type) { sharingType_ = type; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    bool hasShadow() const { return shadow_; }
    void setHasShadow(bool shadow) { shadow_ = shadow; }
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    void setIgnoresMouseEvents(bool ignores);
    bool acceptsMouseMovedEvents() const { return acceptsMouseMoved_; }
    void setAcceptsMouseMovedEvents(bool accepts) { acceptsMouseMoved_ = accepts; }
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);

    // The view that fills the window; the window owns it. Null for none.
    QWidget* contentView() const;
    void setContentView(QWidget* view);

    // The alpha reached at the end of the running animation, else the set one.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    // Animates the alpha over `duration` (at once under none); `done` runs when it ends.
    void animateAlpha(double alpha, std::chrono::milliseconds duration, std::function<void()> done = {});

    bool isVisible() const { return visible_; }
    // Brings the window to the front of its level without activating the app.
    void orderFrontRegardless();
    // Puts the window just below the window with that number.
    void orderBelow(qint64 windowNumber);
    // Puts the window at the back of its level.
    void orderBack();
    // The window's number it was last ordered below; 0 after orderBack, -1 after orderFront.
    qint64 orderedBelow() const { return orderedBelow_; }
    void close();

    // Whether any part of the window can be seen; false while it is wholly covered or off screen.
    bool isOcclusionVisible() const { return occlusionVisible_; }
    // Set by the display when the window is exposed or covered, and by tests.
    void setOcclusionVisible(bool visible);

    // The widget that stands for the window on a display.
    QWidget* widget() const;

Q_SIGNALS:
    void occlusionStateChanged();

private:
    void stack();

    QRectF frame_;
    qint64 number_ = 0;
    qint64 level_ = 0;
    quint64 collectionBehavior_ = 0;
    int sharingType_ = 1;
    bool opaque_ = true;
    bool shadow_ = true;
    bool ignoresMouse_ = false;
    bool acceptsMouseMoved_ = false;
    QColor background_ = Qt::white;
    double alpha_ = 1;
    bool visible_ = false;
    qint64 orderedBelow_ = -1;
    bool occlusionVisible_ = true;
    QPointer<QWidget> content_;
    QPointer<QWidget> widget_;
};

} // namespace tumblers::platform

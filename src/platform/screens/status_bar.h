#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace tumblers::platform {

struct InputEvent;
namespace sim {
void deliverMouse(const InputEvent& event);
}

// An image for the menu bar: a template image is drawn in the bar's own text colour (only its alpha
// counts); any other keeps its colours. The image's device pixel ratio gives its size in points.
struct StatusImage {
    QImage image;
    bool isTemplate = false;
    QString accessibilityDescription;

    QSizeF size() const;
    bool isNull() const { return image.isNull(); }
};

// The title beside a status item's image. An invalid colour is the bar's label colour.
struct StatusTitle {
    QString text;
    QFont font;
    QColor color;
};

// One click on a status item's button, sent when the mouse button goes up.
struct StatusClick {
    bool right = false;
    quint64 modifierFlags = 0; // eventFlag bits (event_taps.h)
};

class StatusBar;

// One item in the menu bar. Its button frame is in screen coordinates.
class StatusItem : public QObject {
    Q_OBJECT
public:
    static constexpr double squareLength = -2;
    static constexpr double variableLength = -1;
    enum class ImagePosition { imageOnly, imageLeading };

    double length() const { return length_; }
    void setLength(double length);
    const StatusImage& image() const { return image_; }
    void setImage(const StatusImage& image);
    ImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(ImagePosition position);
    const StatusTitle& title() const { return title_; }
    void setTitle(const StatusTitle& title);
    QString toolTip() const { return toolTip_; }
    void setToolTip(const QString& toolTip);
    QString autosaveName() const { return autosaveName_; }
    void setAutosaveName(const QString& name) { autosaveName_ = name; }
    // Whether the user may drag the item out of the bar.
    bool removalAllowed() const { return removalAllowed_; }
    void setRemovalAllowed(bool allowed) { removalAllowed_ = allowed; }
    QString owner() const { return owner_; }
    // Whether the menu bar shows the item: the system's menu-bar agent takes items away while a
    // hiding assertion does not allow them, and the others close up.
    bool isShown() const { return shown_; }

    // The button's opacity: the value it goes to, and where an animation towards it is now.
    double alphaValue() const { return alpha_; }
    double presentedAlpha() const;
    // Goes to the opacity linearly over `duration` (at once for zero).
    void setAlphaValue(double alpha, std::chrono::milliseconds duration = std::chrono::milliseconds(0));

    // The mouse-up events that send the button's action (eventMaskBit of leftMouseUp, rightMouseUp);
    // both by default. A click of another button does nothing.
    quint64 sendsActionOn() const { return actionMask_; }
    void setSendsActionOn(quint64 mask) { actionMask_ = mask; }

    // The button's frame in screen coordinates (empty while the item is not shown); while a click from
    // the tray is delivered, the tray icon's frame.
    QRectF buttonFrame() const;
    // The frame of the item's own window in screen coordinates: the button's place in the bar; none
    // while the item is not shown or the bar has no window.
    std::optional<QRectF> windowFrame() const;
    // The window that holds the button (the menu-bar strip); none when the bar has none.
    QWidget* buttonWindow() const;
    // The backing scale factor of the button's window; none without a window.
    std::optional<double> backingScale() const;
    // The width the item takes in the bar, in points.
    double width() const;

    // The menu that a click on the button pops up instead of sending `clicked`; none by default. The
    // item does not own it.
    QMenu* menu() const { return menu_; }
    void setMenu(QMenu* menu) { menu_ = menu; }

    // Delivers a click, as the button does when the mouse button goes up over it. With a menu set,
    // pops the menu up under the button and returns when it closes.
    void performClick(const StatusClick& click);
    // The click being delivered right now, if any (the app's current event).
    static std::optional<StatusClick> currentClick();

Q_SIGNALS:
    void clicked();
    void changed();

private:
    friend class StatusBar;
    friend struct MenuBarAgentAccess;
    StatusItem(StatusBar* bar, QString owner);

    StatusBar* bar_;
    QString owner_;
    double length_ = variableLength;
    StatusImage image_;
    ImagePosition imagePosition_ = ImagePosition::imageOnly;
    StatusTitle title_;
    QString toolTip_;
    QString autosaveName_;
    bool removalAllowed_ = true;
    std::optional<QRectF> clickFrame_;
    bool shown_ = true;
    double alpha_ = 1;
    double alphaFrom_ = 1;
    qint64 alphaStart_ = 0;
    qint64 alphaDuration_ = 0;
    quint64 actionMask_;
    QPointer<QMenu> menu_;
};

// The simulated Mac's menu bar and its status items. With a display it is a frameless strip across
// the top of the main screen that draws the items from the right; offscreen it exists all the same.
// Where the desktop has a system tray, this app's items also show there. Main actor.
class StatusBar : public QObject {
    Q_OBJECT
public:
    static StatusBar& system();
    StatusBar();
    ~StatusBar() override;

    // A new item of this app at the left end of the items; owned by the bar.
    StatusItem* statusItem(double length);
    void removeStatusItem(StatusItem* item);
    // Every item, right to left.
    QList<StatusItem*> items() const { return items_; }
    // The bar's height in points.
    double thickness() const;
    // The frame of the bar in screen coordinates.
    QRectF frame() const;
    // Whether the bar draws itself dark (the Mac's dark appearance).
    bool isDark() const;
    // Whether an item's opacity animates now.
    bool fading() const;

    // The strip window, made on first use.
    QWidget* strip();

    // Another app's item or a system extra (the menu-bar icons' subject), placed left of the ones
    // there are; `owner` is the app's bundle identifier or the extra's identifier.
    StatusItem* addOtherAppItem(const QString& owner, const StatusImage& image);

Q_SIGNALS:
    void itemsChanged();

private:
    friend class StatusItem;
    friend struct MenuBarAgentAccess;
    friend void sim::deliverMouse(const InputEvent& event);
    void relayout();
    void updateTray();

    QList<StatusItem*> items_;
    QPointer<QWidget> strip_;
    QObject* tray_ = nullptr;
};

} // namespace tumblers::platform

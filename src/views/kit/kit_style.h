#pragma once

#include <QProxyStyle>
#include <QRect>
#include <QString>

class QAction;
class QMenu;
class QScreen;

namespace tumblers {

// The app's style over the platform's: every stock control drawn in the kit's look, in the appearance
// of the window it stands in (read again at each paint, so a change of appearance reaches it).
// - Menus, and the lists that combo boxes pop up, are rounded cards that keep `screenMargin` from the
//   screen's edges and below the menu bar, scroll in one column when taller than the screen, show a
//   check mark beside a checked item's image and nothing beside an unchecked one, and point a
//   submenu's arrow to the side where it opens; shortcuts read in key symbols ("⌘,"). A modifier key
//   pressed alone (Option too) leaves an open menu open.
// - Combo boxes are pills with a chevron, like `MenuPill`; text fields, text editors and spin boxes
//   are rounded fields with a focus ring in the tint; check boxes rounded squares filled with the
//   tint when checked; scroll bars thin rounded thumbs without arrows.
class KitStyle : public QProxyStyle {
    Q_OBJECT
public:
    KitStyle();

    // Space kept between a menu and the screen's edges, in points.
    static constexpr int screenMargin = 8;
    static constexpr qreal menuRadius = 10;

    // A key sequence as the menus show it: "Meta+," → "⌘,", "Ctrl+Alt+Shift+X" → "⌃⌥⇧X". Text that
    // is not a key sequence comes back as it is.
    static QString keySymbols(const QString& sequence);

    // Where menus may stand on a screen: its area without the menu bar, less the margin.
    static QRect menuArea(const QScreen* screen);
    // Whether the submenu of `action` in `menu` opens (or will open) to the menu's left: where the
    // screen has no room for it on the right, or where `menu` itself opened to the left.
    static bool submenuOpensLeft(const QMenu* menu, const QAction* action);

    // Marks a menu item that deletes or discards: its title reads in red, and it highlights in red.
    static void setDestructive(QAction* action);
    static bool isDestructive(const QAction* action);

    // Whether a field draws the ring in the tint while it has the focus (it does unless told not to).
    static void setFocusRing(QWidget* field, bool shown);

    // Sets the style on the application, with the menus' font. The app calls it once at launch.
    static void install();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    QSize menuItemSize(const QStyleOption* option, const QSize& size, const QWidget* widget) const;
};

} // namespace tumblers

/*
 * Draws and measures menus, combo boxes, text fields, spin boxes, check boxes and scroll bars in
 * one look, on top of Qt's Fusion style. Qt asks for sizes and sub-rectangles first and then for
 * the drawing, so the two sides share the constants below and must change together. An event
 * filter, installed while widgets are polished, places pop-ups as they show, paints the ground of
 * combo box lists, refreshes colours and swallows the release that ends an opening click. State
 * that belongs to one widget or action is kept in dynamic properties on it.
 */
#include "views/kit/kit_style.h"

#include "platform/screens/screens.h"
#include "platform/screens/system_symbols.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tumblers {

namespace {

// Menu items, in points.
constexpr int itemHeight = 22;
constexpr int separatorHeight = 11;
constexpr int headerHeight = 22;
constexpr int itemPadLeft = 8;
// The columns are added by menuItemSize() and stepped over by drawMenuItem(). A width changed in
// just one of the two would shift or cut off the titles.
constexpr int checkColumn = 17;
constexpr int kitStyleIconSide = 16;
constexpr int iconGap = 6;
constexpr int shortcutGap = 28;
constexpr int arrowColumn = 14;
constexpr int itemPadRight = 10;
constexpr int menuInset = 5;
// A submenu overlaps its menu's inset, so that its items line up beside the menu's.
constexpr int submenuOverlap = 4;

// Fields and pills.
constexpr qreal fieldRadius = 7;
constexpr int fieldHeight = 26;
constexpr int pillHeight = 28;
constexpr int pillInset = 12;
// Layout rounds this up to 11 wherever it reserves room, while the symbol itself is drawn at the
// exact size.
constexpr qreal kitStyleChevronSide = 10.8;
constexpr int stepperWidth = 18;
constexpr int scrollBarExtent = 11;

// Holds the appearance last applied by syncColours(); while it is unset, the colours have not been
// applied yet.
const char* const syncedDark = "tumblers.kitDark";
// The time of the press on a combo box that opens its list, in the input's own milliseconds.
const char* const pressedAt = "tumblers.comboPressedAt";
const char* const noFocusRing = "tumblers.noFocusRing";
const char* const destructive = "tumblers.destructive";

bool ringsFocus(const QStyleOption* option, const QWidget* widget)
{
    // A field shows its ring unless setFocusRing() has turned it off; without a widget there is no
    // property to ask and the ring is shown.
    return (option->state & QStyle::State_HasFocus) && !(widget && widget->property(noFocusRing).toBool());
}

QColor menuGround(bool dark)
{
    return dark ? QColor(0x2C, 0x2C, 0x30) : QColor(0xF6, 0xF6, 0xF7);
}

QColor menuEdge(bool dark)
{
    return Theme::primary(dark, dark ? 0.16 : 0.15);
}

QColor tintOf(const QWidget* widget)
{
    // A tint set for the widget's surroundings wins over the app's accent.
    return Environment::tint(widget).value_or(Theme::accent());
}

bool isComboPopup(const QWidget* widget)
{
    // The list's window is of a private Qt class that cannot be named in a cast, so it is
    // recognised by its class name.
    return widget && widget->inherits("QComboBoxPrivateContainer");
}

// The combo box whose list holds `widget` (the list's window, or a part of the list in it).
QComboBox* comboOfPopupPart(QWidget* widget)
{
    QWidget* popup = widget ? widget->window() : nullptr;
    // The list's window is a child of its combo box, so the parent leads back to it. A widget in
    // some other window gives null.
    return isComboPopup(popup) ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
}

// Whether the release ends the click that opened the list: the button went up within the double-click
// interval of going down, by the times the input carries. The list's own wait for such a release runs
// on the app's clock, which a busy machine holds back: there a quick click would take the item under
// the pointer and close the list it had just opened.
bool endsTheOpeningClick(QComboBox* combo, const QMouseEvent* release)
{
    const QVariant pressed = combo->property(pressedAt);
    if (!pressed.isValid())
        return false;
    // The time is used up by the first release, whatever the answer, so a second click in the open
    // list is not mistaken for the opening one.
    combo->setProperty(pressedAt, QVariant());
    // A press at 1000 ms and a release at 1120 ms differ by 120, which is under an interval of
    // 400, so the release is swallowed. The times are unsigned: a release stamped before its press
    // wraps to a huge difference and counts as a separate click.
    return release->button() == Qt::LeftButton &&
           release->timestamp() - pressed.toULongLong() < quint64(QApplication::doubleClickInterval());
}

// The menu whose item opened `menu` as its submenu, while that menu is shown.
QMenu* openingMenu(const QMenu* menu)
{
    // A submenu is tied to its parent through its menu action, which lists the menus it was added
    // to. One action can sit in several menus, hence the test for the visible one.
    for (QObject* object : menu->menuAction()->associatedObjects()) {
        auto* owner = qobject_cast<QMenu*>(object);
        if (owner && owner != menu && owner->isVisible())
            return owner;
    }
    return nullptr;
}

// Whether an icon is drawn in one colour (a symbol), so that it takes the colour of the item's text.
bool isTemplate(const QIcon& icon)
{
    // Reading an icon's pixels on each paint would be slow, so the answer is kept under the icon's
    // cache key.
    static QHash<qint64, bool> known;
    const auto found = known.constFind(icon.cacheKey());
    if (found != known.constEnd())
        return *found;
    // Without premultiplied alpha, a half-transparent edge pixel keeps the same red, green and
    // blue as a solid one, so the colours can be compared directly.
    const QImage image = icon.pixmap(QSize(kitStyleIconSide, kitStyleIconSide)).toImage().convertToFormat(QImage::Format_ARGB32);
    bool single = true;
    bool any = false;
    QRgb first = 0;
    for (int y = 0; y < image.height() && single; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Very faint pixels are left out, because their colour values are too coarse to
            // compare.
            if (qAlpha(line[x]) < 48)
                continue;
            if (!any) {
                first = line[x];
                // The first pixel that counts is the reference for the rest. Each channel may
                // differ by up to 24: red 200 against 224 passes, 225 does not. That leaves room
                // for rounding in the image.
                any = true;
            } else if (std::abs(qRed(line[x]) - qRed(first)) > 24 || std::abs(qGreen(line[x]) - qGreen(first)) > 24 ||
                       std::abs(qBlue(line[x]) - qBlue(first)) > 24) {
                single = false;
                // This leaves just the row; the `single` test in the outer loop ends the scan.
                break;
            }
        }
    }
    // The store is emptied once it has passed 1024 entries, which bounds its growth. An icon that
    // is still in use is simply scanned again.
    if (known.size() > 1024)
        known.clear();
    // An image without a pixel that counts is no template, since there is nothing to recolour.
    known.insert(icon.cacheKey(), single && any);
    return single && any;
}

void paintIcon(QPainter* painter, const QIcon& icon, const QRect& box, const QColor& ink, bool enabled)
{
    if (icon.isNull())
        return;
    // The pixmap is requested at the device's pixel ratio and the image tagged with it, so that it
    // is sharp on dense displays yet keeps its size in points.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image = icon.pixmap(box.size(), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    painter->save();
    // A one-colour icon takes the ink, which is already the dimmed one when the item is disabled.
    // An icon in several colours keeps them and is faded instead.
    if (isTemplate(icon))
        tintAlpha(image, ink);
    else if (!enabled)
        painter->setOpacity(painter->opacity() * 0.4);
    // The icon may supply a pixmap smaller than the box. Its real size in points is used, so it is
    // centred and not stretched.
    const QSizeF shown = QSizeF(image.size()) / ratio;
    painter->drawImage(QRectF(QPointF(box.center().x() + 0.5 - shown.width() / 2, box.center().y() + 0.5 - shown.height() / 2), shown),
                       image);
    painter->restore();
}

void paintCheckMark(QPainter* painter, const QRectF& box, const QColor& ink, qreal width)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // The mark is laid out in fractions of the largest centred square, so a box that is not square
    // moves it without distorting it.
    const qreal s = std::min(box.width(), box.height());
    const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
    painter->drawPolyline(QPolygonF({o + QPointF(0.2 * s, 0.53 * s), o + QPointF(0.42 * s, 0.74 * s), o + QPointF(0.8 * s, 0.28 * s)}));
    painter->restore();
}

// A chevron of two strokes pointing right, left, up or down.
void paintChevron(QPainter* painter, const QPointF& centre, Qt::ArrowType direction, qreal size, const QColor& ink,
                  qreal width = 1.6)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arms span the full size across and half of it in the pointing direction: size 8 gives a
    // mark 8 by 4, centred on the point.
    const qreal a = size / 2;
    const qreal b = size / 4;
    QPolygonF line;
    switch (direction) {
    case Qt::LeftArrow:
        line = {centre + QPointF(b, -a), centre + QPointF(-b, 0), centre + QPointF(b, a)};
        break;
    case Qt::UpArrow:
        line = {centre + QPointF(-a, b), centre + QPointF(0, -b), centre + QPointF(a, b)};
        break;
    case Qt::DownArrow:
        line = {centre + QPointF(-a, -b), centre + QPointF(0, b), centre + QPointF(a, -b)};
        break;
    // Right is also the result for arrow values outside the three cases above.
    default:
        line = {centre + QPointF(-b, -a), centre + QPointF(b, 0), centre + QPointF(-b, a)};
        break;
    }
    painter->drawPolyline(line);
    painter->restore();
}

// A rounded text field: a light card in light windows, a faint one in dark ones, with a hairline
// edge, or a ring in the tint while it has the focus.
void paintField(QPainter* painter, const QRectF& rect, bool dark, bool enabled, bool focused, const QColor& tint)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter->setOpacity(painter->opacity() * 0.5);
    // Half a point in from the edge, the one point wide hairline lies wholly inside the rectangle
    // and is not clipped.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRect(box, fieldRadius);
    painter->fillPath(shape, dark ? Theme::primary(true, 0.08) : QColor(255, 255, 255, 235));
    if (focused) {
        QColor ring = tint;
        ring.setAlphaF(0.8f);
        painter->setPen(QPen(ring, 2));
        // The ring is two points wide, so it moves in by a full point. That is half a point more
        // than the card, and the radius shrinks by the same half to keep the corners concentric.
        painter->drawPath(continuousRect(rect.adjusted(1, 1, -1, -1), fieldRadius - 0.5));
    } else {
        painter->setPen(QPen(Theme::primary(dark, dark ? 0.14 : 0.17), 1));
        painter->drawPath(shape);
    }
    painter->restore();
}

QPainterPath pillShape(const QRectF& rect)
{
    return capsule(rect);
}

// Gives a window of a menu or a pop-up list the kit's rounded, translucent frame.
void makeMenuWindow(QWidget* window)
{
    if (!window->testAttribute(Qt::WA_TranslucentBackground))
        window->setAttribute(Qt::WA_TranslucentBackground);
    shapeWindow(window, KitStyle::menuRadius);
}

// The colours of a stock control's text, selection and ground for the appearance it stands in, set
// when the appearance changes. A control drawn through a style sheet keeps the sheet's colours.
void syncColours(QWidget* widget)
{
    // A widget with a style sheet reports a different style object from the application's, which
    // is how it is told apart here.
    if (widget->style() != QApplication::style())
        return;
    const bool dark = Environment::isDark(widget);
    const QVariant was = widget->property(syncedDark);
    // This runs on paint events as well, and setting a palette asks for another paint. Without the
    // early return, painting would keep triggering itself.
    if (was.isValid() && was.toBool() == dark)
        return;
    widget->setProperty(syncedDark, dark);
    QPalette colors = widget->palette();
    QColor selection = tintOf(widget);
    selection.setAlphaF(dark ? 0.5f : 0.3f);
    // The three groups are set one by one so that disabled text gets the weaker ink while active
    // and inactive windows look alike.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        const QColor ink = off ? Theme::tertiary(dark) : Theme::primary(dark);
        colors.setColor(group, QPalette::Text, ink);
        colors.setColor(group, QPalette::WindowText, ink);
        colors.setColor(group, QPalette::ButtonText, ink);
        colors.setColor(group, QPalette::PlaceholderText, Theme::tertiary(dark));
        // The style paints the field's card itself, so the control's own ground must let it
        // through.
        colors.setColor(group, QPalette::Base, Qt::transparent);
        colors.setColor(group, QPalette::Highlight, selection);
        colors.setColor(group, QPalette::HighlightedText, ink);
    }
    widget->setPalette(colors);
}

bool syncsColours(const QWidget* widget)
{
    // The line edit inside a combo box or spin box belongs to its host's field, and one without a
    // frame has no field. Both keep the palette they have.
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->hasFrame() && !qobject_cast<const QComboBox*>(widget->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget());
    // Both editors derive from QFrame, so one cast serves to read the frame shape.
    if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return static_cast<const QFrame*>(widget)->frameShape() != QFrame::NoFrame;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QCheckBox*>(widget);
}

// Whether any entry of a combo box's list has an image, so that its pop-up keeps a column for them.
bool comboHasIcons(const QComboBox* combo)
{
    for (int row = 0; row < combo->count(); ++row) {
        if (!combo->itemIcon(row).isNull())
            return true;
    }
    return false;
}

// An item's title as it reads: the app's titles carry no mnemonics, and a combo box doubles the
// ampersands of its entries.
QString shownText(const QString& text, const QComboBox* combo)
{
    // The text is copied first, because replace() changes the string it is called on.
    return combo ? QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")) : text;
}

// The item of a menu drawn in `rect`.
const QAction* actionAt(const QWidget* widget, const QRect& rect)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return nullptr;
    // An exact match comes first. The second pass accepts the item that holds the centre of the
    // rectangle, for a rectangle that differs slightly from the menu's own geometry.
    for (QAction* action : menu->actions()) {
        if (menu->actionGeometry(action) == rect)
            return action;
    }
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && menu->actionGeometry(action).contains(rect.center()))
            return action;
    }
    return nullptr;
}

// Whether a submenu `width` wide opens to the left of `menu`: where it has no room on the right, or
// where `menu` itself opened to the left of its own menu and the submenu has room on that side too.
bool opensLeft(const QMenu* menu, int width, const QRect& area)
{
    const QRect beside = menu->geometry();
    // QRect::right() is the last point inside, hence the corrections by one. With the menu's right
    // at 499 and a submenu 200 wide, the submenu would cover 496 to 695, and 695 must not pass the
    // area's right.
    const bool roomRight = beside.right() + 1 - submenuOverlap + width - 1 <= area.right();
    const bool roomLeft = beside.left() + submenuOverlap - width >= area.left();
    const QMenu* owner = openingMenu(menu);
    const bool cascadesLeft = owner && beside.center().x() < owner->geometry().center().x();
    // Lack of room on the right decides by itself, even when the left is too narrow as well;
    // place() then pushes the submenu back inside the area.
    return !roomRight || (cascadesLeft && roomLeft);
}

// Moves a menu or pop-up list that is about to show inside the menus' area; a submenu goes to the
// side of its menu where it has room, right first.
void place(QWidget* window)
{
    QRect frame = window->geometry();
    // The screen under the middle of the frame is taken. A frame whose middle lies off every
    // screen falls back to the window's own screen.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    const QRect area = KitStyle::menuArea(screen);
    if (area.isEmpty())
        return;
    // A combo box's list reaches past the box on both sides by its rows' inset, so that the rows line up
    // with the box.
    // (showPopup sets the list's frame anew each time before it shows.)
    if (isComboPopup(window))
        frame.adjust(-menuInset, 0, menuInset, 0);
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        if (const QMenu* owner = openingMenu(menu)) {
            const QRect beside = owner->geometry();
            const bool left = opensLeft(owner, frame.width(), area);
            // Both positions repeat the sums in opensLeft(), so the side it found room on is the
            // side that is used.
            frame.moveLeft(left ? beside.left() + submenuOverlap - frame.width() : beside.right() + 1 - submenuOverlap);
        }
    }
    // The order of these limits matters. The left and top edges are corrected after the right and
    // bottom ones, so a window larger than the area keeps its start in view.
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    // The cut comes after the move, when a window that is too tall already starts at the area's
    // top. The style hint for scrollable menus lets a shortened menu still reach its other items.
    if (frame.height() > area.height())
        frame.setHeight(area.height());
    // The geometry is set only when something changed, to spare a window that already fits a
    // needless move or resize.
    if (frame != window->geometry())
        window->setGeometry(frame);
}

} // namespace

// The proxy owns the Fusion style made here and passes on to it whatever the overrides below do
// not handle.
KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QString KitStyle::keySymbols(const QString& sequence)
{
    // Text that does not parse as a key sequence is returned as it came, so a free-form hint after
    // an item's tab still shows.
    const QKeySequence keys = QKeySequence::fromString(sequence, QKeySequence::NativeText);
    if (keys.isEmpty())
        return sequence;
    QStringList shown;
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        QString text;
        // The signs are added in a fixed order, ⌃⌥⇧⌘, whatever order the sequence was written in.
        if (modifiers & Qt::ControlModifier)
            text += QStringLiteral("⌃");
        if (modifiers & Qt::AltModifier)
            text += QStringLiteral("⌥");
        if (modifiers & Qt::ShiftModifier)
            text += QStringLiteral("⇧");
        if (modifiers & Qt::MetaModifier)
            text += QStringLiteral("⌘");
        // Just the key without its modifiers is turned into text, since the signs for those are
        // already in place.
        text += QKeySequence(combination.key()).toString(QKeySequence::NativeText);
        shown.append(text);
    }
    // A sequence of several strokes reads as groups with a space between them, such as "⌘K ⌘S".
    return shown.join(QLatin1Char(' '));
}

QRect KitStyle::menuArea(const QScreen* screen)
{
    // A null screen stands for the primary one. With no screen at all the area is empty, which
    // place() takes as a sign to leave the window alone.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QRect area = screen->availableGeometry();
    // The stand-in Mac's visible frame leaves out its menu bar, which a menu may touch but not cover.
    for (const platform::ScreenInfo& info : platform::Screens::list()) {
        // Screens are matched by their geometry once the platform's frame has been converted to
        // window coordinates. If none matches, Qt's available area is used as it is.
        if (platform::Screens::windowGeometry(info.frame) == screen->geometry()) {
            area = area.intersected(platform::Screens::windowGeometry(info.visibleFrame));
            break;
        }
    }
    // If something already takes up the top of the screen, menus may touch it and get no margin
    // there. With an area starting at 25 on a screen starting at 0, the top margin is 0; an area
    // starting at 0 gets the full margin.
    const int top = area.top() > screen->geometry().top() ? 0 : screenMargin;
    return area.adjusted(screenMargin, top, -screenMargin, -screenMargin);
}

bool KitStyle::submenuOpensLeft(const QMenu* menu, const QAction* action)
{
    const QMenu* sub = action ? action->menu() : nullptr;
    if (!sub || !menu)
        return false;
    // A submenu on screen is judged by where it really is. Before that, the side is predicted with
    // the rule place() will use, so that the item's arrow and the submenu agree.
    if (sub->isVisible())
        return sub->geometry().center().x() < menu->geometry().center().x();
    return opensLeft(menu, sub->sizeHint().width(), menuArea(menu->screen()));
}

void KitStyle::setDestructive(QAction* action)
{
    action->setProperty(destructive, true);
}

bool KitStyle::isDestructive(const QAction* action)
{
    return action && action->property(destructive).toBool();
}

void KitStyle::setFocusRing(QWidget* field, bool shown)
{
    // An invalid value removes the dynamic property, which brings the ring back. A property change
    // does not repaint the widget by itself, hence the update.
    field->setProperty(noFocusRing, shown ? QVariant() : QVariant(true));
    field->update();
}

void KitStyle::install()
{
    // The application takes ownership of the style. The font is set for the QMenu class by name,
    // so other widgets keep theirs.
    QApplication::setStyle(new KitStyle);
    QApplication::setFont(Theme::font(13, QFont::Medium), "QMenu");
}

void KitStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QMenu*>(widget)) {
        // The window is made translucent here, while it is being polished, so that the corners
        // outside the rounded frame can stay clear.
        makeMenuWindow(widget);
        widget->installEventFilter(this);
        return;
    }
    if (isComboPopup(widget)) {
        makeMenuWindow(widget);
        widget->installEventFilter(this);
        return;
    }
    if (auto* list = qobject_cast<QAbstractItemView*>(widget); list && isComboPopup(list->parentWidget())) {
        // After the list's own filter, so that this one sees a release first.
        list->viewport()->installEventFilter(this);
        list->setFrameShape(QFrame::NoFrame);
        // The viewport and the list both stop filling their ground. Either one would otherwise
        // cover the card that eventFilter() paints on the window behind them.
        list->viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        QPalette colors = list->palette();
        colors.setColor(QPalette::Base, Qt::transparent);
        list->setPalette(colors);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The pop-up list's window must be translucent before it is first made.
        if (QWidget* popup = combo->view() ? combo->view()->window() : nullptr; isComboPopup(popup))
            makeMenuWindow(popup);
    }
    // With hover tracking on, Qt repaints these widgets when the pointer enters or leaves, which
    // keeps the hover state used in drawing up to date.
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QCheckBox*>(widget) ||
        qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (syncsColours(widget)) {
        syncColours(widget);
        // The same filter is what records presses on combo boxes, so they must stay among the
        // widgets syncsColours() accepts. Polishing a widget again does no harm, as Qt keeps one
        // registration of a filter per object.
        widget->installEventFilter(this);
    }
}

void KitStyle::unpolish(QWidget* widget)
{
    // The filter of a pop-up list sits on its viewport, so it is taken off there. Removing a
    // filter that was not installed has no effect.
    if (auto* list = qobject_cast<QAbstractItemView*>(widget))
        list->viewport()->removeEventFilter(this);
    widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool KitStyle::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // A left press on a closed combo box stores its time. Any other press clears it,
            // including one while the list is open, so that its release is not taken for the end
            // of an opening click.
            combo->setProperty(pressedAt, press->button() == Qt::LeftButton && !combo->view()->isVisible()
                                              ? QVariant(qulonglong(press->timestamp()))
                                              : QVariant());
        }
        break;
    case QEvent::MouseButtonRelease:
        // Returning true stops the release before the list sees it; a false answer lets the list
        // choose the item under the pointer as usual.
        if (QComboBox* combo = comboOfPopupPart(widget))
            return endsTheOpeningClick(combo, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Hide:
        // Once the list is gone, a time left over from its opening must not affect a later
        // release.
        if (isComboPopup(widget)) {
            if (auto* combo = qobject_cast<QComboBox*>(widget->parentWidget()))
                combo->setProperty(pressedAt, QVariant());
        }
        break;
    case QEvent::Show:
        // Qt delivers this event just before the window appears, so the move is not seen as a
        // jump.
        if (qobject_cast<QMenu*>(widget) || isComboPopup(widget))
            place(widget);
        break;
    case QEvent::Paint:
        if (isComboPopup(widget)) {
            // The list's card, also where the window has a shape and the list no panel of its own.
            QPainter painter(widget);
            const bool dark = Environment::isDark(widget);
            painter.setRenderHint(QPainter::Antialiasing);
            // The filter returns false after this, so the list goes on to paint its rows on top of
            // the card.
            painter.fillPath(windowOutline(widget, widget->rect(), menuRadius), menuGround(dark));
            paintWindowEdge(painter, widget, widget->rect(), menuRadius, menuEdge(dark));
        } else if (syncsColours(widget)) {
            // A change of appearance leads to a repaint, so checking here picks it up without a
            // separate signal.
            syncColours(widget);
        }
        break;
    default:
        break;
    }
    return false;
}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_EtchDisabledText:
        return 0;
    case SH_Menu_Scrollable:
    // With this hint Qt shows the list in the manner of a menu: its rows are measured and drawn as
    // menu items with the combo box passed as the widget. The menu item code below relies on that
    // to tell the two apart.
    case SH_ComboBox_Popup:
    case SH_Menu_SupportsSections:
        return 1;
    case SH_ComboBox_PopupFrameStyle:
        return QFrame::NoFrame;
    case SH_Menu_FlashTriggeredItem:
        return 0;
    case SH_MenuBar_AltKeyNavigation:
        // Option pressed alone leaves an open menu open, as every other modifier does.
        return 0;
    case SH_ScrollBar_Transient:
        return 0;
    case SH_ScrollBar_LeftClickAbsolutePosition:
        // A click in the track moves the thumb straight to that place instead of by a page.
        return 1;
    case SH_LineEdit_PasswordCharacter:
        return 0x2022;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return menuInset;
    case PM_MenuPanelWidth:
        // The inset comes from the two margins alone; a panel width would be added on top of it.
        return 0;
    case PM_MenuDesktopFrameWidth:
        return screenMargin;
    // Qt's own first placement uses this value, and place() and opensLeft() count with the same
    // constant.
    case PM_SubMenuOverlap:
        return submenuOverlap;
    case PM_MenuScrollerHeight:
        return 14;
    case PM_SmallIconSize:
        // Only menus get the kit's icon size here; other widgets that ask for this metric keep the
        // base style's answer.
        if (qobject_cast<const QMenu*>(widget))
            return kitStyleIconSide;
        break;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return 16;
    case PM_CheckBoxLabelSpacing:
        return 7;
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return 24;
    case PM_ComboBoxFrameWidth:
        return 0;
    case PM_SpinBoxFrameWidth:
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize KitStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    switch (type) {
    case CT_MenuItem:
        return menuItemSize(option, size, widget);
    case CT_LineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // A line edit without a frame has no field around it and keeps the base style's size.
        if (!frame || frame->lineWidth <= 0)
            break;
        // The 12 extra points are the 6 on each side that SE_LineEditContents takes off again.
        return {size.width() + 12, std::max(size.height(), fieldHeight)};
    }
    case CT_ComboBox: {
        // This comes to 12 + 6 + 11 + 12 = 41. subControlRect() spends the same 41 on a pill: 12
        // before the text and 29 for the arrow part.
        const int extra = pillInset + 6 + int(std::ceil(kitStyleChevronSide)) + pillInset;
        return {size.width() + extra, std::max(size.height() + 8, pillHeight)};
    }
    case CT_SpinBox:
        // The added width is 8 + 18 + 6 = 32, while the edit field gives up 8 + 18 + 4 = 30, so
        // the text keeps two points to spare.
        return {size.width() + 8 + stepperWidth + 6, std::max(size.height() + 6, fieldHeight)};
    case CT_CheckBox: {
        QSize shown = QProxyStyle::sizeFromContents(type, option, size, widget);
        return {shown.width(), std::max(shown.height(), 18)};
    }
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect KitStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_LineEditContents: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && frame->lineWidth > 0)
            return option->rect.adjusted(6, 0, -6, 0);
        return option->rect;
    }
    case SE_CheckBoxIndicator: {
        const int side = 16;
        // The indicator stands at the left edge, centred in height: in a row 18 high it starts 1
        // below the top.
        return QRect(option->rect.left(), option->rect.top() + (option->rect.height() - side) / 2, side, side);
    }
    case SE_CheckBoxFocusRect:
        return subElementRect(SE_CheckBoxIndicator, option, widget);
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const
{
    const QRect r = option->rect;
    switch (control) {
    case CC_ComboBox: {
        // 6 before the chevron, 11 for it and 12 after it make 29. drawComplexControl() starts the
        // chevron the same 6 into this part.
        const int arrow = 6 + int(std::ceil(kitStyleChevronSide)) + pillInset;
        switch (sub) {
        case SC_ComboBoxFrame:
        case SC_ComboBoxListBoxPopup:
            return r;
        case SC_ComboBoxArrow:
            // right() is the last column inside, so one is added back: in a box 100 wide from 0
            // the arrow part starts at 71 and ends at 99.
            return QRect(r.right() + 1 - arrow, r.top(), arrow, r.height());
        case SC_ComboBoxEditField: {
            const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            // An editable box has the corners of a field, not of a pill, so its text may start
            // closer to the edge.
            const int left = combo && combo->editable ? 8 : pillInset;
            return QRect(r.left() + left, r.top() + 2, r.width() - left - arrow, r.height() - 4);
        }
        default:
            break;
        }
        break;
    }
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        const bool buttons = !spin || spin->buttonSymbols != QAbstractSpinBox::NoButtons;
        const int stepper = buttons ? stepperWidth : 0;
        // Two points stay free above the upper button. At a height of 26 each half is 11 high, the
        // upper from 2 to 12 and the lower from 13 to 23.
        const int half = (r.height() - 4) / 2;
        switch (sub) {
        case SC_SpinBoxFrame:
            return r;
        case SC_SpinBoxEditField:
            return QRect(r.left() + 8, r.top() + 1, r.width() - 8 - stepper - 4, r.height() - 2);
        case SC_SpinBoxUp:
            // Two columns stay free at the right: in a box 100 wide the buttons take 80 to 97.
            // Without buttons the rectangles are empty and the edit field grows by their width.
            return buttons ? QRect(r.right() - stepper - 1, r.top() + 2, stepper, half) : QRect();
        case SC_SpinBoxDown:
            return buttons ? QRect(r.right() - stepper - 1, r.top() + 2 + half, stepper, half) : QRect();
        default:
            break;
        }
        break;
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? r.width() : r.height();
        const int range = bar->maximum - bar->minimum;
        // With nothing to scroll the thumb fills the whole track.
        int thumb = length;
        if (range > 0) {
            // The thumb's share of the track is the page's share of the content: a track of 200, a
            // range of 300 and a page of 100 give 200 * 100 / 400 = 50. The product is taken in 64
            // bits because a long document could overflow an int.
            thumb = int(qint64(length) * bar->pageStep / (range + bar->pageStep));
            // A range of 9900 with that track and page would give a thumb of 2, which is raised to
            // the least length of 24. On a track shorter than 24 the lower limit drops to the
            // track's length, since std::clamp needs its limits in order.
            thumb = std::clamp(thumb, std::min(length, pixelMetric(PM_ScrollBarSliderMin, option, widget)), length);
        }
        // The thumb travels over what it leaves free of the track: with a length of 200 and a
        // thumb of 50, position 150 of 300 starts it at 75.
        const int start = range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                               length - thumb, bar->upsideDown)
                                    : 0;
        // Turns a stretch along the track into a rectangle across the full thickness, so the parts
        // below need no separate cases for the two orientations.
        const auto segment = [&](int from, int size) {
            return horizontal ? QRect(r.left() + from, r.top(), size, r.height())
                              : QRect(r.left(), r.top() + from, r.width(), size);
        };
        switch (sub) {
        case SC_ScrollBarGroove:
            return r;
        case SC_ScrollBarSlider:
            return segment(start, thumb);
        // The two page parts and the thumb split the track without gaps or overlaps, so a click at
        // any point along it belongs to exactly one of them.
        case SC_ScrollBarSubPage:
            return segment(0, start);
        case SC_ScrollBarAddPage:
            return segment(start + thumb, length - start - thumb);
        // There are no arrow buttons, so these parts are empty and the track takes the full
        // length.
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
        case SC_ScrollBarFirst:
        case SC_ScrollBarLast:
            return {};
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const bool dark = Environment::isDark(widget);
    switch (element) {
    case PE_PanelMenu: {
        if (isComboPopup(widget))
            return; // drawn before the list by the style's paint filter
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(windowOutline(widget, option->rect, menuRadius), menuGround(dark));
        paintWindowEdge(*painter, widget, option->rect, menuRadius, menuEdge(dark));
        painter->restore();
        return;
    }
    // These frames are left out because the panels and fields draw their own edges and focus
    // rings; a second frame would show on top of them.
    case PE_FrameMenu:
    case PE_FrameFocusRect:
    case PE_FrameLineEdit:
        return;
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (widget && (qobject_cast<const QComboBox*>(widget->parentWidget()) ||
                       qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())))
            return; // the combo box or spin box draws the field
        // Without a frame just the ground is filled, in the palette's colour, so a line edit
        // placed on another surface blends in.
        if (!frame || frame->lineWidth <= 0) {
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            return;
        }
        paintField(painter, option->rect, dark, option->state & State_Enabled, ringsFocus(option, widget), tintOf(widget));
        return;
    }
    case PE_Frame: {
        // The frame of a text editor is its field.
        if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)) {
            // The widget cannot be null here, since one of the casts above has succeeded.
            paintField(painter, option->rect, dark, option->state & State_Enabled,
                       widget->hasFocus(), tintOf(widget));
            return;
        }
        break;
    }
    case PE_IndicatorCheckBox: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool enabled = option->state & State_Enabled;
        // Multiplying keeps any fading the painter came with; setting the opacity outright would
        // undo it.
        if (!enabled)
            painter->setOpacity(painter->opacity() * 0.5);
        const qreal side = std::min(option->rect.width(), option->rect.height());
        // For a 16 point indicator the box is 15 wide and starts at 0.5, so its one point edge
        // ends exactly at the indicator's bounds.
        const QRectF box(option->rect.left() + (option->rect.width() - side) / 2.0 + 0.5,
                         option->rect.top() + (option->rect.height() - side) / 2.0 + 0.5, side - 1, side - 1);
        const QPainterPath shape = continuousRect(box, 4);
        // A partly checked box gets the same filled ground as a checked one and differs in its
        // mark, a dash instead of a tick.
        const bool on = option->state & (State_On | State_NoChange);
        const QColor tint = tintOf(widget);
        if (on) {
            QLinearGradient fill(box.topLeft(), box.bottomLeft());
            fill.setColorAt(0, mixed(tint, 1, 0.1));
            fill.setColorAt(1, mixed(tint, 0, 0.08));
            painter->fillPath(shape, fill);
            if (option->state & State_NoChange) {
                painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
                painter->drawLine(QPointF(box.left() + 4, box.center().y()), QPointF(box.right() - 4, box.center().y()));
            } else {
                paintCheckMark(painter, box, Qt::white, 2);
            }
        } else {
            const qreal hover = (option->state & State_MouseOver) && enabled ? 1 : 0;
            painter->fillPath(shape, dark ? Theme::primary(true, 0.1 + 0.05 * hover) : QColor(255, 255, 255, 240));
            painter->setPen(QPen(Theme::primary(dark, (dark ? 0.2 : 0.22) + 0.1 * hover), 1));
            painter->drawPath(shape);
        }
        // The ring appears when the focus was moved with the keyboard, so a click on the box does
        // not leave one behind.
        if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
            QColor ring = tint;
            ring.setAlphaF(0.55f);
            painter->setPen(QPen(ring, 2));
            painter->setBrush(Qt::NoBrush);
            // The ring lies 1.5 outside the box, and its radius is larger by the same amount: 4 +
            // 1.5 = 5.5.
            painter->drawPath(continuousRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 5.5));
        }
        painter->restore();
        return;
    }
    case PE_IndicatorMenuCheckMark:
        paintCheckMark(painter, option->rect, option->palette.color(QPalette::Text), 1.8);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KitStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    const bool dark = Environment::isDark(widget);
    switch (element) {
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    case CE_MenuEmptyArea:
    case CE_MenuTearoff:
        return;
    case CE_MenuScroller: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF whole = widget ? QRectF(widget->rect()) : QRectF(option->rect);
        // The scroller lies over the first or last items and fills its whole strip. The clip keeps
        // that fill from squaring off the window's rounded corners.
        painter->setClipPath(windowOutline(widget, whole, menuRadius), Qt::IntersectClip);
        painter->fillRect(option->rect, menuGround(dark));
        paintChevron(painter, QRectF(option->rect).center(), (option->state & State_DownArrow) ? Qt::DownArrow : Qt::UpArrow,
                     9, Theme::secondary(dark));
        painter->restore();
        return;
    }
    case CE_ComboBoxLabel: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        // The same rectangle that layout gives to the edit field is used, so the label keeps clear
        // of the chevron.
        const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        const bool enabled = option->state & State_Enabled;
        const QColor ink = enabled ? Theme::primary(dark) : Theme::tertiary(dark);
        int x = field.left();
        if (!combo->currentIcon.isNull()) {
            const QSize side = combo->iconSize.isValid() ? combo->iconSize : QSize(kitStyleIconSide, kitStyleIconSide);
            paintIcon(painter, combo->currentIcon, QRect(QPoint(x, field.center().y() - side.height() / 2), side), ink, enabled);
            x += side.width() + 5;
        }
        // In an editable box the text belongs to the line edit inside it. Drawing it here too
        // would show it twice.
        if (!combo->editable && !combo->currentText.isEmpty()) {
            painter->save();
            painter->setPen(ink);
            // One is added because right() counts as inside the rectangle.
            const QRect room(x, field.top(), field.right() - x + 1, field.height());
            const QString shown = painter->fontMetrics().elidedText(combo->currentText, Qt::ElideRight, room.width());
            painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            painter->restore();
        }
        return;
    }
    case CE_CheckBoxLabel:
    case CE_RadioButtonLabel: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            break;
        // The option is constant, so the colours are changed in a copy and the base style draws
        // the label from that.
        QStyleOptionButton shown(*button);
        const QColor ink = (option->state & State_Enabled) ? Theme::primary(dark) : Theme::tertiary(dark);
        shown.palette.setColor(QPalette::WindowText, ink);
        shown.palette.setColor(QPalette::ButtonText, ink);
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const bool dark = Environment::isDark(widget);
    const bool enabled = option->state & State_Enabled;
    switch (control) {
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The pill shows a ring for keyboard focus alone. An editable box, being a field, shows
        // one for any focus.
        const bool focused = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
        if (combo->editable) {
            paintField(painter, option->rect, dark, enabled, option->state & State_HasFocus, tintOf(widget));
        } else {
            if (!enabled)
                painter->setOpacity(painter->opacity() * 0.5);
            const qreal hover = (option->state & State_MouseOver) && enabled ? 1 : 0;
            // Qt sets this state while the list is open, so the pill stays darker until it closes.
            // The strengths add up: 0.08 at rest, 0.14 under the pointer and 0.18 when open as
            // well.
            const qreal pressed = (option->state & State_On) ? 1 : 0;
            const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
            painter->fillPath(pillShape(box), Theme::primary(dark, 0.08 + 0.06 * hover + 0.04 * pressed));
            if (focused) {
                QColor ring = tintOf(widget);
                ring.setAlphaF(0.8f);
                painter->setPen(QPen(ring, 2));
                painter->drawPath(pillShape(QRectF(option->rect).adjusted(1, 1, -1, -1)));
            }
        }
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        // The chevron is centred on the arrow part's height and starts 6 into it, the gap that was
        // counted in its width.
        const QRectF chevron(arrow.left() + 6, arrow.center().y() + 0.5 - kitStyleChevronSide / 2, kitStyleChevronSide, kitStyleChevronSide);
        platform::drawSystemSymbol(*painter, QStringLiteral("chevron.up.chevron.down"), chevron, 9,
                                   platform::SymbolWeight::bold, Theme::secondary(dark));
        painter->restore();
        return;
    }
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            break;
        paintField(painter, option->rect, dark, enabled, option->state & State_HasFocus, tintOf(widget));
        if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
            return;
        const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
        const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // paintField() faded its own drawing and restored the painter, so the steppers have to be
        // faded again here.
        if (!enabled)
            painter->setOpacity(painter->opacity() * 0.5);
        for (const auto& [part, box, direction, step] :
             {std::tuple{SC_SpinBoxUp, up, Qt::UpArrow, QAbstractSpinBox::StepUpEnabled},
              std::tuple{SC_SpinBoxDown, down, Qt::DownArrow, QAbstractSpinBox::StepDownEnabled}}) {
            // A direction is off when the whole box is disabled or when the value cannot step
            // further that way; its arrow then takes the weakest ink and does not respond to the
            // pointer.
            const bool can = enabled && (spin->stepEnabled & step);
            const bool active = can && (spin->activeSubControls & part);
            // The pressed ground appears for the one button under the pointer, since `active` is
            // tested for each part.
            if (active && (option->state & State_Sunken))
                painter->fillPath(continuousRect(QRectF(box).adjusted(1, 0.5, -1, -0.5), 4), Theme::primary(dark, 0.14));
            const QColor ink = can ? (active ? Theme::primary(dark) : Theme::secondary(dark)) : Theme::tertiary(dark);
            paintChevron(painter, QRectF(box).center(), direction, 7, ink, 1.5);
        }
        painter->restore();
        return;
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        // With nothing to scroll the bar stays blank, though its strip keeps its place in the
        // layout.
        if (bar->maximum <= bar->minimum)
            return;
        const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const bool hover = (option->state & State_MouseOver) || (bar->activeSubControls & SC_ScrollBarSlider);
        const qreal width = hover ? 7 : 5;
        // Two points are kept free all round. In a bar 11 wide that leaves 7 across, which the
        // thumb fills under the pointer; at rest it is 5 wide and stays against the outer side,
        // from 4 to 9.
        QRectF shape = QRectF(thumb).adjusted(2, 2, -2, -2);
        if (horizontal)
            shape.setTop(shape.bottom() - width);
        else
            shape.setLeft(shape.right() - width);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(capsule(shape), Theme::primary(dark, hover ? 0.45 : 0.3));
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QIcon KitStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // The button in a line edit takes the app's own symbol, in a colour that follows the field's
    // appearance.
    if (icon == SP_LineEditClearButton)
        return Glyphs::icon(QStringLiteral("xmark.circle.fill"), Theme::tertiary(Environment::isDark(widget), 1.6));
    return QProxyStyle::standardIcon(icon, option, widget);
}

QSize KitStyle::menuItemSize(const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return size;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        if (item->text.isEmpty())
            return {size.width(), separatorHeight};
        // The font must be the one drawMenuItem() sets for a header, or the text would be measured
        // at the wrong width.
        const QFontMetrics metrics(Theme::font(11.5, QFont::Bold, Theme::Design::standard));
        return {itemPadLeft + metrics.horizontalAdvance(item->text) + itemPadRight, headerHeight};
    }
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    QString label = shownText(item->text, combo);
    QString shortcut;
    // Qt joins a title and its shortcut with a tab. The shortcut is turned into key signs before
    // it is measured, because it is those signs that are drawn.
    if (const qsizetype tab = label.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = keySymbols(label.mid(tab + 1));
        label = label.left(tab);
    }
    int width = itemPadLeft;
    // One checkable item gives every row of its menu the column, so the titles line up.
    if (item->menuHasCheckableItems)
        width += checkColumn;
    if (combo ? comboHasIcons(combo) : item->maxIconWidth > 0)
        width += kitStyleIconSide + iconGap;
    // A little room beyond the advance, for the last letter's overhang.
    width += item->fontMetrics.horizontalAdvance(label) + 4;
    // Qt passes the widest shortcut of the menu so that rows agree on a column. The larger of that
    // and this row's own signs is taken, as the signs may be wider than the text Qt measured.
    if (item->reservedShortcutWidth > 0 || !shortcut.isEmpty())
        width += shortcutGap + std::max(item->reservedShortcutWidth, item->fontMetrics.horizontalAdvance(shortcut));
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        width += arrowColumn;
    // A title 80 wide in a plain menu comes to 8 + 80 + 4 + 10 = 102. A check column makes it 119,
    // and a shortcut 20 wide adds 28 + 20 more.
    width += itemPadRight;
    // A row in a combo box's list is at least as wide as the box less both insets, 110 for a box
    // 120 wide, so short entries do not make a narrow list.
    return {std::max(width, combo ? combo->width() - 2 * menuInset : 0), itemHeight};
}

void KitStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const bool dark = Environment::isDark(widget);
    // A combo box's list has no margins of its own: its rows keep off the rounded sides here, as a menu's
    // rows do (the list is wider than the box by as much, see place()).
    const QRect r = qobject_cast<const QComboBox*>(widget) ? item->rect.adjusted(menuInset, 0, -menuInset, 0) : item->rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        if (item->text.isEmpty()) {
            // The hairline starts and ends with the items' padding, so it lines up with their
            // contents and not with the menu's edge.
            painter->fillRect(QRectF(r.left() + itemPadLeft, r.center().y(), r.width() - itemPadLeft - itemPadRight, 1),
                              Theme::primary(dark, 0.1));
        } else {
            // A section's header.
            painter->setFont(Theme::font(11.5, QFont::Bold, Theme::Design::standard));
            painter->setPen(Theme::secondary(dark));
            painter->drawText(r.adjusted(itemPadLeft, 0, -itemPadRight, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              item->text);
        }
        painter->restore();
        return;
    }
    // Other kinds of item, such as a tear-off handle, draw nothing. The painter must be restored
    // on this way out too.
    if (item->menuItemType != QStyleOptionMenuItem::Normal && item->menuItemType != QStyleOptionMenuItem::SubMenu &&
        item->menuItemType != QStyleOptionMenuItem::DefaultItem) {
        painter->restore();
        return;
    }
    const bool enabled = item->state & State_Enabled;
    // A disabled item gets no highlight even when the keyboard selection rests on it.
    const bool selected = enabled && (item->state & State_Selected);
    // For a combo box's list this is null, so its rows are not marked as destructive and have no
    // submenu.
    const QAction* action = actionAt(widget, r);
    const bool deletes = isDestructive(action);
    const QColor red(0xFF, 0x3B, 0x30);
    if (selected)
        painter->fillPath(continuousRect(QRectF(r), 5), deletes ? red : Theme::accent());
    // The order of the tests decides: white on a highlight, then the dimmed ink, then red. A
    // disabled destructive item therefore looks disabled, not red.
    const QColor ink = selected  ? QColor(Qt::white)
                       : !enabled ? Theme::tertiary(dark)
                       : deletes  ? red
                                  : Theme::primary(dark);
    const QColor quiet = selected ? QColor(255, 255, 255, 220) : enabled ? Theme::secondary(dark) : Theme::tertiary(dark);

    const auto* combo = qobject_cast<const QComboBox*>(widget);
    int x = r.left() + itemPadLeft;
    if (item->menuHasCheckableItems) {
        if (item->checked)
            paintCheckMark(painter, QRectF(x - 1, r.center().y() + 0.5 - 5.5, 11, 11), ink, 1.7);
        // The column is stepped over whether or not this item is checked, which keeps the titles
        // of a menu in one line.
        x += checkColumn;
    }
    // The condition must match the one in menuItemSize(). Items without an icon still leave the
    // column free.
    if (combo ? comboHasIcons(combo) : item->maxIconWidth > 0) {
        paintIcon(painter, item->icon, QRect(x, r.center().y() - kitStyleIconSide / 2, kitStyleIconSide, kitStyleIconSide), ink, enabled);
        x += kitStyleIconSide + iconGap;
    }
    QString label = shownText(item->text, combo);
    QString shortcut;
    if (const qsizetype tab = label.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = keySymbols(label.mid(tab + 1));
        label = label.left(tab);
    }
    // From here `right` is the last column the text may use, and it moves left as the arrow and
    // the shortcut take their share.
    int right = r.right() - itemPadRight;
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The cast is sound because actionAt() returns an action only when the widget is a menu.
        const bool left = action && action->menu() && submenuOpensLeft(static_cast<const QMenu*>(widget), action);
        paintChevron(painter, QPointF(r.right() - itemPadRight - 2, r.center().y() + 0.5), left ? Qt::LeftArrow : Qt::RightArrow,
                     8.5, ink);
        // The arrow's room is the same column that menuItemSize() added for a submenu.
        right -= arrowColumn;
    }
    painter->setFont(item->font);
    if (!shortcut.isEmpty()) {
        painter->setPen(quiet);
        painter->drawText(QRect(x, r.top(), right - x + 1, r.height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          shortcut);
        // The shortcut and a gap of 12 come off the title's room before the title is drawn, so a
        // long title is shortened instead of running into the key signs.
        right -= item->fontMetrics.horizontalAdvance(shortcut) + 12;
    }
    painter->setPen(ink);
    // In a very narrow row the columns can use up all the space. The limit at zero keeps the width
    // from going negative, and the title is then shortened to nothing that shows.
    const QRect room(x, r.top(), std::max(0, right - x + 1), r.height());
    const QString shown = item->fontMetrics.elidedText(label, Qt::ElideRight, room.width());
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

} // namespace tumblers

// The simulated Mac's menu-bar agent: the accessibility tree of the status items, the system extras
// and other apps' items of a Mac's menu bar, and the private framework whose assertion hides them.

#include "platform/sim/screens/menu_bar_control.h"

#include "platform/apps/workspace.h"
#include "platform/core/home.h"
#include "platform/core/sim/build_files.h"
#include "platform/input/accessibility.h"
#include "platform/runtime/frameworks.h"
#include "platform/runtime/objects.h"
#include "platform/screens/screens.h"
#include "platform/screens/system_symbols.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/runtime/objects_control.h"
#include "platform/sim/screens/screens_control.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace tumblers::platform {

// Reaches the members of StatusItem and StatusBar through which the agent hides icons. setShown
// changes only the flag; the bar is laid out again by relayout, so applyAssertions sets every flag
// first and then lays out once.
struct MenuBarAgentAccess {
    static void setShown(StatusItem* item, bool shown) { item->shown_ = shown; }
    static void relayout(StatusBar& bar) { bar.relayout(); }
};

namespace {

const QString menuBarAgentID = QStringLiteral("com.apple.MenuBarAgent");
const QString inputMenuID = QStringLiteral("com.apple.TextInputMenuAgent");
const QString extraPrefix = QStringLiteral("com.apple.menuextra.");
const QString menuBarFrameworkPath =
    QStringLiteral("/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore");
const QString configurationClass = QStringLiteral("MBAssessmentModeConfiguration");
const QString assertionClass = QStringLiteral("MBAssessmentModeAssertion");

// What Accessibility reads of an item besides its title and tooltip.
const char* descriptionProperty = "tumblersAXDescription";

// One activation as the agent remembers it. The lists are copies taken when it was activated, and
// the number ties it to the assertion object, whose "invalidate" removes the entry by that number.
struct Assertion {
    int number = 0;
    QList<int> systemItems;
    QStringList bundles;
};

// An open menu drawn under its item: a rounded panel of a few lines. It stands for another process's
// menu: it takes neither the stacking nor the activation of the app's windows, and holds the keyboard
// and the mouse through the window server while it is open: Escape closes it, and so does a press
// anywhere else, which reaches nothing of the app's (one on the menu bar goes to the bar).
class MenuWindow : public QWidget {
public:
    explicit MenuWindow(QStringList lines)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
          lines_(std::move(lines))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // Showing the menu must not activate it, because it stands for a window of another process
        // and the app's own active window has to stay as it is.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
        setObjectName(QStringLiteral("MenuBarItemMenu"));
        // The parameter has been moved into lines_ by now, so the title is read from the member.
        // value(0) answers an empty string for an empty list, where an index would be out of
        // range.
        setWindowTitle(lines_.value(0));
        sim::drawForAnotherProcess(this);
    }

    static constexpr int rowHeight = 22;
    // Twelve points of padding, six above and six below, plus 22 for each row. A three-line menu
    // is 12 + 66 = 78 points high and the clock's four lines make 100. paintEvent starts its rows
    // at 6, so the two have to change together.
    QSize sizeFor() const { return QSize(240, 12 + rowHeight * int(lines_.size())); }

    // Runs when the menu closes by itself.
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Every key is accepted, so none travels on to another handler while the menu is open.
        // Only a plain Escape closes it; Escape with a modifier is swallowed like the rest.
        event->accept();
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
            close();
    }

    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // The callback is taken out of the member before it is called, so it runs once at most,
        // and closeMenu can clear onClose without destroying the function that is running. When
        // closeMenu itself hides the window, onClose is already empty and nothing is called back.
        if (onClose)
            std::exchange(onClose, nullptr)();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = StatusBar::system().isDark();
        painter.setPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40));
        painter.setBrush(dark ? QColor(44, 44, 46, 245) : QColor(246, 246, 246, 245));
        // The half-point inset puts the one-point outline on pixel centres, inside the widget, so
        // no edge of it is cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QFont font = painter.font();
        font.setPixelSize(13);
        for (int i = 0; i < lines_.size(); ++i) {
            font.setWeight(i == 0 ? QFont::DemiBold : QFont::Normal);
            painter.setFont(font);
            painter.setPen(dark ? QColor(255, 255, 255, i == 0 ? 235 : 200) : QColor(0, 0, 0, i == 0 ? 217 : 190));
            // Row i starts at 6 + 22 * i: 6, 28 and 50 for three lines, the last ending at 72 of
            // the 78 points that sizeFor gives. The text keeps 14 points clear on either side.
            painter.drawText(QRectF(14, 6 + i * rowHeight, width() - 28, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                             lines_[i]);
        }
    }

private:
    QStringList lines_;
};

// The open menu. The item and the window are watched and not owned, since either may be destroyed
// while the menu is recorded; the owner is a copy, so openMenuOwner still answers when the item is
// gone. The number identifies both the system window and this particular opening.
struct OpenMenu {
    QPointer<StatusItem> item;
    QString owner;
    qint64 number = 0;
    QPointer<MenuWindow> window;
};

// All that the agent, the bar and the hiding framework share. The callbacks in this code fetch it
// through menuBarState() when they run and do not capture a reference, so they work on the state
// that is current at that moment.
struct MenuBarState {
    qint32 agentPid = 0;
    QList<AXElement> elements; // the agent's tree below its application element
    QMetaObject::Connection barWatch;
    std::unique_ptr<QTimer> clockTimer;
    StatusItem* clock = nullptr;

    sim::MenuBarHidingFault fault = sim::MenuBarHidingFault::none;
    int nextAssertion = 1;
    // What each initialised configuration allows: the system item codes and the bundle
    // identifiers. The configuration object carries only its number, and activation looks the
    // lists up here.
    QHash<int, std::pair<QList<int>, QStringList>> configurations; // by configuration number
    int nextConfiguration = 1;
    QList<Assertion> active; // newest last
    QStringList journal;
    // Threads that deliver completions. Each has to be joined before its std::thread is destroyed,
    // or the program terminates; finishMenuBarCompletions and the destructor do so.
    std::vector<std::thread> completions;
    std::optional<OpenMenu> menu;
    qint64 nextMenuWindow = 9001;

    ~MenuBarState()
    {
        // An open menu's window has no parent widget to delete it, so it is deleted here. The
        // bar's signal is then disconnected, so that a later change of items does not call
        // rebuildTree on behalf of this state.
        if (menu)
            delete menu->window;
        QObject::disconnect(barWatch);
        for (std::thread& thread : completions)
            thread.join();
    }
};

MenuBarState& menuBarState()
{
    return sim::freshState<MenuBarState>();
}

// The code by which an assertion allows a system extra.
std::optional<int> extraCode(const QString& owner)
{
    if (!owner.startsWith(extraPrefix))
        return std::nullopt;
    static const QHash<QString, int> codes = {
        {QStringLiteral("battery"), 0}, {QStringLiteral("bluetooth"), 1},        {QStringLiteral("clock"), 2},
        {QStringLiteral("display"), 3}, {QStringLiteral("displays"), 3},         {QStringLiteral("textinput"), 4},
        {QStringLiteral("keyboard"), 4}, {QStringLiteral("sound"), 5},          {QStringLiteral("wifi"), 6},
        {QStringLiteral("screen-mirroring"), 7}, {QStringLiteral("controlcenter"), 8},
    };
    const auto it = codes.constFind(owner.mid(extraPrefix.size()));
    return it == codes.constEnd() ? std::nullopt : std::optional<int>(*it);
}

// An item with an empty owner belongs to the app itself, so an assertion has to list the app's own
// bundle identifier for its items to stay in the bar.
QString ownerOf(const StatusItem* item)
{
    return item->owner().isEmpty() ? Workspace::shared().currentApp().bundleID : item->owner();
}

// The newest active assertion decides which items the bar shows.
void applyAssertions()
{
    MenuBarState& s = menuBarState();
    StatusBar& bar = StatusBar::system();
    // Assertions do not add up: only the last one counts, and the older ones wait. With 1 and 2
    // active, 2 decides alone; invalidating 2 puts 1 in force, and with none left every item is
    // shown.
    const Assertion* newest = s.active.isEmpty() ? nullptr : &s.active.last();
    bool changed = false;
    for (StatusItem* item : bar.items()) {
        bool shown = true;
        if (newest) {
            const QString owner = ownerOf(item);
            if (owner.startsWith(extraPrefix)) {
                const auto code = extraCode(owner);
                shown = code && newest->systemItems.contains(*code);
            } else {
                shown = newest->bundles.contains(owner);
            }
        }
        if (item->isShown() != shown) {
            MenuBarAgentAccess::setShown(item, shown);
            changed = true;
        }
    }
    // The bar is laid out only when a flag has changed. If the new layout leads back here through
    // itemsChanged and rebuildTree, the second pass finds every flag as it should be and the round
    // ends.
    if (changed)
        MenuBarAgentAccess::relayout(bar);
}

// Builds the agent's tree anew from the items the bar shows.
void rebuildTree()
{
    MenuBarState& s = menuBarState();
    // An item that comes while an assertion is active is hidden at once if it must be.
    if (!s.active.isEmpty())
        applyAssertions();
    // The old elements go before the check for the agent, so when its process has ended nothing of
    // the tree is left and nothing is built.
    for (const AXElement& element : std::as_const(s.elements))
        sim::removeElement(element);
    s.elements.clear();
    if (!s.agentPid || !Workspace::shared().app(s.agentPid))
        return;
    const AXElement agent = AXElement::application(s.agentPid);
    // Every element is added through this helper, which also records it in the state. One added
    // past it would survive the next rebuild and stand beside its successor.
    const auto add = [&](const AXElement& parent, const QVariantMap& attributes, qint32 pid = 0) {
        const AXElement element = sim::addElement(parent, QStringLiteral("AXChildren"), attributes, pid);
        s.elements.append(element);
        return element;
    };
    const AXElement menuBar = add(agent, {{QStringLiteral("AXRole"), QStringLiteral("AXMenuBar")}});
    const AXElement extras = add(menuBar, {{QStringLiteral("AXRole"), QStringLiteral("AXGroup")}});
    const RunningApp self = Workspace::shared().currentApp();
    for (StatusItem* item : StatusBar::system().items()) {
        // A hidden item gets no element at all, so it leaves the tree as well as the bar.
        if (!item->isShown())
            continue;
        // The button's frame is in the Mac's coordinates, while the tree holds frames in Qt's
        // global space.
        const QRectF frame = QRectF(Screens::windowGeometry(item->buttonFrame()));
        const QString description = item->property(descriptionProperty).toString();
        if (item->owner().startsWith(extraPrefix)) {
            QVariantMap attributes{{QStringLiteral("AXRole"), QStringLiteral("AXMenuBarItem")},
                                   {QStringLiteral("AXIdentifier"), item->owner()},
                                   {QStringLiteral("AXFrame"), frame}};
            if (!description.isEmpty())
                attributes.insert(QStringLiteral("AXDescription"), description);
            const AXElement element = add(extras, attributes);
            // The action may outlive the item, so it holds a pointer that turns null when the item
            // is destroyed. A press after that opens nothing and still answers success.
            QPointer<StatusItem> pressed = item;
            sim::onAction(element, QStringLiteral("AXPress"), [pressed] {
                if (pressed)
                    sim::openItemMenu(pressed);
                return AXError::success;
            });
            continue;
        }
        // Every other status item has a window of its own.
        qint32 pid = self.pid;
        if (!item->owner().isEmpty()) {
            const QList<RunningApp> apps = Workspace::shared().runningApps(item->owner());
            if (apps.isEmpty())
                continue;
            pid = apps.first().pid;
        }
        const AXElement window = add(agent, {{QStringLiteral("AXRole"), QStringLiteral("AXWindow")},
                                             {QStringLiteral("AXFrame"), frame}});
        const AXElement group = add(window, {{QStringLiteral("AXRole"), QStringLiteral("AXGroup")}});
        // The title is there even when it is empty or blank, while the description and help are
        // left out when empty, so a reader can tell an absent text from a blank title.
        QVariantMap attributes{{QStringLiteral("AXRole"), QStringLiteral("AXMenuBarItem")},
                               {QStringLiteral("AXTitle"), item->title().text},
                               {QStringLiteral("AXFrame"), frame}};
        // The description stored on the item comes first, then the one that its image carries.
        // Items made by addAppStatusItem have an image without a description, so for them the
        // stored one alone counts.
        const QString shownDescription = description.isEmpty() ? item->image().accessibilityDescription : description;
        if (!shownDescription.isEmpty())
            attributes.insert(QStringLiteral("AXDescription"), shownDescription);
        if (!item->toolTip().isEmpty())
            attributes.insert(QStringLiteral("AXHelp"), item->toolTip());
        const AXElement element = add(group, attributes, pid);
        QPointer<StatusItem> pressed = item;
        sim::onAction(element, QStringLiteral("AXPress"), [pressed] {
            if (pressed)
                sim::openItemMenu(pressed);
            return AXError::success;
        });
    }
}

// A template image of the symbol, 18 points square at twice the pixels.
StatusImage symbolImage(const QString& symbol, const QString& description)
{
    // Without a symbol the answer is an empty image, and the description passed in is dropped with
    // it.
    if (symbol.isEmpty())
        return {};
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing. With 36 pixels and a
    // ratio of 2 the painter works in points, which is why the symbol is drawn into 18 by 18.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    drawSystemSymbol(painter, symbol, QRectF(0, 0, 18, 18), 15, SymbolWeight::medium, Qt::black);
    painter.end();
    return StatusImage{image, true, description};
}

QFont barFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

// Does nothing until installMenuBar has made the clock. The text is always English, whatever the
// system's locale, with a 24-hour time.
void updateClock()
{
    if (StatusItem* clock = menuBarState().clock)
        clock->setTitle({QLocale(QLocale::English).toString(QDateTime::currentDateTime(), QStringLiteral("ddd d MMM  HH:mm")),
                         barFont(), QColor()});
}

// An app that is already running is reused and its process returned, so no second copy is
// launched.
qint32 launchAgent(const QString& bundleID, const QString& name)
{
    const QList<RunningApp> running = Workspace::shared().runningApps(bundleID);
    if (!running.isEmpty())
        return running.first().pid;
    return sim::launchApp({bundleID, name, ActivationPolicy::accessory,
                           QStringLiteral("/System/Library/CoreServices/%1.app").arg(name)});
}

// Defines the two classes. Their instance methods answer nothing; the working versions are set on
// each object by "alloc" and "new", because each has to know its object's number. That number
// leads from a configuration object to its lists and from an assertion object to its entry among
// the active ones. Faults are looked up when a method is called, so a change also reaches objects
// made earlier.
void defineHidingClasses()
{
    const sim::SimClass configuration = sim::defineClass(configurationClass, menuBarFrameworkPath);
    const QString initSelector = QStringLiteral("initWithAllowedSystemItems:allowedBundleIdentifiers:");
    const auto makeConfiguration = [initSelector] {
        MenuBarState& s = menuBarState();
        const int number = s.nextConfiguration++;
        SystemObject object = sim::makeObject(configurationClass);
        sim::setProperty(object, QStringLiteral("tumblersConfiguration"), number, false);
        sim::setMethod(object, initSelector, [number](QVariantList& arguments) -> QVariant {
            MenuBarState& s = menuBarState();
            // Any count of arguments but two is answered like a failed initialiser: with nothing,
            // and without storing lists under the number.
            if (s.fault == sim::MenuBarHidingFault::initFails || arguments.size() != 2)
                return {};
            QList<int> codes;
            for (const QVariant& code : arguments[0].toList())
                codes.append(code.toInt());
            s.configurations.insert(number, {codes, arguments[1].toStringList()});
            // The initialiser answers the object itself, found again by its number.
            SystemObject self = sim::makeObject(configurationClass);
            sim::setProperty(self, QStringLiteral("tumblersConfiguration"), number, false);
            return QVariant::fromValue(self);
        });
        return object;
    };
    sim::setMethod(configuration.instance, initSelector, [](QVariantList&) -> QVariant { return {}; });
    sim::setMethod(configuration.classObject, QStringLiteral("alloc"), [makeConfiguration](QVariantList&) -> QVariant {
        if (menuBarState().fault == sim::MenuBarHidingFault::allocFails)
            return {};
        return QVariant::fromValue(makeConfiguration());
    });

    const QString activateSelector = QStringLiteral("activateWithConfiguration:completionHandler:");
    const QString invalidateSelector = QStringLiteral("invalidate");
    const sim::SimClass assertion = sim::defineClass(assertionClass, menuBarFrameworkPath);
    sim::setMethod(assertion.instance, activateSelector, [](QVariantList&) -> QVariant { return {}; });
    sim::setMethod(assertion.instance, invalidateSelector, [](QVariantList&) -> QVariant { return {}; });
    sim::setMethod(assertion.classObject, QStringLiteral("new"), [activateSelector, invalidateSelector](QVariantList&) -> QVariant {
        MenuBarState& s = menuBarState();
        if (s.fault == sim::MenuBarHidingFault::newFails)
            return {};
        const int number = s.nextAssertion++;
        SystemObject object = sim::makeObject(assertionClass);
        sim::setMethod(object, activateSelector, [number](QVariantList& arguments) -> QVariant {
            MenuBarState& s = menuBarState();
            if (arguments.size() != 2)
                return {};
            const SystemObject configuration = arguments[0].value<SystemObject>();
            // A number without stored lists yields two empty ones. An assertion made from them
            // allows nothing, so it hides every item while it is the newest.
            const int configured = configuration.value(QStringLiteral("tumblersConfiguration")).toInt();
            const auto lists = s.configurations.value(configured);
            QStringList codes;
            for (int code : lists.first)
                codes.append(QString::number(code));
            // Codes 0 and 6 with the bundle "com.a" on the first assertion give "activate 1 [0,6]
            // [com.a]". The two lists are filled in by a single arg call, so a percent sign in a
            // bundle identifier is not taken for a place to fill.
            s.journal.append(QStringLiteral("activate %1 [%2] [%3]")
                                 .arg(number)
                                 .arg(codes.join(QLatin1Char(',')), lists.second.join(QLatin1Char(','))));
            // The entry must be in the list before applyAssertions runs, since that reads the last
            // one.
            s.active.append({number, lists.first, lists.second});
            applyAssertions();
            // The assertion has been applied by now and stays active although the completion
            // reports an error. The block is copied into the thread, so it outlives this call, and
            // it runs away from the caller's thread. Without this fault the completion is not
            // called.
            if (s.fault == sim::MenuBarHidingFault::completionError) {
                const CompletionBlock block = arguments[1].value<CompletionBlock>();
                if (block.call)
                    s.completions.emplace_back([block] { block.call(QString::fromLatin1(sim::menuBarHidingError)); });
            }
            return {};
        });
        sim::setMethod(object, invalidateSelector, [number](QVariantList&) -> QVariant {
            MenuBarState& s = menuBarState();
            // The call is recorded even when the assertion is not active, so invalidating twice
            // leaves two entries. The second removes nothing and changes no icon.
            s.journal.append(QStringLiteral("invalidate %1").arg(number));
            s.active.removeIf([number](const Assertion& a) { return a.number == number; });
            applyAssertions();
            return {};
        });
        return QVariant::fromValue(object);
    });
}

// What an item's menu says: its name, then a few lines.
QStringList menuLines(const StatusItem* item)
{
    const QString owner = item->owner();
    if (owner == extraPrefix + QStringLiteral("clock")) {
        const QDateTime now = QDateTime::currentDateTime();
        return {QLocale(QLocale::English).toString(now, QStringLiteral("dddd d MMMM")),
                QLocale(QLocale::English).toString(now, QStringLiteral("HH:mm")), QStringLiteral("Open Calendar…"),
                QStringLiteral("Notification Center")};
    }
    QString name = item->property(descriptionProperty).toString();
    if (name.isEmpty())
        name = item->title().text.trimmed();
    if (name.isEmpty())
        name = owner;
    return {name, QStringLiteral("Settings…"), QStringLiteral("Quit")};
}

} // namespace

namespace sim {

void openItemMenu(StatusItem* item)
{
    MenuBarState& s = menuBarState();
    // A null or hidden item is refused before closeMenu, so a menu that is already open stays
    // open. Past this point the old menu is gone even if the new one cannot open because its app
    // is not running.
    if (!item || !item->isShown())
        return;
    closeMenu();
    const QString owner = ownerOf(item);
    qint32 pid = s.agentPid;
    if (!owner.startsWith(extraPrefix)) {
        const QList<RunningApp> apps = Workspace::shared().runningApps(owner);
        if (apps.isEmpty())
            return;
        pid = apps.first().pid;
    }
    OpenMenu menu;
    menu.item = item;
    menu.owner = owner;
    menu.number = s.nextMenuWindow++;
    const QRectF button = item->buttonFrame();
    auto window = std::make_unique<MenuWindow>(menuLines(item));
    const QSize size = window->sizeFor();
    // Under the item, kept inside the screen at its right end as a menu near the clock is.
    double left = button.left();
    if (const std::optional<ScreenInfo> screen = Screens::main())
        left = std::max(screen->frame.left(), std::min(left, screen->frame.right() - size.width()));
    // In the Mac's coordinates y grows upwards, so the rectangle's top() is the button's lower
    // edge on screen. With that edge at 876 and a height of 78 the menu starts at 796 and ends at
    // 874, two points under the button.
    const QRectF frame(left, button.top() - size.height() - 2, size.width(), size.height());
    // The window list gets the frame in the Mac's coordinates and the widget gets the same frame
    // converted to Qt's. The entry carries the item's process, so the menu counts as that app's
    // window.
    addSystemWindow({pid, menu.number, frame, 101, 1.0, true, false});
    window->setGeometry(Screens::windowGeometry(frame));
    // Both callbacks compare this number with the open menu's, so a late call from menu 9001
    // cannot close menu 9002 that has taken its place.
    const qint64 number = menu.number;
    window->onClose = [number] {
        if (menuBarState().menu && menuBarState().menu->number == number)
            closeMenu();
    };
    // The unique_ptr gives the window up here, as the QPointer only watches it. From now on
    // closeMenu deletes it, or the state's destructor does if the menu is still open.
    menu.window = window.release();
    s.menu = std::move(menu);
    s.menu->window->show();
    holdInput(s.menu->window, [number] {
        if (menuBarState().menu && menuBarState().menu->number == number)
            closeMenu();
    });
}

void pressedAt(const QPointF& location)
{
    MenuBarState& s = menuBarState();
    if (!s.menu)
        return;
    if (s.menu->window && s.menu->window->isVisible() &&
        QRectF(Screens::fromQt(QRectF(s.menu->window->geometry()))).contains(location))
        return;
    closeMenu();
}

std::optional<QString> openMenuOwner()
{
    const MenuBarState& s = menuBarState();
    return s.menu ? std::optional<QString>(s.menu->owner) : std::nullopt;
}

StatusItem* openMenuItem()
{
    const MenuBarState& s = menuBarState();
    // Null when no menu is open, and also when the item was destroyed while its menu was open.
    return s.menu ? s.menu->item.data() : nullptr;
}

std::optional<qint64> openMenuWindow()
{
    const MenuBarState& s = menuBarState();
    return s.menu ? std::optional<qint64>(s.menu->number) : std::nullopt;
}

// Every way of closing ends here. After Escape the window hides itself and its onClose calls this
// function; otherwise this function hides the window. Calling it with no menu open does nothing.
void closeMenu()
{
    MenuBarState& s = menuBarState();
    if (!s.menu)
        return;
    removeSystemWindow(s.menu->number);
    // The window may be closing itself: it goes once control is back in the event loop.
    const QPointer<MenuWindow> window = s.menu->window;
    // The state is emptied before the window is touched, so anything that runs while it hides
    // already finds no open menu. The pointer was copied out first because it goes with the state.
    s.menu.reset();
    if (window) {
        releaseInput(window);
        window->onClose = nullptr;
        window->hide();
        // Deleted later, not here: this may be running inside the window's own hideEvent, which
        // still needs the object when the call returns.
        window->deleteLater();
    }
}

void startMenuBarAgent()
{
    MenuBarState& s = menuBarState();
    // Calling this again while the agent runs changes nothing. If its process has ended, it is
    // launched anew under a new process number.
    if (s.agentPid && Workspace::shared().app(s.agentPid))
        return;
    s.agentPid = launchAgent(menuBarAgentID, QStringLiteral("MenuBarAgent"));
    // The connection of an earlier start is dropped first; otherwise each change of the items
    // would rebuild the tree twice. On the first start there is none and the call has no effect.
    QObject::disconnect(s.barWatch);
    s.barWatch = QObject::connect(&StatusBar::system(), &StatusBar::itemsChanged, [] { rebuildTree(); });
    // Items that were in the bar before the agent started raise no signal now, so the tree is
    // built once by hand. The process number has to be set by then, as rebuildTree builds nothing
    // without it.
    rebuildTree();
}

qint32 menuBarAgentPid()
{
    const qint32 pid = menuBarState().agentPid;
    return pid && Workspace::shared().app(pid) ? pid : 0;
}

StatusItem* addMenuExtra(const QString& identifier, const QString& symbol, const QString& description)
{
    StatusItem* item = StatusBar::system().addOtherAppItem(identifier, symbolImage(symbol, description));
    item->setProperty(descriptionProperty, description);
    // Adding the item may already have rebuilt the tree, but the description was not set then.
    // This rebuild picks it up.
    rebuildTree();
    return item;
}

StatusItem* addAppStatusItem(const QString& bundleID, const QString& symbol, const QString& title,
                             const QString& description, const QString& help)
{
    StatusItem* item = StatusBar::system().addOtherAppItem(bundleID, symbolImage(symbol, QString()));
    item->setProperty(descriptionProperty, description);
    // Only an empty title is skipped. A title of one space is set like any other, which is how an
    // item comes to have a blank title.
    if (!title.isEmpty()) {
        item->setImagePosition(StatusItem::ImagePosition::imageLeading);
        item->setTitle({title, barFont(), QColor()});
    }
    if (!help.isEmpty())
        item->setToolTip(help);
    rebuildTree();
    return item;
}

void installMenuBar()
{
    startMenuBarAgent();
    MenuBarState& s = menuBarState();
    // From the right: the clock, the system's extras, three apps and the text input menu.
    s.clock = StatusBar::system().addOtherAppItem(extraPrefix + QStringLiteral("clock"), StatusImage{});
    s.clock->setImagePosition(StatusItem::ImagePosition::imageLeading);
    updateClock();
    s.clock->setProperty(descriptionProperty, QStringLiteral("Clock"));
    // On the offscreen platform no timer is made, so the clock keeps the text it was given above.
    // Elsewhere it is refreshed every 15 seconds and trails the minute by no more than about that.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        s.clockTimer = std::make_unique<QTimer>();
        QObject::connect(s.clockTimer.get(), &QTimer::timeout, [] { updateClock(); });
        s.clockTimer->start(15000);
    }
    addMenuExtra(extraPrefix + QStringLiteral("controlcenter"), QStringLiteral("switch.2"), QStringLiteral("Control Center"));
    addMenuExtra(extraPrefix + QStringLiteral("focusmode"), QStringLiteral("moon.fill"), QStringLiteral("Focus"));
    addMenuExtra(extraPrefix + QStringLiteral("sound"), QStringLiteral("speaker.wave.2.fill"), QStringLiteral("Sound, 60 percent"));
    addMenuExtra(extraPrefix + QStringLiteral("wifi"), QStringLiteral("wifi"), QStringLiteral("Wi-Fi, Home, three bars"));
    addMenuExtra(extraPrefix + QStringLiteral("bluetooth"), QStringLiteral("dot.radiowaves.left.and.right"), QStringLiteral("Bluetooth"));
    addMenuExtra(extraPrefix + QStringLiteral("battery"), QStringLiteral("battery.75percent"), QStringLiteral("Battery, 80 percent"));

    // Each app is launched before its items are added, because rebuildTree leaves out items whose
    // owner is not running. An app that already runs is not launched a second time.
    const auto launch = [](const QString& bundleID, const QString& name) {
        if (Workspace::shared().runningApps(bundleID).isEmpty())
            launchApp({bundleID, name, ActivationPolicy::accessory});
    };
    launch(QStringLiteral("com.driftwood.Tally"), QStringLiteral("Tally"));
    addAppStatusItem(QStringLiteral("com.driftwood.Tally"), QStringLiteral("checkmark.circle.fill"), QString(),
                     QStringLiteral("Tally timer"));
    addAppStatusItem(QStringLiteral("com.driftwood.Tally"), QString(), QStringLiteral("12:40"));
    launch(QStringLiteral("com.northpeak.Lantern"), QStringLiteral("Lantern"));
    addAppStatusItem(QStringLiteral("com.northpeak.Lantern"), QString(), QStringLiteral("Lantern"));
    launch(QStringLiteral("com.saltmarsh.Clipper"), QStringLiteral("Clipper"));
    addAppStatusItem(QStringLiteral("com.saltmarsh.Clipper"), QStringLiteral("drop.fill"), QStringLiteral(" "),
                     QStringLiteral("  Clipboard history  "));
    launch(inputMenuID, QStringLiteral("TextInputMenuAgent"));
    addAppStatusItem(inputMenuID, QStringLiteral("keyboard.fill"), QString(), QStringLiteral("Input menu, ABC"));
}

void installMenuBarHiding()
{
    const QString target = systemPath(menuBarFrameworkPath);
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made first and a
    // library already in place is kept. The classes are defined on every call.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFileInfo::exists(target))
        QFile::copy(simFrameworkFile(), target);
    defineHidingClasses();
}

void removeMenuBarHiding()
{
    // Only the file goes: the defined classes, the active assertions and the record of calls stay
    // as they are. Icons that are hidden now remain hidden.
    QFile::remove(systemPath(menuBarFrameworkPath));
}

void setMenuBarHidingFault(MenuBarHidingFault fault)
{
    menuBarState().fault = fault;
}

void finishMenuBarCompletions()
{
    MenuBarState& s = menuBarState();
    for (std::thread& thread : s.completions)
        thread.join();
    // A thread can be joined only once, so the joined ones are dropped before the destructor or
    // another call gets to them. The caller's thread is blocked during the joins, so a completion
    // that waits for that thread would never finish.
    s.completions.clear();
}

QStringList menuBarAssertions()
{
    return menuBarState().journal;
}

} // namespace sim

} // namespace tumblers::platform

#pragma once

// What a desktop case needs to run the built app as a person does: a virtual X display (Xvfb, with or
// without a compositor), the app on a fresh simulated Mac, clicks and keys through XTest (xdotool),
// screen grabs and the property lists the app stores. Nothing here links the app's code.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace desktop {

using namespace std::chrono_literals;

// Polls `done` every 50 ms until it holds or `limit` has passed; true when it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s);

// Relative luminance and contrast ratio of two colours, as for text legibility (1:1 … 21:1).
double luminance(QColor colour);
double contrast(QColor a, QColor b);
// How far apart two colours are: the largest difference of a channel.
int distance(QColor a, QColor b);

// A top-level window of the display (a child of the root window: there is no window manager).
struct Window {
    xcb_window_t id = 0;
    QString name;      // _NET_WM_NAME, else WM_NAME
    QString className; // the second string of WM_CLASS
    QRect geometry;    // in pixels of the screen
    bool viewable = false;
    bool overrideRedirect = false; // menus, tooltips, the panel
};

// A virtual display of 2880 × 1800 pixels on a free display number, with xcompmgr when `composited`.
class Display {
public:
    explicit Display(bool composited);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // False (with the reason) when Xvfb could not start, e.g. it is not installed.
    bool ok() const { return connection_ != nullptr; }
    QString error() const { return error_; }
    QString name() const { return name_; } // ":93"
    bool composited() const { return compositor_ != nullptr; }
    QSize size() const { return {2880, 1800}; }

    // Covers the desktop (the root window, and the compositor's picture of it) with `tile` repeated
    // from the screen's top left: what shows behind see-through windows. False when the server refused.
    bool setDesktop(const QImage& tile);

    // The screen as a person sees it (composited when a compositor runs).
    QImage grab(QRect area = {}) const;
    QColor pixel(QPoint at) const;

    // The viewable top-level windows, bottom first.
    QList<Window> windows() const;
    // Waits for a viewable window whose name or class matches; nullopt after the limit.
    std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& match,
                                        std::chrono::milliseconds limit = 30s) const;
    std::optional<Window> waitForWindowNamed(const QString& name, std::chrono::milliseconds limit = 30s) const;
    bool waitForWindowGone(xcb_window_t id, std::chrono::milliseconds limit = 30s) const;
    // The window that has the keyboard (none, or the root, when no window has it).
    xcb_window_t focus() const;
    // Waits until this window has the keyboard, so that keys typed next reach it.
    bool waitForFocus(xcb_window_t id, std::chrono::milliseconds limit = 10s) const;

    // Input through XTest, in screen pixels.
    void moveTo(QPoint at) const;
    void click(QPoint at, int button = 1) const;
    // Keys in xdotool's names: "ctrl+alt+space", "Escape", "Return", "Down".
    void key(const QString& keys) const;
    void type(const QString& text) const;
    // Runs xdotool with the given arguments on this display; its standard output.
    QString xdotool(const QStringList& arguments) const;

    QProcessEnvironment environment() const;

    // Whether the X server or the compositor is at work (or held stopped): a change may still be on
    // its way to the screen.
    bool busy() const;

private:
    QString name_;
    QString error_;
    qint64 server_ = 0;
    std::unique_ptr<QProcess> compositor_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

// The built app on a fresh simulated Mac (a temporary TUMBLERS_HOME), at scale 2 on the display.
class App {
public:
    explicit App(Display& display);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    QString home() const { return home_.path(); }
    QString preferencesPath(const QString& domain) const; // Library/Preferences/<domain>.plist
    QString appDomain() const { return preferencesPath(QStringLiteral("com.wrenfield.Tumblers")); }
    QString globalDomain() const { return preferencesPath(QStringLiteral(".GlobalPreferences")); }

    // Starts the app; false when it did not start.
    bool start(const QStringList& arguments = {});
    // Ends it (and waits); its exit code.
    int quit();
    bool running() const;
    QString output() const; // what it wrote to stderr/stdout so far
    // Stops the app where it stands, or lets it go on: a machine that gives it no time.
    void hold(bool held);

    // A second launch for the same home with these arguments; waits for it to end.
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result launchAgain(const QStringList& arguments, std::chrono::milliseconds limit = 30s) const;

    QProcessEnvironment environment() const;

    // Whether the app is at work (or held stopped): what it shows may still change.
    bool busy() const;

private:
    Display& display_;
    QTemporaryDir home_;
    std::unique_ptr<QProcess> process_;
};

// A flat reading of a property list: dictionaries to QVariantMap, arrays to QVariantList, dates to
// QDateTime (UTC), data to QByteArray. Invalid when the file is missing or does not parse.
QVariant readPlist(const QString& path);
// Sets one top-level key of a property-list dictionary (creating the file when missing), written as XML
// and replaced at once. Values: bool, int, double, QString, QDateTime, QByteArray (data) and lists of
// these (arrays).
bool writePlistValue(const QString& path, const QString& key, const QVariant& value);

// The pictures a case saves: each into the case's output folder; messages name them.
class Shots {
public:
    Shots(); // the folder of the running test
    QString save(const QImage& image, const QString& name);
    QString folder() const { return folder_; }

private:
    QString folder_;
};

// The build folder whose app the suite runs: this build, or the one TUMBLERS_DESKTOP_BUILD names (to run
// the cases against another build of the app).
QString buildPath();
// The app's executable in it.
QString appPath();
// Whether the tools the suite needs are present (Xvfb, xdotool).
bool toolsPresent(QString* missing = nullptr);

// The app's windows by their look: the panel (880 pixels wide), the palette (wider) and the settings
// window (1800 × 1200).
bool isPanel(const Window& w);
bool isPalette(const Window& w);
bool isSettings(const Window& w);
// A window's place in the stacking order, bottom first; -1 when it is not on screen.
int stackingPlace(const Display& display, xcb_window_t id);

// Whether a picture of the panel shows its home page: the tab strip's chosen tab (the overview) shows at
// its top left on the home page only.
bool panelShowsHome(const QImage& panel);

// Colour statistics of an area.
struct Colours {
    int distinct = 0; // distinct colours (of a coarse sampling)
    QColor dominant;
    double dominantShare = 0; // share of the dominant colour
};
Colours colours(const QImage& image, QRect area = {});
// The share of pixels that differ (by more than a little) between two pictures of one size.
double changedShare(const QImage& a, const QImage& b);
// The colour most common in an area, and the colour among the rest that differs most from it: the
// background and the text drawn on it.
std::pair<QColor, QColor> backgroundAndInk(const QImage& image, QRect area);

} // namespace desktop

namespace desktop {

// One case's desktop: a display, the app on a fresh home and the case's pictures, with the checks that
// most cases make. Failure messages name the pictures saved.
class Session {
public:
    explicit Session(bool composited = false) : display(composited), app(display) {}

    Display display;
    App app;
    Shots shots;

    // Starts the app (again) with these arguments.
    bool start(const QStringList& arguments = {})
    {
        asterisk_.reset();
        return app.start(arguments);
    }

    // Saves the whole screen (or an area) as <name>.png; its path.
    QString shot(const QString& name, QRect area = {}) { return shots.save(display.grab(area), name); }

    // Waits for a viewable window of this name; saves the screen as <picture> either way.
    std::optional<Window> window(const QString& name, const QString& picture, std::chrono::milliseconds limit = 30s);

    // Waits until an area of the screen shows more than one flat colour (a window drawn).
    bool waitForContent(QRect area, std::chrono::milliseconds limit = 30s);

    // Waits until an area of the screen has come to rest: the same picture in every grab over a span
    // longer than a window's fade, and the app, the X server and the compositor idle at each of those
    // grabs. A window that a busy machine keeps from drawing (mapped but not painted yet, a fade halted
    // half-way) shows the same picture for as long as it is held, so the sameness alone does not say
    // that it has ended.
    bool waitForStill(QRect area, std::chrono::milliseconds limit = 30s);

    // A menu window (or submenu) other than those given, once drawn and still; nullopt after the limit.
    std::optional<Window> waitForMenu(const QList<xcb_window_t>& others, std::chrono::milliseconds limit = 5s);
    // The vertical centres of a menu's items on the screen once it is drawn whole: the bands of its rows
    // that carry text, each drawn in a colour far from the menu's own (a divider is not).
    QList<int> menuRows(const Window& menu) const;

    // The centres of the items in the menu-bar strip, left to right, once drawn.
    QList<QPoint> stripItems(std::chrono::milliseconds limit = 30s);
    // The app's asterisk in the menu bar.
    std::optional<QPoint> statusItem(std::chrono::milliseconds limit = 30s);
    // Clicks the asterisk (with the button given) and waits for the panel ("Tumblers").
    std::optional<Window> openPanel(int button = 1);
    // Opens the settings window from the panel's gear; its window (named after the pane shown).
    std::optional<Window> openSettings();
    // Clicks a row of the settings window's sidebar (0 the first) and waits for the window's name.
    bool settingsPane(const Window& settings, int row, const QString& name);
    // Marks the welcome as met before the app starts, so that no welcome window opens.
    void skipWelcome();
    // Chooses the app's appearance ("dark" or "light") before it starts.
    void setAppearance(const QString& look);
    // Starts the app on a home that has met the welcome, in the appearance `look`.
    bool startWelcomed(const QString& look)
    {
        skipWelcome();
        setAppearance(look);
        return start();
    }
    // Opens Settings from the panel and shows the pane at `row` of its sidebar, named `name`; its window
    // once drawn and still.
    std::optional<Window> openSettingsPane(int row, const QString& name);
    // Opens Settings on the Switches pane by a link from a second launch, then its "Add Switch…" sheet,
    // and types `name` into the sheet; the window and the sheet once drawn and still, the sheet holding
    // the keyboard. Failures save the screen as <picture>-….
    std::optional<std::pair<Window, Window>> openSwitchSheet(const QString& name, const QString& picture);
    // Opens the status menu with the asterisk's right button (a second time when the first click only
    // closed what was open); its window.
    std::optional<Window> openStatusMenu();
    // Opens Settings on the Menu Bar pane by a link from a second launch (saving the screen as
    // <picture>); its window once drawn.
    std::optional<Window> openMenuBarPane(const QString& picture);
    // The Menu Bar pane's card asking for Accessibility: its "Open System Settings" button, and a point
    // of the card above it, whose colour changes when the card goes.
    static QPoint accessibilityButton(const Window& settings) { return settings.geometry.topLeft() + QPoint(738, 348); }
    static QPoint accessibilityCard(const Window& settings) { return accessibilityButton(settings) + QPoint(0, -60); }
    // The simulated System Settings window: the switch beside Tumblers, and Done.
    static QPoint systemSettingsSwitch(const Window& system) { return system.geometry.topLeft() + QPoint(747, 264); }
    static QPoint systemSettingsDone(const Window& system) { return system.geometry.topLeft() + QPoint(745, 364); }

private:
    std::optional<QPoint> asterisk_;
};

} // namespace desktop

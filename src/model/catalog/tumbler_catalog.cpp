/*
 * Answers what a tumbler is called, how it looks, which group it belongs to and which word stands
 * for its state. Built-in tumblers read a constant table indexed by their enum value, whose order
 * is checked during compilation. User-defined ones are looked up by UUID through definition() on
 * each call, so an edit shows at the next call and a removed switch falls back to values such as
 * an empty title. stateText builds on isAction, isChoice and actionVerb, and for two tumblers on
 * saved settings as well.
 */
#include "model/catalog/tumbler_id.h"
#include "system/input/caps_lock.h"

#include "platform/screens/appearance.h"
#include "support/localization.h"
#include "model/store/saved_settings.h"

#include <array>

// The per-case catalogue of the built-in tumblers and the accessors that read it.

namespace tumblers {

namespace {

using Builtin = TumblerID::Builtin;

// A toggle has an on and an off state, an action runs and keeps none, and a choice picks among
// several values. This enum is separate from CustomSwitch::Kind, which tells how a user-defined
// tumbler is run, so isAction compares with one or the other depending on the tumbler.
enum class Kind { toggle, action, choice };

// Components from 0 to 255 as plain integers; tint() builds the QColor from them when asked.
struct CatalogRGB {
    int red, green, blue;
};

// One row of the table. Its texts point to string literals, which last as long as the program, so
// finding a row copies no text; the accessors make the QString. Rows are filled by position, so a
// field that is added in the middle or moved has to be carried through the whole table.
struct Entry {
    // Has to match the row's position in the table, which inCaseOrder compares.
    Builtin id;
    // The full name, used on the tile too where tileTitle is null. Titles and summaries are handed
    // to L when they are read, so a changed wording here also changes what L receives.
    const char* title;
    const char* tileTitle; // nullptr: the title
    // The rows of one group need not stand together, since the enum sets the order: Screen Saver,
    // an action, sits between True Tone and Do Not Disturb.
    TumblerGroup group;
    // isAction reads this, but isChoice names its tumblers itself, so a row marked choice has to
    // be listed there as well.
    Kind kind;
    // Used for the on state, and for the off state too where symbolOff is null. The names have to
    // stay within Latin-1, because symbol() converts them that way.
    const char* symbolOn;
    const char* symbolOff; // nullptr: the symbol does not change with the state
    // Given as numbers and not as a ModeTint, so a built-in tumbler is not bound to the twelve
    // tints that user-defined ones choose from.
    CatalogRGB tint;
    const char* summary;
    // Extra words separated by blanks. They are handed out as they stand, without passing through
    // L.
    const char* keywords;
};

// clang-format off
constexpr Entry catalogue[] = {
    {Builtin::desktopIcons, "Hide Desktop Icons", "Desktop Icons", TumblerGroup::screen, Kind::toggle, "eye.slash.fill", "square.grid.3x3.fill", {77, 147, 255},
     "Clears the files, folders and widgets off your desktop.",
     "clean desk clutter files"},
    {Builtin::backdrop, "Backdrop", nullptr, TumblerGroup::screen, Kind::toggle, "rectangle.fill.on.rectangle.fill", nullptr, {143, 107, 255},
     "Puts a color, gradient or picture behind the app in front, so nothing else shows.",
     "wallpaper background cover blur"},
    {Builtin::otherApps, "Hide Other Apps", "Other Apps", TumblerGroup::screen, Kind::toggle, "macwindow", "macwindow.on.rectangle", {61, 220, 245},
     "Hides every app except the one in front and the ones you keep, like your screen recorder. Turning it off shows only the apps it hid.",
     "windows focus distraction minimize"},
    {Builtin::dock, "Hide Dock", "Dock", TumblerGroup::screen, Kind::toggle, "dock.rectangle", nullptr, {90, 200, 250},
     "Hides the Dock until you move the pointer to it. macOS asks for permission the first time.",
     "autohide"},
    {Builtin::menuBar, "Hide Menu Bar", "Menu Bar", TumblerGroup::screen, Kind::toggle, "menubar.arrow.up.rectangle", nullptr, {110, 139, 255},
     "Hides the icons you choose, swaps the bar for a clean one, or hides the whole bar.",
     "icons status bar clutter"},
    {Builtin::darkMode, "Dark Mode", nullptr, TumblerGroup::display, Kind::toggle, "moon.fill", "sun.max.fill", {176, 140, 255},
     "Switches the whole Mac between light and dark. macOS asks for permission the first time.",
     "light theme appearance"},
    {Builtin::nightShift, "Night Shift", nullptr, TumblerGroup::display, Kind::toggle, "sunset.fill", nullptr, {255, 162, 61},
     "Warmer colors on the screen.",
     "warm blue light evening"},
    {Builtin::trueTone, "True Tone", nullptr, TumblerGroup::display, Kind::toggle, "circle.lefthalf.filled", nullptr, {255, 194, 74},
     "Adjusts the screen's colors to the light around you.",
     "color temperature"},
    {Builtin::screenSaver, "Screen Saver", nullptr, TumblerGroup::actions, Kind::action, "sparkles.tv.fill", nullptr, {61, 220, 151},
     "Starts the screen saver now.",
     "idle"},
    {Builtin::doNotDisturb, "Do Not Disturb", nullptr, TumblerGroup::focus, Kind::toggle, "moon.zzz.fill", nullptr, {167, 139, 250},
     "Silences notifications with Focus.",
     "dnd focus notifications quiet silence"},
    {Builtin::keepAwake, "Keep Awake", nullptr, TumblerGroup::focus, Kind::toggle, "cup.and.heat.waves.fill", "cup.and.saucer.fill", {255, 138, 61},
     "Stops the screen and the Mac from going to sleep.",
     "caffeine insomnia sleep"},
    {Builtin::airPods, "AirPods", nullptr, TumblerGroup::connections, Kind::toggle, "airpods.pro", nullptr, {229, 229, 234},
     "Connects or disconnects your headphones, and shows their battery.",
     "headphones earbuds audio"},
    {Builtin::alertSounds, "Mute Alert Sounds", "Alert Sounds", TumblerGroup::sound, Kind::toggle, "bell.slash.fill", "bell.fill", {255, 79, 154},
     "Turns the alert and notification sounds down to nothing.",
     "beep volume silence"},
    {Builtin::microphone, "Mute Microphone", "Microphone", TumblerGroup::sound, Kind::toggle, "mic.slash.fill", "mic.fill", {255, 92, 92},
     "Mutes the microphone chosen in Sound settings, for every app that uses it.",
     "mic audio input"},
    {Builtin::keyboardLock, "Lock Keyboard", "Keyboard", TumblerGroup::focus, Kind::toggle, "lock.fill", "keyboard.fill", {182, 227, 74},
     "Holds every key back while you wipe the keyboard. Press Esc five times to unlock.",
     "clean keys typing"},
    {Builtin::spotlight, "Pointer Spotlight", "Spotlight", TumblerGroup::screen, Kind::toggle, "cursorarrow.rays", "cursorarrow", {255, 228, 92},
     "Dims the screen except a circle around the pointer, so viewers follow it. It shows in recordings and shares.",
     "cursor highlight presentation"},
    {Builtin::grayscale, "Grayscale", nullptr, TumblerGroup::display, Kind::toggle, "camera.filters", nullptr, {180, 180, 190},
     "Takes the color out of the whole screen, so it's easier to put down.",
     "black and white colour"},
    {Builtin::lowPower, "Low Power Mode", "Low Power", TumblerGroup::focus, Kind::toggle, "battery.25percent", "leaf.fill", {255, 214, 10},
     "Saves energy, so the battery lasts longer.",
     "battery energy saver"},
    {Builtin::hotCorners, "Pause Hot Corners", "Hot Corners", TumblerGroup::screen, Kind::toggle, "rectangle.dashed", nullptr, {100, 210, 255},
     "Stops the screen corners from starting things when the pointer reaches them. The Dock restarts.",
     "mouse"},
    {Builtin::hidePointer, "Hide Idle Pointer", "Idle Pointer", TumblerGroup::screen, Kind::toggle, "cursorarrow.slash", "cursorarrow", {159, 168, 255},
     "Hides the pointer when it hasn't moved for a few seconds, and brings it back when it does.",
     "cursor mouse"},
    {Builtin::stageManager, "Stage Manager", nullptr, TumblerGroup::screen, Kind::toggle, "squares.leading.rectangle", nullptr, {94, 158, 255},
     "Keeps the app you're using in the middle, and the others to the side.",
     "windows"},
    {Builtin::hiddenFiles, "Show Hidden Files", "Hidden Files", TumblerGroup::finder, Kind::toggle, "eye.fill", "doc.badge.ellipsis", {127, 182, 255},
     "Shows the files Finder keeps hidden, like the ones whose names start with a dot.",
     "dotfiles finder invisible"},
    {Builtin::functionKeys, "Standard Function Keys", "Function Keys", TumblerGroup::system, Kind::toggle, "fn", nullptr, {199, 166, 255},
     "Makes F1, F2 and the rest work as standard function keys. Hold fn for brightness and volume.",
     "fn f1 media keys"},
    {Builtin::wifi, "Wi‑Fi", nullptr, TumblerGroup::connections, Kind::toggle, "wifi", "wifi.slash", {61, 155, 255},
     "Turns Wi‑Fi on or off.",
     "wireless network internet"},
    {Builtin::bluetooth, "Bluetooth", nullptr, TumblerGroup::connections, Kind::toggle, "antenna.radiowaves.left.and.right", "antenna.radiowaves.left.and.right.slash", {79, 125, 255},
     "Turns Bluetooth on or off. Bluetooth keyboards, mice and headphones stop working while it's off.",
     "wireless"},
    {Builtin::browser, "Default Browser", "Browser", TumblerGroup::system, Kind::choice, "globe", nullptr, {48, 208, 192},
     "Changes which browser opens links, without going to System Settings.",
     "safari chrome firefox arc links"},
    {Builtin::cleaning, "Cleaning Mode", "Cleaning", TumblerGroup::focus, Kind::toggle, "bubbles.and.sparkles.fill", nullptr, {92, 225, 230},
     "A black screen that ignores the keyboard and clicks, so you can wipe both. Press Esc five times to finish.",
     "wipe screen keys"},
    {Builtin::clearClipboard, "Clear Clipboard", nullptr, TumblerGroup::actions, Kind::action, "clipboard", nullptr, {255, 159, 90},
     "Empties the clipboard, so nothing you copied can be pasted by accident.",
     "paste copy pasteboard"},
    {Builtin::emptyTrash, "Empty Trash", nullptr, TumblerGroup::actions, Kind::action, "trash.fill", nullptr, {160, 160, 170},
     "Deletes everything in the Trash for good. Tumblers asks first.",
     "delete bin"},
    {Builtin::ejectDisks, "Eject All Disks", "Eject Disks", TumblerGroup::actions, Kind::action, "eject.fill", nullptr, {138, 164, 200},
     "Ejects every external drive, disk image and memory card.",
     "unmount drives usb volumes"},
    {Builtin::sleepDisplays, "Sleep Displays", nullptr, TumblerGroup::actions, Kind::action, "powersleep", nullptr, {124, 131, 255},
     "Turns the screens off. Your apps keep running.",
     "screen off monitor"},
    {Builtin::lockScreen, "Lock Screen", nullptr, TumblerGroup::actions, Kind::action, "lock.display", nullptr, {90, 200, 250},
     "Locks your Mac, as with ⌃⌘Q.",
     "away login"},
    {Builtin::quitApps, "Quit Other Apps", nullptr, TumblerGroup::actions, Kind::action, "xmark.app.fill", nullptr, {255, 107, 107},
     "Quits every app except the one in front and the ones you keep. Tumblers asks first.",
     "close all"},
    {Builtin::restartFinder, "Restart Finder", nullptr, TumblerGroup::actions, Kind::action, "arrow.clockwise.circle.fill", nullptr, {77, 147, 255},
     "Quits Finder and opens it again, for when it stops responding.",
     "relaunch"},
    {Builtin::restartDock, "Restart Dock", nullptr, TumblerGroup::actions, Kind::action, "arrow.counterclockwise.circle.fill", nullptr, {90, 200, 250},
     "Quits the Dock and opens it again, for when it stops responding.",
     "relaunch"},
    {Builtin::flushDNS, "Flush DNS Cache", "Flush DNS", TumblerGroup::actions, Kind::action, "network", nullptr, {61, 220, 151},
     "Clears the list of website addresses your Mac remembers, for when a site won't load.",
     "network cache"},
    {Builtin::hideOnLeave, "Hide Apps You Leave", "Apps You Leave", TumblerGroup::system, Kind::toggle, "rectangle.on.rectangle.slash.fill", "rectangle.on.rectangle.fill", {94, 211, 243},
     "Hides each app as you switch away from it, so only the one you're using is on screen. The apps Hide Other Apps keeps stay.",
     "switch away previous focus single"},
    {Builtin::askBeforeQuit, "Ask Before Quit", "⌘Q", TumblerGroup::system, Kind::toggle, "hand.raised.fill", nullptr, {255, 122, 89},
     "⌘Q pressed once does nothing. Hold it for a second to quit, so a slip of the finger doesn't close your work.",
     "accidental quit hold cmd q guard confirm"},
    {Builtin::quitOnLastWindow, "Quit on Last Window", "Last Window", TumblerGroup::system, Kind::toggle, "xmark.rectangle.fill", nullptr, {242, 125, 138},
     "Quits an app when you close its last window, instead of leaving it running with nothing to show.",
     "close window auto quit"},
    {Builtin::capsLockEscape, "Remap Caps Lock", "Caps Lock", TumblerGroup::system, Kind::toggle, "capslock.fill", nullptr, {196, 229, 74},
     "Makes the Caps Lock key an Escape key, or a Hyper key: ⌃⌥⇧⌘ at once, for shortcuts nothing else uses.",
     "escape hyper vim esc key modifier"},
    {Builtin::keyRepeat, "Fast Key Repeat", "Key Repeat", TumblerGroup::system, Kind::toggle, "keyboard.badge.ellipsis.fill", nullptr, {163, 214, 92},
     "Keys repeat sooner and faster when held, quicker than System Settings allows. Apps pick it up when they next open.",
     "keyboard speed delay typing"},
    {Builtin::reopenWindows, "Reopen Windows at Login", "Reopen Windows", TumblerGroup::system, Kind::toggle, "arrow.uturn.backward.square.fill", nullptr, {111, 168, 255},
     "Opens the apps and windows you had when you log in again.",
     "restore session restart login"},
    {Builtin::shakeToFind, "Shake to Find Pointer", "Shake to Find", TumblerGroup::system, Kind::toggle, "cursorarrow.motionlines", nullptr, {255, 209, 102},
     "Shake the mouse or wiggle on the trackpad and the pointer grows for a moment, so you spot it.",
     "locate cursor mouse big magnify"},
    {Builtin::fileExtensions, "Show File Extensions", "File Extensions", TumblerGroup::finder, Kind::toggle, "doc.text.fill", nullptr, {127, 182, 255},
     "Shows the .pdf, .jpg and .txt at the end of every file's name. Finder restarts.",
     "finder suffix type names"},
    {Builtin::pathBar, "Path Bar", nullptr, TumblerGroup::finder, Kind::toggle, "rectangle.bottomthird.inset.filled", nullptr, {90, 169, 255},
     "The path to the folder you're in, along the bottom of every Finder window. Finder restarts.",
     "finder breadcrumb folder location"},
    {Builtin::statusBar, "Status Bar", nullptr, TumblerGroup::finder, Kind::toggle, "rectangle.bottomhalf.inset.filled", nullptr, {79, 156, 245},
     "How many items and how much space is free, along the bottom of every Finder window. Finder restarts.",
     "finder items free space count"},
    {Builtin::foldersFirst, "Folders First", nullptr, TumblerGroup::finder, Kind::toggle, "folder.fill", nullptr, {90, 200, 250},
     "Folders ahead of files when a window sorts by name. Finder restarts.",
     "finder sort directories top"},
    {Builtin::trashWarning, "Ask Before Emptying Trash", "Trash Warning", TumblerGroup::finder, Kind::toggle, "trash.circle.fill", nullptr, {176, 176, 186},
     "Finder asks before it empties the Trash. Finder restarts.",
     "finder confirm empty bin"},
    {Builtin::dockPosition, "Dock Position", "Dock Edge", TumblerGroup::screen, Kind::choice, "dock.arrow.down.rectangle", nullptr, {106, 180, 255},
     "Moves the Dock to the left, the bottom or the right of the screen. macOS asks for permission the first time.",
     "dock left right bottom side edge move"},
    {Builtin::dockMagnification, "Dock Magnification", "Magnification", TumblerGroup::screen, Kind::toggle, "plus.magnifyingglass", nullptr, {124, 196, 255},
     "The Dock's icons grow under the pointer. macOS asks for permission the first time.",
     "dock zoom grow icons hover"},
    {Builtin::clockSeconds, "Clock Seconds", "Seconds", TumblerGroup::screen, Kind::toggle, "clock.fill", nullptr, {255, 181, 92},
     "The menu bar clock shows seconds. Control Center restarts.",
     "menu bar time"},
    {Builtin::clock24, "24‑Hour Clock", "Clock", TumblerGroup::screen, Kind::toggle, "24.circle.fill", nullptr, {255, 197, 107},
     "The menu bar clock counts to 24 instead of using AM and PM. Control Center restarts.",
     "menu bar time am pm military"},
    {Builtin::reduceTransparency, "Reduce Transparency", "Transparency", TumblerGroup::display, Kind::toggle, "square.fill.on.square", nullptr, {201, 201, 214},
     "Solid menus, sidebars and the Dock, in place of the see-through ones.",
     "blur glass opaque solid accessibility"},
    {Builtin::increaseContrast, "Increase Contrast", "Contrast", TumblerGroup::display, Kind::toggle, "circle.righthalf.filled", nullptr, {224, 224, 232},
     "Darker outlines and stronger borders on windows, buttons and menus, so they stand out.",
     "accessibility borders outlines"},
    {Builtin::pastePlain, "Paste as Plain Text", "Plain Text", TumblerGroup::actions, Kind::action, "doc.plaintext.fill", nullptr, {255, 177, 110},
     "Strips the formatting off what you copied and pastes it into the app in front. Without Accessibility it only strips, and you paste.",
     "clipboard formatting strip unformatted text"},
    {Builtin::runShortcut, "Run a Shortcut", "Shortcut", TumblerGroup::actions, Kind::action, "square.stack.3d.up.fill", nullptr, {255, 110, 156},
     "Runs a shortcut from the Shortcuts app. Pick it on this page.",
     "shortcuts automation workflow"},
    {Builtin::copyWindowTitle, "Copy Window Title", "Window Title", TumblerGroup::actions, Kind::action, "character.textbox", nullptr, {143, 214, 184},
     "Copies the title of the window in front and the name of its app.",
     "clipboard front app name"},
    {Builtin::sortDesktop, "Sort Desktop", nullptr, TumblerGroup::actions, Kind::action, "arrow.up.arrow.down.square.fill", nullptr, {77, 147, 255},
     "Lines up the desktop's icons by name, kind, date or size. Finder restarts.",
     "clean up arrange icons tidy"},
    {Builtin::reduceMotion, "Reduce Motion", "Motion", TumblerGroup::display, Kind::toggle, "figure.walk.motion", nullptr, {211, 211, 222},
     "Fewer animations: windows and Spaces cut instead of sliding. macOS lets an app set this only with Full Disk Access.",
     "animations accessibility slide"},
    {Builtin::hideNotch, "Hide the Notch", "Notch", TumblerGroup::screen, Kind::toggle, "laptopcomputer", nullptr, {110, 110, 120},
     "Paints the top of your wallpaper black on this Space, so the notch disappears into the menu bar. A picture wallpaper only; the original comes back when it's off.",
     "camera black menu bar topnotch"},
    {Builtin::snow, "Snow", nullptr, TumblerGroup::screen, Kind::toggle, "snowflake", nullptr, {124, 196, 255},
     "Snow falls on your desktop, or over your windows. It's never in a recording or a share, and falls lighter on battery.",
     "snowflakes winter christmas holiday weather falling"},
    {Builtin::keyboardBacklight, "Dim Keyboard Backlight", "Backlight", TumblerGroup::system, Kind::toggle, "light.min", nullptr, {233, 196, 106},
     "Turns the keyboard's backlight off, or down to the level you choose. It goes back to where it was when you turn this off.",
     "keys light brightness illumination glow dark night off"},
    {Builtin::timer, "Timer", nullptr, TumblerGroup::time, Kind::toggle, "timer", nullptr, {255, 159, 67},
     "Counts down in the menu bar and chimes when the time is up.",
     "countdown minutes alarm egg kitchen presentation talk"},
    {Builtin::stopwatch, "Stopwatch", nullptr, TumblerGroup::time, Kind::toggle, "stopwatch.fill", nullptr, {47, 184, 201},
     "Counts up in the menu bar from when you turn it on.",
     "count up elapsed time call meeting lap"},
    {Builtin::focusSessions, "Pomodoro Timer", nullptr, TumblerGroup::time, Kind::toggle, "brain.head.profile", nullptr, {255, 107, 92},
     "Work for 25 minutes, then take a 5-minute break. After every fourth round the break is a long one.",
     "focus sessions work break rounds deep work concentrate productivity tomato"},
    {Builtin::breakReminder, "Break Reminders", nullptr, TumblerGroup::time, Kind::toggle, "figure.walk", "figure.stand", {91, 214, 138},
     "Reminds you to look away or stand up after a stretch at the Mac. Time away counts as a break, and it waits during calls.",
     "rest eyes 20 20 20 stand stretch posture health"},
    {Builtin::hourlyChime, "Hourly Chime", nullptr, TumblerGroup::time, Kind::toggle, "bell.badge.fill", "bell", {255, 194, 74},
     "A soft chime on the hour, except in quiet hours, during Do Not Disturb, a mode or a call.",
     "hour bell clock time chime cuckoo"},
    {Builtin::backgroundSounds, "Ambient Sounds", nullptr, TumblerGroup::sound, Kind::toggle, "waveform", nullptr, {102, 178, 255},
     "Rain, ocean, fire or soft noise, playing quietly under everything else.",
     "background sounds white noise rain ocean stream fire night brown pink relax sleep comfort"},
};
// clang-format on

constexpr bool inCaseOrder()
{
    // The count is compared first because the loop alone would pass a table whose last rows are
    // missing: the rows that are there could all be in the right place.
    if (std::size(catalogue) != size_t(TumblerID::builtinCount))
        return false;
    for (size_t i = 0; i < std::size(catalogue); ++i) {
        // Row 0 has to be desktopIcons, row 1 backdrop, row 2 otherApps and so on. Two swapped
        // rows leave the count right but fail here; without this each of the two tumblers would
        // show the other's title, symbol and colour.
        if (catalogue[i].id != Builtin(i))
            return false;
    }
    return true;
}
// Evaluated during compilation, so a row count that differs from builtinCount, or a row out of
// place, stops the build and cannot turn into a wrong lookup while the app runs.
static_assert(inCaseOrder(), "one catalogue row per built-in tumbler, in case order");

// Finds the row by position, without a search. That rests on the assertion above and on `id` being
// a real case: there is no bounds check, so a number cast to Builtin has to be in range before it
// gets here.
const Entry& tumblerCatalogEntry(Builtin id)
{
    return catalogue[size_t(id)];
}

// One set for all user-defined tumblers; the name and detail the user gave are not part of it.
const char* const customKeywords = "yours own custom script";
// Used only when the switch cannot be looked up; one that is found brings its own symbol.
const char* const customSymbol = "sparkles";

} // namespace

// Gives a copy of the user's switch, or nothing when there is no UUID or the lookup does not know
// it. An identifier can outlive its switch, so callers have to expect nothing for a user-defined
// tumbler too.
std::optional<CustomSwitch> TumblerID::definition() const
{
    // Asks the lookup that CustomSwitches keeps in memory and not the file, so the accessors can
    // call this as often as they need.
    if (const auto uuid = customUUID())
        return CustomSwitches::cached(*uuid);
    return std::nullopt;
}

// Tries the table first and the user's switch second, an order that summary, symbol and tint
// follow as well.
QString TumblerID::title() const
{
    if (const auto id = builtin())
        return L(tumblerCatalogEntry(*id).title);
    // The name the user typed is passed through L just as the built-in titles are.
    if (const auto item = definition())
        return L(item->name);
    // A switch that has been removed gets an empty title, which callers must be ready to show or
    // skip.
    return {};
}

// Gives the full title and not the shorter tile one: the Dock tumbler is "Hide Dock" here and
// "Dock" on its tile.
QString TumblerID::menuName() const
{
    return title();
}

// Prefers the row's short name, so "Hide Desktop Icons" becomes "Desktop Icons". Dark Mode has a
// null short name and a user-defined tumbler has no row at all; both fall through to title().
QString TumblerID::tileTitle() const
{
    // The order of the conditions matters: `id` has to be known to hold a value before it is
    // dereferenced, and the null test keeps a missing short name from reaching L.
    if (const auto id = builtin(); id && tumblerCatalogEntry(*id).tileTitle)
        return L(tumblerCatalogEntry(*id).tileTitle);
    return title();
}

QString TumblerID::summary() const
{
    if (const auto id = builtin())
        return L(tumblerCatalogEntry(*id).summary);
    // A switch counts as complete without a detail, so this text can be empty even while the
    // switch exists.
    if (const auto item = definition())
        return L(item->detail);
    return {};
}

// Unlike title and summary, these words do not pass through L and are the same in whatever
// language the app runs.
QString TumblerID::keywords() const
{
    if (const auto id = builtin())
        return QString::fromUtf8(tumblerCatalogEntry(*id).keywords);
    // Needs no lookup, so the words stay the same after the switch has been removed.
    return QString::fromLatin1(customKeywords);
}

// Only built-in tumblers make use of `on`; a user-defined switch has one symbol for both states.
QString TumblerID::symbol(bool on) const
{
    if (const auto id = builtin()) {
        const Entry& row = tumblerCatalogEntry(*id);
        // The off symbol needs both a tumbler that is off and a row that has one. Wi‑Fi turned off
        // gives "wifi.slash", while the Dock tumbler has no second symbol and keeps
        // "dock.rectangle" in both states.
        return QString::fromLatin1(!on && row.symbolOff ? row.symbolOff : row.symbolOn);
    }
    if (const auto item = definition())
        return item->symbol;
    // A switch that has been removed gets the common symbol and not an empty name.
    return QString::fromLatin1(customSymbol);
}

// The colour comes from one of three places: the numbers in the row, the tint the user chose as
// translated by color(), or the platform's accent colour when the switch is no longer there.
QColor TumblerID::tint() const
{
    if (const auto id = builtin()) {
        const CatalogRGB& rgb = tumblerCatalogEntry(*id).tint;
        return QColor::fromRgb(rgb.red, rgb.green, rgb.blue);
    }
    if (const auto item = definition())
        return color(item->tint);
    return platform::accentColor();
}

bool TumblerID::isAction() const
{
    // Kind is the enum of this table here, while the last line compares with CustomSwitch::Kind.
    // The two action cases share a name but are different types.
    if (const auto id = builtin())
        return tumblerCatalogEntry(*id).kind == Kind::action;
    const auto item = definition();
    // `item` is tested before it is read, so a removed switch counts as no action, and stateText
    // then answers with "On" or "Off" for it.
    return item && item->kind == CustomSwitch::Kind::action;
}

// Compares identifiers and does not read the row's kind. Default Browser and Dock Position are the
// two rows marked choice, and both places have to be kept in step: a row marked choice but not
// named here would get an on or off word from stateText.
bool TumblerID::isChoice() const
{
    return *this == browser || *this == dockPosition;
}

// User-defined tumblers share one group without a lookup, so the answer does not change when the
// switch is removed.
TumblerGroup TumblerID::group() const
{
    if (const auto id = builtin())
        return tumblerCatalogEntry(*id).group;
    return TumblerGroup::yours;
}

// Names in one verb what running the tumbler does. A user-defined one gets "Run" whatever its
// kind, because the switch is not looked up, so the caller has to ask isAction first, as stateText
// does.
QString TumblerID::actionVerb() const
{
    const auto id = builtin();
    if (!id)
        return L("Run");
    switch (*id) {
    case Builtin::clearClipboard: return L("Clear");
    case Builtin::emptyTrash: return L("Empty");
    case Builtin::ejectDisks: return L("Eject");
    case Builtin::sleepDisplays: return L("Sleep");
    case Builtin::lockScreen: return L("Lock");
    case Builtin::quitApps: return L("Quit");
    // Both restarts share a verb, so only the title tells them apart.
    case Builtin::restartFinder:
    case Builtin::restartDock: return L("Restart");
    case Builtin::flushDNS: return L("Flush");
    case Builtin::pastePlain: return L("Paste");
    case Builtin::runShortcut: return L("Run");
    case Builtin::copyWindowTitle: return L("Copy");
    case Builtin::sortDesktop: return L("Sort");
    // Of the built-in actions only Screen Saver ends here. A new action without a case of its own
    // silently gets "Start" as well, and so would a toggle if it were asked.
    default: return L("Start");
    }
}

// Gives a verb for an action, "Choose" for a choice and otherwise one word of a pair picked by
// `on`. Many pairs describe the thing being switched and not the tumbler, so the word for on can
// be "Hidden" or "Muted".
QString TumblerID::stateText(bool on) const
{
    // Comes before `on` is looked at, because an action has no state: Empty Trash gives "Empty"
    // for both values.
    if (isAction())
        return actionVerb();
    // A choice has more outcomes than on and off, so `on` is ignored here too, and the two choices
    // do not reach the switch below.
    if (isChoice())
        return L("Choose");
    // Holds `on` by value and hands L only the chosen word. The cases below therefore give the
    // word for on first; a pair written the other way round would show the opposite of the real
    // state.
    const auto words = [on](const char* whenOn, const char* whenOff) { return L(on ? whenOn : whenOff); };
    const auto id = builtin();
    // User-defined tumblers have no wording of their own. The test has to stand before the switch,
    // which dereferences `id`.
    if (!id)
        return words("On", "Off");
    switch (*id) {
    // These tumblers take something away, so on means it is out of sight: with Hide Dock on, the
    // word is "Hidden".
    case Builtin::desktopIcons:
    case Builtin::otherApps:
    case Builtin::dock:
    case Builtin::menuBar:
    case Builtin::hideNotch: return words("Hidden", "Shown");
    // The reverse of the cases above: these reveal something, so on means shown. A tumbler placed
    // in the wrong one of the two groups would tell the user the opposite of what is on the
    // screen.
    case Builtin::hiddenFiles:
    case Builtin::fileExtensions:
    case Builtin::pathBar:
    case Builtin::statusBar:
    case Builtin::clockSeconds: return words("Shown", "Hidden");
    case Builtin::backdrop: return words("Up", "Off");
    case Builtin::airPods: return words("Connected", "Not connected");
    // Turning this on silences the alert sounds, so the word for off is "On": it speaks of the
    // sounds and not of the tumbler.
    case Builtin::alertSounds: return words("Muted", "On");
    // Off means that the microphone picks up sound, hence "Live", where "Off" could be taken for a
    // microphone that is switched off.
    case Builtin::microphone: return words("Muted", "Live");
    case Builtin::keyboardLock: return words("Locked", "Unlocked");
    // On pauses the corners, so they are "Active" while the tumbler is off.
    case Builtin::hotCorners: return words("Paused", "Active");
    // With the tumbler off the keys still do something, so both words name what the keys are at
    // that moment.
    case Builtin::functionKeys: return words("F1\u2013F12", "Media keys");
    case Builtin::hideOnLeave: return words("Hiding", "Off");
    case Builtin::askBeforeQuit: return words("Hold to quit", "Quits at once");
    // The word for on also depends on a saved setting, so it can change while the tumbler itself
    // stays on.
    case Builtin::capsLockEscape: {
        // While the tumbler is off the key is a plain Caps Lock whatever role is saved, so the
        // setting is not read.
        if (!on)
            return L("Caps Lock");
        // Hyper is the one role tested for, and whatever else is saved reads as "Escape". A
        // further role would need a word of its own here.
        return savedCapsLockRole() == CapsLock::Role::hyper ? L("Hyper") : L("Escape");
    }
    case Builtin::keyRepeat: return words("Fast", "Normal");
    case Builtin::trashWarning: return words("Asks", "Doesn't ask");
    case Builtin::clock24: return words("24\u2011hour", "12\u2011hour");
    case Builtin::reduceTransparency:
    case Builtin::reduceMotion: return words("Reduced", "Normal");
    case Builtin::increaseContrast: return words("Increased", "Normal");
    case Builtin::snow: return words("Falling", "Off");
    case Builtin::keyboardBacklight:
        // With the tumbler off the backlight is not held down, so the saved level plays no part in
        // the word.
        if (!on)
            return L("Normal");
        // The tumbler is on in both outcomes. A saved level of 0 puts the light out and reads
        // "Off", which here speaks of the backlight and not of the tumbler; a level other than 0
        // reads "Dimmed".
        return savedKeyboardLevel() != 0 ? L("Dimmed") : L("Off");
    // These three keep time for as long as they are on. Break Reminders and Hourly Chime belong to
    // the same group but only wait for their moment, and they take the plain words below.
    case Builtin::timer:
    case Builtin::stopwatch:
    case Builtin::focusSessions: return words("Running", "Off");
    case Builtin::backgroundSounds: return words("Playing", "Off");
    // Toggles without a pair of their own, such as Dark Mode, Wi‑Fi and Keep Awake, end here. A
    // new toggle does so too until it gets a case, so one that hides or mutes something needs its
    // own pair if its word is to describe that thing.
    default: return words("On", "Off");
    }
}

} // namespace tumblers

// Hot keys of the simulated Mac. Every registration is kept in the simulated Mac's table, where tests
// press it; on an X display each one also grabs its key on the root window, so that it fires whatever
// program has the focus. Wayland and the offscreen platform have no global grabs: there the table is all.

#include "platform/input/hot_keys.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/input/hot_keys_control.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

#include <map>

#if defined(TUMBLERS_HAVE_XCB_KEYS)
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#endif

namespace tumblers::platform {

namespace {

// The X keycode of each Mac key code: the key at the same place on the keyboard (evdev numbering + 8).
const QHash<quint16, quint8>& xKeycodes()
{
    // The table lists evdev codes and the loop adds the offset of 8: Mac key code 0 has evdev code
    // 30 and so X keycode 38. The largest entry, 190, gives 198, which still fits in a quint8.
    static const QHash<quint16, quint8> table = [] {
        static const int evdev[][2] = {
            {0, 30},   {1, 31},   {2, 32},   {3, 33},   {4, 35},   {5, 34},   {6, 44},   {7, 45},   {8, 46},
            {9, 47},   {10, 86},  {11, 48},  {12, 16},  {13, 17},  {14, 18},  {15, 19},  {16, 21},  {17, 20},
            {18, 2},   {19, 3},   {20, 4},   {21, 5},   {22, 7},   {23, 6},   {24, 13},  {25, 10},  {26, 8},
            {27, 12},  {28, 9},   {29, 11},  {30, 27},  {31, 24},  {32, 22},  {33, 26},  {34, 23},  {35, 25},
            {36, 28},  {37, 38},  {38, 36},  {39, 40},  {40, 37},  {41, 39},  {42, 43},  {43, 51},  {44, 53},
            {45, 49},  {46, 50},  {47, 52},  {48, 15},  {49, 57},  {50, 41},  {51, 14},  {53, 1},   {64, 187},
            {65, 83},  {67, 55},  {69, 78},  {71, 69},  {75, 98},  {76, 96},  {78, 74},  {79, 188}, {80, 189},
            {81, 117}, {82, 82},  {83, 79},  {84, 80},  {85, 81},  {86, 75},  {87, 76},  {88, 77},  {89, 71},
            {90, 190}, {91, 72},  {92, 73},  {96, 63},  {97, 64},  {98, 65},  {99, 61},  {100, 66}, {101, 67},
            {103, 87}, {105, 183}, {106, 186}, {107, 184}, {109, 68}, {111, 88}, {113, 185}, {114, 110},
            {115, 102}, {116, 104}, {117, 111}, {118, 62}, {119, 107}, {120, 60}, {121, 109}, {122, 59},
            {123, 105}, {124, 106}, {125, 108}, {126, 103}};
        QHash<quint16, quint8> codes;
        for (const auto& [mac, linux] : evdev)
            codes.insert(quint16(mac), quint8(linux + 8));
        return codes;
    }();
    return table;
}

// What a US keyboard types on the keys that type something.
const QHash<quint16, QString>& usNames()
{
    static const QHash<quint16, QString> table = [] {
        // The position in the string is the Mac key code: index 0 is "a", index 12 is "q". A zero
        // byte marks a code that types nothing here, so the string must be indexed and not
        // measured, as strlen would stop at index 10.
        const char* keys = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.\0 `";
        QHash<quint16, QString> names;
        for (quint16 code = 0; code <= 50; ++code) {
            if (keys[code] != '\0')
                names.insert(code, QString(QLatin1Char(keys[code])));
        }
        // Index 10 is a zero byte in the string because this character is not Latin-1 text of one
        // plain char there; it is added separately.
        names.insert(10, QStringLiteral("§"));
        names.remove(49); // the space bar types a blank
        static const std::pair<quint16, const char*> keypad[] = {
            {65, "."}, {67, "*"}, {69, "+"}, {75, "/"}, {78, "-"}, {81, "="}, {82, "0"}, {83, "1"}, {84, "2"},
            {85, "3"}, {86, "4"}, {87, "5"}, {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"}};
        for (const auto& [code, text] : keypad)
            names.insert(code, QString::fromLatin1(text));
        return names;
    }();
    return table;
}

// A German keyboard where it differs from a US one.
const QHash<quint16, QString>& germanNames()
{
    // Holds the differences only. name() looks here first and then in usNames(), so key code 16
    // gives "z" in German and "y" otherwise, while key code 0 is "a" in both.
    static const QHash<quint16, QString> table{
        {6, QStringLiteral("y")},  {16, QStringLiteral("z")}, {10, QStringLiteral("^")}, {24, QStringLiteral("´")},
        {27, QStringLiteral("ß")}, {30, QStringLiteral("+")}, {33, QStringLiteral("ü")}, {39, QStringLiteral("ä")},
        {41, QStringLiteral("ö")}, {42, QStringLiteral("#")}, {44, QStringLiteral("-")}, {50, QStringLiteral("<")},
        {65, QStringLiteral(",")}};
    return table;
}

#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
xcb_connection_t* xConnection()
{
    // Null on every platform but xcb. Callers take null to mean that there are no grabs, and work
    // with the table alone.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The text of a keysym: Latin-1 keysyms are their code point, Unicode ones carry it.
std::optional<QString> keysymText(xcb_keysym_t sym)
{
    // The gap from 0x7F to 0x9F holds control codes, which have no text to show.
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return QString(QChar(char16_t(sym)));
    // The top byte marks a Unicode keysym and the lower 24 bits are the code point: 0x010020AC
    // gives U+20AC, the euro sign.
    if ((sym & 0xFF000000) == 0x01000000) {
        const char32_t unit = sym & 0x00FFFFFF;
        return QString::fromUcs4(&unit, 1);
    }
    static const QHash<xcb_keysym_t, QString> keypad{
        {0xFFAA, QStringLiteral("*")}, {0xFFAB, QStringLiteral("+")}, {0xFFAC, QStringLiteral(",")},
        {0xFFAD, QStringLiteral("-")}, {0xFFAE, QStringLiteral(".")}, {0xFFAF, QStringLiteral("/")},
        {0xFFBD, QStringLiteral("=")}};
    // The keypad digits are consecutive, so the offset is the digit: 0xFFB3 gives "3".
    if (sym >= 0xFFB0 && sym <= 0xFFB9)
        return QString(QChar(char16_t('0' + (sym - 0xFFB0))));
    if (keypad.contains(sym))
        return keypad.value(sym);
    return std::nullopt;
}
#endif

struct HotKeysRegistration {
    sim::HotKeyRegistration key;
    // The X grab: the keycode and the modifier mask, when there is one.
    quint8 xKeycode = 0;
    quint16 xModifiers = 0;
    // While this is false the two X fields above mean nothing, and no ungrab may be sent for the
    // entry.
    bool grabbed = false;
};

class GrabFilter;

struct HotKeysState {
    // Refs only grow, so the map's order is the order of registration, which hotKeyRegistrations()
    // passes on to its callers.
    std::map<HotKeys::Ref, HotKeysRegistration> registrations;
    // Incremented before use, so the first ref is 1.
    HotKeys::Ref next = 0;
    HotKeys::Handler handler;
    bool failHandler = false;
    // Pairs of key code and modifiers, compared with the modifiers that registerHotKey() has
    // already masked.
    QSet<QPair<quint16, quint32>> heldElsewhere;
    QString layout;
    // Tells a layout chosen by a test from none. While it is false, an X display is asked for its
    // own layout.
    bool layoutSet = false;
    GrabFilter* filter = nullptr;
    // The grabbed keys now held down, by X keycode: one press each until they are let go.
    QHash<quint8, quint32> held;
    // Defined after GrabFilter, because deleting the filter needs the complete class.
    ~HotKeysState();
};

HotKeysState& hotKeysState()
{
    return sim::freshState<HotKeysState>();
}

void hotKeysDeliver(quint32 kind, quint32 id)
{
    // A handler may replace itself: call a copy.
    const HotKeys::Handler handler = hotKeysState().handler;
    if (handler)
        handler(kind, id);
}

#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
// The modifiers a hot key can ask for. Masking the event state with them removes the locks: Mod4
// with Num Lock on Mod2 is 64 + 16 = 80, and 80 masked gives 64, which equals the grab's own mask.
constexpr quint16 relevantMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The modifier mask of Num Lock in the current keymap (Mod2 on most).
quint16 numLockMask(xcb_connection_t* c)
{
    // Stays in force when the keymap cannot be read or no modifier carries the Num Lock key.
    quint16 mask = XCB_MOD_MASK_2;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* numLock = symbols ? xcb_key_symbols_get_keycode(symbols, 0xFF7F) : nullptr;
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (numLock && mapping) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
        const int perModifier = mapping->keycodes_per_modifier;
        // The mapping is a flat list with perModifier keycodes for each of the eight modifiers,
        // and the row number is the bit. A match in row 4 gives 1 << 4 = 16, which is Mod2. Unused
        // places hold 0 and must not match.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                for (const xcb_keycode_t* n = numLock; *n != XCB_NO_SYMBOL; ++n) {
                    if (codes[modifier * perModifier + i] == *n && *n != 0)
                        mask = quint16(1 << modifier);
                }
            }
        }
    }
    std::free(mapping);
    std::free(numLock);
    if (symbols)
        xcb_key_symbols_free(symbols);
    return mask;
}

// The lock masks that must not defeat a grab: none, Caps Lock, Num Lock, both.
QList<quint16> lockVariants(xcb_connection_t* c)
{
    const quint16 numLock = numLockMask(c);
    // X compares a grab's modifiers exactly, so each lock state needs its own grab. With Num Lock
    // on Mod2 the list is 0, 2, 16 and 18.
    return {0, XCB_MOD_MASK_LOCK, numLock, quint16(XCB_MOD_MASK_LOCK | numLock)};
}

void ungrab(xcb_connection_t* c, const HotKeysRegistration& r)
{
    // Must cover the same variants that grab() took. Releasing a combination that this client does
    // not hold has no effect, so this also serves a grab that succeeded only in part.
    for (const quint16 lock : lockVariants(c))
        xcb_ungrab_key(c, r.xKeycode, rootWindow(c), quint16(r.xModifiers | lock));
    xcb_flush(c);
}

// Grabs the key with its modifiers, again under each lock mask; false when the server refuses any.
bool grab(xcb_connection_t* c, HotKeysRegistration& r)
{
    // A Mac key without a counterpart in the table cannot be grabbed, so on an X display its
    // registration fails.
    const auto code = xKeycodes().constFind(r.key.keyCode);
    if (code == xKeycodes().constEnd())
        return false;
    r.xKeycode = *code;
    r.xModifiers = 0;
    if (r.key.modifiers & HotKeys::controlKey)
        r.xModifiers |= XCB_MOD_MASK_CONTROL;
    if (r.key.modifiers & HotKeys::optionKey)
        r.xModifiers |= XCB_MOD_MASK_1;
    if (r.key.modifiers & HotKeys::shiftKey)
        r.xModifiers |= XCB_MOD_MASK_SHIFT;
    if (r.key.modifiers & HotKeys::cmdKey)
        r.xModifiers |= XCB_MOD_MASK_4;
    bool refused = false;
    for (const quint16 lock : lockVariants(c)) {
        // The checked form lets the server's answer be read right here. A refusal, as when another
        // client has the key, would otherwise arrive later as an event.
        xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, rootWindow(c), quint16(r.xModifiers | lock), r.xKeycode,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Some variants may have been granted before or after the refused one. Giving all of them
        // back leaves no key grabbed without an entry in the table.
        ungrab(c, r);
        return false;
    }
    r.grabbed = true;
    return true;
}

// Hears the grabbed keys among the display's events: one press per physical press, one release.
class GrabFilter : public QAbstractNativeEventFilter {
public:
    explicit GrabFilter(xcb_connection_t* c)
    {
        // Holding a key sends presses only, no releases in between.
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
        if (xkb && xkb->present) {
            // XKB must be switched on for this client before it accepts the request for the flags.
            // The replies carry nothing needed here and are freed at once.
            std::free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr));
            std::free(xcb_xkb_per_client_flags_reply(
                c,
                xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                         XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
                nullptr));
        }
        qGuiApp->installNativeEventFilter(this);
    }
    ~GrabFilter() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so it is removed before the kind
        // is compared.
        const quint8 kind = event->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // Press and release events have the same layout, so one type serves both.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        HotKeysState& s = hotKeysState();
        if (kind == XCB_KEY_RELEASE) {
            // Looked up by keycode alone: the modifiers may be let go before the key, and the
            // release must still reach the handler with the id that was pressed.
            const auto held = s.held.constFind(key->detail);
            if (held == s.held.constEnd())
                return false;
            const quint32 id = *held;
            // Removed before the handler runs, which may itself register or unregister hot keys
            // and so change this table.
            s.held.erase(held);
            hotKeysDeliver(HotKeys::released, id);
            return true;
        }
        // Detectable auto-repeat sends further presses without releases. They are swallowed, so
        // that the handler hears one press and the window none.
        if (s.held.contains(key->detail))
            return true; // the key repeats while held
        const quint16 mods = key->state & relevantMasks;
        for (const auto& [ref, r] : s.registrations) {
            if (r.grabbed && r.xKeycode == key->detail && r.xModifiers == mods) {
                // Copied, and the key marked as held, before the handler is called. The handler
                // may unregister this hot key, so neither r nor the loop is touched afterwards.
                const quint32 id = r.key.id;
                s.held.insert(key->detail, id);
                hotKeysDeliver(HotKeys::pressed, id);
                return true;
            }
        }
        return false;
    }
};
#else
// Stands in where there are no grabs, so that the state's pointer and its delete still compile. No
// object of it is made.
class GrabFilter {};
#endif

HotKeysState::~HotKeysState()
{
#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
    // Without a display connection there is nothing to give back. The filter's own destructor
    // likewise checks that the application still exists.
    if (xcb_connection_t* c = xConnection()) {
        for (const auto& [ref, r] : registrations) {
            if (r.grabbed)
                ungrab(c, r);
        }
    }
#endif
    delete filter;
}

} // namespace

bool HotKeys::installHandler(Handler handler)
{
    HotKeysState& s = hotKeysState();
    // A refusal leaves the handler installed before in place.
    if (s.failHandler)
        return false;
    s.handler = std::move(handler);
#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
    // One filter serves every handler, since it reads the current one at each event. If there is
    // no X connection yet, the next call tries again.
    if (!s.filter) {
        if (xcb_connection_t* c = xConnection())
            s.filter = new GrabFilter(c);
    }
#endif
    return true;
}

std::optional<HotKeys::Ref> HotKeys::registerHotKey(quint16 keyCode, quint32 modifiers, quint32 signature, quint32 id)
{
    HotKeysState& s = hotKeysState();
    // Other modifier bits are dropped, so two requests that differ only in those count as the same
    // combination.
    const quint32 mods = modifiers & (cmdKey | shiftKey | optionKey | controlKey);
    if (s.heldElsewhere.contains({keyCode, mods}))
        return std::nullopt;
    // Signature and id play no part in this, so the same id may be registered for two different
    // combinations.
    for (const auto& [ref, r] : s.registrations) {
        if (r.key.keyCode == keyCode && r.key.modifiers == mods)
            return std::nullopt; // already taken
    }
    HotKeysRegistration registration;
    registration.key = {keyCode, mods, signature, id};
#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
    if (xcb_connection_t* c = xConnection()) {
        // Grabbed before the entry is stored, so a refusal by the server leaves neither an entry
        // nor a used ref behind.
        if (!grab(c, registration))
            return std::nullopt;
    }
#endif
    const Ref ref = ++s.next;
    s.registrations.emplace(ref, registration);
    return ref;
}

void HotKeys::unregisterHotKey(Ref ref)
{
    HotKeysState& s = hotKeysState();
    const auto found = s.registrations.find(ref);
    // An unknown ref, or one already unregistered, is ignored.
    if (found == s.registrations.end())
        return;
#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
    if (found->second.grabbed) {
        if (xcb_connection_t* c = xConnection())
            ungrab(c, found->second);
        // Forgets a press in progress. The later release then finds no entry and is not reported
        // for a hot key that is gone.
        s.held.remove(found->second.xKeycode);
    }
#endif
    s.registrations.erase(found);
}

std::optional<QString> KeyboardLayout::name(quint16 keyCode)
{
    const HotKeysState& s = hotKeysState();
#if defined(TUMBLERS_HAVE_XCB_KEYS) && QT_CONFIG(xcb)
    // A layout set by a test wins over the display's. Without either, the US names below apply.
    if (!s.layoutSet) {
        if (xcb_connection_t* c = xConnection()) {
            const auto code = xKeycodes().constFind(keyCode);
            if (code == xKeycodes().constEnd())
                return std::nullopt;
            xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
            if (!symbols)
                return std::nullopt;
            // Column 0 is the symbol of the key without Shift. The symbols are read anew at each
            // call, so a changed keymap shows at the next one.
            const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, *code, 0);
            xcb_key_symbols_free(symbols);
            return keysymText(sym);
        }
    }
#endif
    // Any other layout name, and any key that the German table leaves out, falls through to the US
    // names. A key in neither table has no name.
    if (s.layout == QLatin1String("de") && germanNames().contains(keyCode))
        return germanNames().value(keyCode);
    const auto found = usNames().constFind(keyCode);
    return found == usNames().constEnd() ? std::nullopt : std::optional(*found);
}

namespace sim {

QList<HotKeyRegistration> hotKeyRegistrations()
{
    QList<HotKeyRegistration> list;
    for (const auto& [ref, r] : hotKeysState().registrations)
        list.append(r.key);
    return list;
}

namespace {
// Simulates the keyboard without the X path: held is not touched, so a test may press twice in a
// row or release without a press, and each call is delivered.
bool deliverTo(quint32 kind, const std::function<bool(const HotKeyRegistration&)>& matches)
{
    HotKeysState& s = hotKeysState();
    if (!s.handler)
        return false;
    for (const auto& [ref, r] : s.registrations) {
        if (matches(r.key)) {
            hotKeysDeliver(kind, r.key.id);
            // Stops at the first match, which for a shared id is the oldest registration.
            // Returning at once also matters because the handler may have changed the map under
            // the loop.
            return true;
        }
    }
    return false;
}
} // namespace

bool pressHotKey(quint32 id)
{
    return deliverTo(HotKeys::pressed, [id](const HotKeyRegistration& r) { return r.id == id; });
}

bool releaseHotKey(quint32 id)
{
    return deliverTo(HotKeys::released, [id](const HotKeyRegistration& r) { return r.id == id; });
}

bool pressHotKey(quint16 keyCode, quint32 modifiers)
{
    // The modifiers are compared as given with the masked ones in the table, so they must contain
    // only the four modifier bits.
    return deliverTo(HotKeys::pressed, [=](const HotKeyRegistration& r) {
        return r.keyCode == keyCode && r.modifiers == modifiers;
    });
}

bool releaseHotKey(quint16 keyCode, quint32 modifiers)
{
    return deliverTo(HotKeys::released, [=](const HotKeyRegistration& r) {
        return r.keyCode == keyCode && r.modifiers == modifiers;
    });
}

void holdHotKeyElsewhere(quint16 keyCode, quint32 modifiers)
{
    // Affects later registrations only; one that already has the combination keeps it.
    hotKeysState().heldElsewhere.insert({keyCode, modifiers});
}

void failHotKeyHandler(bool fail)
{
    hotKeysState().failHandler = fail;
}

void setKeyboardLayout(const QString& layout)
{
    hotKeysState().layout = layout;
    // An empty text hands the naming back to the display, if there is one.
    hotKeysState().layoutSet = !layout.isEmpty();
}

} // namespace sim

} // namespace tumblers::platform

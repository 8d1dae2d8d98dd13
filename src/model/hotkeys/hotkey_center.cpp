/*
 * Keeps the table of targets and their combinations, stores it, and mirrors it in hot keys
 * registered with the system. The constructor lays the stored entries over the defaults, and
 * start() installs the handler; from then on every change to the bindings or to suspension ends in
 * registerAll(), which replaces all registrations. A press or release comes back as a bare id, is
 * queued to the center's thread, and is matched to its target through registered_. An id that is
 * no longer in that map is ignored.
 */
#include "model/hotkeys/hotkey_center.h"
#include "support/logging.h"
#include "support/stored_value.h"

#include "model/modes/mode.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/input/event_taps.h"
#include "platform/input/hot_keys.h"
#include "support/shared.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"
#include "support/notifying.h"

#include <QPointer>

#include <QHashFunctions>
#include <QVariantMap>

namespace tumblers {

namespace {

const QString hotkeysKey = QStringLiteral("hotkeys");
const QLatin1String modePrefix("mode:");

QUuid recordingID()
{
    return Mode::recordingID();
}

const QHash<HotkeyCenter::Target, Hotkey>& defaultBindings()
{
    // 0x1C0000 is Control 0x40000 + Option 0x80000 + Command 0x100000; 0xC0000 is Control +
    // Option. The constructor starts from this table, and save() compares against it to find
    // defaults the user has unbound.
    static const QHash<HotkeyCenter::Target, Hotkey> table{
        {HotkeyCenter::Target::mode(recordingID()), Hotkey{15, 0x1C0000}},
        {HotkeyCenter::Target::palette(), Hotkey{49, 0xC0000}},
    };
    return table;
}

HotkeyCenter::PaletteWindow& paletteWindow()
{
    // Held outside any center, so the palette can be installed before the shared center is
    // created. Until then its three functions are empty, which is why fire() tests each before
    // calling it.
    static HotkeyCenter::PaletteWindow window;
    return window;
}

// The registration's modifiers of a combination's flags; other bits are left out.
quint32 hotKeyModifiers(quint64 flags)
{
    namespace flag = platform::eventFlag;
    using platform::HotKeys;
    // Registration uses its own modifier constants, not the event flag bits, so each flag is
    // translated singly: 0xC0000 becomes optionKey + controlKey.
    quint32 modifiers = 0;
    if (flags & flag::command)
        modifiers += HotKeys::cmdKey;
    if (flags & flag::shift)
        modifiers += HotKeys::shiftKey;
    if (flags & flag::option)
        modifiers += HotKeys::optionKey;
    if (flags & flag::control)
        modifiers += HotKeys::controlKey;
    return modifiers;
}

} // namespace

const QHash<HotkeyCenter::Target, Hotkey>& HotkeyCenter::defaults()
{
    return defaultBindings();
}

void HotkeyCenter::setPaletteWindow(PaletteWindow window)
{
    paletteWindow() = std::move(window);
}

QString HotkeyCenter::Target::key() const
{
    // One overload per alternative of the variant: a new kind of target does not compile until it
    // has a key here. Its branch in fromKey() must be added by hand, or its stored binding is
    // skipped on reading.
    struct Key {
        QString operator()(const QUuid& mode) const
        {
            // Recording Mode is a mode like the others inside the variant but is stored under a
            // fixed word, so it must be caught before the general form.
            if (mode == recordingID())
                return QStringLiteral("recording");
            return modePrefix + mode.toString(QUuid::WithoutBraces).toUpper();
        }
        QString operator()(const TumblerID& tumbler) const { return tumbler.rawValue(); }
        QString operator()(Palette) const { return QStringLiteral("palette"); }
        QString operator()(HiddenIcons) const { return QStringLiteral("hiddenIcons"); }
        QString operator()(PushToTalk) const { return QStringLiteral("pushToTalk"); }
    };
    return std::visit(Key{}, value_);
}

std::optional<HotkeyCenter::Target> HotkeyCenter::Target::fromKey(const QString& key)
{
    if (key == QLatin1String("recording"))
        return mode(recordingID());
    if (key == QLatin1String("palette"))
        return palette();
    if (key == QLatin1String("hiddenIcons"))
        return hiddenIcons();
    if (key == QLatin1String("pushToTalk"))
        return pushToTalk();
    if (key.startsWith(modePrefix)) {
        const QStringView rest = QStringView(key).mid(modePrefix.size());
        const QUuid id = QUuid::fromString(rest);
        // fromString also accepts a UUID in braces; the length of 36 admits only the plain form
        // that key() writes. A key that fails here goes on to the tumbler lookup below.
        if (rest.size() == 36 && !id.isNull())
            return mode(id);
    }
    if (const auto id = TumblerID::fromRaw(key))
        return tumbler(*id);
    return std::nullopt;
}

std::optional<QUuid> HotkeyCenter::Target::mode() const
{
    const auto* id = std::get_if<QUuid>(&value_);
    return id ? std::optional(*id) : std::nullopt;
}

std::optional<TumblerID> HotkeyCenter::Target::tumbler() const
{
    const auto* id = std::get_if<TumblerID>(&value_);
    return id ? std::optional(*id) : std::nullopt;
}

size_t HotkeyCenter::Target::hash(size_t seed) const
{
    // The alternative's index goes in first. The palette, the hidden icons and push-to-talk carry
    // no payload, so the index is all that tells their hashes apart.
    seed = ::qHash(quint64(value_.index()), seed);
    if (const auto* mode = std::get_if<QUuid>(&value_))
        return qHash(*mode, seed);
    if (const auto* tumbler = std::get_if<TumblerID>(&value_))
        return qHash(*tumbler, seed);
    return seed;
}

HotkeyCenter& HotkeyCenter::shared()
{
    return Shared::instance<HotkeyCenter>();
}

HotkeyCenter::HotkeyCenter()
{
    // Starting from the defaults lets a target that the stored table does not mention keep its
    // default combination.
    QHash<Target, Hotkey> table = defaultBindings();
    const QVariant stored = Prefs::get(hotkeysKey, platform::appDomain());
    if (isStoredAs(stored, QMetaType::QVariantMap, logHotkeys(), hotkeysKey)) {
        const QVariantMap entries = stored.toMap();
        // A single value that is not text rejects the whole stored table, and the defaults stand;
        // entries are not salvaged one by one.
        bool allText = true;
        for (auto it = entries.begin(); it != entries.end(); ++it)
            allText = allText && it.value().typeId() == QMetaType::QString;
        if (!allText)
            noteUnreadable(logHotkeys(), hotkeysKey);
        if (allText) {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                const auto target = Target::fromKey(it.key());
                if (!target)
                    continue;
                // Text that is no hotkey unbinds the target instead of leaving its default. This
                // is how the empty text written by save() keeps a default switched off at the next
                // launch.
                if (const auto hotkey = Hotkey::fromStored(it.value().toString()))
                    table.insert(*target, *hotkey);
                else
                    table.remove(*target);
            }
        }
    }
    bindings_ = std::move(table);
}

HotkeyCenter::~HotkeyCenter() = default;

std::optional<Hotkey> HotkeyCenter::binding(const Target& target) const
{
    const auto found = bindings_.constFind(target);
    if (found == bindings_.constEnd())
        return std::nullopt;
    return *found;
}

void HotkeyCenter::set(const std::optional<Hotkey>& hotkey, const Target& target)
{
    QHash<Target, Hotkey> table = bindings_;
    if (hotkey) {
        // Giving ⌃⌥Space to a tumbler takes it from the palette, which is left unbound. The loop
        // must stop right after the erase, because that invalidates the iterator.
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (!(it.key() == target) && it.value() == *hotkey) {
                table.erase(it);
                break;
            }
        }
        table.insert(target, *hotkey);
    } else {
        table.remove(target);
    }
    // The new table has to be in place before the next two calls, as both read bindings_.
    setNotifying(*this, bindings_, std::move(table), &HotkeyCenter::bindingsChanged);
    save();
    registerAll();
}

void HotkeyCenter::save() const
{
    QVariantMap table;
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it)
        table.insert(it.key().key(), it.value().stored());
    // Merely leaving out an unbound default would bring it back, since the constructor begins with
    // the defaults.
    for (auto it = defaultBindings().begin(); it != defaultBindings().end(); ++it) {
        if (!bindings_.contains(it.key()))
            table.insert(it.key().key(), QString());
    }
    Prefs::set(hotkeysKey, table, platform::appDomain());
}

void HotkeyCenter::setSuspended(bool suspended)
{
    const bool changed = suspended != suspended_;
    // Set before the signal and before registerAll(), which reads it to decide whether to register
    // anything.
    suspended_ = suspended;
    if (changed)
        Q_EMIT suspendedChanged();
    registerAll();
}

void HotkeyCenter::start()
{
    // A second call does nothing once the handler is in. If installing it yielded false, nothing
    // is registered and a later call tries again.
    if (handler_)
        return;
    // The handler only schedules the work: it runs after the handler has returned.
    handler_ = platform::HotKeys::installHandler([](quint32 kind, quint32 id) {
        // The center may be destroyed while the call is queued; the guarded pointer is then null
        // and the event is dropped.
        QPointer<HotkeyCenter> center = &shared();
        QMetaObject::invokeMethod(
            center,
            [center, kind, id] {
                if (!center)
                    return;
                // Every kind other than a release is treated as a press.
                if (kind == platform::HotKeys::released)
                    center->release(id);
                else
                    center->fire(id);
            },
            Qt::QueuedConnection);
    });
    registerAll();
}

void HotkeyCenter::registerAll()
{
    // Talking must end before the ids are dropped: a key still held down would later send a
    // release whose id release() can no longer find, and talking would go on.
    for (const auto& [id, entry] : registered_) {
        if (entry.second == Target::pushToTalk()) {
            TumblerStore::shared().talk(false);
            break;
        }
    }
    // The system's references exist only in registered_, so they are handed back before the map is
    // cleared.
    for (const auto& [id, entry] : registered_)
        platform::HotKeys::unregisterHotKey(entry.first);
    registered_.clear();
    // Tested only after the old hot keys are gone, so suspending really removes them.
    if (!handler_ || suspended_)
        return;
    for (auto it = bindings_.cbegin(); it != bindings_.cend(); ++it) {
        // Ids keep counting up across calls. With two bindings the first round takes 1 and 2 and
        // the next 3 and 4, so a queued press of 1 finds nothing instead of triggering the wrong
        // target.
        const quint32 id = nextID_++;
        // A combination the system refuses stays bound and stored, without a hot key.
        if (const auto ref = platform::HotKeys::registerHotKey(it.value().keyCode,
                                                               hotKeyModifiers(it.value().modifiers), signature, id))
            registered_.emplace(id, std::make_pair(*ref, it.key()));
    }
}

void HotkeyCenter::fire(quint32 id)
{
    const auto found = registered_.find(id);
    if (found == registered_.end())
        return;
    // A copy, because the entry would vanish if the action led to registerAll().
    const Target target = found->second.second;
    TumblerStore& store = TumblerStore::shared();
    if (const auto tumbler = target.tumbler()) {
        store.toggle(*tumbler);
    } else if (const auto mode = target.mode()) {
        Modes::shared().toggle(*mode);
    } else if (target == Target::palette()) {
        const PaletteWindow& palette = paletteWindow();
        // With no `shown` installed the palette counts as hidden, and the shortcut opens it.
        if (palette.shown && palette.shown()) {
            if (palette.close)
                palette.close();
        } else if (palette.open) {
            palette.open();
        }
    } else if (target == Target::hiddenIcons()) {
        store.menuBarIcons().toggleRevealed(false);
    } else if (target == Target::pushToTalk()) {
        store.talk(true);
    }
}

void HotkeyCenter::release(quint32 id)
{
    const auto found = registered_.find(id);
    // Only push-to-talk reacts to letting go; the other targets have done their work on the press.
    if (found != registered_.end() && found->second.second == Target::pushToTalk())
        TumblerStore::shared().talk(false);
}

} // namespace tumblers

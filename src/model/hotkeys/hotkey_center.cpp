#include "model/hotkeys/hotkey_center.h"

#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"
#include "support/notifying.h"

#include <QHashFunctions>
#include <QVariantMap>

namespace tumblers {

namespace {

const QString hotkeysKey = QStringLiteral("hotkeys");
const QLatin1String modePrefix("mode:");

// Recording Mode's fixed identifier.
const QUuid& recordingID()
{
    static const QUuid id(QStringLiteral("0E6B1D62-7C1A-4B8D-9F23-5A7E3C2D1B01"));
    return id;
}

// ⌃⌥⌘R for Recording Mode, ⌃⌥Space for the palette.
const QHash<HotkeyCenter::Target, Hotkey>& defaultBindings()
{
    static const QHash<HotkeyCenter::Target, Hotkey> table{
        {HotkeyCenter::Target::mode(recordingID()), Hotkey{15, 0x1C0000}},
        {HotkeyCenter::Target::palette(), Hotkey{49, 0xC0000}},
    };
    return table;
}

} // namespace

QString HotkeyCenter::Target::key() const
{
    struct Key {
        QString operator()(const QUuid& mode) const
        {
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
        if (rest.size() == 36 && !id.isNull())
            return mode(id);
    }
    if (const auto id = TumblerID::fromRaw(key))
        return tumbler(*id);
    return std::nullopt;
}

size_t HotkeyCenter::Target::hash(size_t seed) const
{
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
    QHash<Target, Hotkey> table = defaultBindings();
    const QVariant stored = Prefs::get(hotkeysKey, platform::appDomain());
    if (stored.typeId() == QMetaType::QVariantMap) {
        const QVariantMap entries = stored.toMap();
        bool allText = true;
        for (auto it = entries.begin(); it != entries.end(); ++it)
            allText = allText && it.value().typeId() == QMetaType::QString;
        if (allText) {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                const auto target = Target::fromKey(it.key());
                if (!target)
                    continue;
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
    setNotifying(*this, bindings_, std::move(table), &HotkeyCenter::bindingsChanged);
    save();
    registerAll();
}

void HotkeyCenter::save() const
{
    QVariantMap table;
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it)
        table.insert(it.key().key(), it.value().stored());
    for (auto it = defaultBindings().begin(); it != defaultBindings().end(); ++it) {
        if (!bindings_.contains(it.key()))
            table.insert(it.key().key(), QString());
    }
    Prefs::set(hotkeysKey, table, platform::appDomain());
}

void HotkeyCenter::start()
{
    if (started_)
        return;
    started_ = true;
    registerAll();
}

void HotkeyCenter::registerAll()
{
    // Nothing is registered before the centre is started; starting it (the system-wide registration
    // and the handling of presses) comes with the hot-key facility.
}

} // namespace tumblers

#pragma once

#include "model/store/tumbler_store.h"
#include "support/logging.h"
#include "support/stored_value.h"
#include "platform/apps/process_info.h"
#include "support/clock.h"
#include "support/raw_value.h"
#include "system/apps/menu_bar_icons.h"
#include "system/input/pointer_hider.h"
#include "system/power/keyboard_backlight.h"
#include "system/preferences/prefs.h"
#include "support/notifying.h"

#include <QLatin1String>
#include <QMetaMethod>

#include <functional>

namespace tumblers {

// How a value of type T is kept in the app's defaults.
template <class T>
struct StoredForm {
    // The value to write; an invalid QVariant removes the key.
    QVariant (*write)(const T&);
    // The value read back; nothing when the stored value is absent or unreadable.
    std::optional<T> (*read)(const QVariant&);
};

// One setting of the store that survives a relaunch: a row of TumblerStore::Settings.
template <class T>
struct StoredSetting {
    QLatin1String key;
    StoredForm<T> form;
    // What the setting holds when `form` reads nothing, given the value under `legacyKey` (invalid
    // without one).
    T (*fallback)(const QVariant& legacy);
    // An older key, read only when `key` gives nothing; never written.
    QLatin1String legacyKey;
    // The store's property and its change signal.
    T TumblerStore::*member;
    void (TumblerStore::*changed)();
    // What every assignment does after writing the key, equal value or not.
    void (*followUp)(TumblerStore&) = nullptr;
};

// The stored forms the settings use. Sets and dictionaries of tumblers drop names that are no tumbler.
namespace StoredForms {

QVariant writeTumblerSet(const QSet<TumblerID>& value);
std::optional<QSet<TumblerID>> readTumblerSet(const QVariant& value);
inline constexpr StoredForm<QSet<TumblerID>> tumblerSet{&writeTumblerSet, &readTumblerSet};

// In order, without repeats.
QVariant writeTumblerList(const QList<TumblerID>& value);
std::optional<QList<TumblerID>> readTumblerList(const QVariant& value);
inline constexpr StoredForm<QList<TumblerID>> tumblerList{&writeTumblerList, &readTumblerList};

// A dictionary of numbers; any other value makes it unreadable.
QVariant writeReach(const QHash<TumblerID, double>& value);
std::optional<QHash<TumblerID, double>> readReach(const QVariant& value);
inline constexpr StoredForm<QHash<TumblerID, double>> reach{&writeReach, &readReach};

// A dictionary of off-timer texts; entries that do not parse are dropped.
QVariant writeOffTimers(const QHash<TumblerID, OffTimer>& value);
std::optional<QHash<TumblerID, OffTimer>> readOffTimers(const QVariant& value);
inline constexpr StoredForm<QHash<TumblerID, OffTimer>> offTimers{&writeOffTimers, &readOffTimers};

// A dictionary of arrays of texts.
QVariant writeUndoRecords(const QHash<TumblerID, QStringList>& value);
std::optional<QHash<TumblerID, QStringList>> readUndoRecords(const QVariant& value);
inline constexpr StoredForm<QHash<TumblerID, QStringList>> undoRecords{&writeUndoRecords, &readUndoRecords};

// Seconds since 1 January 2001, 00:00 UTC.
QVariant writeReferenceSeconds(const QDateTime& value);
std::optional<QDateTime> readReferenceSeconds(const QVariant& value);
inline constexpr StoredForm<QDateTime> referenceSeconds{&writeReferenceSeconds, &readReferenceSeconds};

QVariant writeDate(const std::optional<QDateTime>& value);
std::optional<std::optional<QDateTime>> readDate(const QVariant& value);
inline constexpr StoredForm<std::optional<QDateTime>> date{&writeDate, &readDate};

// The look's JSON text.
QVariant writeLook(const Look& value);
std::optional<Look> readLook(const QVariant& value);
inline constexpr StoredForm<Look> look{&writeLook, &readLook};

QVariant writeOptionalLook(const std::optional<Look>& value);
std::optional<std::optional<Look>> readOptionalLook(const QVariant& value);
inline constexpr StoredForm<std::optional<Look>> optionalLook{&writeOptionalLook, &readOptionalLook};

// Hex texts; texts that are no colour are dropped.
QVariant writeColors(const QList<RGB>& value);
std::optional<QList<RGB>> readColors(const QVariant& value);
inline constexpr StoredForm<QList<RGB>> colors{&writeColors, &readColors};

// A text, or a number read as its decimal text.
QVariant writeText(const std::optional<QString>& value);
std::optional<std::optional<QString>> readText(const QVariant& value);
inline constexpr StoredForm<std::optional<QString>> text{&writeText, &readText};

// Only a stored Boolean counts.
QVariant writeBoolean(const bool& value);
std::optional<bool> readBoolean(const QVariant& value);
inline constexpr StoredForm<bool> boolean{&writeBoolean, &readBoolean};

// Read as the boolean accessor does: numbers, and the texts "yes", "true" or a non-zero number.
std::optional<bool> readFlag(const QVariant& value);
inline constexpr StoredForm<bool> flag{&writeBoolean, &readFlag};

// Exactly two numbers, each clamped to -1...1.
QVariant writeVector(const QPointF& value);
std::optional<QPointF> readVector(const QVariant& value);
inline constexpr StoredForm<QPointF> vector{&writeVector, &readVector};

// Whole seconds, read as the integer accessor does.
QVariant writeSeconds(const PointerHider::Delay& value);
std::optional<PointerHider::Delay> readSeconds(const QVariant& value);
inline constexpr StoredForm<PointerHider::Delay> seconds{&writeSeconds, &readSeconds};

QVariant writeNumber(const double& value);
std::optional<QString> textOf(const QVariant& value);

// An enumeration as its case name; a text or number that names no case reads as nothing.
template <class E>
QVariant writeName(const E& value)
{
    return rawValue(value);
}

template <class E>
std::optional<E> readName(const QVariant& value)
{
    const std::optional<QString> name = textOf(value);
    return name ? fromRaw<E>(*name) : std::nullopt;
}

template <class E>
inline constexpr StoredForm<E> name{&writeName<E>, &readName<E>};

} // namespace StoredForms

// A fallback that is always the same value.
template <auto value>
auto always(const QVariant&)
{
    return value;
}

// A fallback of the type's empty value (no tumblers, none, zero).
template <class T>
T nothing(const QVariant&)
{
    return T();
}

// The setting as the app's defaults hold it now: the key's value read, else the fallback.
template <class T>
T loadSetting(const StoredSetting<T>& setting)
{
    const QString& domain = platform::appDomain();
    const QVariant stored = Prefs::get(setting.key, domain);
    if (std::optional<T> value = setting.form.read(stored))
        return std::move(*value);
    if (stored.isValid())
        noteUnreadable(logTumblers(), QString(setting.key));
    return setting.fallback(setting.legacyKey.isEmpty() ? QVariant() : Prefs::get(setting.legacyKey, domain));
}

// Whether the key holds a readable value.
template <class T>
bool isStored(const StoredSetting<T>& setting)
{
    return setting.form.read(Prefs::get(setting.key, platform::appDomain())).has_value();
}

// The stored settings, in the order of TUMBLERS_STORED_SETTINGS. A new one is a row here and a line in
// that list, which gives it its member, getter, change signal and setter in the store.
struct TumblerStore::Settings {
    using S = TumblerStore;

    static constexpr StoredSetting<QSet<TumblerID>> hidden{
        .key = QLatin1String("hiddenTumblers"),
        .form = StoredForms::tumblerSet,
        .fallback = nothing<QSet<TumblerID>>,
        .member = &S::hidden_,
        .changed = &S::hiddenChanged,
    };
    // Absent: built at start-up from the order, the older count of switches shown first and the actions.
    static constexpr StoredSetting<QSet<TumblerID>> folded{
        .key = QLatin1String("foldedTumblers"),
        .form = StoredForms::tumblerSet,
        .fallback = nothing<QSet<TumblerID>>,
        .legacyKey = QLatin1String("shownFirst"),
        .member = &S::folded_,
        .changed = &S::foldedChanged,
    };
    // Reconciled at start-up with the tumblers that exist.
    static constexpr StoredSetting<QList<TumblerID>> order{
        .key = QLatin1String("tumblerOrder"),
        .form = StoredForms::tumblerList,
        .fallback = nothing<QList<TumblerID>>,
        .member = &S::order_,
        .changed = &S::orderChanged,
    };
    static constexpr StoredSetting<QHash<TumblerID, double>> reach{
        .key = QLatin1String("tumblerReach"),
        .form = StoredForms::reach,
        .fallback = nothing<QHash<TumblerID, double>>,
        .member = &S::reach_,
        .changed = &S::reachChanged,
    };
    static constexpr StoredSetting<QDateTime> reachStamp{
        .key = QLatin1String("tumblerReachStamp"),
        .form = StoredForms::referenceSeconds,
        .fallback = [](const QVariant&) { return Clock::now(); },
        .member = &S::reachStamp_,
        .changed = &S::reachStampChanged,
    };
    static constexpr StoredSetting<DesktopIconsMethod> desktopIconsMethod{
        .key = QLatin1String("desktopIconsMethod"),
        .form = StoredForms::name<DesktopIconsMethod>,
        .fallback = always<DesktopIconsMethod::finder>,
        .member = &S::desktopIconsMethod_,
        .changed = &S::desktopIconsMethodChanged,
    };
    static constexpr StoredSetting<Look> backdropLook{
        .key = QLatin1String("backdropLook"),
        .form = StoredForms::look,
        .fallback =
            [](const QVariant& legacy) {
                return Look::fromLegacy(StoredForms::textOf(legacy)).value_or(Look::mesh(QStringLiteral("graphite")));
            },
        .legacyKey = QLatin1String("backdropColor"),
        .member = &S::backdropLook_,
        .changed = &S::backdropLookChanged,
        .followUp = [](S& store) { store.applyLooks(true); },
    };
    static constexpr StoredSetting<std::optional<Look>> desktopLook{
        .key = QLatin1String("desktopLook"),
        .form = StoredForms::optionalLook,
        .fallback = [](const QVariant& legacy) { return Look::fromLegacy(StoredForms::textOf(legacy)); },
        .legacyKey = QLatin1String("desktopColor"),
        .member = &S::desktopLook_,
        .changed = &S::desktopLookChanged,
        .followUp = [](S& store) { store.applyLooks(false); },
    };
    static constexpr StoredSetting<QList<RGB>> savedColors{
        .key = QLatin1String("savedColors"),
        .form = StoredForms::colors,
        .fallback = nothing<QList<RGB>>,
        .member = &S::savedColors_,
        .changed = &S::savedColorsChanged,
    };
    static constexpr StoredSetting<std::optional<QString>> lastImagePath{
        .key = QLatin1String("lastImagePath"),
        .form = StoredForms::text,
        .fallback = nothing<std::optional<QString>>,
        .member = &S::lastImagePath_,
        .changed = &S::lastImagePathChanged,
    };
    static constexpr StoredSetting<MenuBarMethod> menuBarMethod{
        .key = QLatin1String("menuBarMethod"),
        .form = StoredForms::name<MenuBarMethod>,
        .fallback =
            [](const QVariant&) { return MenuBarHiding::isAvailable() ? MenuBarMethod::icons : MenuBarMethod::cover; },
        .member = &S::menuBarMethod_,
        .changed = &S::menuBarMethodChanged,
    };
    static constexpr StoredSetting<bool> menuBarStays{
        .key = QLatin1String("menuBarStays"),
        .form = StoredForms::flag,
        .fallback = always<false>,
        .member = &S::menuBarStays_,
        .changed = &S::menuBarStaysChanged,
    };
    static constexpr StoredSetting<MenuBarCover::Style> menuBarStyle{
        .key = QLatin1String("menuBarStyle"),
        .form = StoredForms::name<MenuBarCover::Style>,
        .fallback = always<MenuBarCover::Style::clock>,
        .member = &S::menuBarStyle_,
        .changed = &S::menuBarStyleChanged,
        .followUp = [](S& store) { store.applyMenuBarStyle(); },
    };
    static constexpr StoredSetting<Spotlight::Shape> spotlightShape{
        .key = QLatin1String("spotlightShape"),
        .form = StoredForms::name<Spotlight::Shape>,
        .fallback = always<Spotlight::Shape::circle>,
        .member = &S::spotlightShape_,
        .changed = &S::spotlightShapeChanged,
        .followUp = [](S& store) { store.spotlight().setShape(store.spotlightShape_); },
    };
    static constexpr StoredSetting<Spotlight::Size> spotlightSize{
        .key = QLatin1String("spotlightSize"),
        .form = StoredForms::name<Spotlight::Size>,
        .fallback = always<Spotlight::Size::medium>,
        .member = &S::spotlightSize_,
        .changed = &S::spotlightSizeChanged,
        .followUp = [](S& store) { store.spotlight().setSize(store.spotlightSize_); },
    };
    static constexpr StoredSetting<Spotlight::Dim> spotlightDim{
        .key = QLatin1String("spotlightDim"),
        .form = StoredForms::name<Spotlight::Dim>,
        .fallback = always<Spotlight::Dim::medium>,
        .member = &S::spotlightDim_,
        .changed = &S::spotlightDimChanged,
        .followUp = [](S& store) { store.spotlight().setDim(store.spotlightDim_); },
    };
    static constexpr StoredSetting<Snow::Place> snowPlace{
        .key = QLatin1String("snowPlace"),
        .form = StoredForms::name<Snow::Place>,
        .fallback = always<Snow::Place::desktop>,
        .member = &S::snowPlace_,
        .changed = &S::snowPlaceChanged,
        .followUp = [](S& store) { store.applySnowPlace(); },
    };
    static constexpr StoredSetting<Snow::Kind> snowKind{
        .key = QLatin1String("snowKind"),
        .form = StoredForms::name<Snow::Kind>,
        .fallback = always<Snow::Kind::snow>,
        .member = &S::snowKind_,
        .changed = &S::snowKindChanged,
        .followUp = [](S& store) { store.applySnowKind(); },
    };
    static constexpr StoredSetting<double> snowAmount{
        .key = Snow::amountKey,
        .form = {&StoredForms::writeNumber, &Snow::storedAmount},
        .fallback = &Snow::legacyAmount,
        .legacyKey = Snow::legacyAmountKey,
        .member = &S::snowAmount_,
        .changed = &S::snowAmountChanged,
        .followUp = [](S& store) { store.snow().setAmount(store.snowAmount_); },
    };
    static constexpr StoredSetting<QPointF> snowWind{
        .key = QLatin1String("snowWindVector"),
        .form = StoredForms::vector,
        .fallback = nothing<QPointF>,
        .member = &S::snowWind_,
        .changed = &S::snowWindChanged,
        .followUp = [](S& store) { store.snow().setWind(store.snowWind_); },
    };
    static constexpr StoredSetting<bool> snowGusts{
        .key = QLatin1String("snowGusts"),
        .form = StoredForms::flag,
        .fallback = always<false>,
        .member = &S::snowGusts_,
        .changed = &S::snowGustsChanged,
        .followUp = [](S& store) { store.snow().setGusty(store.snowGusts_); },
    };
    static constexpr StoredSetting<double> keyboardLevel{
        .key = KeyboardBacklight::levelKey,
        .form = {&StoredForms::writeNumber, &KeyboardBacklight::storedLevel},
        .fallback = &KeyboardBacklight::legacyLevel,
        .legacyKey = KeyboardBacklight::legacyLevelKey,
        .member = &S::keyboardLevel_,
        .changed = &S::keyboardLevelChanged,
        .followUp = [](S& store) { store.applyKeyboardLevel(); },
    };
    static constexpr StoredSetting<bool> snowAfterHolidays{
        .key = QLatin1String("snowAfterHolidays"),
        .form = StoredForms::boolean,
        .fallback = always<true>,
        .member = &S::snowAfterHolidays_,
        .changed = &S::snowAfterHolidaysChanged,
        .followUp =
            [](S& store) {
                if (store.states_.value(TumblerID::snow))
                    store.snowSeason(true);
            },
    };
    static constexpr StoredSetting<std::optional<QDateTime>> snowEnds{
        .key = QLatin1String("snowEnds"),
        .form = StoredForms::date,
        .fallback = nothing<std::optional<QDateTime>>,
        .member = &S::snowEnds_,
        .changed = &S::snowEndsChanged,
    };
    static constexpr StoredSetting<std::optional<QString>> airPodsDevice{
        .key = QLatin1String("airPodsDevice"),
        .form = StoredForms::text,
        .fallback = nothing<std::optional<QString>>,
        .member = &S::airPodsDevice_,
        .changed = &S::airPodsDeviceChanged,
    };
    static constexpr StoredSetting<PointerHider::Delay> pointerDelay{
        .key = QLatin1String("pointerDelay"),
        .form = StoredForms::seconds,
        .fallback = always<PointerHider::Delay::three>,
        .member = &S::pointerDelay_,
        .changed = &S::pointerDelayChanged,
        .followUp = [](S& store) { store.pointerHider().setDelay(store.pointerDelay_); },
    };
    // Start-up adds the built-in off-timers.
    static constexpr StoredSetting<QHash<TumblerID, OffTimer>> offTimers{
        .key = QLatin1String("offTimers"),
        .form = StoredForms::offTimers,
        .fallback = nothing<QHash<TumblerID, OffTimer>>,
        .member = &S::offTimers_,
        .changed = &S::offTimersChanged,
    };
    static constexpr StoredSetting<std::optional<QString>> shortcutName{
        .key = QLatin1String("shortcutName"),
        .form = StoredForms::text,
        .fallback = nothing<std::optional<QString>>,
        .member = &S::shortcutName_,
        .changed = &S::shortcutNameChanged,
    };
    static constexpr StoredSetting<DesktopSort::Order> desktopSort{
        .key = QLatin1String("desktopSort"),
        .form = StoredForms::name<DesktopSort::Order>,
        .fallback = always<DesktopSort::Order::name>,
        .member = &S::desktopSort_,
        .changed = &S::desktopSortChanged,
    };
    static constexpr StoredSetting<CapsLock::Role> capsLockRole{
        .key = CapsLock::roleKey,
        .form = StoredForms::name<CapsLock::Role>,
        .fallback = always<CapsLock::Role::escape>,
        .member = &S::capsLockRole_,
        .changed = &S::capsLockRoleChanged,
    };
    static constexpr StoredSetting<QSet<TumblerID>> stickyOn{
        .key = QLatin1String("stickyOn"),
        .form = StoredForms::tumblerSet,
        .fallback = nothing<QSet<TumblerID>>,
        .member = &S::stickyOn_,
        .changed = &S::stickyOnChanged,
    };
    static constexpr StoredSetting<QHash<TumblerID, QStringList>> undo{
        .key = QLatin1String("undoTokens"),
        .form = StoredForms::undoRecords,
        .fallback = nothing<QHash<TumblerID, QStringList>>,
        .member = &S::undo_,
        .changed = &S::undoChanged,
    };
    static constexpr StoredSetting<bool> showsMicSign{
        .key = QLatin1String("micSign"),
        .form = StoredForms::boolean,
        .fallback = always<true>,
        .member = &S::showsMicSign_,
        .changed = &S::showsMicSignChanged,
        .followUp = [](S& store) { store.updateMicSign(); },
    };

    // Calls `visit` with every row, in the order above.
    template <class Visit>
    static void forEach(Visit&& visit)
    {
#define TUMBLERS_SETTING_VISIT(name, setter, ...) visit(name);
        TUMBLERS_STORED_SETTINGS(TUMBLERS_SETTING_VISIT)
#undef TUMBLERS_SETTING_VISIT
    }

    // A row seen without its type.
    struct Row {
        QLatin1String key;
        QLatin1String legacyKey;
        QMetaMethod changed;
        // The store's present value in its stored form.
        std::function<QVariant(const TumblerStore&)> stored;
        // Assigns the present value again through the setting's assignment.
        std::function<void(TumblerStore&)> reassign;
        // Whether the store holds what the stored `value` reads as.
        std::function<bool(const TumblerStore&, const QVariant&)> holds;
    };
    static QList<Row> rows();
};

template <class T>
void TumblerStore::assignSetting(const StoredSetting<T>& setting, T value)
{
    setNotifying(*this, this->*setting.member, std::move(value), setting.changed);
    save(setting.form.write(this->*setting.member), setting.key);
    if (setting.followUp)
        setting.followUp(*this);
}

} // namespace tumblers

// The store's stored settings: their stored forms, how they are read at start and what each
// assignment does besides writing its key.

#include "model/store/tumbler_store.h"

#include "support/raw_value.h"
#include "support/clock.h"
#include "platform/process_info.h"
#include "system/power/keyboard_backlight.h"
#include "system/apps/menu_bar_icons.h"
#include "system/overlays/mic_sign.h"
#include "system/preferences/prefs.h"
#include "support/stored_value.h"

#include <QTimeZone>

namespace tumblers {

namespace {

// Dates as seconds since 1 January 2001, 00:00 UTC.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

double referenceSeconds(const QDateTime& date)
{
    return referenceDate().msecsTo(date) / 1000.0;
}

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

QVariant storedSet(const QSet<TumblerID>& set)
{
    QVariantList list;
    for (const TumblerID& id : set)
        list.append(id.rawValue());
    return list;
}

QVariant storedList(const QList<TumblerID>& ids)
{
    QVariantList list;
    for (const TumblerID& id : ids)
        list.append(id.rawValue());
    return list;
}

QVariant storedReach(const QHash<TumblerID, double>& reach)
{
    QVariantMap map;
    for (auto it = reach.begin(); it != reach.end(); ++it)
        map.insert(it.key().rawValue(), it.value());
    return map;
}

QVariant storedColors(const QList<RGB>& colors)
{
    QVariantList list;
    for (const RGB& color : colors)
        list.append(color.hex());
    return list;
}

QVariant storedOffTimers(const QHash<TumblerID, OffTimer>& timers)
{
    QVariantMap map;
    for (auto it = timers.begin(); it != timers.end(); ++it)
        map.insert(it.key().rawValue(), it.value().stored());
    return map;
}

QVariant storedUndo(const QHash<TumblerID, QStringList>& undo)
{
    QVariantMap map;
    for (auto it = undo.begin(); it != undo.end(); ++it)
        map.insert(it.key().rawValue(), it.value());
    return map;
}

// --- Reading, as the defaults' typed accessors do -------------------------------------------------

QVariant stored(const QString& key)
{
    return Prefs::get(key, platform::appDomain());
}

// A text, or a number as its decimal text; nothing for other values.
std::optional<QString> storedText(const QString& key)
{
    const QVariant value = stored(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble());
    return std::nullopt;
}

bool storedFlag(const QString& key)
{
    const QVariant value = stored(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || text.toLongLong() != 0;
    }
    default:
        return false;
    }
}

qint64 integerSetting(const QString& key)
{
    const QVariant value = stored(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return qint64(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        return value.toString().trimmed().toLongLong();
    default:
        return 0;
    }
}

// An array of texts; nothing when the value is no array or holds anything but texts.
std::optional<QStringList> storedTexts(const QString& key)
{
    return storedStrings(stored(key));
}

template <class Container>
Container storedTumblers(const QString& key)
{
    Container ids;
    for (const QString& raw : storedTexts(key).value_or(QStringList())) {
        if (auto id = TumblerID::fromRaw(raw)) {
            if constexpr (std::is_same_v<Container, QList<TumblerID>>) {
                if (!ids.contains(*id))
                    ids.append(*id);
            } else {
                ids.insert(*id);
            }
        }
    }
    return ids;
}

// A dictionary whose every value passes `accept`; empty when any does not.
QVariantMap storedDictionary(const QString& key, const std::function<bool(const QVariant&)>& accept)
{
    const QVariant value = stored(key);
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = value.toMap();
    for (const QVariant& item : map) {
        if (!accept(item))
            return {};
    }
    return map;
}

template <class E>
E storedEnum(const QString& key, E fallback)
{
    const auto text = storedText(key);
    return text ? fromRaw<E>(*text).value_or(fallback) : fallback;
}

} // namespace

void TumblerStore::save(const QVariant& value, const QString& key)
{
    Prefs::set(key, value, platform::appDomain());
}

// Reads every stored setting once; no change handler runs, the effects are handed over explicitly.
void TumblerStore::loadSettings()
{
    hidden_ = storedTumblers<QSet<TumblerID>>(QStringLiteral("hiddenTumblers"));

    // The order: what was stored (user-defined tumblers only while their switch exists), then the
    // built-ins it did not know, then the user-defined tumblers it did not know.
    QList<TumblerID> present;
    for (const QUuid& uuid : CustomSwitches::order())
        present.append(TumblerID::custom(uuid));
    QList<TumblerID> kept;
    for (const TumblerID& id : storedTumblers<QList<TumblerID>>(QStringLiteral("tumblerOrder"))) {
        if (!id.isCustom() || present.contains(id))
            kept.append(id);
    }
    order_ = kept;
    QList<TumblerID> newBuiltins;
    for (const TumblerID& id : TumblerID::featured()) {
        if (!kept.contains(id)) {
            order_.append(id);
            newBuiltins.append(id);
        }
    }
    for (const TumblerID& id : present) {
        if (!kept.contains(id))
            order_.append(id);
    }

    // The "more" shelf (user-defined actions count as actions).
    if (storedTexts(QStringLiteral("foldedTumblers"))) {
        folded_ = storedTumblers<QSet<TumblerID>>(QStringLiteral("foldedTumblers"));
        // Built-ins the stored order did not know start folded, except the first actions.
        if (!kept.isEmpty()) {
            for (const TumblerID& id : newBuiltins) {
                if (!TumblerID::firstActions().contains(id))
                    folded_.insert(id);
            }
        }
    } else {
        const QVariant shownFirst = stored(QStringLiteral("shownFirst"));
        const qint64 count = shownFirst.typeId() == QMetaType::LongLong ? shownFirst.toLongLong() : 8;
        qint64 visible = 0;
        for (const TumblerID& id : order_) {
            if (id.isAction() || hidden_.contains(id))
                continue;
            // A count of 0 or less folds no switch.
            if (count > 0 && visible++ >= count)
                folded_.insert(id);
        }
        for (const TumblerID& id : TumblerID::featured()) {
            if (id.isAction() && !TumblerID::firstActions().contains(id))
                folded_.insert(id);
        }
    }

    const QVariantMap reach = storedDictionary(QStringLiteral("tumblerReach"), isNumber);
    for (auto it = reach.begin(); it != reach.end(); ++it) {
        if (auto id = TumblerID::fromRaw(it.key()))
            reach_.insert(*id, it.value().toDouble());
    }
    const QVariant stamp = stored(QStringLiteral("tumblerReachStamp"));
    reachStamp_ = isNumber(stamp) ? referenceDate().addMSecs(qint64(stamp.toDouble() * 1000)) : Clock::now();

    desktopIconsMethod_ = storedEnum(QStringLiteral("desktopIconsMethod"), DesktopIconsMethod::finder);

    auto look = [](const QString& key, const QString& legacyKey) -> std::optional<Look> {
        if (const auto text = storedText(key))
            if (auto decoded = Look::fromStored(*text))
                return decoded;
        return Look::fromLegacy(storedText(legacyKey));
    };
    backdropLook_ = look(QStringLiteral("backdropLook"), QStringLiteral("backdropColor"))
                        .value_or(Look::mesh(QStringLiteral("graphite")));
    desktopLook_ = look(QStringLiteral("desktopLook"), QStringLiteral("desktopColor"));

    for (const QString& hex : storedTexts(QStringLiteral("savedColors")).value_or(QStringList())) {
        if (auto rgb = RGB::fromHex(hex))
            savedColors_.append(*rgb);
    }
    lastImagePath_ = storedText(QStringLiteral("lastImagePath"));

    menuBarMethod_ = storedEnum(QStringLiteral("menuBarMethod"),
                                MenuBarHiding::isAvailable() ? MenuBarMethod::icons : MenuBarMethod::cover);
    menuBarStays_ = storedFlag(QStringLiteral("menuBarStays"));
    menuBarStyle_ = storedEnum(QStringLiteral("menuBarStyle"), MenuBarCover::Style::clock);
    spotlightShape_ = storedEnum(QStringLiteral("spotlightShape"), Spotlight::Shape::circle);
    spotlightSize_ = storedEnum(QStringLiteral("spotlightSize"), Spotlight::Size::medium);
    spotlightDim_ = storedEnum(QStringLiteral("spotlightDim"), Spotlight::Dim::medium);
    snowPlace_ = storedEnum(QStringLiteral("snowPlace"), Snow::Place::desktop);
    snowKind_ = storedEnum(QStringLiteral("snowKind"), Snow::Kind::snow);
    snowAmount_ = Snow::savedAmount();

    snowWind_ = QPointF();
    const QVariant wind = stored(QStringLiteral("snowWindVector"));
    if (wind.typeId() == QMetaType::QVariantList) {
        const QVariantList vector = wind.toList();
        if (vector.size() == 2 && isNumber(vector[0]) && isNumber(vector[1]))
            snowWind_ = QPointF(std::clamp(vector[0].toDouble(), -1.0, 1.0), std::clamp(vector[1].toDouble(), -1.0, 1.0));
    }
    snowGusts_ = storedFlag(QStringLiteral("snowGusts"));
    keyboardLevel_ = KeyboardBacklight::savedLevel();
    snowAfterHolidays_ = storedBool(stored(QStringLiteral("snowAfterHolidays"))).value_or(true);
    const QVariant ends = stored(QStringLiteral("snowEnds"));
    snowEnds_ = ends.typeId() == QMetaType::QDateTime ? std::optional(ends.toDateTime()) : std::nullopt;
    airPodsDevice_ = storedText(QStringLiteral("airPodsDevice"));
    pointerDelay_ = PointerHider::delayFromSeconds(integerSetting(QStringLiteral("pointerDelay")))
                        .value_or(PointerHider::Delay::three);

    const QVariantMap timers = storedDictionary(QStringLiteral("offTimers"),
                                                [](const QVariant& v) { return v.typeId() == QMetaType::QString; });
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        const auto id = TumblerID::fromRaw(it.key());
        const auto timer = OffTimer::fromStored(it.value().toString());
        if (id && timer)
            offTimers_.insert(*id, *timer);
    }
    // Built-in off-timers, in memory until the next change writes them.
    for (const auto& [id, minutes] : {std::pair{TumblerID::keepAwake, 120}, std::pair{TumblerID::keyboardLock, 5},
                                      std::pair{TumblerID::cleaning, 2}}) {
        if (!offTimers_.contains(id))
            offTimers_.insert(id, OffTimer::after(minutes));
    }
    if (offTimers_.value(TumblerID::timer).isNever())
        offTimers_.insert(TumblerID::timer, OffTimer::after(25));
    shortcutName_ = storedText(QStringLiteral("shortcutName"));
    desktopSort_ = storedEnum(QStringLiteral("desktopSort"), DesktopSort::Order::name);
    capsLockRole_ = storedEnum(QStringLiteral("capsLockRole"), CapsLock::Role::escape);
    stickyOn_ = storedTumblers<QSet<TumblerID>>(QStringLiteral("stickyOn"));

    const QVariantMap records = storedDictionary(QStringLiteral("undoTokens"), [](const QVariant& v) {
        if (v.typeId() != QMetaType::QVariantList)
            return false;
        for (const QVariant& item : v.toList()) {
            if (item.typeId() != QMetaType::QString)
                return false;
        }
        return true;
    });
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (auto id = TumblerID::fromRaw(it.key()))
            undo_.insert(*id, it.value().toStringList());
    }
    showsMicSign_ = storedBool(stored(QStringLiteral("micSign"))).value_or(true);

    // Hand the effect settings to their controllers.
    backdrop_->apply(backdropLook_);
    desktopCover_->look = desktopLook_.value_or(backdropLook_);
    menuBarCover_->style = menuBarStyle_;
    spotlight_->setShape(spotlightShape_);
    spotlight_->setSize(spotlightSize_);
    spotlight_->setDim(spotlightDim_);
    snow_->place = snowPlace_;
    snow_->kind = snowKind_;
    snow_->setAmount(snowAmount_);
    snow_->setWind(snowWind_);
    snow_->setGusty(snowGusts_);
    pointerHider_->setDelay(pointerDelay_);

    save(storedList(order_), QStringLiteral("tumblerOrder"));
    save(storedSet(folded_), QStringLiteral("foldedTumblers"));
}

void TumblerStore::setHidden(QSet<TumblerID> value)
{
    assign(hidden_, std::move(value), &TumblerStore::hiddenChanged);
    save(storedSet(hidden_), QStringLiteral("hiddenTumblers"));
}

void TumblerStore::setFolded(QSet<TumblerID> value)
{
    assign(folded_, std::move(value), &TumblerStore::foldedChanged);
    save(storedSet(folded_), QStringLiteral("foldedTumblers"));
}

void TumblerStore::setOrder(QList<TumblerID> value)
{
    assign(order_, std::move(value), &TumblerStore::orderChanged);
    save(storedList(order_), QStringLiteral("tumblerOrder"));
}

void TumblerStore::setReach(QHash<TumblerID, double> value)
{
    assign(reach_, std::move(value), &TumblerStore::reachChanged);
    save(storedReach(reach_), QStringLiteral("tumblerReach"));
}

void TumblerStore::setReachStamp(QDateTime value)
{
    assign(reachStamp_, std::move(value), &TumblerStore::reachStampChanged);
    save(QVariant(referenceSeconds(reachStamp_)), QStringLiteral("tumblerReachStamp"));
}

void TumblerStore::setDesktopIconsMethod(DesktopIconsMethod value)
{
    assign(desktopIconsMethod_, std::move(value), &TumblerStore::desktopIconsMethodChanged);
    save(QVariant(rawValue(desktopIconsMethod_)), QStringLiteral("desktopIconsMethod"));
}

void TumblerStore::setBackdropLook(Look value)
{
    assign(backdropLook_, std::move(value), &TumblerStore::backdropLookChanged);
    save(QVariant(backdropLook_.stored()), QStringLiteral("backdropLook"));
    applyLooks(true);
}

void TumblerStore::setDesktopLook(std::optional<Look> value)
{
    assign(desktopLook_, std::move(value), &TumblerStore::desktopLookChanged);
    save(desktopLook_ ? QVariant(desktopLook_->stored()) : QVariant(), QStringLiteral("desktopLook"));
    applyLooks(false);
}

void TumblerStore::setSavedColors(QList<RGB> value)
{
    assign(savedColors_, std::move(value), &TumblerStore::savedColorsChanged);
    save(storedColors(savedColors_), QStringLiteral("savedColors"));
}

void TumblerStore::setLastImagePath(std::optional<QString> value)
{
    assign(lastImagePath_, std::move(value), &TumblerStore::lastImagePathChanged);
    save(lastImagePath_ ? QVariant(*lastImagePath_) : QVariant(), QStringLiteral("lastImagePath"));
}

void TumblerStore::setMenuBarMethod(MenuBarMethod value)
{
    assign(menuBarMethod_, std::move(value), &TumblerStore::menuBarMethodChanged);
    save(QVariant(rawValue(menuBarMethod_)), QStringLiteral("menuBarMethod"));
}

void TumblerStore::setMenuBarStays(bool value)
{
    assign(menuBarStays_, std::move(value), &TumblerStore::menuBarStaysChanged);
    save(QVariant(menuBarStays_), QStringLiteral("menuBarStays"));
}

void TumblerStore::setMenuBarStyle(MenuBarCover::Style value)
{
    assign(menuBarStyle_, std::move(value), &TumblerStore::menuBarStyleChanged);
    save(QVariant(rawValue(menuBarStyle_)), QStringLiteral("menuBarStyle"));
    applyMenuBarStyle();
}

void TumblerStore::setSpotlightShape(Spotlight::Shape value)
{
    assign(spotlightShape_, std::move(value), &TumblerStore::spotlightShapeChanged);
    save(QVariant(rawValue(spotlightShape_)), QStringLiteral("spotlightShape"));
    spotlight_->setShape(spotlightShape_);
}

void TumblerStore::setSpotlightSize(Spotlight::Size value)
{
    assign(spotlightSize_, std::move(value), &TumblerStore::spotlightSizeChanged);
    save(QVariant(rawValue(spotlightSize_)), QStringLiteral("spotlightSize"));
    spotlight_->setSize(spotlightSize_);
}

void TumblerStore::setSpotlightDim(Spotlight::Dim value)
{
    assign(spotlightDim_, std::move(value), &TumblerStore::spotlightDimChanged);
    save(QVariant(rawValue(spotlightDim_)), QStringLiteral("spotlightDim"));
    spotlight_->setDim(spotlightDim_);
}

void TumblerStore::setSnowPlace(Snow::Place value)
{
    assign(snowPlace_, std::move(value), &TumblerStore::snowPlaceChanged);
    save(QVariant(rawValue(snowPlace_)), QStringLiteral("snowPlace"));
    applySnowPlace();
}

void TumblerStore::setSnowKind(Snow::Kind value)
{
    assign(snowKind_, std::move(value), &TumblerStore::snowKindChanged);
    save(QVariant(rawValue(snowKind_)), QStringLiteral("snowKind"));
    applySnowKind();
}

void TumblerStore::setSnowAmount(double value)
{
    assign(snowAmount_, std::move(value), &TumblerStore::snowAmountChanged);
    save(QVariant(snowAmount_), QStringLiteral("snowPercent"));
    snow_->setAmount(snowAmount_);
}

void TumblerStore::setSnowWind(QPointF value)
{
    assign(snowWind_, std::move(value), &TumblerStore::snowWindChanged);
    save(QVariant(QVariantList{snowWind_.x(), snowWind_.y()}), QStringLiteral("snowWindVector"));
    snow_->setWind(snowWind_);
}

void TumblerStore::setSnowGusts(bool value)
{
    assign(snowGusts_, std::move(value), &TumblerStore::snowGustsChanged);
    save(QVariant(snowGusts_), QStringLiteral("snowGusts"));
    snow_->setGusty(snowGusts_);
}

void TumblerStore::setKeyboardLevel(double value)
{
    assign(keyboardLevel_, std::move(value), &TumblerStore::keyboardLevelChanged);
    save(QVariant(keyboardLevel_), QStringLiteral("keyboardPercent"));
    applyKeyboardLevel();
}

void TumblerStore::setSnowAfterHolidays(bool value)
{
    assign(snowAfterHolidays_, std::move(value), &TumblerStore::snowAfterHolidaysChanged);
    save(QVariant(snowAfterHolidays_), QStringLiteral("snowAfterHolidays"));
    if (states_.value(TumblerID::snow))
        snowSeason(true);
}

void TumblerStore::setSnowEnds(std::optional<QDateTime> value)
{
    assign(snowEnds_, std::move(value), &TumblerStore::snowEndsChanged);
    save(snowEnds_ ? QVariant(*snowEnds_) : QVariant(), QStringLiteral("snowEnds"));
}

void TumblerStore::setAirPodsDevice(std::optional<QString> value)
{
    assign(airPodsDevice_, std::move(value), &TumblerStore::airPodsDeviceChanged);
    save(airPodsDevice_ ? QVariant(*airPodsDevice_) : QVariant(), QStringLiteral("airPodsDevice"));
}

void TumblerStore::setPointerDelay(PointerHider::Delay value)
{
    assign(pointerDelay_, std::move(value), &TumblerStore::pointerDelayChanged);
    save(QVariant(qint64(pointerDelay_)), QStringLiteral("pointerDelay"));
    pointerHider_->setDelay(pointerDelay_);

    save(storedList(order_), QStringLiteral("tumblerOrder"));
    save(storedSet(folded_), QStringLiteral("foldedTumblers"));
}

void TumblerStore::setOffTimers(QHash<TumblerID, OffTimer> value)
{
    assign(offTimers_, std::move(value), &TumblerStore::offTimersChanged);
    save(storedOffTimers(offTimers_), QStringLiteral("offTimers"));
}

void TumblerStore::setShortcutName(std::optional<QString> value)
{
    assign(shortcutName_, std::move(value), &TumblerStore::shortcutNameChanged);
    save(shortcutName_ ? QVariant(*shortcutName_) : QVariant(), QStringLiteral("shortcutName"));
}

void TumblerStore::setDesktopSort(DesktopSort::Order value)
{
    assign(desktopSort_, std::move(value), &TumblerStore::desktopSortChanged);
    save(QVariant(rawValue(desktopSort_)), QStringLiteral("desktopSort"));
}

void TumblerStore::setCapsLockRole(CapsLock::Role value)
{
    assign(capsLockRole_, std::move(value), &TumblerStore::capsLockRoleChanged);
    save(QVariant(rawValue(capsLockRole_)), QStringLiteral("capsLockRole"));
}

void TumblerStore::setStickyOn(QSet<TumblerID> value)
{
    assign(stickyOn_, std::move(value), &TumblerStore::stickyOnChanged);
    save(storedSet(stickyOn_), QStringLiteral("stickyOn"));
}

void TumblerStore::setUndo(QHash<TumblerID, QStringList> value)
{
    assign(undo_, std::move(value), &TumblerStore::undoChanged);
    save(storedUndo(undo_), QStringLiteral("undoTokens"));
}

void TumblerStore::setShowsMicSign(bool value)
{
    assign(showsMicSign_, std::move(value), &TumblerStore::showsMicSignChanged);
    save(QVariant(showsMicSign_), QStringLiteral("micSign"));
    updateMicSign();
}

} // namespace tumblers

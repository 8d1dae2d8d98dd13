// The store's stored settings: how they are read at start and how they are assigned. Their keys,
// stored forms, fallbacks and follow-ups are the table in stored_settings.h.

#include "model/store/tumbler_store.h"
#include "model/store/stored_settings.h"

#include "system/apps/menu_bar_icons.h"
#include "system/overlays/mic_sign.h"

namespace tumblers {

void TumblerStore::save(const QVariant& value, const QString& key)
{
    Prefs::set(key, value, platform::appDomain());
}

// Reads every stored setting once; no change handler runs, the effects are handed over explicitly.
void TumblerStore::loadSettings()
{
    Settings::forEach([this](const auto& setting) { this->*setting.member = loadSetting(setting); });

    // The order: what was stored (user-defined tumblers only while their switch exists), then the
    // built-ins it did not know, then the user-defined tumblers it did not know.
    QList<TumblerID> present;
    for (const QUuid& uuid : CustomSwitches::order())
        present.append(TumblerID::custom(uuid));
    QList<TumblerID> kept;
    for (const TumblerID& id : loadSetting(Settings::order)) {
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
    if (isStored(Settings::folded)) {
        // Built-ins the stored order did not know start folded, except the first actions.
        if (!kept.isEmpty()) {
            for (const TumblerID& id : newBuiltins) {
                if (!TumblerID::firstActions().contains(id))
                    folded_.insert(id);
            }
        }
    } else {
        // The older count of switches shown first.
        const QVariant shownFirst = Prefs::get(Settings::folded.legacyKey, platform::appDomain());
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

    // Built-in off-timers, in memory until the next change writes them.
    for (const auto& [id, minutes] : {std::pair{TumblerID::keepAwake, 120}, std::pair{TumblerID::keyboardLock, 5},
                                      std::pair{TumblerID::cleaning, 2}}) {
        if (!offTimers_.contains(id))
            offTimers_.insert(id, OffTimer::after(minutes));
    }
    if (offTimers_.value(TumblerID::timer).isNever())
        offTimers_.insert(TumblerID::timer, OffTimer::after(25));

    // Hand the effect settings to their controllers.
    backdrop().look = backdropLook_;
    backdrop().apply(backdropLook_);
    desktopCover().look = desktopLook_.value_or(backdropLook_);
    menuBarCover().style = menuBarStyle_;
    spotlight().setShape(spotlightShape_);
    spotlight().setSize(spotlightSize_);
    spotlight().setDim(spotlightDim_);
    snow().place = snowPlace_;
    snow().kind = snowKind_;
    snow().setAmount(snowAmount_);
    snow().setWind(snowWind_);
    snow().setGusty(snowGusts_);
    pointerHider().setDelay(pointerDelay_);

    // The reconciled order and shelf are written back at every start.
    save(Settings::order.form.write(order_), Settings::order.key);
    save(Settings::folded.form.write(folded_), Settings::folded.key);
}

void TumblerStore::setHidden(QSet<TumblerID> value)
{
    assignSetting(Settings::hidden, std::move(value));
}

void TumblerStore::setFolded(QSet<TumblerID> value)
{
    assignSetting(Settings::folded, std::move(value));
}

void TumblerStore::setOrder(QList<TumblerID> value)
{
    assignSetting(Settings::order, std::move(value));
}

void TumblerStore::setReach(QHash<TumblerID, double> value)
{
    assignSetting(Settings::reach, std::move(value));
}

void TumblerStore::setReachStamp(QDateTime value)
{
    assignSetting(Settings::reachStamp, std::move(value));
}

void TumblerStore::setDesktopIconsMethod(DesktopIconsMethod value)
{
    assignSetting(Settings::desktopIconsMethod, std::move(value));
}

void TumblerStore::setBackdropLook(Look value)
{
    assignSetting(Settings::backdropLook, std::move(value));
}

void TumblerStore::setDesktopLook(std::optional<Look> value)
{
    assignSetting(Settings::desktopLook, std::move(value));
}

void TumblerStore::setSavedColors(QList<RGB> value)
{
    assignSetting(Settings::savedColors, std::move(value));
}

void TumblerStore::setLastImagePath(std::optional<QString> value)
{
    assignSetting(Settings::lastImagePath, std::move(value));
}

void TumblerStore::setMenuBarMethod(MenuBarMethod value)
{
    assignSetting(Settings::menuBarMethod, std::move(value));
}

void TumblerStore::setMenuBarStays(bool value)
{
    assignSetting(Settings::menuBarStays, std::move(value));
}

void TumblerStore::setMenuBarStyle(MenuBarCover::Style value)
{
    assignSetting(Settings::menuBarStyle, std::move(value));
}

void TumblerStore::setSpotlightShape(Spotlight::Shape value)
{
    assignSetting(Settings::spotlightShape, std::move(value));
}

void TumblerStore::setSpotlightSize(Spotlight::Size value)
{
    assignSetting(Settings::spotlightSize, std::move(value));
}

void TumblerStore::setSpotlightDim(Spotlight::Dim value)
{
    assignSetting(Settings::spotlightDim, std::move(value));
}

void TumblerStore::setSnowPlace(Snow::Place value)
{
    assignSetting(Settings::snowPlace, std::move(value));
}

void TumblerStore::setSnowKind(Snow::Kind value)
{
    assignSetting(Settings::snowKind, std::move(value));
}

void TumblerStore::setSnowAmount(double value)
{
    assignSetting(Settings::snowAmount, std::move(value));
}

void TumblerStore::setSnowWind(QPointF value)
{
    assignSetting(Settings::snowWind, std::move(value));
}

void TumblerStore::setSnowGusts(bool value)
{
    assignSetting(Settings::snowGusts, std::move(value));
}

void TumblerStore::setKeyboardLevel(double value)
{
    assignSetting(Settings::keyboardLevel, std::move(value));
}

void TumblerStore::setSnowAfterHolidays(bool value)
{
    assignSetting(Settings::snowAfterHolidays, std::move(value));
}

void TumblerStore::setSnowEnds(std::optional<QDateTime> value)
{
    assignSetting(Settings::snowEnds, std::move(value));
}

void TumblerStore::setAirPodsDevice(std::optional<QString> value)
{
    assignSetting(Settings::airPodsDevice, std::move(value));
}

void TumblerStore::setPointerDelay(PointerHider::Delay value)
{
    assignSetting(Settings::pointerDelay, std::move(value));
}

void TumblerStore::setOffTimers(QHash<TumblerID, OffTimer> value)
{
    assignSetting(Settings::offTimers, std::move(value));
}

void TumblerStore::setShortcutName(std::optional<QString> value)
{
    assignSetting(Settings::shortcutName, std::move(value));
}

void TumblerStore::setDesktopSort(DesktopSort::Order value)
{
    assignSetting(Settings::desktopSort, std::move(value));
}

void TumblerStore::setCapsLockRole(CapsLock::Role value)
{
    assignSetting(Settings::capsLockRole, std::move(value));
}

void TumblerStore::setStickyOn(QSet<TumblerID> value)
{
    assignSetting(Settings::stickyOn, std::move(value));
}

void TumblerStore::setUndo(QHash<TumblerID, QStringList> value)
{
    assignSetting(Settings::undo, std::move(value));
}

void TumblerStore::setShowsMicSign(bool value)
{
    assignSetting(Settings::showsMicSign, std::move(value));
}

} // namespace tumblers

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
    snow().setPlace(snowPlace_);
    snow().setKind(snowKind_);
    snow().setAmount(snowAmount_);
    snow().setWind(snowWind_);
    snow().setGusty(snowGusts_);
    pointerHider().setDelay(pointerDelay_);

    // The reconciled order and shelf are written back at every start.
    save(Settings::order.form.write(order_), Settings::order.key);
    save(Settings::folded.form.write(folded_), Settings::folded.key);
}

#define TUMBLERS_SETTING_SETTER(name, setter, ...)                                                                     \
    void TumblerStore::setter(__VA_ARGS__ value)                                                                       \
    {                                                                                                                  \
        assignSetting(Settings::name, std::move(value));                                                               \
    }
TUMBLERS_STORED_SETTINGS(TUMBLERS_SETTING_SETTER)
#undef TUMBLERS_SETTING_SETTER

} // namespace tumblers

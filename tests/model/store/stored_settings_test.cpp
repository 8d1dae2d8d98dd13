/*
 * Checks the table that ties each stored setting of TumblerStore to its preference key, its change
 * signal and its conversions. The tests go over Settings::rows() instead of naming settings, so a
 * new row is covered by the general rules without further code. They write and read preferences
 * directly, beside the store, to see what really lands under a key.
 */
#include "model/store/stored_settings.h"
#include "kit/fixture.h"
#include "support/shared.h"

#include <QSignalSpy>

namespace tumblers {
namespace {

class SettingsTableTest : public testing::TumblersTest {
protected:
    static void put(const QString& key, const QVariant& value) { Prefs::set(key, value, platform::appDomain()); }
    static QVariant stored(const QString& key) { return Prefs::get(key, platform::appDomain()); }
    TumblerStore& store() { return TumblerStore::shared(); }
};

TEST_F(SettingsTableTest, EachSettingHasAKeyOfItsOwnAndNoneWritesAnOlderKey)
{
    const auto rows = TumblerStore::Settings::rows();
    QSet<QString> keys;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.key.isEmpty());
        EXPECT_FALSE(keys.contains(row.key)) << row.key.data();
        EXPECT_TRUE(row.changed.isValid()) << row.key.data();
        keys.insert(row.key);
    }
    // A second pass, because an older key may equal the current key of a later row; the set is
    // complete only after the first loop.
    for (const auto& row : rows) {
        if (!row.legacyKey.isEmpty()) {
            EXPECT_FALSE(keys.contains(row.legacyKey)) << row.legacyKey.data();
        }
    }
}

// An unchanged assignment notifies nobody and writes its own key, and only its own.
TEST_F(SettingsTableTest, AnUnchangedAssignmentWritesItsKeyAloneAndNotifiesNobody)
{
    const auto rows = TumblerStore::Settings::rows();
    // Fetches the store and drains it before the first marker goes in, so that work left from its
    // start is not charged to a row.
    store();
    drain();
    const QVariant marker(QStringLiteral("untouched"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key.data());
        // Marks the keys afresh for each row, since the pass before replaced the marker under its
        // own key.
        for (const auto& other : rows)
            put(other.key, marker);
        QSignalSpy changes(&store(), row.changed);
        row.reassign(store());
        EXPECT_EQ(changes.count(), 0);
        for (const auto& other : rows) {
            if (other.key == row.key) {
                EXPECT_EQ(stored(row.key), row.stored(store()));
            } else {
                EXPECT_EQ(stored(other.key), marker) << other.key.data();
            }
        }
    }
}

TEST_F(SettingsTableTest, WhatEachSettingWritesReadsBackAtTheNextStart)
{
    store().setHidden({TumblerID::dock});
    store().setReach({{TumblerID::snow, 2.5}});
    store().setDesktopLook(Look::color(RGB{0.2, 0.4, 0.6}));
    store().setSavedColors({RGB{1, 0, 0}});
    store().setLastImagePath(QStringLiteral("/Users/kim/Pictures/sea.heic"));
    store().setMenuBarStays(true);
    store().setSnowWind(QPointF(0.25, -1));
    store().setSnowAmount(35);
    store().setKeyboardLevel(60);
    store().setSnowAfterHolidays(false);
    store().setSnowEnds(Clock::now().addDays(3));
    store().setAirPodsDevice(QStringLiteral("4C-11-22"));
    store().setPointerDelay(PointerHider::Delay::five);
    store().setShortcutName(QStringLiteral("Morning"));
    store().setCapsLockRole(CapsLock::Role::hyper);
    store().setUndo({{TumblerID::pathBar, {QStringLiteral("unset")}}});
    store().setShowsMicSign(false);

    const auto rows = TumblerStore::Settings::rows();
    QHash<QString, QVariant> written;
    // Reassigning writes each setting under its current key, and the stored form is kept for
    // comparison after the restart.
    for (const auto& row : rows) {
        row.reassign(store());
        written.insert(row.key, row.stored(store()));
    }
    // Stands for quitting and starting again. The loop below fetches the store anew through
    // store(), and no reference to the earlier one is kept across this call.
    Shared::resetAll();
    for (const auto& row : rows) {
        const QVariant value = written.value(row.key);
        // A setting that may hold none removes its key for none.
        EXPECT_TRUE(value.isValid() ? row.holds(store(), value) : !row.stored(store()).isValid()) << row.key.data();
    }
}

} // namespace
} // namespace tumblers

/*
 * Builds the option rows of the snow tumbler and ties each of them to the shared store. A control
 * reads and writes the store through a pair of functions, and a store signal tells it to read
 * again, so a change made elsewhere shows up here as well. No row keeps a setting that the others
 * rely on: the store is the one place they meet, as when the kind picked in one row changes the
 * scene in another.
 */
#include "views/pages/tumbler_options.h"

#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/effects/snow_kind_row.h"
#include "views/effects/snow_scene.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/pages/kit/capsule_level.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/row_card.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace tumblers {

namespace {

TumblerStore& snowOptionsStore()
{
    return TumblerStore::shared();
}

QString placeDetail(Snow::Place place)
{
    return place == Snow::Place::windows ? L("Over your windows and the Dock. Clicks go through it.")
                                         : L("Behind your windows, like a wallpaper.");
}

// Takes the store's getter, setter and signal as member pointers, so that one function serves any
// on/off setting. The three must belong to the same setting, or the switch would not follow what
// it writes.
SwitchToggle* storeSwitch(const bool& (TumblerStore::*read)() const, void (TumblerStore::*write)(bool),
                          void (TumblerStore::*changed)(), const QString& name)
{
    auto* toggle = new SwitchToggle({[read] { return (snowOptionsStore().*read)(); }, [write](const bool& on) { (snowOptionsStore().*write)(on); }},
                                    30, TumblerID::snow.tint());
    toggle->setAccessibleName(name);
    // The toggle is also the context of the connection, so Qt drops the connection when the toggle
    // is deleted. Otherwise the store, which isn't tied to the page, would call into a deleted
    // widget.
    QObject::connect(&snowOptionsStore(), changed, toggle, [toggle] { toggle->refresh(); });
    return toggle;
}

} // namespace

// Writes the day and month the way the current language does, such as "January 7" in American
// English or "7. Januar" in German. ICU picks the order and punctuation, and if it fails, Qt
// writes the day followed by the month's name.
QString SnowOptions::seventhOfJanuary()
{
    const QDate day(Clock::now().toLocalTime().date().year(), 1, 7);
    const QDate date = day.isValid() ? day : Clock::now().toLocalTime().date();
    // The day at noon UTC, written in UTC: the same day wherever the Mac is.
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale().name().toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return QLocale().toString(date, QStringLiteral("d MMMM"));
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("dMMMM"), status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    // ICU functions do nothing when they are handed a status that has already failed, so this one
    // check covers both the pattern and the formatter.
    if (U_FAILURE(status))
        return QLocale().toString(date, QStringLiteral("d MMMM"));
    // The formatter takes ownership of the zone, so it isn't deleted here. Without this call it
    // would use the local zone, and noon UTC on the 7th is already the 8th in a zone 13 hours
    // ahead.
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    icu::UnicodeString text;
    formatter.format(UDate(noon.toMSecsSinceEpoch()), text);
    // Both sides hold UTF-16, so the buffer can be read as QChars. It need not end in a null, so
    // the length is passed along, and QString makes its own copy before text goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Creates the rows under the given parent and returns them in the order they are listed at the
// end. Each call makes new widgets with connections of their own.
QList<QWidget*> SnowOptions::rows(QWidget* parent)
{
    const QColor tint = TumblerID::snow.tint();
    TumblerStore* owner = &snowOptionsStore();

    // Only the wind is bound both ways. Kind and amount are handed over as plain values, so the
    // connections below have to push each new value into the scene.
    auto* scene = new SnowScene({[] { return snowOptionsStore().snowWind(); }, [](const QPointF& wind) { snowOptionsStore().setSnowWind(wind); }},
                                snowOptionsStore().snowKind(), snowOptionsStore().snowAmount(), tint, 178, parent);
    QObject::connect(owner, &TumblerStore::snowWindChanged, scene, [scene] { scene->refresh(); });
    QObject::connect(owner, &TumblerStore::snowKindChanged, scene, [scene] { scene->setKind(snowOptionsStore().snowKind()); });
    QObject::connect(owner, &TumblerStore::snowAmountChanged, scene, [scene] { scene->setAmount(snowOptionsStore().snowAmount()); });

    auto* kinds = new SnowKindRow({[] { return snowOptionsStore().snowKind(); }, [](const Snow::Kind& kind) { snowOptionsStore().setSnowKind(kind); }},
                                  tint, parent);
    QObject::connect(owner, &TumblerStore::snowKindChanged, kinds, [kinds] { kinds->refresh(); });

    auto* amount = new LevelRow(L("Amount"),
                                {[] { return snowOptionsStore().snowAmount(); }, [](const double& v) { snowOptionsStore().setSnowAmount(v); }},
                                {10, 100}, 10, tint, {QStringLiteral("snowflake"), QStringLiteral("snowflake")},
                                std::nullopt, parent);
    QObject::connect(owner, &TumblerStore::snowAmountChanged, amount, [amount] { amount->refresh(); });

    auto* gusts = new OptionRow(L("Gusts"), L("A gust blows it aside now and then."),
                                storeSwitch(&TumblerStore::snowGusts, &TumblerStore::setSnowGusts,
                                            &TumblerStore::snowGustsChanged, L("Gusts")),
                                parent);

    auto* place = new MenuPick<Snow::Place>(
        {[] { return snowOptionsStore().snowPlace(); }, [](const Snow::Place& p) { snowOptionsStore().setSnowPlace(p); }},
        {{Snow::Place::desktop, L("On the Desktop")}, {Snow::Place::windows, L("Over Windows")}});
    auto* falls = new OptionRow(L("Falls"), placeDetail(snowOptionsStore().snowPlace()), place, parent);
    // One signal updates two things: the menu's choice and the sentence under the title that
    // explains it. Refreshing only the menu would leave the sentence describing the other place.
    QObject::connect(owner, &TumblerStore::snowPlaceChanged, falls, [falls, place] {
        place->refresh();
        falls->detailView()->setText(placeDetail(snowOptionsStore().snowPlace()));
    });

    auto* holidays = new OptionRow(
        L("Stop after the holidays"), L("Turns off on %@.").replace(QStringLiteral("%@"), seventhOfJanuary()),
        storeSwitch(&TumblerStore::snowAfterHolidays, &TumblerStore::setSnowAfterHolidays,
                    &TumblerStore::snowAfterHolidaysChanged, L("Stop after the holidays")),
        parent);

    return {scene, kinds, amount, gusts, falls, holidays};
}

} // namespace tumblers

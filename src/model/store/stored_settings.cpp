/*
 * Converts the store's settings between their C++ types and the QVariant forms kept in the
 * defaults, and bundles each setting's conversions into a row of closures. A reader returns
 * nothing when the stored value has the wrong shape, which leaves the setting to its fallback,
 * while single bad items inside a list are dropped. Settings that may hold none use a nested
 * optional: the outer level says whether something was read, the inner one is the value. The write
 * and read of one form must stay in step, because values saved earlier are read back through them.
 */
#include "model/store/stored_settings.h"
#include "model/store/saved_settings.h"

#include "support/stored_value.h"

#include <QTimeZone>

namespace tumblers::StoredForms {

namespace {

// Midnight UTC on 1 January 2001, the zero point of Apple's absolute time. Fixing UTC keeps stored
// seconds independent of the Mac's time zone.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Tests the exact stored type and not whether a conversion would work: a Boolean or a text such as
// "5" is no number here.
bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

template <class Container>
QVariant writeTumblers(const Container& ids)
{
    QVariantList list;
    for (const TumblerID& id : ids)
        list.append(id.rawValue());
    return list;
}

// Nothing is returned only when the value is no list of texts; an empty list reads as an empty
// container. Raw names that no longer give an id are left out, so one of them does not cost the
// rest.
template <class Container>
std::optional<Container> readTumblers(const QVariant& value)
{
    const std::optional<QStringList> names = storedStrings(value);
    if (!names)
        return std::nullopt;
    Container ids;
    for (const QString& raw : *names) {
        if (auto id = TumblerID::fromRaw(raw)) {
            // A list keeps its order and the first of any duplicates: a, b, a reads as a, b. A set
            // removes duplicates by itself and has no append, hence the compile-time branch.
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

// The converter is a plain function pointer, so callers pass lambdas without captures and name V
// explicitly, as template deduction would not turn a lambda into a pointer.
template <class V>
QVariant writeDictionary(const QHash<TumblerID, V>& map, QVariant (*write)(const V&))
{
    QVariantMap stored;
    for (auto it = map.begin(); it != map.end(); ++it)
        stored.insert(it.key().rawValue(), write(it.value()));
    return stored;
}

// A dictionary whose every value passes `accept`; empty when any does not. `convert` may drop an entry.
template <class V>
std::optional<QHash<TumblerID, V>> readDictionary(const QVariant& value, bool (*accept)(const QVariant&),
                                                  std::optional<V> (*convert)(const QVariant&))
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    QHash<TumblerID, V> read;
    for (const QVariant& item : map) {
        // Checked in a pass of its own before anything is converted: with {x: 0.5, y: "high"} and
        // isNumber the result is an empty dictionary, not one with x alone. It is still a result,
        // so the fallback does not step in.
        if (!accept(item))
            return read;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
        const auto id = TumblerID::fromRaw(it.key());
        const auto converted = convert(it.value());
        // At this stage a bad entry only loses itself: a key that gives no id, or a value that
        // convert turns down.
        if (id && converted)
            read.insert(*id, *converted);
    }
    return read;
}

// A setting that may hold none: a value read is held, nothing read leaves it to the fallback.
template <class T>
std::optional<std::optional<T>> held(std::optional<T> value)
{
    // Keeps the two levels apart: the outer optional is empty for an unreadable value, and a
    // result never carries an empty inner one.
    if (!value)
        return std::nullopt;
    return std::optional<std::optional<T>>(std::in_place, std::move(value));
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isTexts(const QVariant& value)
{
    return storedStrings(value).has_value();
}

// The integer accessor: numbers, Booleans and decimal texts; anything else 0.
qint64 integerOf(const QVariant& value)
{
    // A fraction is cut towards zero, so 2.9 gives 2; " 12 " gives 12 after trimming, and a text
    // that is no integer gives 0.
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

} // namespace

// Numbers are accepted too, so a text such as 12 that was stored as a number still reads as "12".
// Booleans, lists and dates give nothing.
std::optional<QString> textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble());
    return std::nullopt;
}

// Takes a reference to match the function pointer that writeDictionary expects.
QVariant writeNumber(const double& value)
{
    return value;
}

// A set has no fixed order, so the same set may be written as lists in different orders; compare
// the sets, not the stored lists.
QVariant writeTumblerSet(const QSet<TumblerID>& value)
{
    return writeTumblers(value);
}

std::optional<QSet<TumblerID>> readTumblerSet(const QVariant& value)
{
    return readTumblers<QSet<TumblerID>>(value);
}

QVariant writeTumblerList(const QList<TumblerID>& value)
{
    return writeTumblers(value);
}

std::optional<QList<TumblerID>> readTumblerList(const QVariant& value)
{
    return readTumblers<QList<TumblerID>>(value);
}

QVariant writeReach(const QHash<TumblerID, double>& value)
{
    return writeDictionary<double>(value, &writeNumber);
}

std::optional<QHash<TumblerID, double>> readReach(const QVariant& value)
{
    return readDictionary<double>(value, &isNumber,
                                  [](const QVariant& item) { return std::optional(item.toDouble()); });
}

QVariant writeOffTimers(const QHash<TumblerID, OffTimer>& value)
{
    return writeDictionary<OffTimer>(value, [](const OffTimer& timer) { return QVariant(timer.stored()); });
}

std::optional<QHash<TumblerID, OffTimer>> readOffTimers(const QVariant& value)
{
    // Two levels of checking: a value that is no text empties the whole dictionary, while a text
    // that fromStored can't parse drops just its own timer.
    return readDictionary<OffTimer>(value, &isText,
                                    [](const QVariant& item) { return OffTimer::fromStored(item.toString()); });
}

QVariant writeUndoRecords(const QHash<TumblerID, QStringList>& value)
{
    // Each record is rebuilt as a list of variants, so the nested value has the same general list
    // type as the other stored lists.
    return writeDictionary<QStringList>(
        value, [](const QStringList& record) { return QVariant(QVariantList(record.begin(), record.end())); });
}

std::optional<QHash<TumblerID, QStringList>> readUndoRecords(const QVariant& value)
{
    return readDictionary<QStringList>(value, &isTexts, [](const QVariant& item) { return storedStrings(item); });
}

QVariant writeReferenceSeconds(const QDateTime& value)
{
    // Dividing by 1000.0 keeps the milliseconds: 1500 ms after the reference date is stored as
    // 1.5, and a date before it as a negative number.
    return referenceDate().msecsTo(value) / 1000.0;
}

std::optional<QDateTime> readReferenceSeconds(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    // The reverse step: 1.5 becomes 1500 ms. Anything finer than a millisecond is cut off.
    return referenceDate().addMSecs(qint64(value.toDouble() * 1000));
}

QVariant writeDate(const std::optional<QDateTime>& value)
{
    // None is written as an invalid variant, which readDate does not take for a date.
    return value ? QVariant(*value) : QVariant();
}

std::optional<std::optional<QDateTime>> readDate(const QVariant& value)
{
    // Only a real date value counts; seconds as a number belong to readReferenceSeconds.
    return held(value.typeId() == QMetaType::QDateTime ? std::optional(value.toDateTime()) : std::nullopt);
}

QVariant writeLook(const Look& value)
{
    return value.stored();
}

std::optional<Look> readLook(const QVariant& value)
{
    // Goes through textOf, so a look whose stored text was kept as a number is still handed to the
    // parser as text.
    const std::optional<QString> text = textOf(value);
    return text ? Look::fromStored(*text) : std::nullopt;
}

QVariant writeOptionalLook(const std::optional<Look>& value)
{
    return value ? writeLook(*value) : QVariant();
}

std::optional<std::optional<Look>> readOptionalLook(const QVariant& value)
{
    return held(readLook(value));
}

QVariant writeColors(const QList<RGB>& value)
{
    QVariantList list;
    for (const RGB& color : value)
        list.append(color.hex());
    return list;
}

std::optional<QList<RGB>> readColors(const QVariant& value)
{
    const std::optional<QStringList> texts = storedStrings(value);
    if (!texts)
        return std::nullopt;
    QList<RGB> colors;
    // Colors that don't parse are skipped. Order and repeats are kept, since the same color may
    // appear twice, unlike a tumbler in readTumblerList.
    for (const QString& hex : *texts) {
        if (auto rgb = RGB::fromHex(hex))
            colors.append(*rgb);
    }
    return colors;
}

QVariant writeText(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<std::optional<QString>> readText(const QVariant& value)
{
    return held(textOf(value));
}

std::optional<bool> readFlag(const QVariant& value)
{
    // "YES", "true" and "2" read as true. Any other text, such as "no" or a random word, reads as
    // false and not as missing; only other types leave the flag to its fallback.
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
        return std::nullopt;
    }
}

QVariant writeBoolean(const bool& value)
{
    return value;
}

std::optional<bool> readBoolean(const QVariant& value)
{
    return storedBool(value);
}

QVariant writeVector(const QPointF& value)
{
    return QVariantList{value.x(), value.y()};
}

std::optional<QPointF> readVector(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList vector = value.toList();
    // Anything but exactly two numbers is refused whole, which also guards the two index accesses.
    if (vector.size() != 2 || !isNumber(vector[0]) || !isNumber(vector[1]))
        return std::nullopt;
    // Each axis is limited on its own: (1.5, -0.2) becomes (1, -0.2), so the direction may change,
    // but neither part leaves the range from -1 to 1.
    return QPointF(std::clamp(vector[0].toDouble(), -1.0, 1.0), std::clamp(vector[1].toDouble(), -1.0, 1.0));
}

QVariant writeSeconds(const PointerHider::Delay& value)
{
    // Widened to 64 bits so that the variant holds a LongLong, one of the types integerOf reads.
    return qint64(value);
}

std::optional<PointerHider::Delay> readSeconds(const QVariant& value)
{
    // Unreadable input arrives as 0 seconds, and delayFromSeconds alone decides whether a number
    // is a valid delay.
    return PointerHider::delayFromSeconds(integerOf(value));
}

} // namespace tumblers::StoredForms

namespace tumblers {

// The closures hold the setting by reference, so the setting objects must outlive the returned
// rows. Each row hides the setting's type behind QVariant, which lets settings of different types
// share one list.
QList<TumblerStore::Settings::Row> TumblerStore::Settings::rows()
{
    QList<Row> rows;
    forEach([&rows](const auto& setting) {
        rows.append(Row{
            setting.key,
            setting.legacyKey,
            QMetaMethod::fromSignal(setting.changed),
            [&setting](const TumblerStore& store) { return setting.form.write(store.*setting.member); },
            [&setting](TumblerStore& store) { store.assignSetting(setting, store.*setting.member); },
            [&setting](const TumblerStore& store, const QVariant& value) {
                // Compares values after reading, not their stored forms: two differently ordered
                // lists of the same set are equal. A value that can't be read never matches.
                const auto read = setting.form.read(value);
                return read && *read == store.*setting.member;
            },
        });
    });
    return rows;
}

CapsLock::Role savedCapsLockRole()
{
    return loadSetting(TumblerStore::Settings::capsLockRole);
}

double savedKeyboardLevel()
{
    return loadSetting(TumblerStore::Settings::keyboardLevel);
}

} // namespace tumblers

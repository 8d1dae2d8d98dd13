/*
 * Pins down how an OffTimer, which is never, after some minutes or at a time of day, is read,
 * written, turned into a deadline and put into words. A timer has two written forms: a
 * colon-separated text and a JSON object with one key naming the kind. The text form lets
 * out-of-range numbers through, the JSON form refuses an impossible hour or minute, and the
 * deadline step gives nothing for values it cannot use. Deadlines are worked out from a passed-in
 * moment and zone, so no test depends on the real clock.
 */
#include "support/decoding_error.h"
#include "model/catalog/off_timer.h"
#include "kit/fixture.h"

#include <QJsonDocument>

namespace tumblers {
namespace {

class OffTimerTest : public testing::TumblersTest {
protected:
    // A fixed zone with daylight saving keeps the expected instants the same whatever zone the
    // machine runs in.
    const QTimeZone berlin{"Europe/Berlin"};

    // Text without an offset parses as the machine's own time, so only its date and clock digits
    // are kept and put into Berlin.
    QDateTime local(const char* text) const
    {
        return QDateTime(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).date(),
                         QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).time(), berlin);
    }
    static QDateTime utc(const char* text)
    {
        QDateTime date = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        // Keeps the digits and changes only the zone: 01:00 stays 01:00, now meaning UTC.
        // Converting with toTimeZone would shift them by the machine's offset.
        date.setTimeZone(QTimeZone::utc());
        return date;
    }
};

TEST_F(OffTimerTest, ReadsTheStoredForm)
{
    // Empty fields are dropped, so "after::5" reads like "after:5" and ":::" has nothing left.
    // "after" takes exactly one number and "at" exactly two, while "never" ignores extras. Numbers
    // must be whole, without spaces, and fit 64 bits, but their range is not checked here:
    // "at:99:-1" is read as it stands.
    const std::pair<const char*, std::optional<OffTimer>> cases[] = {
        {"never", OffTimer::never()},
        {"never:30", OffTimer::never()},
        {"after:90", OffTimer::after(90)},
        {"after::5", OffTimer::after(5)},
        {"after:+15", OffTimer::after(15)},
        {"after:-5", OffTimer::after(-5)},
        {"at:6:0", OffTimer::at(6, 0)},
        {"at:21:30", OffTimer::at(21, 30)},
        {"at:99:-1", OffTimer::at(99, -1)},
        {"after", std::nullopt},
        {"after:5:0", std::nullopt},
        {"after:abc", std::nullopt},
        {"after: 5", std::nullopt},
        {"after:1.5", std::nullopt},
        {"after:99999999999999999999", std::nullopt},
        {"at:6", std::nullopt},
        {"at:6:0:0", std::nullopt},
        {"Never", std::nullopt},
        {"later:5", std::nullopt},
        {"", std::nullopt},
        {":::", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(OffTimer::fromStored(QString::fromLatin1(text)), expected) << text;
}

TEST_F(OffTimerTest, StoredFormRoundTrips)
{
    EXPECT_EQ(OffTimer::at(9, 5).stored(), "at:9:5");
    EXPECT_EQ(OffTimer::after(90).stored(), "after:90");
    EXPECT_EQ(OffTimer::never().stored(), "never");
    // The default-constructed timer is included, so it too must survive both forms.
    for (const OffTimer& timer : {OffTimer::at(9, 5), OffTimer::after(90), OffTimer::never(), OffTimer()}) {
        EXPECT_EQ(OffTimer::fromStored(timer.stored()), timer);
        EXPECT_EQ(OffTimer::fromJson(timer.toJson()), timer);
        // Equal timers must hash alike, or a QHash or QSet would lose them.
        EXPECT_EQ(qHash(timer), qHash(*OffTimer::fromStored(timer.stored())));
    }
    // The kind counts in the comparison, not just the first number, which is 9 in both.
    EXPECT_NE(OffTimer::at(9, 5), OffTimer::after(9));
}

TEST_F(OffTimerTest, KeyedForm)
{
    const auto json = [](const char* text) { return QJsonDocument::fromJson(text).object(); };
    EXPECT_EQ(OffTimer::at(21, 30).toJson(), json(R"({"at": {"hour": 21, "minute": 30}})"));
    EXPECT_EQ(OffTimer::after(45).toJson(), json(R"({"after": {"minutes": 45}})"));
    EXPECT_EQ(OffTimer::never().toJson(), json(R"({"never": {}})"));
    // Unknown keys are ignored; only the known kinds count towards the one key that is needed.
    EXPECT_EQ(OffTimer::fromJson(json(R"({"never": {}, "other": 1})")), OffTimer::never());

    // No known key and two known keys are both a typeMismatch. Inside a kind, a missing number is
    // keyNotFound, a string in its place is typeMismatch, and a number that is fractional, out of
    // range or too big for 64 bits, such as 1e19, is dataCorrupted.
    const std::pair<const char*, DecodingError::Kind> broken[] = {
        {"{}", DecodingError::Kind::typeMismatch},
        {R"({"never": {}, "after": {"minutes": 5}})", DecodingError::Kind::typeMismatch},
        {R"({"after": {}})", DecodingError::Kind::keyNotFound},
        {R"({"after": {"minutes": "5"}})", DecodingError::Kind::typeMismatch},
        {R"({"after": {"minutes": 1.5}})", DecodingError::Kind::dataCorrupted},
        {R"({"at": {"hour": 6}})", DecodingError::Kind::keyNotFound},
        {R"({"at": 6})", DecodingError::Kind::typeMismatch},
        {R"({"at": {"hour": 24, "minute": 0}})", DecodingError::Kind::dataCorrupted},
        {R"({"at": {"hour": -1, "minute": 0}})", DecodingError::Kind::dataCorrupted},
        {R"({"at": {"hour": 6, "minute": 60}})", DecodingError::Kind::dataCorrupted},
        {R"({"after": {"minutes": 1e19}})", DecodingError::Kind::dataCorrupted},
    };
    for (const auto& [text, kind] : broken) {
        try {
            OffTimer::fromJson(json(text));
            ADD_FAILURE() << "decoded " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), kind) << text;
        }
    }
    // The loop above already requires this input to throw, so only the message is checked here.
    try {
        OffTimer::fromJson(json("{}"));
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.description(), "Invalid number of keys found, expected one.");
    }
    EXPECT_THROW(OffTimer::fromJson(QJsonValue("never")), DecodingError);
}

// Integers keep every digit through the text of the keyed form.
TEST_F(OffTimerTest, KeyedFormKeepsLargeIntegers)
{
    const auto text = [](const OffTimer& timer) { return QJsonDocument(timer.toJson()).toJson(QJsonDocument::Compact); };
    const auto read = [](const QByteArray& json) { return OffTimer::fromJson(QJsonDocument::fromJson(json).object()); };
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; passing through
    // one would turn it into 9007199254740992.
    for (const qint64 minutes : {qint64(9007199254740993), std::numeric_limits<qint64>::max(),
                                 std::numeric_limits<qint64>::min() + 1}) {
        const OffTimer timer = OffTimer::after(minutes);
        EXPECT_EQ(text(timer), QByteArray(R"({"after":{"minutes":)") + QByteArray::number(minutes) + "}}");
        EXPECT_EQ(read(text(timer)), timer);
    }
    EXPECT_EQ(text(OffTimer::at(23, 59)), QByteArray(R"({"at":{"hour":23,"minute":59}})"));
    // A whole value written with a decimal point still counts as an integer, unlike the 1.5
    // refused above.
    EXPECT_EQ(read(R"({"after": {"minutes": 5.0}})"), OffTimer::after(5));
}

TEST_F(OffTimerTest, SpanDeadlines)
{
    const QDateTime noon = local("2024-06-10T12:00:00");
    EXPECT_EQ(OffTimer::never().deadline(noon, berlin), std::nullopt);
    EXPECT_EQ(OffTimer::after(0).deadline(noon, berlin), std::nullopt);
    EXPECT_EQ(OffTimer::after(-5).deadline(noon, berlin), std::nullopt);
    EXPECT_EQ(OffTimer::after(1).deadline(noon, berlin), local("2024-06-10T12:01:00"));
    // That many minutes overflows 64 bits once turned into milliseconds, so the result is no
    // deadline rather than a wrapped date.
    EXPECT_EQ(OffTimer::after(std::numeric_limits<qint64>::max()).deadline(noon, berlin), std::nullopt);
}

TEST_F(OffTimerTest, TimeOfDayDeadlines)
{
    const OffTimer at = OffTimer::at(21, 30);
    // A target 30 seconds away moves to the next day, while one 61 seconds away, as in the next
    // check, stays on the same day.
    EXPECT_EQ(at.deadline(local("2024-06-10T21:29:30"), berlin), local("2024-06-11T21:30:00"));
    EXPECT_EQ(at.deadline(local("2024-06-10T21:28:59"), berlin), local("2024-06-10T21:30:00"));
    EXPECT_EQ(at.deadline(local("2024-06-10T21:28:00"), berlin), local("2024-06-10T21:30:00"));
    EXPECT_EQ(at.deadline(local("2024-06-10T22:00:00"), berlin), local("2024-06-11T21:30:00"));
    EXPECT_EQ(OffTimer::at(0, 0).deadline(local("2024-12-31T23:00:00"), berlin), local("2025-01-01T00:00:00"));
    // Values that the text form reads without complaint are stopped here and give no deadline.
    EXPECT_EQ(OffTimer::at(24, 0).deadline(local("2024-06-10T12:00:00"), berlin), std::nullopt);
    EXPECT_EQ(OffTimer::at(6, -1).deadline(local("2024-06-10T12:00:00"), berlin), std::nullopt);
}

// QDateTime compares instants, so a Berlin result can be checked against UTC. That avoids writing
// an expected local time that is skipped or ambiguous.
TEST_F(OffTimerTest, TimeOfDayDeadlinesAcrossDaylightSaving)
{
    // Berlin skips 02:00-03:00 on 31 March 2024 and shows 02:00-03:00 twice on 27 October 2024.
    EXPECT_EQ(OffTimer::at(2, 30).deadline(local("2024-03-31T01:00:00"), berlin), utc("2024-03-31T01:00:00"))
        << "a skipped time goes off when the clock jumps, at 03:00";
    // The first 02:30 is still summer time, UTC+2, hence 00:30 UTC; the second would be 01:30 UTC.
    EXPECT_EQ(OffTimer::at(2, 30).deadline(local("2024-10-27T00:00:00"), berlin), utc("2024-10-27T00:30:00"))
        << "a repeated time goes off the first time";
    EXPECT_EQ(OffTimer::at(9, 0).deadline(local("2024-03-30T10:00:00"), berlin), utc("2024-03-31T07:00:00"))
        << "tomorrow is 22 hours away across the change";
    // From 10:00 at UTC+2 to 09:00 at UTC+1 is 24 hours, not 23. Adding a fixed span to the start
    // would miss the target by an hour.
    EXPECT_EQ(OffTimer::at(9, 0).deadline(local("2024-10-26T10:00:00"), berlin), utc("2024-10-27T08:00:00"));
}

TEST_F(OffTimerTest, Titles)
{
    EXPECT_EQ(OffTimer::never().title(), "Never");
    EXPECT_EQ(OffTimer::after(90).title(), "After 1 h 30 min");
    EXPECT_EQ(OffTimer::after(60).title(), "After 1 hour");
    EXPECT_EQ(OffTimer::at(6, 0).title(), "Tomorrow morning");
    // The clock text is compared with itself because its format may vary; the next check only
    // needs "6:30", which both "06:30" and "6:30 AM" contain.
    EXPECT_EQ(OffTimer::at(6, 30).title(), "At " + OffTimer::clock(6, 30));
    EXPECT_TRUE(OffTimer::clock(6, 30).contains("6:30")) << OffTimer::clock(6, 30).toStdString();
}

TEST_F(OffTimerTest, SpansInWordsAndShort)
{
    // Whole hours are spelled out with singular and plural, but mixed spans use short units: 120
    // gives "2 hours", 150 gives "2 h 30 min".
    const std::pair<qint64, const char*> spans[] = {
        {0, "0 min"}, {45, "45 min"}, {60, "1 hour"}, {61, "1 h 1 min"}, {90, "1 h 30 min"}, {120, "2 hours"},
        {150, "2 h 30 min"},
    };
    for (const auto& [minutes, text] : spans)
        EXPECT_EQ(OffTimer::span(minutes), text) << minutes;

    // The short form drops a zero part, so 60 is "1h" and not "1h 0m".
    const std::pair<qint64, const char*> shorts[] = {
        {5, "5m"}, {45, "45m"}, {59, "59m"}, {60, "1h"}, {90, "1h 30m"}, {120, "2h"}, {240, "4h"},
    };
    for (const auto& [minutes, text] : shorts)
        EXPECT_EQ(OffTimer::shortText(minutes), text) << minutes;
}

} // namespace
} // namespace tumblers

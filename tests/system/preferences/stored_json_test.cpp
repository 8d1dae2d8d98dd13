/*
 * Checks what StoredJson does with a stored value that can't be decoded: it copies the value to a
 * key with a suffix and logs where, so that a later write can replace the original. Eight
 * simulated launches run against the same preferences, and what one launch kept aside is there for
 * the next.
 */
#include "system/preferences/stored_json.h"

#include "kit/fixture.h"
#include "platform/apps/process_info.h"
#include "platform/preferences/preferences.h"
#include "support/logging.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"

#include <QJsonObject>

namespace tumblers {
namespace {

using StoredJsonTest = testing::TumblersTest;

// A value that does not read, written back before every launch (as a sync or a restore would), is kept
// aside once; another one is kept after it, and only the newest few copies stay.
TEST_F(StoredJsonTest, AValueAlreadyKeptAsideIsNotKeptAgainAndOnlyTheNewestCopiesStay)
{
    const QString key = QStringLiteral("rulesRunning");
    const QString domain = platform::appDomain();
    const auto decode = [](const QJsonValue& value) {
        if (!value.isObject())
            throw DecodingError::typeMismatch(QStringLiteral("Expected to decode Dictionary but found another value."));
        return value.toObject();
    };
    // The lone brace is no JSON at all, while the others parse as arrays and are rejected by
    // decode, so both ways of failing are covered.
    const QByteArray a = "{", b = "[1]", c = "[2]", d = "[3]";
    // A value is compared with every copy still kept, not just the latest: a is recognised again
    // after b was stored. Numbers go on counting, so d becomes copy 4 and the oldest, without a
    // number, is removed.
    const struct {
        QByteArray stored;
        QString said;
    } launches[] = {
        {a, R"(is kept under "rulesRunning.unreadable" in )"},
        {a, R"(is already kept under "rulesRunning.unreadable" in )"},
        {a, R"(is already kept under "rulesRunning.unreadable" in )"},
        {b, R"(is kept under "rulesRunning.unreadable-2" in )"},
        {a, R"(is already kept under "rulesRunning.unreadable" in )"},
        {b, R"(is already kept under "rulesRunning.unreadable-2" in )"},
        {c, R"(is kept under "rulesRunning.unreadable-3" in )"},
        {d, R"(is kept under "rulesRunning.unreadable-4" in com.wrenfield.Tumblers. Older copies are removed, so )"
            R"(that the newest 3 stay: "rulesRunning.unreadable".)"},
    };
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.stored.toStdString());
        Prefs::set(key, launch.stored, domain);
        // Dropping the shared objects imitates a new launch, so a known copy has to be recognised
        // from the preferences.
        Shared::resetAll();
        StoredJson stored(key, QStringLiteral("record of running rules"), logRules());
        EXPECT_FALSE(stored.read(decode, QStringLiteral("No rule's changes are put back.")));
        // This overwrites the unreadable value, so its copy has to exist by now.
        stored.write(QJsonObject{});
        EXPECT_EQ(Prefs::get(key, domain).toByteArray(), QByteArray("{}"));
        const QStringList said = testing::loggedMessages(QStringLiteral("rules"));
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.last().contains(launch.said)) << said.last().toStdString();
    }
    QMap<QString, QByteArray> kept;
    for (const QString& name : platform::preferences::keys(domain)) {
        // The dot keeps the rulesRunning key itself out of the comparison.
        if (name.startsWith(key + QStringLiteral(".")))
            kept.insert(name, Prefs::get(name, domain).toByteArray());
    }
    EXPECT_EQ(kept, (QMap<QString, QByteArray>{{QStringLiteral("rulesRunning.unreadable-2"), b},
                                               {QStringLiteral("rulesRunning.unreadable-3"), c},
                                               {QStringLiteral("rulesRunning.unreadable-4"), d}}));
}

} // namespace
} // namespace tumblers

/*
 * Checks that Prefs::set returns false for a value it can't store and leaves the old one in place,
 * while an empty QVariant is a valid request that removes the key.
 */
#include "system/preferences/prefs.h"
#include "kit/fixture.h"

#include <QPoint>

namespace tumblers {
namespace {

using PrefsTest = testing::TumblersTest;

TEST_F(PrefsTest, ARefusedWriteSaysSoAndKeepsWhatWasStored)
{
    const QString domain = QStringLiteral("com.example.pane");
    const QString key = QStringLiteral("Setting");
    ASSERT_TRUE(Prefs::set(key, QStringLiteral("kept"), domain));
    // A text can normally be stored, but a null character inside it makes the write fail just as
    // an unsupported type does.
    const struct {
        const char* name;
        QVariant value;
    } refused[] = {
        {"no property-list value", QVariant(QPoint(1, 2))},
        {"a text with U+0000", QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Prefs::set(key, c.value, domain));
        EXPECT_EQ(Prefs::get(key, domain), QVariant(QStringLiteral("kept")));
    }
    EXPECT_TRUE(Prefs::set(key, QVariant(), domain)) << "removing a key is a write";
    EXPECT_FALSE(Prefs::get(key, domain).isValid());
}

} // namespace
} // namespace tumblers

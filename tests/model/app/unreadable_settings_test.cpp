// Stored values of a type that does not read: each is named once per launch, by its key alone, under
// its area's category, and the setting falls back as before.

#include "kit/fixture.h"

#include "model/app/preferences.h"
#include "model/clocks/clocks.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/onboarding/welcome_keys.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/runtime/log.h"
#include "support/shared.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"

#include <QDateTime>

#include <functional>

namespace tumblers {
namespace {

// The two helpers read the log from the epoch up to Clock::now(), so a result also holds what
// earlier cases of the same test logged. A caller that wants one case's lines has to compare
// counts from before and after.
class UnreadableSettingsTest : public testing::TumblersTest {
protected:
    // The lines of the unified log of `category` that name `key`.
    static QStringList linesNaming(const QString& category, const QString& key)
    {
        QStringList lines;
        for (const platform::LogEntry& entry : platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now())) {
            // The key has to stand between the curly quotes, so a longer key that merely contains
            // it does not count: a line naming “menuBarSections” is no match for “menuBar”.
            if (entry.category == category && entry.message.contains(QStringLiteral("“%1”").arg(key)))
                lines.append(entry.message);
        }
        return lines;
    }

    static QStringList allLines()
    {
        QStringList lines;
        for (const platform::LogEntry& entry : platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now()))
            lines.append(entry.message);
        return lines;
    }
};

TEST_F(UnreadableSettingsTest, EachWrongTypeIsNamedOnceByItsKey)
{
    // Hand-written values no reader takes: a text where a number or a flag goes, a number where a
    // text goes, a list where a dictionary goes.
    const QVariant text = QStringLiteral("private-7731");
    const QVariant number = qint64(7731);
    const QVariant list = QVariantList{QStringLiteral("private-7731")};
    const auto clocks = [] { Clocks::shared(); };
    // The icons object is a local, so calling this twice builds two of them. One log line for both
    // means that the record of named keys outlives a single object.
    const auto menuBar = [] { MenuBarIcons icons; };
    const auto hotkeys = [] { HotkeyCenter::shared(); };
    const auto preferences = [] { Preferences::shared(); };
    const auto store = [] { TumblerStore::shared(); };
    const struct {
        const char* key;
        QVariant value;
        std::function<void()> read;
        const char* category;
    } cases[] = {
        {"focusMinutes", text, clocks, "clocks"},
        {"breakMinutes", text, clocks, "clocks"},
        {"longBreakMinutes", list, clocks, "clocks"},
        {"roundsBeforeLong", true, clocks, "clocks"},
        {"chimeQuietFrom", text, clocks, "clocks"},
        {"chimeQuietTo", 2.5, clocks, "clocks"},
        {"breakEvery", text, clocks, "clocks"},
        {"chimeQuietHours", number, clocks, "clocks"},
        {"focusMode", number, clocks, "clocks"},
        {"clockCorner", list, clocks, "clocks"},
        {"menuBarSections", list, menuBar, "menubar"},
        {"menuBarSections", QVariantMap{{QStringLiteral("com.example.kite"), number}}, menuBar, "menubar"},
        {"menuBarNames", text, menuBar, "menubar"},
        {"menuBarReveal", number, menuBar, "menubar"},
        {"menuBarShowsMark", text, menuBar, "menubar"},
        {"hotkeys", list, hotkeys, "hotkeys"},
        {"hotkeys", QVariantMap{{QStringLiteral("palette"), number}}, hotkeys, "hotkeys"},
        {"welcome.met", text, [] { WelcomeKeys::isSet(WelcomeKeys::met); }, "onboarding"},
        {"welcome.toured", number, [] { WelcomeKeys::isSet(WelcomeKeys::toured); }, "onboarding"},
        {"compact", text, preferences, "preferences"},
        {"layout", number, preferences, "preferences"},
        {"glassSurface", list, preferences, "preferences"},
        {"hiddenTumblers", text, store, "tumblers"},
        {"shortcutName", list, store, "tumblers"},
        {"micSign", text, store, "tumblers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Stands for a new launch. The keys menuBarSections and hotkeys each come up in two cases
        // and must be named again in the second, which works because the reset also forgets what
        // was already named.
        Shared::resetAll();
        const QString key = QString::fromLatin1(c.key);
        // The log is not emptied between cases, so the count before the read is taken off
        // afterwards. The second menuBarSections case, for example, starts at 1 line and has to
        // end at 2.
        const qsizetype before = linesNaming(QString::fromLatin1(c.category), key).size();
        Prefs::set(key, c.value, platform::appDomain());
        c.read();
        c.read(); // again in the same launch
        const QStringList lines = linesNaming(QString::fromLatin1(c.category), key);
        EXPECT_EQ(lines.size() - before, 1) << allLines().join('\n').toStdString();
        // Takes the wrong value away again, as later cases build the same objects and would
        // otherwise read this key along with their own.
        Prefs::set(key, QVariant(), platform::appDomain());
        Shared::resetAll();
    }
    // The text, the list and the number all carry the digits 7731, so one search over the whole
    // log covers them in any category.
    EXPECT_FALSE(allLines().join('\n').contains(QStringLiteral("7731"))) << "no value is logged";
}

TEST_F(UnreadableSettingsTest, ReadableAndAbsentValuesSayNothing)
{
    Prefs::set(QStringLiteral("focusMinutes"), qint64(30), platform::appDomain());
    Prefs::set(QStringLiteral("compact"), true, platform::appDomain());
    Clocks::shared();
    Preferences::shared();
    HotkeyCenter::shared();
    MenuBarIcons icons;
    // Shows that the stored 30 really was read, so the silence checked next does not come from a
    // reader that skipped the key.
    EXPECT_EQ(Clocks::shared().focusMinutes(), 30);
    // The search has no key or category to go by, so the phrase has to match the wording of the
    // log messages.
    EXPECT_FALSE(allLines().join('\n').contains(QStringLiteral("does not read"))) << allLines().join('\n').toStdString();
}

} // namespace
} // namespace tumblers

#include "support/aside_name.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tumblers {
namespace {

TEST(AsideNameTest, TakesTheFirstFreeName)
{
    const struct {
        QStringList taken;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("rules.unreadable")},
        {{QStringLiteral("rules.unreadable")}, QStringLiteral("rules.unreadable-2")},
        {{QStringLiteral("rules.unreadable"), QStringLiteral("rules.unreadable-2")},
         QStringLiteral("rules.unreadable-3")},
        // A gap is not filled past the first free name.
        {{QStringLiteral("rules.unreadable-2")}, QStringLiteral("rules.unreadable")},
    };
    for (const auto& item : cases) {
        const QSet<QString> taken(item.taken.begin(), item.taken.end());
        EXPECT_EQ(asideName(QStringLiteral("rules"), [&](const QString& name) { return taken.contains(name); }),
                  item.expected)
            << item.taken.join(u',').toStdString();
    }
}

// The copies of one name count in the order they were kept, whatever else lies beside them; a new copy
// goes after the newest, and the oldest go so that at most mostKeptAside stay.
TEST(AsideNameTest, KeepsANewCopyAfterTheNewestAndOnlyTheNewestFew)
{
    static_assert(mostKeptAside == 3);
    const struct {
        QStringList existing;
        QString name;
        QStringList dropped;
    } cases[] = {
        {{}, QStringLiteral("rules.unreadable"), {}},
        {{QStringLiteral("rules"), QStringLiteral("rulesRunning.unreadable"), QStringLiteral("rules.unreadable-x"),
          QStringLiteral("rules.unreadable-02"), QStringLiteral("rules.unreadable-1"), QStringLiteral("rules.unreadable2")},
         QStringLiteral("rules.unreadable"),
         {}},
        {{QStringLiteral("rules.unreadable-2"), QStringLiteral("rules.unreadable")}, QStringLiteral("rules.unreadable-3"), {}},
        // A gap counts as a copy that went.
        {{QStringLiteral("rules.unreadable-7")}, QStringLiteral("rules.unreadable-8"), {}},
        {{QStringLiteral("rules.unreadable-10"), QStringLiteral("rules.unreadable"), QStringLiteral("rules.unreadable-9"),
          QStringLiteral("rules.unreadable-3")},
         QStringLiteral("rules.unreadable-11"),
         {QStringLiteral("rules.unreadable-3"), QStringLiteral("rules.unreadable")}},
    };
    for (const auto& item : cases) {
        const Aside aside = keepAside(QStringLiteral("rules"), item.existing, [](const QString&) { return false; });
        EXPECT_EQ(aside.name, item.name) << item.existing.join(u',').toStdString();
        EXPECT_FALSE(aside.alreadyKept);
        EXPECT_EQ(aside.dropped, item.dropped) << item.existing.join(u',').toStdString();
    }
}

// A copy that holds the same is where it is already kept: nothing new, nothing dropped; the newest
// copies are asked first.
TEST(AsideNameTest, WhatIsAlreadyKeptIsNotKeptAgain)
{
    const QStringList existing{QStringLiteral("modes.unreadable"), QStringLiteral("modes.unreadable-2"),
                               QStringLiteral("modes.unreadable-3"), QStringLiteral("modes.unreadable-4")};
    QStringList asked;
    const Aside aside = keepAside(QStringLiteral("modes"), existing, [&](const QString& name) {
        asked.append(name);
        return name == QLatin1String("modes.unreadable-2");
    });
    EXPECT_TRUE(aside.alreadyKept);
    EXPECT_EQ(aside.name, QStringLiteral("modes.unreadable-2"));
    EXPECT_TRUE(aside.dropped.isEmpty());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("modes.unreadable-4"), QStringLiteral("modes.unreadable-3"),
                                  QStringLiteral("modes.unreadable-2")}));
}

} // namespace
} // namespace tumblers

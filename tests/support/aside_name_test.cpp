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

} // namespace
} // namespace tumblers

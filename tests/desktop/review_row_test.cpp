// The review row shows when the panel opens and the ask has come due, in a running app.

#include "desktop.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace desktop;

namespace {
// Opens the panel and counts the gold of the review row's link ("Write a review") along its foot.
int goldInFoot(Session& s, const QString& picture, QString* saved)
{
    const auto panel = s.openPanel();
    if (!panel)
        return -1;
    s.waitForContent(panel->geometry);
    s.waitForStill(panel->geometry);
    const QImage image = s.display.grab();
    *saved = s.shots.save(image, picture);
    const QRect foot(panel->geometry.left() + panel->geometry.width() / 2, panel->geometry.bottom() - 220,
                     panel->geometry.width() / 2 - 60, 130);
    int gold = 0;
    for (int y = foot.top(); y <= foot.bottom(); ++y) {
        for (int x = foot.left(); x <= foot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool dark = c.red() > 200 && c.green() > 140 && c.green() < 215 && c.blue() < 110;
            const bool light = c.red() > 130 && c.red() < 200 && c.green() > 60 && c.green() < 110 && c.blue() < 40;
            gold += dark || light;
        }
    }
    s.display.key(QStringLiteral("Escape"));
    s.display.waitForWindowGone(panel->id, 10s);
    return gold;
}
} // namespace

TEST(ReviewRow, ShowsWhenPanelOpensOnceDue)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    s.skipWelcome();
    // The review clock started a week ago less a few seconds: due a few seconds after the launch.
    constexpr int secondsLeft = 12;
    const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(secondsLeft);
    ASSERT_TRUE(writePlistValue(s.app.appDomain(), QStringLiteral("reviewClockStart"), due.addDays(-7)));
    ASSERT_TRUE(s.start());

    QString before;
    const int notDue = goldInFoot(s, QStringLiteral("1-not-due"), &before);
    ASSERT_GE(notDue, 0) << before.toStdString();
    EXPECT_LT(notDue, 50) << "a review row before it is due: " << before.toStdString();
    ASSERT_LT(QDateTime::currentDateTimeUtc(), due) << "the panel opened too late to see it before the ask was due";

    // The week passes while the app runs.
    waitUntil([&] { return QDateTime::currentDateTimeUtc() > due.addSecs(1); }, std::chrono::seconds(secondsLeft + 5));
    QString after;
    const int isDue = goldInFoot(s, QStringLiteral("2-due"), &after);
    EXPECT_GE(isDue, 200) << "no review row: " << before.toStdString() << " then " << after.toStdString();
}

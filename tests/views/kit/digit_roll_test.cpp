#include "kit/fixture.h"
#include "views/kit/digit_roll.h"
#include "views/kit/theme.h"

#include <QImage>
#include <QPainter>

namespace tumblers {
namespace {

class DigitRollTest : public testing::TumblersTest {};

// The ink of `text` drawn by a roll at rest: the runs of columns that hold any, left to right.
QList<std::pair<int, int>> inkRuns(const QString& text, const QFont& font)
{
    QObject owner;
    DigitRoll roll(text, [] {}, &owner);
    QImage image(int(DigitRoll::width(text, font)) + 40, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    roll.paint(painter, QRectF(20, 0, image.width() - 40, image.height()), font, Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    painter.end();
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = qAlpha(image.pixel(x, y)) > 60;
        if (!inked)
            continue;
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// A ticking time reads as one number: the gaps between its figures and round its colon are even, in
// the faces' rounded type and in the plain one.
TEST_F(DigitRollTest, FiguresOfARunningClockStandEvenly)
{
    for (const QFont& font : {Theme::font(34, QFont::Bold, Theme::Design::rounded),
                              Theme::font(27, QFont::DemiBold, Theme::Design::rounded),
                              Theme::font(34, QFont::Bold, Theme::Design::standard)}) {
        for (const QString& text : {QStringLiteral("0:59"), QStringLiteral("27:53"), QStringLiteral("8:05")}) {
            const QList<std::pair<int, int>> runs = inkRuns(text, font);
            ASSERT_EQ(runs.size(), text.size()) << text.toStdString();
            int narrowest = INT_MAX;
            int widest = 0;
            for (qsizetype i = 1; i < runs.size(); ++i) {
                const int gap = runs[i].first - runs[i - 1].second;
                narrowest = std::min(narrowest, gap);
                widest = std::max(widest, gap);
            }
            EXPECT_LE(widest, narrowest * 1.6 + 1) << text.toStdString() << " in " << font.family().toStdString()
                                                   << ": gaps from " << narrowest << " to " << widest;
        }
    }
}

// Every figure takes the same advance, so a changing number keeps its width.
TEST_F(DigitRollTest, EveryFigureTakesTheSameAdvance)
{
    const QFont font = Theme::font(34, QFont::Bold, Theme::Design::rounded);
    const qreal zero = DigitRoll::width(QStringLiteral("0"), font);
    for (const char digit : QByteArray("123456789"))
        EXPECT_DOUBLE_EQ(DigitRoll::width(QString(QLatin1Char(digit)), font), zero) << digit;
    EXPECT_DOUBLE_EQ(DigitRoll::width(QStringLiteral("11:11"), font), DigitRoll::width(QStringLiteral("44:44"), font));
}

} // namespace
} // namespace tumblers

/*
 * Checks the home footer, a strip of fixed size with two buttons and a separator that shows while
 * the content scrolls, and the notice card with its wrapped text and close button. Both are built
 * on their own, without a panel around them. Places are read from the widgets' geometry, the
 * separator from a rendered picture.
 */
#include "kit/fixture.h"
#include "views/kit/buttons.h"
#include "views/kit/text_view.h"
#include "views/panel/home_footer.h"
#include "views/panel/notice.h"

#include <QAbstractButton>
#include <QImage>
#include <QSignalSpy>

namespace tumblers {
namespace {

class FooterTest : public testing::TumblersTest {};

// Draws the footer without its window background onto a cleared image, so the alpha in the top
// line is above zero only where something has been painted.
qreal topLineAlpha(HomeFooter& footer, int x)
{
    QImage image(footer.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    footer.render(&image, {}, {}, QWidget::DrawChildren);
    return image.pixelColor(x, 0).alphaF();
}

TEST_F(FooterTest, SettingsAndQuitAtTheRightOfAFixedStrip)
{
    HomeFooter footer(false);
    EXPECT_EQ(footer.size(), QSize(440, 48));
    EXPECT_EQ(footer.settingsButton()->toolTip(), QStringLiteral("Settings"));
    EXPECT_EQ(footer.quitButton()->toolTip(), QStringLiteral("Quit Tumblers"));
    footer.show();
    // QRect::right() is x + width - 1, so a button ending 14 points short of 440 has its right at
    // 425.
    EXPECT_EQ(footer.quitButton()->geometry().right(), 440 - 14 - 1);
    EXPECT_EQ(footer.quitButton()->x() - footer.settingsButton()->geometry().right() - 1, 8);

    QSignalSpy settings(&footer, &HomeFooter::settingsRequested);
    QSignalSpy quit(&footer, &HomeFooter::quitRequested);
    footer.settingsButton()->click();
    footer.quitButton()->click();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(FooterTest, SeparatorOnlyWhileTheContentScrolls)
{
    HomeFooter footer(false);
    EXPECT_EQ(topLineAlpha(footer, 220), 0);
    footer.setScrolls(true);
    EXPECT_GT(topLineAlpha(footer, 220), 0);
    EXPECT_EQ(topLineAlpha(footer, 13), 0); // 14 pt short of each side
    EXPECT_GT(topLineAlpha(footer, 14), 0);
    // The line covers x 14 to 425, so 426 is the first point of the right margin.
    EXPECT_EQ(topLineAlpha(footer, 440 - 14), 0);
}

TEST_F(FooterTest, ALongNoticeWrapsAndItsCloseButtonDismisses)
{
    int dismissed = 0;
    const QString text = QStringLiteral("Recording Mode was still on when Tumblers last quit, so its changes were put "
                                        "back. Everything is as it was before the mode started.");
    Notice notice(QStringLiteral("arrow.uturn.backward.circle.fill"), Qt::green, text, [&] { ++dismissed; });
    EXPECT_EQ(notice.text(), text);
    auto* body = notice.findChild<TextView*>();
    ASSERT_TRUE(body);
    const int oneLine = body->sizeHint().height();
    // At least two lines of text and 20 points around them.
    EXPECT_GE(notice.heightForWidth(412), 20 + 2 * oneLine);

    notice.setFixedSize(412, notice.heightForWidth(412));
    notice.show();
    EXPECT_EQ(notice.closeButton()->y(), 10); // at the top of the card, not centred
    notice.closeButton()->click();
    EXPECT_EQ(dismissed, 1);
}

} // namespace
} // namespace tumblers

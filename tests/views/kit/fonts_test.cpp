#include "kit/fixture.h"
#include "views/kit/fonts/fonts.h"
#include "views/kit/theme.h"
#include "views/settings/settings_opener.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>

namespace tumblers {
namespace {

class FontsTest : public testing::TumblersTest {};

// The faces the views ask for resolve to the built-in ones, never to the desktop's.
TEST_F(FontsTest, DesignsResolveToTheBuiltInFaces)
{
    struct Case {
        Theme::Design design;
        QFont::Weight weight;
        QString family;
        bool bold;
    };
    const Case cases[] = {
        {Theme::Design::rounded, QFont::Normal, QStringLiteral("Quicksand"), false},
        {Theme::Design::rounded, QFont::Medium, QStringLiteral("Quicksand Medium"), false},
        // The rounded face has no semibold: semibold takes its bold cut.
        {Theme::Design::rounded, QFont::DemiBold, QStringLiteral("Quicksand"), true},
        {Theme::Design::rounded, QFont::Bold, QStringLiteral("Quicksand"), true},
        {Theme::Design::standard, QFont::Normal, QStringLiteral("Inter"), false},
        {Theme::Design::standard, QFont::DemiBold, QStringLiteral("Inter"), true},
        {Theme::Design::monospaced, QFont::Medium, QStringLiteral("DejaVu Sans Mono"), false},
    };
    for (const Case& c : cases) {
        const QFontInfo info(Theme::font(12, c.weight, c.design));
        EXPECT_EQ(info.family(), c.family) << int(c.design) << " " << c.weight;
        EXPECT_EQ(info.weight() >= QFont::DemiBold, c.bold) << int(c.design) << " " << c.weight;
        EXPECT_FALSE(info.family().contains(QStringLiteral("DejaVu Sans Bold")));
    }
}

// The views ask for half points as they are (13.5, not 14).
TEST_F(FontsTest, SizesKeepTheirHalfPoints)
{
    for (const auto design : {Theme::Design::rounded, Theme::Design::standard}) {
        EXPECT_DOUBLE_EQ(Fonts::points(Theme::font(13.5, QFont::DemiBold, design)), 13.5);
        EXPECT_NEAR(QFontMetricsF(Theme::font(10.5, QFont::Normal, design)).height() /
                        QFontMetricsF(Theme::font(21, QFont::Normal, design)).height(),
                    0.5, 0.03);
    }
}

// Plain widgets take the app's plain face; the settings window writes all its text in the rounded one.
TEST_F(FontsTest, WindowsTakeTheAppsType)
{
    const QFont before = QApplication::font();
    Fonts::installApplicationFont();
    QLabel label(QStringLiteral("General"));
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Inter"));
    EXPECT_DOUBLE_EQ(Fonts::points(label.font()), 13);
    SettingsOpener::open(std::nullopt);
    QWidget* settings = SettingsOpener::window();
    ASSERT_NE(settings, nullptr);
    const QString rounded = QFontInfo(Theme::font(13, QFont::Normal)).family();
    EXPECT_NE(rounded, QStringLiteral("Inter"));
    for (const QLabel* text : settings->findChildren<QLabel*>(QStringLiteral("SettingsHeading")))
        EXPECT_EQ(QFontInfo(text->font()).family(), rounded);
    QApplication::setFont(before);
}

} // namespace
} // namespace tumblers

/*
 * Checks the settings and bookkeeping of MenuBarIcons with hiding switched off: how stored values
 * are read and written back, which icons may be moved, how placements lie over the user's
 * sections, and what MenuBarItem draws. No test here calls show(), so the results come from the
 * preferences, scan(), move() and place(). Stored values are put in place before the object is
 * built, and scan() has to run first where a test expects the object to know what is in the bar.
 */
#include "menu_bar_fixture.h"

#include <QSignalSpy>

namespace tumblers {
namespace {

using Section = MenuBarIcons::Section;
using Reveal = MenuBarIcons::Reveal;

class MenuBarIconsTest : public testing::MenuBarTest {};

TEST_F(MenuBarIconsTest, StoredSectionsDropUnknownValuesAndAVisibleEntryIsNoEntry)
{
    store("menuBarSections", QVariantMap{{"com.a", "hidden"}, {"com.b", "bogus"}, {"com.c", "visible"}});
    app("com.c", "Cedar");
    MenuBarIcons icons;
    icons.scan();
    // The unknown word costs only its own entry. com.a counts as hidden although it is not
    // running, whereas items() leaves it out.
    EXPECT_EQ(icons.sections(), (QHash<QString, Section>{{"com.a", Section::hidden}, {"com.c", Section::visible}}));
    EXPECT_EQ(icons.hiddenCount(), 1);
    const QList<MenuBarItem> visible = icons.items(Section::visible);
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible[0].id, QString("com.c"));
    EXPECT_TRUE(icons.items(Section::hidden).isEmpty()); // com.a is not running

    // A move writes the whole map as it was read, so it also clears com.b's unknown value from the
    // preferences. com.d needs no running app, and an always hidden entry counts too: 1 becomes 2.
    icons.move("com.d", Section::alwaysHidden);
    EXPECT_EQ(stored("menuBarSections"),
              QVariant(QVariantMap{{"com.a", "hidden"}, {"com.c", "visible"}, {"com.d", "alwaysHidden"}}));
    EXPECT_EQ(icons.hiddenCount(), 2);
}

TEST_F(MenuBarIconsTest, StoredValuesOfAnotherFormReadAsTheirDefaults)
{
    const struct {
        QVariant sections, names, reveal, showsMark;
        Reveal expectedReveal;
        bool expectedShowsMark;
    } cases[] = {
        {QVariant(), QVariant(), QVariant(), QVariant(), Reveal::hoverMark, true},
        {QVariantList{"hidden"}, QVariantMap{{"com.a", 3}}, "sideways", qint64(0), Reveal::hoverMark, true},
        {QVariantMap{{"com.a", "hidden"}, {"com.b", 1}}, "Kite", "top", false, Reveal::top, false},
        {QVariant(), QVariant(), "clickMark", true, Reveal::clickMark, true},
    };
    // In the third row com.a has a good section, but com.b's number voids the whole map, where an
    // unknown word would cost only its own entry. In the second row the integer 0 is not taken for
    // false, so the mark keeps its default.
    for (const auto& c : cases) {
        store("menuBarSections", c.sections);
        store("menuBarNames", c.names);
        store("menuBarReveal", c.reveal);
        store("menuBarShowsMark", c.showsMark);
        MenuBarIcons icons;
        EXPECT_TRUE(icons.sections().isEmpty()) << c.sections.toString().toStdString();
        EXPECT_TRUE(icons.known().isEmpty());
        EXPECT_EQ(icons.reveal(), c.expectedReveal);
        EXPECT_EQ(icons.showsMark(), c.expectedShowsMark);
    }
}

TEST_F(MenuBarIconsTest, SettingsAreWrittenOnEveryAssignmentAndAnnouncedOnlyOnAChange)
{
    MenuBarIcons icons;
    QSignalSpy reveal(&icons, &MenuBarIcons::revealChanged);
    QSignalSpy mark(&icons, &MenuBarIcons::showsMarkChanged);
    QSignalSpy sections(&icons, &MenuBarIcons::sectionsChanged);
    // These values equal the defaults, so no signal is due, yet the keys are written.
    icons.setReveal(Reveal::hoverMark);
    icons.setShowsMark(true);
    icons.setSections({});
    EXPECT_EQ(stored("menuBarReveal"), QVariant("hoverMark"));
    EXPECT_EQ(stored("menuBarShowsMark"), QVariant(true));
    EXPECT_EQ(stored("menuBarSections"), QVariant(QVariantMap()));
    EXPECT_EQ(reveal.count() + mark.count() + sections.count(), 0);

    icons.setReveal(Reveal::clickMark);
    icons.setShowsMark(false);
    icons.setSections({{"com.a", Section::hidden}});
    EXPECT_EQ(stored("menuBarReveal"), QVariant("clickMark"));
    EXPECT_EQ(stored("menuBarShowsMark"), QVariant(false));
    EXPECT_EQ(reveal.count() + mark.count() + sections.count(), 3);
}

TEST_F(MenuBarIconsTest, TheClockAndUnrecognisedExtrasCannotBeHiddenOnceScanned)
{
    platform::sim::addMenuExtra(extra("clock"), "clock.fill", "Clock");
    platform::sim::addMenuExtra(extra("focusmode"), "moon.fill", "Focus");
    MenuBarIcons icons;
    icons.scan();

    // Both moves are refused because the scan has told the object what these extras are. The
    // invalid value below proves that nothing was written; an empty map would mean that a write
    // took place.
    icons.move(extra("clock"), Section::hidden);
    icons.move(extra("focusmode"), Section::hidden);
    EXPECT_FALSE(stored("menuBarSections").isValid());
    EXPECT_TRUE(icons.sections().isEmpty());

    // The unrecognised extra sits with the always hidden ones whatever the user chose.
    ASSERT_EQ(icons.items(Section::alwaysHidden).size(), 1);
    EXPECT_EQ(icons.items(Section::alwaysHidden)[0].id, extra("focusmode"));
    EXPECT_EQ(icons.items(Section::visible).size(), 1);

    // Not scanned, the clock is stored as asked; moving it back removes the entry.
    MenuBarIcons unscanned;
    unscanned.move(extra("clock"), Section::hidden);
    EXPECT_EQ(unscanned.sections().value(extra("clock")), Section::hidden);
    icons.move(extra("clock"), Section::visible);
    EXPECT_TRUE(Prefs::get("menuBarSections", platform::appDomain()).toMap().isEmpty());
}

TEST_F(MenuBarIconsTest, PlacementsOverTheUsersSectionsTheNewestWinning)
{
    store("menuBarSections", QVariantMap{{"com.a", "hidden"}, {"com.b", "alwaysHidden"}});
    MenuBarIcons icons;
    // Hiding off and nothing placed: nothing is away.
    EXPECT_TRUE(icons.away().isEmpty());
    // With one argument place() asks where an icon stands now. com.a is stored as hidden, but
    // nothing is being hidden, so the answer is visible.
    EXPECT_EQ(icons.place("com.a"), Section::visible);
    EXPECT_FALSE(icons.engaged());

    const QString rule = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const QString mode = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";
    // One hidden placement is enough to engage hiding without show(). It does not bring the user's
    // own sections into force: com.a and com.b stay out of away(). The second owner's placement of
    // the same icon leaves placedCount() at 1.
    icons.place("com.c", "Cedar", Section::hidden, rule);
    EXPECT_TRUE(icons.engaged());
    icons.place("com.c", "Cedar", Section::visible, mode);
    EXPECT_EQ(icons.place("com.c"), Section::visible);
    EXPECT_EQ(icons.placedCount(), 1);
    EXPECT_TRUE(icons.engaged()); // the rule still wants hiding
    EXPECT_TRUE(icons.away().isEmpty());

    // Withdrawing the newer placement uncovers the older one, which was kept beneath it and need
    // not be made again.
    icons.unplace("com.c", mode);
    EXPECT_EQ(icons.place("com.c"), Section::hidden);
    EXPECT_EQ(icons.away(), (QHash<QString, Section>{{"com.c", Section::hidden}}));
}

TEST_F(MenuBarIconsTest, KnownListsScannedIconsFirstThenByNameAsTheFinderSorts)
{
    platform::sim::addMenuExtra(extra("clock"), "clock.fill", "Clock");
    platform::sim::addMenuExtra(extra("wifi"), "wifi", "Wi-Fi, Home");
    platform::sim::addMenuExtra(extra("focusmode"), "moon.fill", "Focus");
    app("com.k", "Kite");
    platform::sim::addAppStatusItem(QString(), "circle.fill", "Mine"); // this app's own item
    store("menuBarNames", QVariantMap{{"com.gone10", "App 10"}, {"com.gone9", "App 9"}, {ownID(), "Tumblers"}});
    MenuBarIcons icons;
    icons.scan();
    // com.k was added after Wi-Fi and sits to its left, so it comes first. The scanned name is cut
    // at the comma. App 9 precedes App 10 because digits are compared as numbers; character by
    // character, 10 would come first. The clock, the unrecognised extra and this app are left out,
    // the last even with a stored name.
    const QList<QPair<QString, QString>> expected = {
        {"com.k", "Kite"}, {extra("wifi"), "Wi-Fi"}, {"com.gone9", "App 9"}, {"com.gone10", "App 10"}};
    EXPECT_EQ(icons.known(), expected);
}

TEST_F(MenuBarIconsTest, IconsFallBackFromTheAppToTheSymbolToNothing)
{
    const MenuBarItem wifi{extra("wifi"), "Wi-Fi", QRectF(), 6};
    const MenuBarItem unknown{extra("somethingnew"), "New", QRectF(), std::nullopt};
    const MenuBarItem missingApp{"com.not.installed", "Nothing", QRectF(), std::nullopt};
    for (const MenuBarItem& item : {wifi, unknown, missingApp}) {
        const QImage image = item.icon(16);
        ASSERT_FALSE(image.isNull()) << item.id.toStdString();
        EXPECT_EQ(image.text("Description"), item.name);
        // Something was drawn.
        bool drawn = false;
        // An image can be non-null and still fully transparent, so at least one pixel with some
        // alpha is required.
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y).alpha() > 0;
        }
        EXPECT_TRUE(drawn) << item.id.toStdString();
    }
}

TEST_F(MenuBarIconsTest, AnAppsIconCarriesWhatTheAppShowsInTheMenuBar)
{
    platform::sim::launchApp({"com.clip", "Clip", platform::ActivationPolicy::accessory});
    const platform::StatusItem* bar = platform::sim::addAppStatusItem("com.clip", "drop.fill", QString());
    const QImage icon = MenuBarItem{"com.clip", "Clip", QRectF(), std::nullopt}.icon(30);
    ASSERT_FALSE(icon.isNull());
    // A tile with rounded corners, not a square of one colour.
    EXPECT_EQ(icon.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(icon.width() - 2, icon.height() - 2).alpha(), 0);

    // Its white mark has the shape of the bar's image, fitted to the middle half of the icon.
    const QImage glyph = bar->image().image.convertToFormat(QImage::Format_ARGB32);
    // In a 30-pixel icon the mark may fill a box of 15 by 15. An image of 22 by 16 would shrink to
    // 15 by 11 and, once centred, start at (7, 9).
    const QSizeF fitted = QSizeF(glyph.size()).scaled(QSizeF(icon.width() / 2.0, icon.height() / 2.0), Qt::KeepAspectRatio);
    const QImage expected = glyph.scaled(fitted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPoint origin((icon.width() - expected.width()) / 2, (icon.height() - expected.height()) / 2);
    int both = 0, either = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QColor shown = icon.pixelColor(origin + QPoint(x, y));
            const bool white = shown.lightness() > 235 && shown.saturation() < 30;
            const bool inked = expected.pixelColor(x, y).alpha() > 128;
            // Counts the overlap and the union of the two shapes, so that both missing and surplus
            // white lower the ratio: 100 shared pixels of 130 give 0.77 and pass, 100 of 150 give
            // 0.67 and fail.
            both += white && inked;
            either += white || inked;
        }
    }
    ASSERT_GT(either, 0);
    EXPECT_GT(double(both) / either, 0.7) << both << " of " << either;
}

} // namespace
} // namespace tumblers

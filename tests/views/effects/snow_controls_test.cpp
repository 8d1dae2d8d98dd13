/*
 * Checks the snow effect's controls at two levels. Paths, wind and particle positions come from
 * static functions and are compared with worked-out numbers, while the card row and the wind scene
 * are driven as live widgets. Both widgets reach their value through a binding, so a test can read
 * what a click or drag wrote, or change the value behind the widget's back and call refresh() to
 * make it read again. Turning depends on the fixture's clock, which has to be set before an angle
 * is read.
 */
#include "../pages/page_test_support.h"

#include "views/effects/flake_art.h"
#include "views/effects/snow_kind_row.h"
#include "views/effects/snow_scene.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <numbers>

namespace tumblers {
namespace {

using namespace tumblers::testing;

constexpr double pi = std::numbers::pi;

// The wall time that many seconds after 1 January 2001 (UTC), where the previews count from.
QDateTime sinceReference(double seconds)
{
    // Rounding, not truncation, keeps the millisecond: 24599.9 s must become 24599900 ms even if
    // the product lands just below it.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(qint64(std::llround(seconds * 1000)));
}

// A binding that counts its writes.
template <class T>
struct Counted {
    // Shared, so the closures in binding() and the test look at the same value and count, and a
    // binding stays valid after this object is gone.
    std::shared_ptr<T> value;
    std::shared_ptr<int> writes = std::make_shared<int>(0);

    explicit Counted(T initial) : value(std::make_shared<T>(initial)) {}
    Binding<T> binding() const
    {
        return {[v = value] { return *v; },
                [v = value, w = writes](const T& next) {
                    *v = next;
                    // Counts calls, not changes: writing an equal value still adds one, which is
                    // how the tests notice a redundant write.
                    ++*w;
                }};
    }
};

using SnowControlsTest = PageTest;

TEST_F(SnowControlsTest, CrystalsBranchOnlyAboveRadiusFourAndStarsPointUpFirst)
{
    struct Case {
        double radius;
        int elements; // a move and a line per stroke
    };
    // At two elements a stroke, 12 elements are 6 strokes and 36 are 18. Radius 4 itself still
    // belongs to the plain side.
    for (const Case& c : {Case{3.9, 12}, Case{4, 12}, Case{4.01, 36}, Case{6.9, 36}}) {
        const QPainterPath crystal = FlakeArt::crystal({10, 10}, c.radius, 0);
        EXPECT_EQ(crystal.elementCount(), c.elements) << c.radius;
    }
    // The first arm points right (turn 0); a turn of a quarter points it down on screen.
    const QPainterPath turned = FlakeArt::crystal({0, 0}, 10, pi / 2);
    // Element 0 is the move to the start, element 1 the end of the first stroke: 10 · (cos 90°,
    // sin 90°) = (0, 10), with y growing downwards.
    EXPECT_NEAR(turned.elementAt(1).x, 0, 1e-9);
    EXPECT_NEAR(turned.elementAt(1).y, 10, 1e-9);

    const QPainterPath star = FlakeArt::star({20, 20}, 10, 0);
    // Stops the test here if the path is too short, since the lines below index into it.
    ASSERT_GE(star.elementCount(), 8);
    EXPECT_NEAR(star.elementAt(0).x, 20, 1e-9);
    EXPECT_NEAR(star.elementAt(0).y, 10, 1e-9) << "the first long point straight up";
    EXPECT_NEAR(star.elementAt(2).x, 30, 1e-9) << "the next a quarter turn clockwise";
    // Odd elements are the inner points between two long ones; this one lies at 0.26 of the
    // radius.
    EXPECT_NEAR(QLineF(QPointF(20, 20), star.elementAt(1)).length(), 2.6, 1e-9);
    EXPECT_EQ(FlakeArt::confetti(7), FlakeArt::confetti(2));
}

TEST_F(SnowControlsTest, OnlyTheChosenCardIsLitAndTurns)
{
    // 24010 s is 10 s into a 600-second round, so at half a radian a second the chosen card stands
    // at 5.
    clock->setNow(sinceReference(600 * 40 + 10));
    Counted<Snow::Kind> kind(Snow::Kind::flakes);
    SnowKindRow row(kind.binding(), Qt::cyan);
    row.resize(420, row.sizeHint().height());
    row.show();

    QStringList names;
    for (SnowKindCard* card : row.cards())
        names.append(card->accessibleName());
    EXPECT_EQ(names, QStringList({"Snow", "Flakes", "Stars", "Confetti"}));

    // Goes through every card, so it also proves that no second card stays lit. The scale is
    // compared exactly straight after a click, which leaves no room for an animation on the way.
    // 0.3 is the fixed angle of a resting card.
    const auto expectChosen = [&](Snow::Kind chosen) {
        for (SnowKindCard* card : row.cards()) {
            const bool is = card->kind() == chosen;
            SCOPED_TRACE(qPrintable(card->accessibleName()));
            EXPECT_EQ(card->isChosen(), is);
            EXPECT_DOUBLE_EQ(card->scale(), is ? 1.0 : 0.97);
            EXPECT_EQ(card->isTurning(), is);
            EXPECT_EQ(accessibleOf(card)->state().selected, is);
            if (!is) {
                EXPECT_DOUBLE_EQ(card->turn(), 0.3);
            }
        }
    };
    expectChosen(Snow::Kind::flakes);
    SnowKindCard* flakes = row.card(Snow::Kind::flakes);
    EXPECT_NEAR(flakes->turn(), 5, 1e-6);
    advance(1s);
    EXPECT_NEAR(flakes->turn(), 5.5, 1e-6) << "half a radian a second";

    row.card(Snow::Kind::stars)->click();
    EXPECT_EQ(*kind.value, Snow::Kind::stars);
    expectChosen(Snow::Kind::stars);
    row.card(Snow::Kind::stars)->click();
    EXPECT_EQ(*kind.writes, 2) << "the chosen card writes its kind again";
    expectChosen(Snow::Kind::stars);

    // Another writer's kind moves the cards too.
    *kind.value = Snow::Kind::confetti;
    // The assignment above bypasses the binding's setter, so the row learns of it by reading the
    // value again.
    row.refresh();
    expectChosen(Snow::Kind::confetti);

    // Near the end of a 600-second round the turn falls back to near 0.
    clock->setNow(sinceReference(600 * 41 - 0.1));
    // 24599.9 s is 599.9 s into its round, giving 299.95; 200 ms later the next round is 0.1 s
    // old, giving 0.05.
    EXPECT_NEAR(row.card(Snow::Kind::confetti)->turn(), 299.95, 1e-6);
    advance(200ms);
    EXPECT_NEAR(row.card(Snow::Kind::confetti)->turn(), 0.05, 1e-6);

    row.hide();
    EXPECT_FALSE(row.card(Snow::Kind::confetti)->isTurning()) << "nothing redraws off screen";
}

TEST_F(SnowControlsTest, APressSetsTheWindByDirectionAndSnappedStrength)
{
    const QSizeF size(400, 178); // reach 71
    const QPointF centre(200, 89);
    struct Case {
        QPointF offset; // from the centre, y down
        QPointF wind;
    };
    // Strength is the distance over the reach, snapped to steps of 0.05 and held at 1. 8.4 / 71 =
    // 0.118 falls in the dead zone, 69 / 71 = 0.972 goes to 0.95 and 70 / 71 = 0.986 to 1. The
    // direction is kept, so the last case splits full strength evenly over both axes.
    for (const Case& c : {
             Case{{0, 0}, {0, 0}},
             Case{{8.4, 0}, {0, 0}},               // inside 0.12 of the reach
             Case{{0.35 * 71, 0}, {0.35, 0}},
             Case{{0, -0.35 * 71}, {0, 0.35}},     // up is positive
             Case{{-0.5 * 71, 0}, {-0.5, 0}},
             Case{{69, 0}, {0.95, 0}},
             Case{{70, 0}, {1, 0}},
             Case{{400, 0}, {1, 0}},               // past the edge: full strength
             Case{{300, 300}, {std::sqrt(0.5), -std::sqrt(0.5)}},
         }) {
        const QPointF wind = SnowScene::windAt(centre + c.offset, size);
        EXPECT_NEAR(wind.x(), c.wind.x(), 1e-9) << c.offset.x() << "," << c.offset.y();
        EXPECT_NEAR(wind.y(), c.wind.y(), 1e-9) << c.offset.x() << "," << c.offset.y();
    }
}

TEST_F(SnowControlsTest, TheChipReadsTheWindWhoeverSetIt)
{
    struct Case {
        QPointF wind;
        QString reading;
        bool still;
    };
    auto wind = Binding<QPointF>::held({});
    SnowScene scene(wind, Snow::Kind::snow, 50, Qt::cyan, 178);
    scene.resize(416, scene.sizeHint().height());
    // The reading is the wind's length in steps of 5%, capped at 100%: (0.7, 0.7) has length 0.99
    // and reads "100%". Stillness is decided separately, below 0.01, so a faint wind can read "0%"
    // and still offer the reset.
    for (const Case& c : {
             Case{{0, 0}, "Still", true},
             Case{{0.009, 0}, "Still", true},
             Case{{0.01, 0}, "0%", false},
             Case{{0, -0.024}, "0%", false},
             Case{{0.35, 0}, "35%", false},
             Case{{0.7, 0.7}, "100%", false},
             Case{{2, 0}, "100%", false},
         }) {
        wind.set(c.wind);
        scene.refresh();
        SCOPED_TRACE(qPrintable(c.reading));
        EXPECT_EQ(scene.reading(), c.reading);
        EXPECT_EQ(scene.isStill(), c.still);
        EXPECT_EQ(scene.readingSymbol(), c.still ? "wind" : "arrow.up");
        EXPECT_EQ(scene.showsReset(), !c.still);
        EXPECT_EQ(scene.showsHint(), c.still);
        EXPECT_EQ(accessibleText(&scene, QAccessible::Value), c.reading);
    }
    QAccessibleInterface* element = accessibleOf(&scene);
    EXPECT_EQ(element->text(QAccessible::Name), "Wind");
    EXPECT_EQ(element->childCount(), 0) << "one element, its children left out";
}

TEST_F(SnowControlsTest, ADragWritesTheWindOnlyWhenItChangesAndResetStillsIt)
{
    // The braces matter: with QPointF() this line would declare a function.
    Counted<QPointF> wind(QPointF{});
    SnowScene scene(wind.binding(), Snow::Kind::snow, 50, Qt::cyan, 178);
    scene.resize(416, scene.sizeHint().height());
    scene.show();
    EXPECT_TRUE(scene.isRunning());
    // Offsets count from the centre of the picture, which need not be the centre of the widget.
    const QPointF centre = scene.picture().center();
    const auto at = [&](double dx, double dy) { return (centre + QPointF(dx, dy)).toPoint(); };

    QTest::mousePress(&scene, Qt::LeftButton, {}, at(0, 0));
    EXPECT_TRUE(scene.isDragging());
    EXPECT_FALSE(scene.showsHint()) << "the hint leaves while the pointer is held";
    EXPECT_EQ(*wind.writes, 0) << "the dead zone over a still wind writes nothing";

    // With a reach of 71, 25 and 26 pixels are 0.352 and 0.366, and both snap to 0.35.
    QTest::mouseMove(&scene, at(25, 0));
    EXPECT_EQ(*wind.value, QPointF(0.35, 0));
    EXPECT_EQ(*wind.writes, 1);
    EXPECT_TRUE(scene.showsReset());
    QTest::mouseMove(&scene, at(26, 0));
    EXPECT_EQ(*wind.writes, 1) << "the same snapped wind is not written again";
    // The strength still snaps to 0.35, but the vector now tilts down a little and so differs from
    // the stored one.
    QTest::mouseMove(&scene, at(25, 2));
    EXPECT_EQ(*wind.writes, 2) << "a turn of the direction is";

    QTest::mouseMove(&scene, at(-300, 0));
    EXPECT_NEAR(wind.value->x(), -1, 1e-9);
    QTest::mouseRelease(&scene, Qt::LeftButton, {}, at(-300, 0));
    EXPECT_FALSE(scene.isDragging());
    EXPECT_NEAR(wind.value->x(), -1, 1e-9) << "the wind stays as last set";
    EXPECT_EQ(scene.reading(), "100%");

    scene.resetButton()->click();
    EXPECT_EQ(*wind.value, QPointF());
    EXPECT_TRUE(scene.showsHint());
    EXPECT_FALSE(scene.showsReset());
    EXPECT_FALSE(scene.resetButton()->isVisible()) << "gone at once under Reduce motion";

    scene.hide();
    EXPECT_FALSE(scene.isRunning());
}

TEST_F(SnowControlsTest, ParticlesSplitIntoTwoLayersAndDriftWithTheWind)
{
    const QSizeF size(400, 178);
    // The first pair fixes the element type for the other two. Not-a-number has to give no
    // particles, as converting it to an integer is undefined.
    for (const auto& [amount, count] : {std::pair{10.0, 25}, {100.0, 93}, {std::nan(""), 0}}) {
        const auto far = SnowScene::particles(size, 12, {}, amount, false);
        const auto near = SnowScene::particles(size, 12, {}, amount, true);
        EXPECT_EQ(far.size() + near.size(), count) << amount;
        if (count > 0) {
            EXPECT_LE(std::abs(far.size() - near.size()), 3) << "about half in each layer";
        }
        for (const auto& p : near)
            EXPECT_GE(p.depth, 0.5);
    }

    // A near particle's fall and drift over half a second, clear of the wrap.
    const auto move = [&](const QPointF& wind) {
        const double t = 100;
        const auto first = SnowScene::particles(size, t, wind, 10, true);
        const auto later = SnowScene::particles(size, t + 0.5, wind, 10, true);
        for (qsizetype i = 0; i < first.size(); ++i) {
            const QPointF step = later[i].at - first[i].at;
            if (step.y() > 0 && std::abs(step.x()) < 100)
                return std::pair{first[i], step};
        }
        // If every particle wrapped, the zero step makes the checks below fail.
        return std::pair{first[0], QPointF()};
    };
    // An upward wind slows the fall to half, a downward one speeds it to 1.5 times.
    for (const auto& [dy, factor] : {std::pair{0.0, 1.0}, {1.0, 0.5}, {-1.0, 1.5}}) {
        const auto [p, step] = move({0, dy});
        // At depth 0.5 in still air this is 0.095 · 0.5 · 194 = 9.2 pixels. The band is 16 taller
        // than the picture.
        EXPECT_NEAR(step.y(), (0.045 + 0.1 * p.depth) * 0.5 * factor * (size.height() + 16), 1e-6) << dy;
    }
    // A wind to the right carries a particle across at (0.05 + 0.13 d) of the band a second.
    const auto [p, step] = move({1, 0});
    // The sway runs without any wind too, so its change between t = 100 and t = 100.5 is added to
    // the drift. The index shifts the phase, so neighbours don't swing together.
    const double sway =
        0.012 * (std::sin((p.depth + 0.5) * 100.5 + p.index + 1) - std::sin((p.depth + 0.5) * 100 + p.index + 1));
    EXPECT_NEAR(step.x(), ((0.05 + 0.13 * p.depth) * 0.5 + sway) * (size.width() + 24), 1e-6);
}

} // namespace
} // namespace tumblers

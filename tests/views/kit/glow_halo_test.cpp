#include "kit/fixture.h"
#include "system/preferences/prefs.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/switch_toggle.h"
#include "views/settings/settings_kit.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QPainter>

namespace tumblers {
namespace {

class GlowHaloTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
    }
};

// A host painted in one flat ground, as a pane or a form's row is.
class Ground : public QWidget {
public:
    explicit Ground(QColor ground) : ground_(ground) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ground_); }

private:
    QColor ground_;
};

int apart(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A lit badge and a tinted switch that is on glow past their own rectangles, as in the panel, and the
// glow fades into the ground before any edge it meets: along the edge of the host, of the glow's own
// area, and across the widget's rectangle the ground shows no step. In light and dark, with room and
// where the host leaves little.
TEST_F(GlowHaloTest, AGlowReachesPastItsWidgetAndFadesBeforeAnyEdge)
{
    struct Case {
        const char* name;
        QColor ground;
        bool badge;
        int room;   // points between the widget and the host's edges
        bool boxed; // inside a row of its own size, as in a row layout: the glow is the host's
    };
    const Case cases[] = {
        {"badge, light, room", QColor(236, 236, 238), true, 24, false},
        {"badge, dark, room", QColor(30, 30, 32), true, 24, false},
        {"badge, light, cramped", QColor(236, 236, 238), true, 5, false},
        {"badge, light, boxed in a host with room", QColor(236, 236, 238), true, 24, true},
        {"switch, light, room", QColor(236, 236, 238), false, 12, false},
        {"switch, dark, room", QColor(30, 30, 32), false, 12, false},
        {"switch, light, cramped", QColor(236, 236, 238), false, 2, false},
        {"switch, dark, boxed in a host with room", QColor(30, 30, 32), false, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground host(c.ground);
        QWidget* box = c.boxed ? new QWidget(&host) : nullptr;
        QWidget* parent = box ? box : &host;
        QWidget* widget = nullptr;
        if (c.badge) {
            widget = new IconBadge(QStringLiteral("gearshape.fill"), QColor(255, 149, 0), 40, true, std::nullopt, parent);
        } else {
            widget = new SwitchToggle({[] { return true; }, [](bool) {}}, 38, QColor(255, 149, 0), parent);
        }
        host.resize(widget->width() + 2 * c.room, widget->height() + 2 * c.room);
        if (box) {
            box->setGeometry(c.room, c.room, widget->width(), widget->height());
            widget->move(0, 0);
        } else {
            widget->move(c.room, c.room);
        }
        host.show();
        QImage picture = host.grab().toImage();
        const QRect bounds(widget->mapTo(&host, QPoint()), widget->size());
        const auto at = [&](int x, int y) { return picture.pixelColor(x, y); };

        // The ground along the host's edges.
        for (int x = 0; x < picture.width(); ++x) {
            EXPECT_LE(apart(at(x, 0), c.ground), 1) << "top edge at " << x;
            EXPECT_LE(apart(at(x, picture.height() - 1), c.ground), 1) << "bottom edge at " << x;
        }
        for (int y = 0; y < picture.height(); ++y) {
            EXPECT_LE(apart(at(0, y), c.ground), 1) << "left edge at " << y;
            EXPECT_LE(apart(at(picture.width() - 1, y), c.ground), 1) << "right edge at " << y;
        }
        // No step across the widget's own rectangle: beside its corners, just inside and just outside
        // differ no more than the glow's fall from one pixel to the next.
        for (const QPoint corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
            const int dx = corner.x() == bounds.left() ? -1 : 1;
            const int dy = corner.y() == bounds.top() ? -1 : 1;
            for (int along = 0; along < 3; ++along) {
                const QPoint inside(corner.x() - dx * along, corner.y());
                EXPECT_LE(apart(at(inside.x(), inside.y()), at(inside.x(), inside.y() + dy)), 12)
                    << "across the " << (dy < 0 ? "top" : "bottom") << " edge at " << inside.x();
                const QPoint beside(corner.x(), corner.y() - dy * along);
                EXPECT_LE(apart(at(beside.x(), beside.y()), at(beside.x() + dx, beside.y())), 12)
                    << "across the " << (dx < 0 ? "left" : "right") << " edge at " << beside.y();
            }
        }
        // With room, the glow shows past the widget: under its middle, a point beyond its bottom.
        if (c.room >= 10) {
            EXPECT_GE(apart(at(bounds.center().x(), bounds.bottom() + 2), c.ground), 8) << "no glow below the widget";
        }
    }
}

// A glow that lives in a form's card is no row of it: the card draws its hairlines between its rows
// only, never across a row whose badge glows.
TEST_F(GlowHaloTest, AGlowInAFormsCardDrawsNoHairlineAcrossItsRow)
{
    const auto render = [](bool lit) {
        FormSection section(QStringLiteral("Rules"), QString());
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->addWidget(new IconBadge(QStringLiteral("wand.and.stars"), QColor(140, 90, 240), 24, lit));
        line->addWidget(new QLabel(QStringLiteral("While Zoom is open")), 1);
        section.addRow(row);
        section.addRow(new QLabel(QStringLiteral("While the screen is locked")));
        section.resize(600, section.sizeHint().height());
        section.show();
        const QRect away(row->mapTo(&section, QPoint(row->width() / 2, 0)), QSize(row->width() / 2 - 20, row->height()));
        return section.grab().toImage().copy(away);
    };
    EXPECT_EQ(render(true), render(false));
}

} // namespace
} // namespace tumblers

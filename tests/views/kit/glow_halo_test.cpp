#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/modes/mode.h"
#include "model/rules/rule.h"
#include "system/preferences/prefs.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/editor_kit.h"
#include "views/editors/mode_editor.h"
#include "views/editors/rule_editor.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/window_edge.h"
#include "views/settings/settings_kit.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QPainter>

#include <memory>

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

// No step across the rectangle `bounds` of a glowing widget in `picture`: beside its corners, just inside
// and just outside differ no more than the glow's fall from one pixel to the next; and, for a glow as
// wide as a badge's drawn whole (`wide`), under its middle for 16 points down each pixel differs that
// little from the one above it, whatever the glow falls on.
void expectNoStepAround(const QImage& picture, const QRect& bounds, bool wide)
{
    const auto at = [&](int x, int y) { return picture.pixelColor(x, y); };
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
    const int x = bounds.center().x();
    for (int y = bounds.bottom() + 2; wide && y <= std::min(bounds.bottom() + 16, picture.height() - 1); ++y)
        EXPECT_LE(apart(at(x, y - 1), at(x, y)), 12) << "a step under the widget at " << y;
}

// A lit badge and a tinted switch that is on glow past their own rectangles, as in the panel, and the
// glow fades into the ground before any edge it meets: along the edge of the host, of the glow's own
// area, and across the widget's rectangle the ground shows no step; under the widget it falls off with
// no step, also where it falls on another widget that paints (a form under a header, the next part of
// a box). In light and dark, with room and where the host leaves little, and in the editors' headers.
TEST_F(GlowHaloTest, AGlowReachesPastItsWidgetAndFadesBeforeAnyEdge)
{
    // Where the widget sits in its host.
    enum class Place {
        free,          // a child of the host
        boxed,         // inside a row of its own size, as in a row layout: the glow is the host's
        aboveSibling,  // in a row that leaves 4 points under it, above a sibling of the row that paints
        aboveInBox,    // in a box that leaves no room, above a widget of the same box that paints
        aboveLater,    // as aboveSibling, the sibling added once the host shows, in a window with an edge
        shrinking,     // a child of a host that leaves the room on its left and top, and 3 points on its
                       // right and bottom once it has shown
    };
    struct Case {
        const char* name;
        QColor ground;
        bool badge;
        int room; // points between the widget and the host's edges
        Place place;
    };
    const Case cases[] = {
        {"badge, light, room", QColor(236, 236, 238), true, 24, Place::free},
        {"badge, dark, room", QColor(30, 30, 32), true, 24, Place::free},
        {"badge, light, cramped", QColor(236, 236, 238), true, 5, Place::free},
        {"badge, light, boxed in a host with room", QColor(236, 236, 238), true, 24, Place::boxed},
        {"badge, light, above a sibling that paints", QColor(236, 236, 238), true, 24, Place::aboveSibling},
        {"badge, dark, above a sibling that paints", QColor(50, 50, 50), true, 24, Place::aboveSibling},
        {"badge, light, above a widget of its box that paints", QColor(236, 236, 238), true, 24, Place::aboveInBox},
        {"badge, light, above a sibling that paints, added later", QColor(236, 236, 238), true, 24, Place::aboveLater},
        {"badge, dark, host shrinking once shown", QColor(30, 30, 32), true, 24, Place::shrinking},
        {"switch, light, room", QColor(236, 236, 238), false, 12, Place::free},
        {"switch, dark, room", QColor(30, 30, 32), false, 12, Place::free},
        {"switch, light, cramped", QColor(236, 236, 238), false, 2, Place::free},
        {"switch, dark, boxed in a host with room", QColor(30, 30, 32), false, 12, Place::boxed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground host(c.ground);
        QWidget* parent = &host;
        QWidget* box = nullptr;
        if (c.place != Place::free && c.place != Place::shrinking)
            parent = box = new QWidget(&host);
        QWidget* widget = nullptr;
        if (c.badge) {
            widget = new IconBadge(QStringLiteral("gearshape.fill"), QColor(255, 149, 0), 40, true, std::nullopt, parent);
        } else {
            widget = new SwitchToggle({[] { return true; }, [](bool) {}}, 38, QColor(255, 149, 0), parent);
        }
        const QSize size = widget->size();
        const bool aboveOther = c.place == Place::aboveSibling || c.place == Place::aboveInBox || c.place == Place::aboveLater;
        host.resize(size.width() + 2 * c.room, size.height() + 2 * c.room + (aboveOther ? 24 : 0));
        switch (c.place) {
        case Place::free:
        case Place::shrinking:
            widget->move(c.room, c.room);
            break;
        case Place::boxed:
            box->setGeometry(QRect(QPoint(c.room, c.room), size));
            break;
        case Place::aboveSibling:
        case Place::aboveLater:
            box->setGeometry(QRect(QPoint(c.room, c.room), size + QSize(0, 4)));
            break;
        case Place::aboveInBox: {
            box->setGeometry(QRect(QPoint(c.room, c.room), size + QSize(0, 40)));
            auto* painted = new Ground(c.ground);
            painted->setParent(box);
            painted->setGeometry(0, size.height() + 4, size.width(), 36);
            break;
        }
        }
        const auto addSibling = [&] {
            auto* painted = new Ground(c.ground);
            painted->setParent(&host);
            painted->setGeometry(0, box->geometry().bottom() + 1, host.width(), host.height() - box->geometry().bottom() - 1);
            painted->show();
        };
        if (c.place == Place::aboveSibling)
            addSibling();
        if (c.place == Place::aboveLater)
            addWindowEdge(&host);
        host.show();
        if (c.place == Place::aboveLater) {
            addSibling();
            QApplication::processEvents();
        }
        if (c.place == Place::shrinking)
            host.resize(c.room + size.width() + 3, c.room + size.height() + 3);
        const QImage picture = host.grab().toImage();
        const QRect bounds(widget->mapTo(&host, QPoint()), widget->size());
        const auto at = [&](int x, int y) { return picture.pixelColor(x, y); };

        // The ground along the host's edges (inside the window's hairline, where it draws one).
        const int inset = hasWindowEdge(&host) ? 1 : 0;
        for (int x = inset; x < picture.width() - inset; ++x) {
            EXPECT_LE(apart(at(x, inset), c.ground), 1) << "top edge at " << x;
            EXPECT_LE(apart(at(x, picture.height() - 1 - inset), c.ground), 1) << "bottom edge at " << x;
        }
        for (int y = inset; y < picture.height() - inset; ++y) {
            EXPECT_LE(apart(at(inset, y), c.ground), 1) << "left edge at " << y;
            EXPECT_LE(apart(at(picture.width() - 1 - inset, y), c.ground), 1) << "right edge at " << y;
        }
        expectNoStepAround(picture, bounds, c.badge && c.room >= 10 && c.place != Place::shrinking);
        // With room, the glow shows past the widget: under its middle, a point beyond its bottom, and
        // past the row it sits in.
        if (c.room >= 10 && c.place != Place::shrinking) {
            EXPECT_GE(apart(at(bounds.center().x(), bounds.bottom() + 2), c.ground), 8) << "no glow below the widget";
            if (c.badge && aboveOther) {
                EXPECT_GE(apart(at(bounds.center().x(), bounds.bottom() + 6), c.ground), 8) << "no glow past its row";
            }
        }
    }

    // The editors' headers: the badge's glow fades into the sheet's ground and over the form under the
    // header; the mode editor's mark, which does not glow, leaves no step either.
    enum class Sheet { rule, ownSwitch, mode };
    struct SheetCase {
        const char* name;
        Sheet sheet;
        Preferences::Appearance appearance;
    };
    const SheetCase sheets[] = {
        {"rule editor, light", Sheet::rule, Preferences::Appearance::light},
        {"rule editor, dark", Sheet::rule, Preferences::Appearance::dark},
        {"own switch editor, light", Sheet::ownSwitch, Preferences::Appearance::light},
        {"own switch editor, dark", Sheet::ownSwitch, Preferences::Appearance::dark},
        {"mode editor, light", Sheet::mode, Preferences::Appearance::light},
    };
    for (const SheetCase& c : sheets) {
        SCOPED_TRACE(c.name);
        Preferences::shared().setAppearance(c.appearance);
        std::unique_ptr<QDialog> sheet;
        QWidget* mark = nullptr;
        switch (c.sheet) {
        case Sheet::rule: {
            Rule rule;
            rule.when = Trigger::appOpen({}, {});
            auto* editor = new RuleEditor(rule, true, [](const Rule&) {}, [] {});
            mark = editor->findChild<EditorTitle*>()->badge();
            sheet.reset(editor);
            break;
        }
        case Sheet::ownSwitch: {
            auto* editor = new CustomSwitchEditor(CustomSwitchSection::fresh(), true, [](const CustomSwitch&) {}, [] {});
            mark = editor->findChild<EditorHeader*>()->mark();
            sheet.reset(editor);
            break;
        }
        case Sheet::mode: {
            Mode mode;
            mode.name = QStringLiteral("Focus");
            auto* editor = new ModeEditor(mode, true, [](const Mode&) {}, [] {});
            mark = editor->findChild<EditorHeader*>()->mark();
            sheet.reset(editor);
            break;
        }
        }
        sheet->show();
        const QImage picture = sheet->grab().toImage();
        const QRect bounds(mark->mapTo(sheet.get(), QPoint()), mark->size());
        expectNoStepAround(picture, bounds, true);
        const QWidget* header = mark->parentWidget();
        const int headerBottom = header->mapTo(sheet.get(), QPoint(0, header->height())).y();
        ASSERT_LT(headerBottom, bounds.bottom() + 16) << "the header leaves room under its mark";
        if (c.sheet != Sheet::mode) {
            const QColor ground = sheet->palette().color(QPalette::Window);
            EXPECT_GE(apart(picture.pixelColor(bounds.center().x(), headerBottom + 2), ground), 8)
                << "no glow past the header";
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

// A box that shrinks and grows back as soon as a child comes in, as a layout still to be done does
// when a new child shows in it: whatever watches it hears it move while the child is being made.
class Restless : public QWidget {
public:
    using QWidget::QWidget;
    bool armed = false;

protected:
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (!armed || !event->added())
            return;
        armed = false;
        const QSize size = this->size();
        resize(size / 2);
        resize(size);
    }
};

// A glow whose placing moves what it follows (its host reacts to the glow's layer) is drawn once, where
// its widget is: as in a host that keeps still.
TEST_F(GlowHaloTest, AGlowIsDrawnOnceWhereItsWidgetIsWhilePlacingItMovesIt)
{
    const auto render = [](bool restless) {
        Ground window(QColor(236, 236, 238));
        window.resize(240, 240);
        auto* host = new Restless(&window);
        host->setGeometry(40, 40, 160, 160);
        auto* box = new QWidget(host);
        box->setGeometry(60, 60, 40, 40);
        new IconBadge(QStringLiteral("moon.fill"), QColor(140, 90, 240), 40, true, std::nullopt, box);
        host->armed = restless;
        window.show();
        return window.grab().toImage();
    };
    EXPECT_EQ(render(true), render(false));
}

// The glows of a list are drawn by one widget, not one for each badge or switch: ten rows of a lit
// badge and a tinted switch (half of them on) make as many widgets as the same rows with plain
// stand-ins for the badges and switches, and one more.
TEST_F(GlowHaloTest, TheGlowsOfAListAreDrawnByOneWidget)
{
    const auto widgets = [](bool glowing) {
        FormSection section(QStringLiteral("Rules"), QString());
        for (int index = 0; index < 10; ++index) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 6, 0, 6);
            QWidget* badge = new IconBadge(QStringLiteral("wand.and.stars"), QColor(140, 90, 240), 24, true);
            const bool on = index % 2 == 0;
            QWidget* toggle = new SwitchToggle({[on] { return on; }, [](bool) {}}, 32, QColor(140, 90, 240));
            if (!glowing) {
                const QSize badgeSize = badge->size();
                const QSize toggleSize = toggle->size();
                delete badge;
                delete toggle;
                badge = new QWidget;
                badge->setFixedSize(badgeSize);
                toggle = new QWidget;
                toggle->setFixedSize(toggleSize);
            }
            line->addWidget(badge);
            line->addWidget(new QLabel(QStringLiteral("While Zoom is open")), 1);
            line->addWidget(toggle);
            section.addRow(row);
        }
        section.resize(600, section.sizeHint().height());
        section.show();
        return section.findChildren<QWidget*>().size();
    };
    EXPECT_LE(widgets(true), widgets(false) + 1);
}

} // namespace
} // namespace tumblers

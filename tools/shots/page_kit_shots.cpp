// The page kit on one sheet: the face controls, picks, figures, the minute ruler, the row card, the
// turn-off row and the session timer in their states, on the panel's surface, dark and light.

#include "shots.h"

#include "backdrop.h"

#include "model/app/preferences.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/figure.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/minute_ruler.h"
#include "views/pages/kit/mode_tabs.h"
#include "views/pages/kit/pill_picks.h"
#include "views/pages/kit/quick_picks.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/kit/stage.h"
#include "views/pages/kit/step_pill.h"
#include "views/pages/kit/turn_off_row.h"
#include "views/panel/surface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers::shots {

namespace {

// Builds one wide sheet of page controls in four columns, each group under a small caption, and
// adds it as a dark and a light picture. The work runs in a strict order: appearance and locale
// are set first, then the controls are built into their columns with some store state put in along
// the way, then the sheet is sized and shown. Last comes a made-up hover, a short wait with events
// running, and the grab. Most controls get their value from a held binding, while the turn-off
// rows depend on what has been written to the shared store.
constexpr int columnWidth = 408;

QWidget* caption(const QString& text, QWidget* parent)
{
    return new TextView(text, Theme::font(10.5, QFont::DemiBold, Theme::Design::standard), TextView::Style::tertiary,
                        false, parent);
}

// Hands back the inner layout, not the holder; callers reach the holder through parentWidget() and
// use it as the parent of the controls they build. The top alignment keeps a short column at the
// top of the sheet instead of centring it beside a taller one.
QVBoxLayout* newColumn(QHBoxLayout* columns, QWidget* sheet)
{
    auto* holder = new QWidget(sheet);
    holder->setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    columns->addWidget(holder, 0, Qt::AlignTop);
    return column;
}

// The caption takes the widget's own parent, so the widget must be non-null and already sit in the
// column's holder when it comes in.
void place(QVBoxLayout* column, const QString& title, QWidget* widget)
{
    column->addWidget(caption(title, widget->parentWidget()));
    column->addWidget(widget);
}

// The widgets may come in without a parent, since the line adopts each one and owns it from then
// on. The stretch at the end takes the spare width, so they stay packed to the left at their own
// sizes.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* widget : widgets) {
        widget->setParent(line);
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    }
    layout->addStretch();
    return line;
}

// The plan lives in a held binding and the callbacks do nothing, so a timer built from this needs
// no store behind it. Only the picture without a ring passes false for endless.
SessionTimer::Setup timerSetup(OffTimer plan, bool endless = true)
{
    SessionTimer::Setup setup;
    auto held = Binding<OffTimer>::held(plan);
    setup.timer = held;
    setup.tint = TumblerID::keepAwake.tint();
    setup.extend = [](int) {};
    setup.keepOn = [] {};
    setup.endless = endless;
    setup.presets = OffTimer::presets();
    setup.minuteStep = 5;
    return setup;
}

QImage pageKitSheet(Preferences::Appearance appearance)
{
    // Set before anything is built, so the controls are made under the right appearance. It stays
    // set afterwards, so every builder has to choose its own.
    Preferences::shared().setAppearance(appearance);
    // Times of day as a person in a 12-hour locale reads them.
    const QLocale before;
    // The default-constructed locale above holds a copy of the current default, so it has to be
    // made before this call for the restore at the end to work.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool dark = appearance == Preferences::Appearance::dark;
    // The session timer is told its locale separately from Qt's default. Both must be a 12-hour
    // one, or the plan for 22:30 would not match its caption.
    SessionTimer::workOutUses24Hours(QLocale(QLocale::English, QLocale::UnitedStates));
    TumblerStore& store = TumblerStore::shared();

    auto* sheet = new PanelSheet;
    Environment::setDark(sheet, dark);
    Environment::setPanelContext(sheet, dark ? PanelContext::black : PanelContext::window);
    auto* columns = new QHBoxLayout(sheet);
    // With these margins and the spacing below, four columns of 408, three gaps of 28 and two
    // margins of 24 ask for 1632 + 84 + 48 = 1764 across.
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(28);

    // Face controls.
    QVBoxLayout* first = newColumn(columns, sheet);
    QWidget* host = first->parentWidget();
    const QColor focus = TumblerID::focusSessions.tint();
    auto* stage = new Stage(12, 16, host);
    stage->add(row(stage, {new StageMark(QStringLiteral("timer"), focus, 30),
                           new TextView(QStringLiteral("Focus"), Theme::font(15, QFont::Bold), TextView::Style::primary)}),
               Qt::AlignLeft);
    stage->add(row(stage, {new TintPill(QStringLiteral("Focus"), QStringLiteral("timer"), focus, true, 13, 32, [] {}),
                           new TintPill(QStringLiteral("Break"), std::nullopt, focus, false, 13, 32, [] {}),
                           new TintPill(QStringLiteral("Muted"), QStringLiteral("mic.slash.fill"),
                                        TumblerID::microphone.tint(), true, 11.5, 24)}));
    auto* ruler = new MinuteRuler(Binding<qint64>::held(25), {5, 120}, focus, stage);
    stage->add(ruler, {});
    // The same held 25 and the same range as the ruler above, so the two differ only in the
    // running value of 12.4.
    auto* running = new MinuteRuler(Binding<qint64>::held(25), {5, 120}, focus, stage);
    running->setRunning(12.4);
    stage->add(running, {});
    place(first, QStringLiteral("Stage, marks, tint pills, minute ruler at rest and running"), stage);

    place(first, QStringLiteral("Pill picks"),
        new PillPicks<int>({{1, QStringLiteral("Small")}, {2, QStringLiteral("Medium")}, {3, QStringLiteral("Large")}},
                           Binding<int>::held(2), TumblerID::spotlight.tint(), host));
    place(first, QStringLiteral("Shape picks"),
        new ShapePicks(Binding<Spotlight::Shape>::held(Spotlight::Shape::rectangle), TumblerID::spotlight.tint(), host));
    // The step pill picks its step from the value: 5 below 60 and 15 from there on. The held 90
    // therefore moves by 15, within 5 to 720.
    place(first, QStringLiteral("Menu pill, menu pick, step pill"),
        row(host, {new MenuPill(QStringLiteral("Ocean"), QStringLiteral("paintpalette.fill"),
                                TumblerID::backdrop.tint(), [](QMenu*) {}),
                   new MenuPick<int>(Binding<int>::held(1), {{1, QStringLiteral("Left")}, {2, QStringLiteral("Bottom")}}),
                   new StepPill(Binding<qint64>::held(90), {5, 720},
                                [](qint64 v) { return v < 60 ? qint64(5) : qint64(15); },
                                [](qint64 v) { return OffTimer::shortText(v); })}));
    // A type just for this sheet, as the tabs are keyed by a value type. Holding gradient makes
    // the middle tab the chosen one.
    enum class Kind { color, gradient, picture };
    place(first, QStringLiteral("Mode tabs"),
        new ModeTabs<Kind>(Binding<Kind>::held(Kind::gradient),
                           {{Kind::color, QStringLiteral("circle.fill"), QStringLiteral("Colour")},
                            {Kind::gradient, QStringLiteral("drop.fill"), QStringLiteral("Gradient")},
                            {Kind::picture, QStringLiteral("photo"), QStringLiteral("Picture")}},
                           host));
    const QColor warm = TumblerID::keepAwake.tint();
    // One caption covers three sets, and the next two go straight into the column without their
    // own. The two flags follow the caption's order: neither, then the first for all lit, then the
    // second for filling.
    place(first, QStringLiteral("Quick picks: lit, all lit, filling"),
        new QuickPicks<int>({{5, "5m"}, {15, "15m"}, {30, "30m"}, {60, "1h"}}, 15, warm, false, false, [](const int&) {},
                            host));
    // No value is current here, so no single pick could be lit by matching; the flag alone asks
    // for all of them.
    first->addWidget(new QuickPicks<int>({{1, "+1m"}, {5, "+5m"}, {15, "+15m"}}, std::nullopt, warm, true, false,
                                         [](const int&) {}, host));
    first->addWidget(new QuickPicks<int>({{5, "5m"}, {15, "15m"}, {30, "30m"}, {60, "1h"}, {120, "2h"}, {240, "4h"}},
                                         60, warm, false, true, [](const int&) {}, host));
    // Kept in a variable because the hover event is sent to this very widget once the sheet is on
    // screen.
    auto* figure = new Figure(QStringLiteral("min"), Binding<qint64>::held(25), {0, 59}, 5, warm, host);
    auto* figureStage = new Stage(0, 12, host);
    figureStage->add(figure);
    place(first, QStringLiteral("Figure, hovered"), figureStage);
    first->addStretch();

    // Rows and the turn-off row.
    QVBoxLayout* second = newColumn(columns, sheet);
    // From here on new controls belong to the second holder. The turnOff lambda below reads host
    // by reference, so it must be called before host moves on to the third column.
    host = second->parentWidget();
    auto* card = new RowCard(QStringLiteral("Options"), host);
    card->add(new OptionRow(QStringLiteral("Style"), std::nullopt,
                            new MenuPick<int>(Binding<int>::held(1), {{1, QStringLiteral("Cover")}, {2, QStringLiteral("Hide")}})));
    card->add(new OptionRow(QStringLiteral("Amount"), QStringLiteral("How much snow falls at a time."),
                            new PillPicks<int>({{1, QStringLiteral("Light")}, {2, QStringLiteral("Heavy")}},
                                               Binding<int>::held(1), TumblerID::snow.tint())));
    card->add(new SwitchRow(QStringLiteral("Count down"), QStringLiteral("Three seconds before it starts."),
                            SwitchRow::Badge{QStringLiteral("timer"), TumblerID::timer.tint()}, Binding<bool>::held(true)));
    card->add(new SwitchRow(QStringLiteral("Stop with sharing"), std::nullopt, std::nullopt, Binding<bool>::held(false)));
    place(second, QStringLiteral("Row card: option rows and switch rows"), card);

    // Gives back both the card, which goes into the column, and the row inside it, which a caller
    // may still want to drive.
    const auto turnOff = [&](const TumblerID& id) {
        auto* box = new RowCard(std::nullopt, host);
        auto* row = new TurnOffRow(id, box);
        box->add(row);
        return std::make_pair(box, row);
    };
    place(second, QStringLiteral("Turn-off row, planning"), turnOff(TumblerID::nightShift).first);
    // The plan is in the store before the row for it is built.
    store.setOffTimer(OffTimer::after(90), TumblerID::trueTone);
    auto [moreCard, moreRow] = turnOff(TumblerID::trueTone);
    // Does what a tap on the "more" pick would do, handing the row its own current plan, so that
    // the further choices open without a real click.
    moreRow->tapped(TurnOffRow::Pick::more(), moreRow->plan());
    place(second, QStringLiteral("Turn-off row, further choices open"), moreCard);
    // The tumbler is put on first and given its timer next, both before the row is built, so the
    // row starts out in its running state.
    store.setStates({{TumblerID::darkMode, true}, {TumblerID::keepAwake, true}});
    store.setOffTimer(OffTimer::after(15), TumblerID::darkMode);
    place(second, QStringLiteral("Turn-off row, running"), turnOff(TumblerID::darkMode).first);
    second->addStretch();

    // The session timer.
    QVBoxLayout* third = newColumn(columns, sheet);
    host = third->parentWidget();
    place(third, QStringLiteral("Session timer: span"), new SessionTimer(timerSetup(OffTimer::after(90)), host));
    place(third, QStringLiteral("Until (12-hour)"), new SessionTimer(timerSetup(OffTimer::at(22, 30)), host));
    place(third, QStringLiteral("No end"), new SessionTimer(timerSetup(OffTimer::never()), host));
    third->addStretch();

    QVBoxLayout* fourth = newColumn(columns, sheet);
    host = fourth->parentWidget();
    // Read once, so that the start and end times below are all measured from the same instant.
    const QDateTime now = Clock::now();
    auto* ringed = new SessionTimer(timerSetup(OffTimer::after(60)), host);
    // The end lies 41:17 ahead and the start 18:43 back, which add up to exactly 60:00, the length
    // of the plan.
    ringed->setRunning(true, now.addSecs(41 * 60 + 17), now.addSecs(-(18 * 60 + 43)));
    place(fourth, QStringLiteral("Running, in its ring"), ringed);
    auto* plain = new SessionTimer(timerSetup(OffTimer::after(60), false), host);
    // No start time is given, so there is no whole span of which a ring could show a part.
    plain->setRunning(true, now.addSecs(2 * 3600 + 4 * 60), std::nullopt);
    place(fourth, QStringLiteral("Running, without a ring"), plain);
    auto* endless = new SessionTimer(timerSetup(OffTimer::never()), host);
    endless->setRunning(true, std::nullopt, now);
    place(fourth, QStringLiteral("Running with no end"), endless);
    fourth->addStretch();

    sheet->adjustSize();
    // For a top-level window adjustSize stops at two thirds of the screen, so the full size hint
    // is set again to keep the columns from being squeezed.
    sheet->resize(sheet->sizeHint());
    sheet->show();
    QApplication::processEvents();
    // The pointer over the figure.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // Delivered straight to the figure, so the picture does not depend on where the real pointer
    // is. sendEvent returns only after the event is handled, which is why an event on the stack
    // will do.
    QApplication::sendEvent(figure, &enter);
    QElapsedTimer waited;
    waited.start();
    // Keeps the event loop turning rather than sleeping, so timers and repaints started by the
    // hover can run before the grab.
    while (waited.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = grab(sheet);
    // Put back only after the grab, because painting may still format times and numbers.
    QLocale::setDefault(before);
    return image;
}

// Initialising this constant runs the lambda, so the pictures are added without anyone calling
// into this code.
const bool pageKitAdded = [] {
    add({QStringLiteral("page-kit-dark"), [] { return pageKitSheet(Preferences::Appearance::dark); }});
    add({QStringLiteral("page-kit-light"), [] { return pageKitSheet(Preferences::Appearance::light); }});
    return true;
}();

} // namespace

} // namespace tumblers::shots

// The clocks: the corner clock, notices, the microphone sign, the full-screen clock, and the faces
// and corner row of the clock pages.

#include "shots.h"

#include "backdrop.h"
#include "model/app/preferences.h"
#include "model/catalog/tumbler_id.h"
#include "model/clocks/clocks.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "system/overlays/mic_sign.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/overlays/clock_overlays.h"
#include "views/pages/clocks/clock_faces.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace tumblers::shots {

namespace {

// Draws on a manual clock set to a morning, in a 12-hour locale, so that times read the same in every
// picture.
template <class F>
QImage atTen(F draw)
{
    // Kept so that the default can be put back afterwards, as it holds for the whole process and
    // the other shots.
    const QLocale before;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(english);
    // The session timer is told apart from the default locale, so both calls are needed for the
    // times to agree.
    SessionTimer::workOutUses24Hours(english);
    const auto clock = platform::sim::useManualClock();
    // The time is set before draw() starts anything, so timers and stopwatches count from
    // 10:05:09.
    clock->setNow(QDateTime(QDate(2026, 1, 5), QTime(10, 5, 9)));
    // The picture is finished, and the widgets made inside draw() are gone, before the real clock
    // returns.
    const QImage image = draw(*clock);
    platform::sim::useRealClock();
    QLocale::setDefault(before);
    return image;
}

// A running timer of 25 minutes, 12:34 in.
void runTimer(ManualClock& clock)
{
    TumblerStore::shared().setOffTimer(OffTimer::after(25), TumblerID::timer);
    // Switching on is asynchronous. Waiting for it here means the timer has started before the
    // clock is moved on.
    QCoro::waitFor(TumblerStore::shared().set(TumblerID::timer, true));
    // 25:00 less 12:26 leaves 12:34 on the timer, with the clock at 10:17:35.
    clock.advance(12min + 26s);
}

QImage cornerClock(bool stopwatch, bool dark)
{
    return atTen([&](ManualClock& clock) {
        if (stopwatch) {
            Clocks::shared().startStopwatch();
            // Past the first hour, so the picture shows how a time with hours fits: 1:02:03.
            clock.advance(1h + 2min + 3s);
        } else {
            runTimer(clock);
        }
        BigClock big;
        // Ticked by hand once the clock has been moved, so the first picture already has the right
        // time.
        big.tick();
        settle(50);
        return onBackdrop(grab(&big), dark, 40);
    });
}

QImage notice(bool withLine)
{
    NoticeContent content{QStringLiteral("timer"), TumblerID::timer.tint(), QString::fromUtf8("Time\u2019s up"),
                          withLine ? std::optional<QString>(QStringLiteral("The 25 min timer has ended.")) : std::nullopt};
    // Without a line it is another notice altogether: the icon, tint and title are replaced too.
    if (!withLine)
        content = {QStringLiteral("figure.walk"), TumblerID::breakReminder.tint(), QStringLiteral("Time for a break"),
                   std::nullopt};
    NoticeView view(content, [] {});
    settle(30);
    return onBackdrop(grab(&view), false, 40);
}

QImage micSign(bool live)
{
    // The view is handed the model, so the model is declared first and destroyed last. It gets its
    // state before the view is built.
    MicSignModel model;
    model.setLive(live);
    MicSignView view(model);
    settle(30);
    return onBackdrop(grab(&view), true, 30);
}

QImage fullScreen(bool timer)
{
    return atTen([&](ManualClock& clock) {
        // Without the timer the clock isn't moved, and the view shows 10:05:09.
        if (timer)
            runTimer(clock);
        FullClockView view([] {});
        view.resize(1440, 900);
        view.tick();
        settle(30);
        return grab(&view);
    });
}

QImage faces(Preferences::Appearance appearance)
{
    return atTen([&](ManualClock& clock) {
        Preferences::shared().setAppearance(appearance);
        const bool dark = appearance == Preferences::Appearance::dark;
        Clocks& clocks = Clocks::shared();
        clocks.setCorner(ScreenCorner::topRight);
        clocks.startStopwatch();
        clocks.setReminders(true);
        // The stopwatch has run for 1:02:07 by now, and the clock stands at 11:07:16.
        clock.advance(62min + 7s);

        // Owns the widgets laid out below, which are deleted with it once the picture is taken.
        auto sheet = std::make_unique<PanelSheet>();
        Environment::setDark(sheet.get(), dark);
        Environment::setPanelContext(sheet.get(), dark ? PanelContext::black : PanelContext::window);
        auto* columns = new QHBoxLayout(sheet.get());
        columns->setContentsMargins(24, 24, 24, 24);
        columns->setSpacing(24);
        // Adds a column 340 wide to the sheet and returns its layout to fill. Three of them with
        // four gaps of 24 make the sheet 3 * 340 + 96 = 1116 wide.
        const auto column = [&] {
            auto* holder = new QWidget(sheet.get());
            holder->setFixedWidth(340);
            auto* stack = new QVBoxLayout(holder);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(14);
            columns->addWidget(holder, 0, Qt::AlignTop);
            return stack;
        };
        QVBoxLayout* first = column();
        first->addWidget(new StopwatchFace(TumblerID::stopwatch.tint()));
        auto* card = new RowCard(std::nullopt);
        card->add((new CornerRow(card))->rows());
        first->addWidget(card);
        QVBoxLayout* second = column();
        second->addWidget(new BreakFace(TumblerID::breakReminder.tint(), true));
        second->addWidget(new BreakFace(TumblerID::breakReminder.tint(), false));
        QVBoxLayout* third = column();
        third->addWidget(new ChimeFace(TumblerID::hourlyChime.tint(), true));
        third->addWidget(new ChimeFace(TumblerID::hourlyChime.tint(), false));
        sheet->adjustSize();
        // adjustSize() keeps a window within two thirds of the screen, so the full size is asked
        // for again here.
        sheet->resize(sheet->sizeHint());
        sheet->show();
        settle(200);
        return grab(sheet.get());
    });
}

// The value is of no interest; setting it runs the add() calls during static initialisation,
// before main. No widget can be made that early, so each entry holds a function that draws its
// picture when called.
const bool clockAdded = [] {
    add({QStringLiteral("clock-corner-timer"), [] { return cornerClock(false, false); }});
    add({QStringLiteral("clock-corner-stopwatch-hour"), [] { return cornerClock(true, true); }});
    add({QStringLiteral("clock-notice-line"), [] { return notice(true); }});
    add({QStringLiteral("clock-notice-title"), [] { return notice(false); }});
    add({QStringLiteral("clock-mic-sign-muted"), [] { return micSign(false); }});
    add({QStringLiteral("clock-mic-sign-live"), [] { return micSign(true); }});
    add({QStringLiteral("clock-full-screen-time"), [] { return fullScreen(false); }});
    add({QStringLiteral("clock-full-screen-timer"), [] { return fullScreen(true); }});
    add({QStringLiteral("clock-faces-dark"), [] { return faces(Preferences::Appearance::dark); }});
    add({QStringLiteral("clock-faces-light"), [] { return faces(Preferences::Appearance::light); }});
    return true;
}();

} // namespace

} // namespace tumblers::shots

/*
 * Tests the live faces for focus sessions, the spotlight, the microphone and background sounds.
 * They read the shared clocks, store and hotkeys, so the tests change those, let time pass with
 * advance and look at what the face shows. A face's timeline runs while it is visible, so a test
 * either shows the face or refreshes it by hand before reading a time. Starting and stopping a
 * session are coroutines that the tests wait for, whereas a click on skip is followed by drain.
 * Geometry, round dots and volume rounding are checked through static functions.
 */
#include "page_test_support.h"

#include "model/clocks/clocks.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/devices/audio_control.h"
#include "views/kit/theme.h"
#include "views/menubar/status_item_controller.h"
#include "platform/screens/status_bar.h"
#include "views/pages/faces/mic_face.h"
#include "views/pages/faces/pomodoro_face.h"
#include "views/pages/faces/sound_picker.h"
#include "views/pages/faces/spotlight_face.h"
#include "views/pages/kit/minute_ruler.h"
#include "views/pages/tumbler_page.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>

namespace tumblers {
namespace {

using namespace tumblers::testing;
using Phase = Clocks::Phase;
using Dot = PomodoroFace::Dot;

class LiveFacesTest : public PageTest {
protected:
    TumblerStore& store() { return TumblerStore::shared(); }
    Clocks& clocks() { return Clocks::shared(); }
};

TEST_F(LiveFacesTest, RoundDotsFollowTheCycle)
{
    struct Case {
        int n, round;
        std::optional<Phase> phase;
        QList<Dot> dots;
    };
    // The current dot is filled as well; the second flag sets it apart from a finished one.
    const Dot off{false, false}, filled{true, false}, current{true, true};
    // Rounds go on counting past the cycle, so round 6 of 4 is the second of its cycle: one dot
    // finished and one current. In the break after it that round is finished too, which makes two
    // filled dots. Without a phase the dots are off, and a cycle of 0 gives an empty list.
    for (const Case& c : {Case{4, 6, Phase::focus, {filled, current, off, off}},
                          Case{4, 6, Phase::shortBreak, {filled, filled, off, off}},
                          Case{4, 4, Phase::focus, {filled, filled, filled, current}},
                          Case{4, 6, std::nullopt, {off, off, off, off}},
                          Case{0, 3, Phase::focus, {}}}) {
        EXPECT_EQ(PomodoroFace::dots(c.n, c.round, c.phase), c.dots) << c.n << " " << c.round;
    }
}

TEST_F(LiveFacesTest, TheIdleFaceShowsThePickedPhasesLength)
{
    PomodoroFace face(TumblerID::focusSessions.tint());
    EXPECT_EQ(face.timeText(), "25:00");
    EXPECT_EQ(face.startStop()->text(), "Start");
    // There is nothing to skip before a session starts, so the button does not exist; callers have
    // to check for null.
    EXPECT_EQ(face.skip(), nullptr);
    clocks().setLongBreakMinutes(60);
    // While idle, a pill picks the phase whose length the face shows and edits. Time, colour and
    // ruler follow the pick: the tape ends at 60 minutes for the long break and at 30 for the
    // short one.
    face.pill(Phase::longBreak)->click();
    EXPECT_EQ(face.editing(), Phase::longBreak);
    EXPECT_EQ(face.timeText(), "1:00:00");
    EXPECT_EQ(face.timeColor(), QColor(77, 147, 255));
    EXPECT_EQ(face.ruler()->tapeRange().upper, 60);
    face.pill(Phase::shortBreak)->click();
    EXPECT_EQ(face.timeColor(), Theme::good());
    EXPECT_EQ(face.ruler()->tapeRange().upper, 30);

    // While the store marks the tumbler as busy, the button is disabled.
    store().setBusy({TumblerID::focusSessions});
    EXPECT_FALSE(face.startStop()->isEnabled());
}

TEST_F(LiveFacesTest, TheFaceAndTheMenuBarShowTheSameTimeAtEveryMoment)
{
    // The menu bar starts ticking with the session, the face 0.6 s later in its second: both read
    // the time the same way at the same moments all the same.
    const auto toFraction = [this](qint64 ms) {
        const qint64 now = (Clock::now().toMSecsSinceEpoch() % 1000 + 1000) % 1000;
        advance(std::chrono::milliseconds((ms - now + 1000) % 1000));
    };
    StatusItemController::shared().start();
    toFraction(200);
    // Runs the event loop until the coroutine has finished, so the session has begun when the
    // clock moves on.
    QCoro::waitFor(clocks().startFocus());
    drain();
    toFraction(800);
    PomodoroFace face(TumblerID::focusSessions.tint());
    // Needed for the comparison: a hidden face does not tick and its text would stand still.
    face.show();
    // Eight steps of 250 ms from 0.8 s read at 1.05, 1.3, 1.55, 1.8 and so on, passing two whole
    // seconds and two halves.
    for (int step = 0; step < 8; ++step) {
        advance(std::chrono::milliseconds(250));
        EXPECT_EQ(face.shownTime(), StatusItemController::shared().item()->title().text.trimmed()) << step;
    }
}

TEST_F(LiveFacesTest, TheRunningFaceCountsDownAndSkips)
{
    PomodoroFace face(TumblerID::focusSessions.tint());
    // Picked before the session starts, to be found again after it has stopped.
    face.setEditing(Phase::longBreak);
    QCoro::waitFor(clocks().startFocus());
    ASSERT_EQ(clocks().phase(), Phase::focus);
    // Leaves 30.4 s of the 25 minutes. The last whole second passed with 31 s left, hence "0:31",
    // while the ruler takes the exact rest in minutes, 30.4 / 60.
    advance(std::chrono::milliseconds(25 * 60 * 1000 - 30400));
    // The face was never shown, so its timeline is not running and it has to be told to read the
    // clock.
    face.refresh();
    // Between the whole seconds the text is the last one's, as the menu bar shows it; the ruler runs on.
    EXPECT_EQ(face.timeText(), "0:31");
    EXPECT_NEAR(*face.ruler()->running(), 30.4 / 60, 0.001);
    EXPECT_EQ(face.startStop()->text(), "Stop");
    ASSERT_TRUE(face.skip());
    EXPECT_EQ(face.roundsLabel(), std::optional<QString>("Round 1"));
    face.pill(Phase::shortBreak)->click(); // fixed while running
    EXPECT_EQ(face.shownPhase(), Phase::focus);
    face.skip()->click();
    // The click hands back no task to wait for, so the pending work is run here before the phase
    // is read.
    drain();
    EXPECT_EQ(clocks().phase(), Phase::shortBreak);
    QCoro::waitFor(clocks().stopFocus());
    EXPECT_EQ(face.shownPhase(), Phase::longBreak); // the picked phase survives the session
}

TEST_F(LiveFacesTest, SpotlightHoles)
{
    const QSizeF face(300, 148);
    const QPointF p(100, 70);
    struct Case {
        Spotlight::Shape shape;
        Spotlight::Size size;
        QSizeF hole;
        qreal radius, blur, centreX;
    };
    // The sizes are 45, 70 and 100 on this face, and the blur is 8.5 % of them. The small
    // rectangle is 1.7 times as wide as high, 76.5 by 45, with a radius of 0.12 * 45 = 5.4; the
    // medium square has 0.16 * 70 = 11.2. The band is 55 high and twice as wide as the face,
    // centred at 150 whatever the pointer's x, so its ends stay out of sight.
    for (const Case& c : {Case{Spotlight::Shape::circle, Spotlight::Size::large, {100, 100}, 50, 8.5, 100},
                          Case{Spotlight::Shape::rectangle, Spotlight::Size::small, {76.5, 45}, 5.4, 3.825, 100},
                          Case{Spotlight::Shape::square, Spotlight::Size::medium, {70, 70}, 11.2, 5.95, 100},
                          Case{Spotlight::Shape::band, Spotlight::Size::large, {600, 55}, 0, 8.5, 150}}) {
        const SpotlightFace::Hole hole = SpotlightFace::hole(c.shape, c.size, face, p);
        EXPECT_NEAR(hole.rect.width(), c.hole.width(), 1e-9);
        EXPECT_NEAR(hole.rect.height(), c.hole.height(), 1e-9);
        EXPECT_NEAR(hole.radius, c.radius, 1e-9);
        EXPECT_NEAR(hole.blur, c.blur, 1e-9);
        EXPECT_NEAR(hole.rect.center().x(), c.centreX, 1e-9);
        EXPECT_NEAR(hole.rect.center().y(), 70, 1e-9);
    }
    EXPECT_EQ(SpotlightFace::veilOpacity(Spotlight::Dim::light), 0.4);
    EXPECT_EQ(SpotlightFace::veilOpacity(Spotlight::Dim::medium), 0.6);
    EXPECT_EQ(SpotlightFace::veilOpacity(Spotlight::Dim::dark), 0.78);
}

TEST_F(LiveFacesTest, TheSpotlightHoleFollowsThePointerAndRestsWithoutIt)
{
    SpotlightFace face(Spotlight::Shape::circle, Spotlight::Size::medium, Spotlight::Dim::medium, Qt::yellow, 148);
    face.resize(300, 148);
    face.show();
    EXPECT_TRUE(face.showsHint());
    // Without a pointer the hole rests at 0.6 of the width and 0.52 of the height, and the hint is
    // shown.
    EXPECT_EQ(face.holeCentre(), QPointF(180, 0.52 * 148));
    face.setPointer(QPointF(40, 30));
    EXPECT_EQ(face.holeCentre(), QPointF(40, 30));
    EXPECT_FALSE(face.showsHint());
    face.setPointer(std::nullopt); // Reduce motion: back at once
    EXPECT_EQ(face.holeCentre(), QPointF(180, 0.52 * 148));
    EXPECT_TRUE(face.showsHint());
    face.set(Spotlight::Shape::circle, Spotlight::Size::medium, Spotlight::Dim::dark);
    EXPECT_EQ(face.shownVeil(), 0.78);
}

TEST_F(LiveFacesTest, TheMicFaceShowsItsThreeStates)
{
    struct Case {
        bool muted, talking;
        QString state, symbol;
    };
    MicFace face(false);
    // The last case is still muted, but talking overrides it, so the face says "Live".
    for (const Case& c : {Case{false, false, "Live", "mic.fill"}, Case{true, false, "Muted", "mic.slash.fill"},
                          Case{true, true, "Live", "mic.fill"}}) {
        store().setTalking(c.talking);
        face.setMuted(c.muted);
        EXPECT_EQ(face.stateText(), c.state);
        EXPECT_EQ(face.markSymbol(), c.symbol);
    }
    EXPECT_EQ(face.hint(), std::nullopt);
    EXPECT_EQ(face.miniatureHeight(), 58);
    // Once push-to-talk has a hotkey, the existing face gains a hint that names the keys, and its
    // miniature grows from 58 to 78.
    HotkeyCenter::shared().set(Hotkey{40, 0x40000 | 0x80000}, HotkeyCenter::Target::pushToTalk());
    EXPECT_EQ(face.hint(), std::optional<QString>(QString::fromUtf8("Hold ⌃⌥K to talk")));
    EXPECT_EQ(face.miniatureHeight(), 78);

    EXPECT_EQ(face.pillTitle(), "Not in use");
    platform::sim::MicrophoneSpec busy;
    busy.running = true;
    // The simulated microphone is already running when it becomes the default input, so the face
    // finds it in use the next time it reads the device.
    platform::sim::setDefaultInputDevice(platform::sim::addInputDevice(busy));
    // Shown before the clock moves on, because a hidden face would not read the device again.
    face.show();
    advance(std::chrono::seconds(2)); // the timeline reads the device again
    EXPECT_EQ(face.pillTitle(), "In use");
    EXPECT_EQ(face.deviceName(), "Microphone");
}

TEST_F(LiveFacesTest, SoundVolumesAndMeter)
{
    struct Case {
        double system, reading;
    };
    // The system volume is read to the nearest 5 %, with halves going up: 62 gives 60, while 62.5
    // and 63 give 65.
    for (const Case& c : {Case{0.62, 60}, Case{0.625, 65}, Case{0.63, 65}, Case{0.6, 60}, Case{1, 100}})
        EXPECT_EQ(SoundPicker::volumeReading(c.system), c.reading) << c.system;

    const QList<QRectF> bars = SoundPicker::bars(96, 34, 12.5, 0, true);
    ASSERT_EQ(bars.size(), 14);
    // The bars end flush with the right edge of the given width.
    EXPECT_NEAR(bars.last().right(), 96, 1e-9);
    // While playing, a bar is never lower than 4 and, at this volume of 0, never higher than 0.4
    // of the meter, 13.6 of 34.
    for (const QRectF& bar : bars) {
        EXPECT_GE(bar.height(), 4);
        EXPECT_LE(bar.height(), 0.4 * 34 + 1e-9);
    }
    // When nothing plays, the bars shrink to 4 by 4 dots, even at full volume.
    for (const QRectF& bar : SoundPicker::bars(96, 34, 12.5, 1, false))
        EXPECT_EQ(bar.size(), QSizeF(4, 4));

    // Without the facility: no tiles, no sound chosen, the tumbler's tint and 60 %.
    SoundPicker picker(false);
    EXPECT_TRUE(picker.tiles().isEmpty());
    EXPECT_EQ(picker.volume(), 60);
    EXPECT_EQ(picker.faceColor(), TumblerID::backgroundSounds.tint());
    EXPECT_EQ(picker.statusText(), "Off");
    picker.setOn(true);
    EXPECT_EQ(picker.statusText(), "Playing");
}

TEST_F(LiveFacesTest, FacesPauseTheirTimelinesWhileHidden)
{
    PomodoroFace pomodoro(Qt::red);
    MicFace mic(false);
    // Building a face does not start its timeline; showing it does, and hiding it stops it again,
    // so a face out of sight costs no updates.
    EXPECT_FALSE(pomodoro.isTicking());
    pomodoro.show();
    mic.show();
    EXPECT_TRUE(pomodoro.isTicking());
    EXPECT_TRUE(mic.isTicking());
    pomodoro.hide();
    mic.hide();
    EXPECT_FALSE(pomodoro.isTicking());
    EXPECT_FALSE(mic.isTicking());
}

} // namespace
} // namespace tumblers

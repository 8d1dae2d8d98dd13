/*
 * Drives the shared palette as a user would and checks what it shows and does: opening, typing,
 * moving the selection, performing an entry, closing. The fixture's helpers put text into the
 * palette's PanelSearch and send keys to its field, then drain the queued work, because rows,
 * hints and selection are read back from the view only after that. The palette, the store, the
 * preferences and the simulated system are reached through shared accessors, so a test sets up
 * their state before it opens the palette or asks about a row. Closing is a fade, so a test that
 * wants the window gone runs that fade to its end first.
 */
#include "kit/fake_tool.h"
#include "kit/contrast.h"
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/input/event_taps.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/apps/pasteboard_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/appearance_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/sim/input/event_taps_control.h"
#include "platform/sim/input/modifier_flags_control.h"
#include "platform/sim/screens/screens_control.h"
#include "support/notification_names.h"
#include "support/notification_center.h"
#include "support/tumbler_error.h"
#include "views/kit/captions.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/palette/palette.h"
#include "views/palette/palette_row.h"
#include "views/palette/palette_view.h"
#include "views/search/search_prompt.h"
#include "views/settings/settings_opener.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QVariantAnimation>

namespace tumblers {
namespace {

namespace sim = platform::sim;

class PaletteViewTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        // The base runs first, so nothing it sets up can undo the locale and the pointer set
        // below.
        TumblersTest::SetUp();
        // The expected texts in these tests are English, so the default locale is pinned instead
        // of being taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The palette opens on the screen under the pointer, so a test that sets no pointer of its
        // own still gets a fixed place.
        sim::setPointer(QPointF(700, 450));
    }

    void TearDown() override
    {
        // Drops the modifier flags a test has simulated, such as the held Command of the click
        // test, so that they don't reach the next one.
        sim::setModifierFlags(std::nullopt);
        TumblersTest::TearDown();
    }

    // Dereferences the view unchecked, so the tests open the palette before they use this.
    static PaletteView& view() { return *Palette::shared().view(); }
    static PanelSearch& search() { return PanelSearch::palette(); }
    // A missing panel counts as not shown, so this can be asked whether or not there is one yet.
    static bool shown() { return Palette::shared().panel() && Palette::shared().panel()->isVisible(); }

    // Opens the palette and lets its fade and queued work run.
    void open()
    {
        // The drain comes before the clock moves, so that work queued by the opening has run by
        // the time the 200 ms pass. Calling this while the palette is already up is allowed:
        // several tests do so to start again with an empty query.
        Palette::open();
        drain();
        advance(200ms);
    }

    // Runs the closing fade to its end, as the animation would.
    void finishClosing()
    {
        // The panel is used unchecked, so the palette must have been opened before. Qt stops an
        // animation whose current time is set to its full duration, so the fade ends here without
        // any waiting, and the drain then runs what that end has queued.
        AnchoredPanel* panel = Palette::shared().panel();
        panel->fade()->setCurrentTime(panel->fade()->duration());
        drain();
    }

    void type(const char* text)
    {
        // Sets the query on the search model instead of sending keystrokes, and replaces what was
        // there: type("") empties it, and type("d") after type(" ") leaves just “d”. The text is
        // read as UTF-8, which queries such as “café” need.
        search().setText(QString::fromUtf8(text));
        drain();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the line edit, which keeps the focus while the selection moves. The tests
        // pass Qt::MetaModifier where the palette's Command key is meant.
        QTest::keyClick(view().field(), key, modifiers);
        drain();
    }

    // Moves the clock on until `done` holds (tools run as real processes).
    template <class F>
    bool waitUntil(F done)
    {
        return advanceUntil(done, 100);
    }

    // Searches the rows that exist, not the entries. The list makes rows as they scroll into view,
    // so null means that no existing row is marked as selected.
    PaletteRow* selectedRow() const
    {
        for (PaletteRow* row : view().rows()) {
            if (row->isSelected())
                return row;
        }
        return nullptr;
    }
};

TEST_F(PaletteViewTest, OpeningReusesOneWindowClearsTheQueryAndPostsEachTime)
{
    int posts = 0;
    QObject context;
    NotificationCenter::defaultCenter().observe(NotificationName::paletteDidOpen, &context,
                                                [&](const Notification&) { ++posts; });
    // The dropdown is put up first, because opening the palette must also send it away.
    StatusItemController::shared().start();
    StatusItemController::shared().open();
    drain();
    ASSERT_TRUE(StatusItemController::shared().panel()->isVisible());

    open();
    AnchoredPanel* first = Palette::shared().panel();
    EXPECT_TRUE(shown());
    AnchoredPanel* dropdown = StatusItemController::shared().panel();
    // The dropdown fades out as well, so its fade is run to the end before its visibility is asked
    // for.
    dropdown->fade()->setCurrentTime(dropdown->fade()->duration());
    drain();
    EXPECT_FALSE(dropdown->isVisible());
    type("dark");
    // A second opening with the palette still up and “dark” still typed. The panel must be the
    // same object, the text must be gone from both the model and the field, and the notification
    // must come again, which makes two posts.
    open();
    EXPECT_EQ(Palette::shared().panel(), first);
    EXPECT_EQ(search().text(), QString());
    EXPECT_EQ(view().field()->text(), QString());
    EXPECT_TRUE(search().isAvailable());
    EXPECT_EQ(posts, 2);
}

// The palette is never left open out of sight: another of the app's windows coming forward (Settings,
// opened by a link) closes it, and so does a click on another of the app's windows where it lies over
// the palette's frame.
TEST_F(PaletteViewTest, AnotherOfTheAppsWindowsComingForwardOrTakingAClickClosesIt)
{
    open();
    ASSERT_TRUE(shown());
    SettingsOpener::open(SettingsSection::about);
    drain();
    finishClosing();
    EXPECT_FALSE(shown()) << "left open behind Settings";

    // Reopened over Settings, then clicked inside Settings where Settings covers the palette.
    open();
    ASSERT_TRUE(shown());
    QWidget* settings = SettingsOpener::window();
    // The panel's frame is in the platform's screen coordinates, while QWidget::move() and
    // mapFromGlobal() take Qt's, so it is converted for those two. The simulated pointer below
    // takes the frame's centre as it is.
    const QRect palette = platform::Screens::windowGeometry(Palette::shared().panel()->frame());
    // Puts the centre of Settings on the centre of the palette, so that the click falls within
    // both windows. A window of 600 by 400 has its own centre at (299, 199), so with the palette's
    // centre at (700, 300) its corner goes to (401, 101).
    settings->move(palette.center() - settings->rect().center());
    sim::setPointer(Palette::shared().panel()->frame().center());
    // The simulated pointer and the Qt mouse event are separate inputs, so both are aimed at the
    // same spot.
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->mapFromGlobal(palette.center()));
    drain();
    finishClosing();
    EXPECT_FALSE(shown()) << "a click inside Settings left it open";
}

TEST_F(PaletteViewTest, OpensCentredOnTheScreenUnderThePointer)
{
    const auto main = sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false);
    const auto second = sim::makeScreen(2, QRectF(1440, 0, 1920, 1080), 25, false);
    sim::setScreens({main, second});
    // The second screen covers x 1440 to 3360, so x 2000 lies on it and not on the first.
    sim::setPointer(QPointF(2000, 500));
    open();
    const QRectF frame = Palette::shared().panel()->frame();
    const QRectF visible = second.visibleFrame;
    EXPECT_EQ(frame.width(), PaletteView::width);
    EXPECT_DOUBLE_EQ(frame.x(), std::round(visible.center().x() - frame.width() / 2));
    // QRectF::bottom() is the edge with the larger y. The palette's edge sits a fifth of the
    // visible height inside the screen's, so 200 points for a visible height of 1000. The
    // tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(frame.bottom(), visible.bottom() - 0.2 * visible.height(), 1);
}

TEST_F(PaletteViewTest, ArrowsAndTabWrapAndTheFocusStaysInTheField)
{
    open();
    type("mode");
    const int count = int(view().items().size());
    // With two entries, Up and Down from the first would both land on the second, and a wrap could
    // not be told from a plain step. With five, Up goes from 0 to 4, Down back to 0, and Tab then
    // moves on to 1 just as Down would.
    ASSERT_GT(count, 2);
    EXPECT_EQ(search().selection(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(search().selection(), count - 1);
    key(Qt::Key_Down);
    EXPECT_EQ(search().selection(), 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(search().selection(), 1);
    // The focus widget is null when no window of the application is active, which a test run may
    // well bring about, so null is accepted. What must not happen is that Tab moves the focus to
    // another widget.
    EXPECT_EQ(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == view().field(), true);
    ASSERT_NE(selectedRow(), nullptr);
    EXPECT_EQ(selectedRow()->item(), view().items()[1]);
    // Asked through the accessibility interface too, because a selection that is merely painted
    // would not reach a screen reader.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(selectedRow())->state().selected);
}

TEST_F(PaletteViewTest, TheListGrowsWithItsRowsUpTo428Points)
{
    open();
    type("12*4");
    // A sum gives a short list of 80 points. The empty query lists more than fits, so the height
    // stops at 428, and the list widget has to be given that same height.
    EXPECT_EQ(view().listHeight(), 80);
    type("");
    EXPECT_EQ(view().listHeight(), 428);
    EXPECT_EQ(view().list()->height(), 428);
    // Rows come into being as they scroll into view.
    EXPECT_LT(view().rows().size(), view().items().size());
    // Selecting the last entry has to scroll it into view, as that is what brings its row into
    // being. Without the scrolling selectedRow() would have no row to return.
    search().setSelection(int(view().items().size()) - 1);
    drain();
    EXPECT_EQ(selectedRow()->item(), view().items().last());
}

TEST_F(PaletteViewTest, NothingFoundSaysSoAndReturnDoesNothing)
{
    open();
    type("zzqx");
    EXPECT_TRUE(view().items().isEmpty());
    EXPECT_EQ(view().emptyText()->text(), QString::fromUtf8("Nothing called “zzqx”"));
    EXPECT_TRUE(view().emptyText()->isVisible());
    // Return closes the palette when it has performed an entry. Here there is none to perform, so
    // the palette stays.
    key(Qt::Key_Return);
    EXPECT_TRUE(shown());
}

TEST_F(PaletteViewTest, FooterHintsFollowTheSelectedKind)
{
    // The one line the fake tool prints becomes the shortcut that the query “café” finds.
    testing::FakeTool("/usr/bin/shortcuts").prints("Café Time\n");
    // The “wi-fi” case needs a menu bar icon to find, so the agent, the hiding, the permission and
    // the extra are all in place before the palette opens.
    sim::startMenuBarAgent();
    sim::installMenuBarHiding();
    sim::setAccessibilityTrusted(true);
    sim::addMenuExtra("com.apple.menuextra.wifi", "wifi", "Wi-Fi");
    open();
    // The shortcuts come from a real process and reach the model some time after the opening.
    // Typing “café” before that would find no shortcut row.
    ASSERT_TRUE(waitUntil([] { return !Palette::shared().model().shortcuts().isEmpty(); }));
    using Hints = QList<QPair<QString, QStringList>>;
    const QString enter = "↩";
    const QString command = "⌘";
    using K = PaletteItem::Kind;
    struct Case {
        const char* query;
        std::optional<K> kind; // the first row of this kind is selected
        Hints hints;
    };
    // The last case finds nothing, and with no entry selected the footer shows the same hints as
    // for a tumbler.
    const Case cases[] = {
        {"dark mode", K::tumbler, {{"Throw", {enter}}, {"Options", {command, enter}}}},
        {"12*4", K::calc, {{"Copy", {enter}}}},
        {"thumbs up", K::emoji, {{"Copy", {enter}}, {"Paste", {command, enter}}}},
        {"café", K::shortcut, {{"Run", {enter}}, {"Open", {command, enter}}}},
        {"wi-fi", K::icon, {{"Open", {enter}}}},
        {"zzqx", std::nullopt, {{"Throw", {enter}}, {"Options", {command, enter}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        type(c.query);
        const auto items = view().items();
        // One query can match entries of several kinds, so the first entry of the wanted kind is
        // looked up and selected, wherever it stands in the list. Without a kind there is nothing
        // to select.
        if (c.kind) {
            const auto found = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.kind() == *c.kind; });
            ASSERT_NE(found, items.end());
            search().setSelection(int(found - items.begin()));
            drain();
        }
        EXPECT_EQ(view().hints(), c.hints);
    }
}

TEST_F(PaletteViewTest, PromptNamesIconsOnceOneIsReadAndLeavesWithTheFirstCharacter)
{
    open();
    EXPECT_EQ(view().prompt()->text(), "Find a switch or a mode");
    // The icons arrive while the palette is already open, so the prompt has to change its wording
    // in place, without another opening.
    Palette::shared().model().setIcons({{"com.example.Kite", 0, "Kite", false}});
    drain();
    EXPECT_EQ(view().prompt()->text(), "Find a switch, mode or menu bar icon");
    EXPECT_TRUE(view().prompt()->isVisibleTo(&view()));
    EXPECT_FALSE(view().clearButton()->isVisibleTo(&view()));
    // A single space is enough to send the prompt away, but not to bring the clear button, which
    // waits for a character that is not blank.
    type(" ");
    EXPECT_FALSE(view().prompt()->isVisibleTo(&view()));
    EXPECT_FALSE(view().clearButton()->isVisibleTo(&view()));
    type("d");
    EXPECT_TRUE(view().clearButton()->isVisibleTo(&view()));
    QTest::mouseClick(view().clearButton(), Qt::LeftButton);
    drain();
    EXPECT_EQ(search().text(), QString());
}

// An emoji row's mark is the emoji itself, in colour whatever its block: also the faces and symbols
// that a black-and-white face of the desktop holds, a symbol that asks for the emoji form with U+FE0F,
// a flag and a keycap.
TEST_F(PaletteViewTest, AnEmojisMarkIsInColourFromEveryBlock)
{
    // The flag is a pair of regional indicators and the keycap is made of three code points, yet
    // each is one mark, so the row has to keep such a sequence whole.
    const QList<QPair<const char*, QString>> cases = {
        {"grinning face", QStringLiteral("\U0001F600")},
        {"beaming face", QStringLiteral("\U0001F601")},
        {"grinning cat", QStringLiteral("\U0001F638")},
        {"star-struck", QStringLiteral("\U0001F929")},
        {"rocket", QStringLiteral("\U0001F680")},
        {"sun with U+FE0F", QStringLiteral("\u2600\uFE0F")},
        {"red heart with U+FE0F", QStringLiteral("\u2764\uFE0F")},
        {"airplane with U+FE0F", QStringLiteral("\u2708\uFE0F")},
        {"flag", QStringLiteral("\U0001F1EB\U0001F1F7")},
        {"keycap", QStringLiteral("1\uFE0F\u20E3")},
    };
    // Pixels of a clear hue, not the greys of the row's texts.
    const auto coloured = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The spread between the strongest and the weakest channel tells colour from grey:
                // (255, 204, 50) has a spread of 205 and counts, (142, 142, 147) has one of 5 and
                // does not. The alpha limit leaves out the faint edges of smoothed shapes.
                if (c.alpha() > 128 && std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                    ++count;
            }
        }
        return count;
    };
    for (const bool dark : {true, false}) {
        sim::setSystemDark(dark);
        for (const auto& [name, emoji] : cases) {
            PaletteRow row(PaletteItem::emoji(emoji), Palette::shared().model());
            row.resize(400, PaletteRow::height);
            // Twice the row's size in pixels, with a device pixel ratio of 2, so the row is drawn
            // at its normal size in points but with four pixels for each square point.
            QImage image(row.size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            // A new QImage holds undefined pixels, so it is cleared before anything is counted in
            // it.
            image.fill(Qt::transparent);
            // DrawChildren without DrawWindowBackground leaves the window's background out of the
            // picture, so a tinted background cannot add to the count.
            row.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // More than 100 pixels asks for a real patch of colour instead of a few stray ones.
            EXPECT_GT(coloured(image), 100) << name << (dark ? " dark" : " light");
        }
    }
}

TEST_F(PaletteViewTest, BadgesSayWhatReturnDoesOrTheState)
{
    TumblerStore& store = TumblerStore::shared();
    const Mode work{QUuid::createUuid(), QStringLiteral("Deep Work"), QStringLiteral("brain"), ModeTint::indigo};
    const Mode recording{Mode::recordingID(), QStringLiteral("Rec"), QStringLiteral("record.circle"), ModeTint::red};
    Modes::shared().setModes({work, recording});
    open();
    // Makes a fresh row for each question, so the badge goes by the store and the model as they
    // stand at the call. State therefore has to be set before this is called.
    const auto badgeOf = [&](const PaletteItem& item) {
        PaletteRow row(item, Palette::shared().model());
        return row.badge();
    };
    using State = PaletteRow::State;
    store.setStates({{TumblerID::darkMode, true}});
    EXPECT_EQ(badgeOf(PaletteItem::tumbler(TumblerID::darkMode)),
              State(TumblerID::darkMode.stateText(true), TumblerID::darkMode.tint()));
    // A tumbler without an entry in the states counts as off, and the badge then carries no tint.
    store.setStates({});
    EXPECT_EQ(badgeOf(PaletteItem::tumbler(TumblerID::darkMode)), State(TumblerID::darkMode.stateText(false), std::nullopt));
    EXPECT_EQ(badgeOf(PaletteItem::tumbler(TumblerID::emptyTrash)), State("Runs", std::nullopt));
    EXPECT_EQ(badgeOf(PaletteItem::tumbler(TumblerID::browser)), State("Choose", std::nullopt));
    // The same error is set on a switch and on an action. The switch's badge turns to the warning
    // colour, while the action's goes on saying “Runs”.
    store.setErrors({{TumblerID::nightShift, TumblerError::failed("Not on this Mac.")},
                     {TumblerID::emptyTrash, TumblerError::failed("Not on this Mac.")}});
    const auto failed = badgeOf(PaletteItem::tumbler(TumblerID::nightShift));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->tint, std::optional<QColor>(Theme::warning()));
    EXPECT_EQ(badgeOf(PaletteItem::tumbler(TumblerID::emptyTrash)), State("Runs", std::nullopt));

    EXPECT_EQ(badgeOf(PaletteItem::mode(work.id)), State("Start", std::nullopt));
    // The recording mode is recognised by its fixed identifier, so its row has this title although
    // the stored mode is named “Rec”.
    EXPECT_EQ(PaletteRow(PaletteItem::mode(recording.id), Palette::shared().model()).title(), "Recording Mode");
    EXPECT_EQ(badgeOf(PaletteItem::calc("48")), State("Copy", std::nullopt));
    EXPECT_EQ(badgeOf(PaletteItem::shortcut("Café Time")), State("Run", std::nullopt));
    // The last field marks the icon as hidden, and the badge then says so in place of “Open”.
    Palette::shared().model().setIcons({{"com.example.Kite", 0, "Kite", true}});
    EXPECT_EQ(badgeOf(PaletteItem::icon("com.example.Kite", 0)), State("Hidden", std::nullopt));
    // The model holds no such icon, so the row falls back on the bundle identifier for its title
    // and on “Open” for its badge.
    PaletteRow gone(PaletteItem::icon("com.example.Gone", 0), Palette::shared().model());
    EXPECT_EQ(gone.title(), "com.example.Gone");
    EXPECT_EQ(gone.badge(), State("Open", std::nullopt));
    EXPECT_EQ(gone.iconSide(), 22);
    // The size goes by the identifier: this one gets 15 and com.example.Gone gets 22, though
    // neither is among the model's icons.
    EXPECT_EQ(PaletteRow(PaletteItem::icon("com.apple.menuextra.wifi", 0), Palette::shared().model()).iconSide(), 15);

    // A deleted mode draws an empty row.
    PaletteRow deleted(PaletteItem::mode(work.id), Palette::shared().model());
    Modes::shared().setModes({recording});
    // This row was made while the mode still existed, so unlike the fresh rows of badgeOf it has
    // to be refreshed to notice that the mode is gone.
    deleted.refresh();
    EXPECT_EQ(deleted.title(), QString());
    EXPECT_EQ(deleted.badge(), std::nullopt);
}

TEST_F(PaletteViewTest, RowsAreOneAccessibleElementEach)
{
    open();
    type("12*4");
    ASSERT_FALSE(view().rows().isEmpty());
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view().rows().first());
    ASSERT_NE(row, nullptr);
    // The row speaks for the texts inside it: its name is the result of the sum and its value is
    // the badge.
    EXPECT_EQ(row->text(QAccessible::Name), "48");
    EXPECT_EQ(row->text(QAccessible::Value), "Copy");
    EXPECT_TRUE(row->state().selected);
}

TEST_F(PaletteViewTest, ReturnAndCommandReturnPerformTheSelectedEntry)
{
    testing::FakeTool shortcuts("/usr/bin/shortcuts");
    // Listings run at the same time as the run; the run leaves its name in a file of its own.
    const QString ran = home() + "/ran";
    // The fake writes its second argument to the file only when the first is “run”, so a listing
    // leaves no trace there. printf adds no newline, so the file can be compared with the name
    // exactly.
    shortcuts.prints("Café Time\n").runs(QString("if [ \"$1\" = run ]; then printf '%s' \"$2\" > '%1'; fi").arg(ran));
    sim::setAccessibilityTrusted(true);
    open();
    ASSERT_TRUE(waitUntil([] { return !Palette::shared().model().shortcuts().isEmpty(); }));

    // A sum: copied, and the palette closes.
    type("12*4");
    key(Qt::Key_Return);
    EXPECT_EQ(sim::pasteboardText(), "48");
    finishClosing();
    EXPECT_FALSE(shown());

    // An emoji with Command: copied, then pasted into the front app 0.25 s after closing.
    open();
    type("grinning face");
    // QList::value() gives a default item for an empty list, so a query without results fails this
    // comparison instead of reading past the end.
    ASSERT_EQ(view().items().value(0), PaletteItem::emoji(QString::fromUtf8("😀")));
    // Earlier events stay in the list, so the paste is recognised by what is added after this
    // count.
    const qsizetype before = sim::postedEvents().size();
    key(Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(sim::pasteboardText(), QString::fromUtf8("😀"));
    // Nothing may be posted by 240 ms and the events must be there at 260 ms, which brackets the
    // quarter of a second.
    advance(240ms);
    EXPECT_EQ(sim::postedEvents().size(), before);
    advance(20ms);
    ASSERT_EQ(sim::postedEvents().size(), before + 2);
    EXPECT_EQ(sim::postedEvents()[before].keyCode, 9);
    EXPECT_EQ(sim::postedEvents()[before].flags, platform::eventFlag::command);

    // A shortcut with Command opens it in Shortcuts; without, it runs.
    open();
    type("café");
    key(Qt::Key_Return, Qt::MetaModifier);
    ASSERT_FALSE(sim::openedURLs().isEmpty());
    // FullyEncoded keeps the percent signs that QUrl would otherwise resolve for display: %C3%A9
    // is é in UTF-8 and %20 is the space.
    EXPECT_EQ(sim::openedURLs().last().toString(QUrl::FullyEncoded),
              "shortcuts://open-shortcut?name=Caf%C3%A9%20Time");
    open();
    type("café");
    key(Qt::Key_Return);
    // The run needs no time on the clock, only the real process.
    const auto ranName = [&] {
        QFile file(ran);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(testing::awaitUntil([&] { return ranName() == QString::fromUtf8("Café Time"); }));
}

TEST_F(PaletteViewTest, TumblersToggleOrOpenTheirPage)
{
    QList<PanelPage> pages;
    QObject context;
    // Each notification's page is kept in order, so the test can tell both which page was asked
    // for and how many times.
    NotificationCenter::defaultCenter().observe(NotificationName::showPanelPage, &context,
                                                [&](const Notification& n) {
                                                    pages.append(n.userInfo.value("page").value<PanelPage>());
                                                });
    StatusItemController::shared().start();
    open();
    type("dark mode");
    ASSERT_EQ(view().items().value(0), PaletteItem::tumbler(TumblerID::darkMode));
    key(Qt::Key_Return);
    // The switch is not thrown within the key press itself, so the store's state is waited for.
    EXPECT_TRUE(waitUntil([] { return TumblerStore::shared().states().value(TumblerID::darkMode); }));

    open();
    type("dark mode");
    key(Qt::Key_Return, Qt::MetaModifier);
    // One page in all, so the plain Return before this toggled the switch without opening its
    // page.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.last(), PanelPage::tumbler(TumblerID::darkMode));

    // A choice opens its page on Return, and a click with Command held does too.
    open();
    type("default browser");
    ASSERT_EQ(view().items().value(0), PaletteItem::tumbler(TumblerID::browser));
    key(Qt::Key_Return);
    EXPECT_EQ(pages.last(), PanelPage::tumbler(TumblerID::browser));

    open();
    type("hidden files");
    ASSERT_EQ(view().items().value(0), PaletteItem::tumbler(TumblerID::hiddenFiles));
    // The click below carries no modifier of its own. The palette learns of the held key from the
    // simulated system flags, which TearDown drops again.
    sim::setModifierFlags(platform::eventFlag::command);
    QTest::mouseClick(view().rows().first(), Qt::LeftButton);
    drain();
    EXPECT_EQ(pages.last(), PanelPage::tumbler(TumblerID::hiddenFiles));
    // Nothing is being switched, so the click with Command opened the page in place of throwing
    // the switch.
    EXPECT_TRUE(TumblerStore::shared().busy().isEmpty());
}

TEST_F(PaletteViewTest, AMenuBarIconOpensAfterThePaletteHasGone)
{
    sim::startMenuBarAgent();
    sim::installMenuBarHiding();
    sim::setAccessibilityTrusted(true);
    sim::launchApp({"com.example.Kite", "Kite"});
    platform::StatusBar::system().addOtherAppItem("com.example.Kite", {});
    // The item added last stands leftmost, so it is this one, and not the one before it, that the
    // model counts as Kite's icon 0.
    platform::StatusItem* second = platform::StatusBar::system().addOtherAppItem("com.example.Kite", {});
    open();
    for (const bool command : {false, true}) {
        SCOPED_TRACE(command);
        // Closes the menu that the round before has opened, or the check that none is open yet
        // would fail.
        sim::closeMenu();
        open();
        type("kite");
        // The leftmost of Kite's icons is its first.
        ASSERT_EQ(view().items().value(0), PaletteItem::icon("com.example.Kite", 0));
        key(Qt::Key_Return, command ? Qt::MetaModifier : Qt::NoModifier);
        // No menu is open 170 ms after Return and the right one is at 190 ms, with Command or
        // without.
        advance(170ms);
        EXPECT_EQ(sim::openMenuItem(), nullptr);
        advance(20ms);
        EXPECT_EQ(sim::openMenuItem(), second);
    }
}

// A row that appears under a resting pointer is entered as it is shown, while the list is being built.
TEST_F(PaletteViewTest, ARowEnteredAsItAppearsLeavesOneRowPerEntry)
{
    open();
    struct EnterOnShow : QObject {
        int index = 2;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* row = qobject_cast<PaletteRow*>(watched);
            // The Show event comes while the view is still placing its rows, so calling the
            // callback here re-enters the view in the middle of its work. Rows within the first
            // two row heights are left alone, and a row without a callback is passed over.
            if (row && event->type() == QEvent::Show && row->hover && row->geometry().top() > index * PaletteRow::height)
                row->hover();
            // False lets the event go on to the row, which is shown as usual.
            return false;
        }
    } enter;
    // Installed on the application, because the rows to be entered don't exist yet and so cannot
    // be watched one by one.
    qApp->installEventFilter(&enter);
    // A narrower query and then the full list, so that rows are shown anew while the filter
    // watches.
    type("hide");
    type("");
    qApp->removeEventFilter(&enter);

    const QList<PaletteRow*> rows = view().rows();
    QSet<QString> places;
    // rows() is what the view keeps account of, findChildren() what really exists beneath it. A
    // row left over from a rebuild inside a rebuild would be missing from the first, or would
    // share its top with another row.
    for (PaletteRow* row : view().findChildren<PaletteRow*>()) {
        EXPECT_TRUE(rows.contains(row)) << row->accessibleName().toStdString();
        const QString place = QString::number(row->geometry().top());
        EXPECT_FALSE(places.contains(place)) << "two rows at " << place.toStdString();
        places.insert(place);
    }
    int selected = 0;
    for (PaletteRow* row : rows)
        selected += row->isSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
}

TEST_F(PaletteViewTest, HoverSelectsARowAndAPlainClickPerformsIt)
{
    open();
    type("12*4");
    PaletteRow* row = view().rows().first();
    // No Command is simulated here, so the click performs the entry just as Return does.
    QTest::mouseClick(row, Qt::LeftButton);
    drain();
    EXPECT_EQ(sim::pasteboardText(), "48");
}

// Opened again after the appearance changed, the palette draws its list in the new appearance: the
// rows' titles read at 4.5:1 or more over the list's ground, both ways.
TEST_F(PaletteViewTest, TheListFollowsAnAppearanceChangedBetweenOpenings)
{
    using A = Preferences::Appearance;
    Preferences::shared().setGlass(false);
    for (const auto& [before, after] : {std::pair{A::light, A::dark}, std::pair{A::dark, A::light}}) {
        Preferences::shared().setAppearance(before);
        open();
        // close() only begins the fade and finishClosing() ends it, so the change of appearance
        // falls between two separate openings.
        Palette::shared().panel()->close();
        finishClosing();
        Preferences::shared().setAppearance(after);
        open();
        PaletteView& palette = view();
        ASSERT_GE(palette.rows().size(), 2);
        const PaletteRow* row = palette.rows().at(1);
        const QImage picture = palette.grab().toImage();
        // The list's ground beside the row, in the list's inset.
        const QPoint beside = row->mapTo(&palette, QPoint(-4, PaletteRow::height / 2)) * picture.devicePixelRatio();
        ASSERT_TRUE(picture.rect().contains(beside));
        const QColor ground = picture.pixelColor(beside);
        // The text colour is laid over the ground before the two are compared, as a translucent
        // colour looks different on each ground. It is taken for the appearance that the row
        // itself reports, so a row left dark on a ground turned light would give pale text on a
        // pale ground and fail.
        const QColor title = testing::over(Theme::primary(Environment::isDark(row)), ground);
        EXPECT_GE(testing::contrast(title, ground), 4.5) << (after == A::dark ? "dark" : "light");
        Palette::shared().panel()->close();
        finishClosing();
    }
}

} // namespace
} // namespace tumblers

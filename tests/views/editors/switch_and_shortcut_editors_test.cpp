/*
 * Exercises the editor of a custom switch, the section that lists the switches, and the recorders
 * and pane for keyboard shortcuts. Editors made by the first fixture report to its own lists,
 * while sections work on CustomSwitches::shared() and get their states through
 * TumblerStore::shared(). The second fixture starts the hot key centre, then sends keys to a
 * recorder and checks what it shows, what the simulated system has registered and what is stored.
 * Tests that change a state under an open section run queued work and deferred deletions before
 * they look at its rows again, as a replaced row would otherwise still seem alive.
 */
#include "kit/fixture.h"

#include "model/catalog/custom_switches.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/sim/input/hot_keys_control.h"
#include "platform/sim/screens/appearance_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/preferences/prefs.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/editor_kit.h"
#include "views/editors/hotkey_recorder.h"
#include "views/editors/shortcut_settings.h"
#include "views/pages/kit/pill_picks.h"
#include "views/settings/settings_kit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace tumblers {
namespace {

using testing::TumblersTest;
using Target = HotkeyCenter::Target;

class SwitchEditorTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Labels and results are compared as English text, whatever the locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The sheets have no parent; their callbacks use this fixture, so they have to go before
        // it does.
        qDeleteAll(sheets);
        TumblersTest::TearDown();
    }
    CustomSwitchEditor* editor(const CustomSwitch& item, bool isNew)
    {
        auto* sheet = new CustomSwitchEditor(item, isNew, [this](const CustomSwitch& s) { saved.append(s); }, [this] { ++deleted; });
        sheets.append(sheet);
        return sheet;
    }
    // Replaces the whole text at once. setPlainText() still sends textChanged(), so the sheet
    // hears of it as it would of typing.
    static void type(CommandField* field, const QString& text) { field->field()->setPlainText(text); }
    // A complete switch of commands, "vpn up" and "vpn down".
    static CustomSwitch vpn()
    {
        // fresh() leaves the kind at commands and the state command empty, which is why such a
        // switch later reads just "Commands".
        CustomSwitch item = CustomSwitchSection::fresh();
        item.name = QStringLiteral("VPN");
        item.on = QStringLiteral("vpn up");
        item.off = QStringLiteral("vpn down");
        return item;
    }
    static void chooseKind(CustomSwitchEditor* sheet, CustomSwitch::Kind kind)
    {
        auto* picks = sheet->findChild<PillPicks<CustomSwitch::Kind>*>(QStringLiteral("SwitchKind"));
        ASSERT_NE(picks, nullptr);
        // The kind is handed over as its integer value, without a mouse event on a pill.
        picks->clicked(int(kind));
    }
    // The section's row of the switch named `name`.
    static QWidget* switchRow(const CustomSwitchSection& section, const QString& name)
    {
        // The search goes through all depths and takes the first button whose accessible name
        // fits; without one the result is null, which the callers check.
        for (QAbstractButton* button : section.section()->findChildren<QAbstractButton*>()) {
            if (button->accessibleName() == name)
                return button;
        }
        return nullptr;
    }

    QList<CustomSwitchEditor*> sheets;
    QList<CustomSwitch> saved;
    int deleted = 0;
};

TEST_F(SwitchEditorTest, CommandsNeedNameOnAndOffAndOneCommandOnlyNameAndRuns)
{
    CustomSwitchEditor* sheet = editor(CustomSwitchSection::fresh(), true);
    EXPECT_EQ(sheet->header()->nameField()->placeholderText(), QStringLiteral("Quiet Hours, VPN, Lights…"));
    EXPECT_EQ(sheet->footer()->saveButton()->text(), QStringLiteral("Add Switch"));
    EXPECT_EQ(sheet->footer()->deleteButton(), nullptr);
    ASSERT_NE(sheet->command(QStringLiteral("State")), nullptr);
    // The blanks around the name are there on purpose: the saved name is expected without them.
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("  Lamp  "));
    type(sheet->command(QStringLiteral("On")), QStringLiteral("lamp on"));
    // A name and an On command do not yet make a switch of commands; Off is still missing.
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    type(sheet->command(QStringLiteral("Off")), QStringLiteral("lamp off"));
    EXPECT_TRUE(sheet->footer()->saveButton()->isEnabled());

    // Another kind and back keeps the texts.
    chooseKind(sheet, CustomSwitch::Kind::action);
    // "Runs" takes the place of "On" and edits the same text, so "lamp on" shows up there.
    EXPECT_EQ(sheet->command(QStringLiteral("On")), nullptr);
    EXPECT_EQ(sheet->command(QStringLiteral("Runs"))->field()->toPlainText(), QStringLiteral("lamp on"));
    // Blanks and tabs count as no command, for Try as well as for Save.
    type(sheet->command(QStringLiteral("Runs")), QStringLiteral(" \t"));
    EXPECT_FALSE(sheet->command(QStringLiteral("Runs"))->tryButton()->isEnabled());
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    // Filled in again before the kind changes back, since "On" shares this text and would
    // otherwise be blank at Save.
    type(sheet->command(QStringLiteral("Runs")), QStringLiteral("lamp on"));
    chooseKind(sheet, CustomSwitch::Kind::command);
    // The Off text outlived a kind that has no field for it.
    EXPECT_EQ(sheet->command(QStringLiteral("Off"))->field()->toPlainText(), QStringLiteral("lamp off"));

    sheet->footer()->saveButton()->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().name, QStringLiteral("Lamp"));
    EXPECT_EQ(saved.first().on, QStringLiteral("lamp on"));
}

TEST_F(SwitchEditorTest, TryShowsTheStatusAndTheFirstLine)
{
    struct Case {
        qint32 status;
        QByteArray out;
        QString err;
        QString expected;
    };
    // The first line that is not empty is shown: the leading line break before "hello" is skipped
    // and "world" is left out. Without any text the status stands alone. In the third case the
    // output is not valid UTF-8, and the line comes from the error text.
    const QList<Case> cases = {
        {0, "\nhello\nworld\n", {}, QStringLiteral("Exit 0 · hello")},
        {3, {}, {}, QStringLiteral("Exit 3")},
        {127, "\xff\xfe", QStringLiteral("sh: nope: not found\n"), QStringLiteral("Exit 127 · sh: nope: not found")},
        {-1, {}, QStringLiteral("No such file"), QStringLiteral("Exit -1 · No such file")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomSwitchEditor::triedText(c.status, c.out, c.err), c.expected) << c.expected.toStdString();

    CustomSwitch item = CustomSwitchSection::fresh();
    item.kind = CustomSwitch::Kind::action;
    item.on = QStringLiteral("exit 3");
    CustomSwitchEditor* sheet = editor(item, true);
    CommandField* runs = sheet->command(QStringLiteral("Runs"));
    // isVisibleTo() tells whether the label would show if the sheet did. isVisible() would be
    // false in any case, as the sheet is never shown.
    EXPECT_FALSE(runs->resultLabel()->isVisibleTo(sheet));
    runs->tryButton()->click();
    // Set as soon as Try is clicked. The test does not wait for the command, so it does not depend
    // on how fast a process starts.
    EXPECT_EQ(runs->resultLabel()->text(), QStringLiteral("Running…"));
    // A new text has no result; the old text shows it again.
    type(runs, QStringLiteral("exit 4"));
    // A result belongs to the text that was tried; "exit 4" has not been run.
    EXPECT_FALSE(runs->resultLabel()->isVisibleTo(sheet));
    type(runs, QStringLiteral("exit 3"));
    EXPECT_EQ(runs->resultLabel()->text(), QStringLiteral("Running…"));
}

TEST_F(SwitchEditorTest, AnEmptyCommandFieldIsAsTallAsItsPromptAndAFilledOneAsItsText)
{
    CommandField field(QStringLiteral("State"), QString(), QStringLiteral("networksetup -getairportpower en0 | grep -q 'On'"),
                       {}, {}, {});
    // Narrow enough for the prompt to need more than one line, which the checks below rely on.
    field.resize(300, 100);
    field.show();
    drain();
    // Heights are measured in lines of the field's own font, so the test holds for other fonts and
    // sizes.
    const int line = QFontMetrics(field.field()->font()).lineSpacing();
    // Goes only into the failure text, to show how much of the field's height is not viewport.
    const int margins = field.field()->height() - field.field()->viewport()->height();
    // The prompt does not fit one line at this width: the field shows all of it.
    EXPECT_GE(field.field()->viewport()->height(), 2 * line) << margins;
    type(&field, QStringLiteral("true"));
    EXPECT_LT(field.field()->viewport()->height(), 2 * line);
    // Emptied again to see the field grow back, not just shrink.
    type(&field, QString());
    EXPECT_GE(field.field()->viewport()->height(), 2 * line);
}

TEST_F(SwitchEditorTest, TheSectionLineAndBadgeFollowTheKindAndTheState)
{
    const CustomSwitch command = vpn();
    CustomSwitch reads = command;
    reads.state = QStringLiteral("vpn status");
    CustomSwitch shortcut = command;
    shortcut.kind = CustomSwitch::Kind::shortcut;
    shortcut.on = QStringLiteral("A");
    shortcut.off = QStringLiteral("B");
    CustomSwitch half = shortcut;
    // Without its second shortcut the switch is unfinished; the line keeps the slash with nothing
    // after it.
    half.off.clear();
    struct Case {
        CustomSwitch item;
        QString expected;
    };
    for (const Case& c : {Case{command, QStringLiteral("Commands")}, Case{reads, QStringLiteral("Commands, state read")},
                          Case{shortcut, QStringLiteral("Shortcuts: A / B")}, Case{half, QStringLiteral("Shortcuts: A / ")}})
        EXPECT_EQ(CustomSwitchSection::line(c.item), c.expected);

    CustomSwitches::shared().setSwitches({half});
    // The state is on, yet the badge has to say "Not finished": what is missing counts for more
    // than the state.
    TumblerStore::shared().setStates({{TumblerID::custom(half.id), true}});
    CustomSwitchSection section;
    auto* badge = section.section()->findChild<QLabel*>(QStringLiteral("SwitchBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("Not finished"));
}

TEST_F(SwitchEditorTest, ARowsLineIsInTheSecondaryInkAndItsBadgeInItsOwnInBothAppearances)
{
    const CustomSwitch done = vpn();
    CustomSwitch half = done;
    // A copy needs its own id, as states are stored under it.
    half.id = QUuid::createUuid();
    half.name = QStringLiteral("Lamp");
    half.kind = CustomSwitch::Kind::shortcut;
    half.off.clear();
    CustomSwitches::shared().setSwitches({done, half});
    // Only the finished switch is on, so the section shows one "On" badge and one "Not finished"
    // badge.
    TumblerStore::shared().setStates({{TumblerID::custom(done.id), true}});
    // The colour a label draws its text in: its palette's colour for its foreground role.
    const auto ink = [](const QLabel* label) { return label->palette().color(label->foregroundRole()); };
    for (const bool dark : {true, false}) {
        // Set before the section is made, so that its labels start out in this appearance.
        platform::sim::setSystemDark(dark);
        CustomSwitchSection section;
        // Keyed by text, where a second label with the same text would replace the first. The two
        // switches differ in kind so that their lines differ.
        QHash<QString, QLabel*> labels;
        for (QLabel* label : section.findChildren<QLabel*>())
            labels.insert(label->text(), label);
        // The second line still has "vpn up", which the unfinished switch took over from the one
        // it was copied from.
        for (const QString& line : {QStringLiteral("Commands"), QStringLiteral("Shortcuts: vpn up / ")}) {
            ASSERT_TRUE(labels.contains(line)) << line.toStdString();
            EXPECT_EQ(ink(labels.value(line)), Theme::secondary(dark)) << line.toStdString() << " dark " << dark;
        }
        ASSERT_TRUE(labels.contains(QStringLiteral("On")));
        // The "On" badge takes the tint of its switch, which is the same in both appearances, as
        // is the warning colour below.
        EXPECT_EQ(ink(labels.value(QStringLiteral("On"))), color(done.tint)) << dark;
        ASSERT_TRUE(labels.contains(QStringLiteral("Not finished")));
        EXPECT_EQ(ink(labels.value(QStringLiteral("Not finished"))), Theme::warning()) << dark;
    }
}

TEST_F(SwitchEditorTest, ARowsMenuStaysOpenThroughAChangeOfStateAndDeletesItsOwnSwitch)
{
    const CustomSwitch first = vpn();
    CustomSwitch second = vpn();
    second.id = QUuid::createUuid();
    second.name = QStringLiteral("Lamp");
    CustomSwitches::shared().setSwitches({first, second});
    CustomSwitchSection section;
    section.resize(480, 400);
    section.show();
    // A QPointer turns null when its widget is deleted, so a row that was replaced cannot pass for
    // the old one.
    const QPointer<QWidget> row = switchRow(section, QStringLiteral("VPN"));
    ASSERT_TRUE(row);
    const QPoint at = row->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
    QApplication::sendEvent(row, &event);
    // This line is reached only if the row opens its menu without a loop of its own; with exec(),
    // sendEvent() would not return until the menu closed.
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);

    // Another tumbler changes while the menu is open.
    TumblerStore::shared().setStates({{TumblerID::darkMode, true}});
    drain();
    // Objects given to deleteLater() may outlast ordinary event processing. Sending the deletions
    // here makes sure that a replaced row or menu is really gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(row);
    // Being alive is not enough: the row must still be part of the section.
    EXPECT_TRUE(section.section()->isAncestorOf(row));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());

    QAction* remove = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Delete"))
            remove = action;
    }
    ASSERT_NE(remove, nullptr);
    // The click goes through the menu's geometry and not through trigger(), which also shows that
    // the open menu still takes the mouse after the change of state.
    const QPoint item = menu->actionGeometry(remove).center();
    QTest::mouseMove(menu, item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, item);
    drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // "Lamp" is left, so the menu deleted the switch of the row it was opened on.
    EXPECT_EQ(CustomSwitches::order(), QList<QUuid>{second.id});
    EXPECT_EQ(section.editor(), nullptr);
}

TEST_F(SwitchEditorTest, ARowsBadgeFollowsItsSwitchsStateInTheSameRow)
{
    const CustomSwitch done = vpn();
    CustomSwitch half = done;
    half.id = QUuid::createUuid();
    half.name = QStringLiteral("Lamp");
    // A switch of commands without Off is unfinished, whatever its state says.
    half.off.clear();
    CustomSwitches::shared().setSwitches({done, half});
    CustomSwitchSection section;
    section.resize(480, 400);
    section.show();
    const QPointer<QWidget> doneRow = switchRow(section, done.name);
    const QPointer<QWidget> halfRow = switchRow(section, half.name);
    ASSERT_TRUE(doneRow && halfRow);
    const auto ink = [](const QLabel* label) { return label->palette().color(label->foregroundRole()); };
    // Each state comes up twice, so a badge that was hidden once also has to come back.
    for (const bool on : {true, false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        TumblerStore::shared().setStates({{TumblerID::custom(done.id), on}, {TumblerID::custom(half.id), on}});
        drain();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(doneRow && halfRow) << "a row was replaced";

        auto* badge = doneRow->findChild<QLabel*>(QStringLiteral("SwitchBadge"));
        // A badge that does not exist and one that is hidden both count as not shown.
        const bool shown = badge && badge->isVisibleTo(doneRow);
        EXPECT_EQ(shown, on);
        // Assistive technology has to hear the same as the eye sees: the line, and the badge while
        // it is on.
        EXPECT_EQ(doneRow->accessibleDescription(), on ? QStringLiteral("Commands, On") : QStringLiteral("Commands"));
        // Takes the first label in the row to be the name; the next line makes sure of it before
        // its geometry is used.
        auto* name = doneRow->findChild<QLabel*>();
        ASSERT_EQ(name->text(), done.name);
        // Carries out a pending layout now, as the positions below would otherwise be those from
        // before the badge changed.
        doneRow->layout()->activate();
        if (on) {
            EXPECT_EQ(badge->text(), QStringLiteral("On"));
            EXPECT_EQ(ink(badge), color(done.tint));
            EXPECT_LT(name->geometry().right(), badge->geometry().left());
        } else {
            // A hidden badge takes no room: the texts reach the row's end.
            EXPECT_EQ(name->geometry().right(), doneRow->contentsRect().right());
        }

        auto* unfinished = halfRow->findChild<QLabel*>(QStringLiteral("SwitchBadge"));
        ASSERT_NE(unfinished, nullptr);
        EXPECT_TRUE(unfinished->isVisibleTo(halfRow));
        EXPECT_EQ(unfinished->text(), QStringLiteral("Not finished"));
        EXPECT_EQ(ink(unfinished), Theme::warning());
        // Its state went on and off with the other one, but neither the badge nor the description
        // may follow it.
        EXPECT_EQ(halfRow->accessibleDescription(), QStringLiteral("Commands, Not finished"));
    }
}

TEST_F(SwitchEditorTest, AddSwitchThenCancelAddsNothingAndSaveStoresIt)
{
    CustomSwitches::shared().setSwitches({});
    CustomSwitchSection section;
    // With no switches, the only row is the one that adds one.
    EXPECT_EQ(section.section()->rowCount(), 1);
    section.findChild<QAbstractButton*>(QStringLiteral("AddSwitch"))->click();
    ASSERT_NE(section.editor(), nullptr);
    section.editor()->footer()->cancelButton()->click();
    EXPECT_TRUE(CustomSwitches::shared().switches().isEmpty());

    // Calls the section directly this time; the button was covered above.
    section.add();
    CustomSwitchEditor* sheet = section.editor();
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("Lamp"));
    auto* picks = sheet->findChild<PillPicks<CustomSwitch::Kind>*>(QStringLiteral("SwitchKind"));
    // An action needs just a name and one command, so Save works without an Off text.
    picks->clicked(int(CustomSwitch::Kind::action));
    sheet->command(QStringLiteral("Runs"))->field()->setPlainText(QStringLiteral("echo hi"));
    sheet->footer()->saveButton()->click();
    ASSERT_EQ(CustomSwitches::shared().switches().size(), 1);
    EXPECT_EQ(CustomSwitches::shared().switches().first().on, QStringLiteral("echo hi"));
    // The new switch and the row that adds one.
    EXPECT_EQ(section.section()->rowCount(), 2);
}

class RecorderTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The keys have to be registered first; otherwise the checks that recording takes them
        // away would hold without proving anything.
        HotkeyCenter::shared().start();
    }
    static QJsonObject stored()
    {
        // Reads the preference and not the centre, so tests see what was written. A value is the
        // key code and the modifier flags as text, "97:0" for F6 alone.
        return QJsonObject::fromVariantMap(Prefs::get(QStringLiteral("hotkeys"), platform::appDomain()).toMap());
    }
};

TEST_F(RecorderTest, KeysWhileListening)
{
    struct Case {
        Target target;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Whether the recorder still waits for keys after this one.
        bool listensOn;
        QString shown;
    };
    const Target dark = Target::tumbler(TumblerID::darkMode);
    // Escape alone gives up and keeps the old keys, but with Shift it does not end the recording.
    // A letter needs a modifier, a function key does not. Backspace alone clears the shortcut,
    // while with Command it is recorded like another key.
    const QList<Case> cases = {
        {Target::palette(), Qt::Key_Escape, Qt::NoModifier, false, QStringLiteral("⌃ ⌥ Space")},
        {Target::palette(), Qt::Key_Escape, Qt::ShiftModifier, true, QStringLiteral("Press keys…")},
        {Target::palette(), Qt::Key_A, Qt::NoModifier, true, QStringLiteral("Press keys…")},
        {Target::palette(), Qt::Key_Backspace, Qt::NoModifier, false, QStringLiteral("Record")},
        {dark, Qt::Key_Backspace, Qt::MetaModifier, false, QStringLiteral("⌘ ⌫")},
        {dark, Qt::Key_F6, Qt::NoModifier, false, QStringLiteral("F6")},
    };
    for (const Case& c : cases) {
        // One case clears the palette's keys, so the default is put back before each; the first
        // case expects to find it unchanged.
        HotkeyCenter::shared().set(HotkeyCenter::defaults().value(Target::palette()), Target::palette());
        HotkeyRecorder recorder(c.target);
        recorder.face()->click();
        ASSERT_TRUE(recorder.isRecording());
        // While a recorder listens no hot key is registered, so the keys pressed go to the
        // recorder instead of setting off a shortcut.
        EXPECT_TRUE(platform::sim::hotKeyRegistrations().isEmpty());
        EXPECT_FALSE(recorder.removeButton()->isVisibleTo(&recorder));
        QTest::keyClick(recorder.face(), Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(recorder.isRecording(), c.listensOn) << c.shown.toStdString();
        EXPECT_EQ(recorder.shown(), c.shown);
        // Ends the cases that still listen, the second and the third. The hot keys have to be
        // registered again afterwards, however the recording ended.
        recorder.stop();
        EXPECT_FALSE(platform::sim::hotKeyRegistrations().isEmpty());
    }
    // F6 came last for Dark Mode and replaced the keys recorded in the case before it.
    EXPECT_EQ(stored().value(QStringLiteral("darkMode")).toString(), QStringLiteral("97:0"));
}

TEST_F(RecorderTest, ASecondRecorderStopsTheFirstAndTheHotKeysStayOffUntilItEnds)
{
    HotkeyRecorder first(Target::palette());
    HotkeyRecorder second(Target::pushToTalk());
    first.face()->click();
    second.face()->click();
    EXPECT_FALSE(first.isRecording());
    EXPECT_TRUE(second.isRecording());
    // The end of the first recording must not bring the hot keys back while the second one
    // listens.
    EXPECT_TRUE(platform::sim::hotKeyRegistrations().isEmpty());
    // A second click on the same recorder ends its recording.
    second.face()->click();
    EXPECT_FALSE(platform::sim::hotKeyRegistrations().isEmpty());
}

TEST_F(RecorderTest, ThePaneRecordsDarkModeAndThePaletteGivesItUp)
{
    ShortcutSettings pane;
    HotkeyRecorder* dark = pane.recorder(Target::tumbler(TumblerID::darkMode));
    HotkeyRecorder* palette = pane.recorder(Target::palette());
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(palette, nullptr);
    dark->face()->click();
    // These are the palette's default keys, so recording them takes them from another target.
    QTest::keyClick(dark->face(), Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    // Two targets cannot share the same keys: the last one recorded keeps them.
    EXPECT_EQ(palette->shown(), QStringLiteral("Record"));
    EXPECT_EQ(dark->shown(), QStringLiteral("⌃ ⌥ Space"));
    const QJsonObject table = stored();
    // The modifiers are the flags macOS uses: 262144 for Control and 524288 for Option make
    // 786432.
    EXPECT_EQ(table.value(QStringLiteral("darkMode")).toString(), QStringLiteral("49:786432"));
    EXPECT_EQ(table.value(QStringLiteral("palette")).toString(), QString());
    // toString() also gives an empty text for a key that is not there. This tells a cleared
    // shortcut, which stays in the table, from one that was never written.
    EXPECT_TRUE(table.contains(QStringLiteral("palette")));
    // Nothing in this test touched this target, yet it is stored: the table holds more than the
    // changes.
    EXPECT_EQ(table.value(QStringLiteral("recording")).toString(), QStringLiteral("15:1835008"));
    // The keys are registered again, now for Dark Mode.
    EXPECT_TRUE(platform::sim::pressHotKey(49, 0x1800));
}

// The pane opens with the rows in view; the other switches' rows follow on the next turn of the event
// loop, in the store's order, and the scroll position stays.
TEST_F(RecorderTest, ThePaneMakesTheRowsOutOfViewOnTheNextTurn)
{
    ShortcutSettings pane;
    // Counted before the event loop turns, while the rows out of view are still missing.
    const qsizetype first = pane.findChildren<HotkeyRecorder*>().size();
    QCoreApplication::processEvents();
    const QList<HotkeyRecorder*> all = pane.recorders();
    EXPECT_LT(first, all.size());
    EXPECT_EQ(pane.findChildren<HotkeyRecorder*>().size(), all.size()) << "all made by the next turn";
    QList<TumblerID> shown;
    for (HotkeyRecorder* recorder : all) {
        // Targets that are not a tumbler, such as the palette, have no id here and are left out of
        // the comparison.
        if (const std::optional<TumblerID> id = recorder->target().tumbler())
            shown.append(*id);
    }
    QList<TumblerID> available;
    // The expected list is the store's own order without the unavailable ones, so both a missing
    // row and a misplaced one would fail.
    for (const TumblerID& id : TumblerStore::shared().order()) {
        if (TumblerStore::shared().isAvailable(id))
            available.append(id);
    }
    EXPECT_EQ(shown, available);
}

TEST_F(RecorderTest, ThePaneListsAvailableTargetsAndRecordingModeByName)
{
    platform::sim::removeMenuBarHiding();
    // Given keys although its row will not be shown, to prove further down that leaving out the
    // row does not drop the shortcut.
    HotkeyCenter::shared().set(Hotkey::fromStored(QStringLiteral("4:786432")), Target::hiddenIcons());
    ShortcutSettings pane;
    QStringList headers;
    for (const FormSection* section : pane.form()->sections())
        headers.append(section->header());
    EXPECT_FALSE(headers.contains(QStringLiteral("Menu Bar")));
    EXPECT_EQ(pane.recorder(Target::hiddenIcons()), nullptr);
    EXPECT_TRUE(HotkeyCenter::shared().binding(Target::hiddenIcons()).has_value());
    // Works both ways: an available switch must have a recorder and an unavailable one must not.
    for (const TumblerID& id : TumblerStore::shared().order())
        EXPECT_EQ(pane.recorder(Target::tumbler(id)) != nullptr, TumblerStore::shared().isAvailable(id)) << id.rawValue().toStdString();
    HotkeyRecorder* recording = pane.recorder(Target::mode(Mode::recordingID()));
    ASSERT_NE(recording, nullptr);
    QStringList titles;
    // The title is not part of the recorder but sits beside it, so the search starts at the
    // parent.
    for (QLabel* label : recording->parentWidget()->findChildren<QLabel*>())
        titles.append(label->text());
    EXPECT_TRUE(titles.contains(QStringLiteral("Recording Mode")));
}

} // namespace
} // namespace tumblers

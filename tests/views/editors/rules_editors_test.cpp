/*
 * Drives the rule editor and the pane that lists rules through their own widgets: a kind is
 * picked, steps are added from the menu, buttons are clicked. Tests of the editor alone get their
 * sheet from the fixture, whose callbacks collect saved rules and count deletions, so Rules stays
 * untouched. Tests of the pane first set the list in Rules::shared(), then check that sections,
 * rows and the stored text follow it. Long lists are finished on the event loop, so that test has
 * to let it turn before it counts the rows.
 */
#include "kit/fixture.h"

#include "model/rules/rules.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/workspace_control.h"
#include "support/clock.h"
#include "system/preferences/prefs.h"
#include "views/editors/editor_kit.h"
#include "views/editors/rule_editor.h"
#include "views/editors/rules_settings.h"
#include "views/editors/step_rows.h"
#include "views/editors/trigger_fields.h"
#include "views/kit/relative_date.h"
#include "views/kit/switch_toggle.h"
#include "views/pages/kit/menu_pill.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimeEdit>

namespace tumblers {
namespace {

using testing::TumblersTest;

class RuleEditorsTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // The compared texts, such as "last ran 5 minutes ago", are English, so they must not
        // depend on the machine's own locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        // The sheets are made without a parent and belong to the fixture. They go before the base
        // class tears down what they may still use.
        qDeleteAll(sheets);
        TumblersTest::TearDown();
    }

    RuleEditor* editor(const Rule& rule, bool isNew)
    {
        // Both callbacks point back to this fixture, so a sheet must not outlive it.
        auto* sheet = new RuleEditor(rule, isNew, [this](const Rule& r) { saved.append(r); }, [this] { ++deleted; });
        sheets.append(sheet);
        return sheet;
    }

    static Rule newRule()
    {
        Rule rule;
        // A trigger for an app that is not chosen yet, and no steps: the state in which Save has
        // to stay disabled.
        rule.when = Trigger::appOpen({}, {});
        return rule;
    }

    static QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            // The text has to match exactly. Separators are passed over because they can carry a
            // text too; without a match the result is null.
            if (action->text() == text && !action->isSeparator())
                return action;
        }
        return nullptr;
    }

    static void addStep(QWidget* sheet, const QString& title)
    {
        QMenu menu;
        // The menu is never shown. It is filled on the stack and the action is triggered before it
        // goes out of scope.
        sheet->findChild<StepMenu*>()->fill(&menu);
        QAction* action = entry(&menu, title);
        // ASSERT returns from this helper alone, which is why it has to be void; the calling test
        // runs on after a failure.
        ASSERT_NE(action, nullptr) << title.toStdString();
        action->trigger();
    }

    static void pick(RuleEditor* sheet, const QString& kind)
    {
        QComboBox* kinds = sheet->kindPicker();
        const int index = kinds->findText(kind);
        ASSERT_GE(index, 0) << kind.toStdString();
        kinds->setCurrentIndex(index);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the helper sends it. It goes out even when the kind was already shown.
        Q_EMIT kinds->activated(index);
    }

    // The texts of the labels in a widget, in the order they were made.
    static QStringList labels(const QWidget* widget)
    {
        QStringList texts;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    // Reads the preference itself, not the list in memory, so a test can compare the stored form
    // byte for byte.
    static QByteArray storedRules() { return Prefs::get(QStringLiteral("rules"), platform::appDomain()).toString().toUtf8(); }

    QList<RuleEditor*> sheets;
    QList<Rule> saved;
    int deleted = 0;
};

TEST_F(RuleEditorsTest, ANewRuleAsksForAnAppAndAStep)
{
    // Launched before the menu opens, as the test looks for Safari among its entries.
    platform::sim::launchApp({QStringLiteral("com.apple.Safari"), QStringLiteral("Safari")});
    RuleEditor* sheet = editor(newRule(), true);
    EXPECT_EQ(sheet->kindPicker()->currentText(), QStringLiteral("An app is open"));
    EXPECT_EQ(sheet->title()->titleLabel()->text(), QStringLiteral("Add Rule"));
    EXPECT_EQ(sheet->footer()->deleteButton(), nullptr);
    EXPECT_EQ(sheet->footer()->saveButton()->text(), QStringLiteral("Add Rule"));
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    FormSection* back = sheet->section(QString());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->findChild<SwitchToggle*>()->isOn());

    AppMenu* apps = sheet->findChild<AppMenu*>();
    apps->pill()->openMenu();
    entry(apps->pill()->menu(), QStringLiteral("Safari"))->trigger();
    // trigger() runs the action but does not close the popup, so the test closes it.
    apps->pill()->menu()->close();
    EXPECT_EQ(sheet->title()->titleLabel()->text(), QStringLiteral("While Safari is open"));
    // The app alone is not enough: without a step the rule would do nothing.
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    addStep(sheet, TumblerID::darkMode.title());
    EXPECT_TRUE(sheet->footer()->saveButton()->isEnabled());
    // Removing the only step disables Save again, so the check follows the present steps and not
    // whether there once was one.
    sheet->findChild<StepRow*>()->findChild<RemoveButton*>()->click();
    EXPECT_FALSE(sheet->footer()->saveButton()->isEnabled());
    addStep(sheet, TumblerID::darkMode.title());
    sheet->footer()->saveButton()->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().when, Trigger::appOpen(QStringLiteral("com.apple.Safari"), QStringLiteral("Safari")));
    EXPECT_EQ(saved.first().steps, QList<RuleStep>{RuleStep::tumbler(TumblerID::darkMode, true)});
}

TEST_F(RuleEditorsTest, AnotherKindStartsAfreshAndTheStepperStaysWithinItsRange)
{
    Rule rule = newRule();
    // A value other than the starting value of 20, so that the return to 20 after the two picks
    // can be seen.
    rule.when = Trigger::batteryBelow(45);
    RuleEditor* sheet = editor(rule, true);
    EXPECT_EQ(sheet->findChild<QSpinBox*>(QStringLiteral("BatteryPercent"))->text(), QStringLiteral("45%"));
    pick(sheet, QStringLiteral("At a time"));
    pick(sheet, QStringLiteral("Battery is low"));
    EXPECT_EQ(sheet->rule().when, Trigger::batteryBelow(20));
    // Looked up again after the picks, since another kind brings other fields.
    auto* stepper = sheet->findChild<QSpinBox*>(QStringLiteral("BatteryPercent"));
    EXPECT_EQ(stepper->text(), QStringLiteral("20%"));
    stepper->stepUp();
    // One step is 5: 20 becomes 25.
    EXPECT_EQ(sheet->rule().when, Trigger::batteryBelow(25));

    struct Case {
        int from;
        int steps;
        qint64 expected;
    };
    // The range is 5 to 95. A step up from 95 and a step down from 5 change nothing, while 90
    // still reaches 95. That last case also leaves the 95 which the check after the loop expects.
    for (const Case& c : {Case{95, 1, 95}, Case{5, -1, 5}, Case{90, 1, 95}}) {
        stepper->setValue(c.from);
        stepper->stepBy(c.steps);
        EXPECT_EQ(sheet->rule().when, Trigger::batteryBelow(c.expected)) << c.from;
    }
    // Picking the kind shown keeps its value.
    pick(sheet, QStringLiteral("Battery is low"));
    EXPECT_EQ(sheet->rule().when, Trigger::batteryBelow(95));
}

TEST_F(RuleEditorsTest, ATimeWindowGetsItsEndAnHourOnAndThePutBackSection)
{
    Rule rule = newRule();
    // Half past eleven makes the hour cross midnight: 23 * 60 + 30 + 60 is 1470 minutes, less the
    // 1440 of a day leaves 30, which is 0:30.
    rule.when = Trigger::time(23, 30, {2, 3});
    RuleEditor* sheet = editor(rule, true);
    FormSection* when = sheet->section(QStringLiteral("When"));
    EXPECT_TRUE(labels(when).contains(QStringLiteral("Time")));
    EXPECT_FALSE(labels(when).contains(QStringLiteral("To")));
    EXPECT_EQ(sheet->section(QString()), nullptr);
    // value(0) gives null for an empty list, where first() would not be allowed, so the assertion
    // can report it.
    auto* ends = when->findChildren<SettingsSwitch*>().value(0);
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(ends->label(), QStringLiteral("Ends at a set time"));
    ends->toggle()->click();
    EXPECT_EQ(sheet->rule().when, Trigger::time(23, 30, {2, 3}, 30));
    // Fetched again, because the end changes the fields: one "Time" becomes "From" and "To".
    when = sheet->section(QStringLiteral("When"));
    EXPECT_TRUE(labels(when).contains(QStringLiteral("From")));
    EXPECT_TRUE(labels(when).contains(QStringLiteral("To")));
    EXPECT_EQ(sheet->findChild<QTimeEdit*>(QStringLiteral("RuleEnd"))->time(), QTime(0, 30));
    // This section was missing while the trigger was a single moment; it comes with the end.
    EXPECT_NE(sheet->section(QString()), nullptr);

    // A new start keeps the end and the days; the end set afresh follows the start.
    sheet->findChild<QTimeEdit*>(QStringLiteral("RuleStart"))->setTime(QTime(21, 0));
    EXPECT_EQ(sheet->rule().when, Trigger::time(21, 0, {2, 3}, 30));
    sheet->section(QStringLiteral("When"))->findChild<SettingsSwitch*>()->toggle()->click();
    EXPECT_EQ(sheet->rule().when, Trigger::time(21, 0, {2, 3}));
    sheet->section(QStringLiteral("When"))->findChild<SettingsSwitch*>()->toggle()->click();
    // An hour after 21:00 is 22 * 60 = 1320 minutes. The earlier end of 30 was dropped when the
    // switch went off and is not brought back.
    EXPECT_EQ(sheet->rule().when, Trigger::time(21, 0, {2, 3}, 22 * 60));
}

TEST_F(RuleEditorsTest, AKindWithoutOptionsSavesWithAStepAndAnOffRuleStaysOff)
{
    Rule rule = newRule();
    rule.when = Trigger::locked();
    rule.isOn = false;
    rule.steps = {RuleStep::tumbler(TumblerID::darkMode, true)};
    RuleEditor* sheet = editor(rule, false);
    // The picker of the kind is the only row, as this trigger has nothing to set.
    EXPECT_EQ(sheet->section(QStringLiteral("When"))->rowCount(), 1);
    EXPECT_EQ(sheet->footer()->deleteButton()->text(), QStringLiteral("Delete Rule"));
    EXPECT_EQ(sheet->footer()->saveButton()->text(), QStringLiteral("Save"));
    EXPECT_TRUE(sheet->footer()->saveButton()->isEnabled());
    sheet->footer()->saveButton()->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved.first().isOn);
    // The id has to survive the editor, since it ties the saved rule to the one it replaces.
    EXPECT_EQ(saved.first().id, rule.id);
}

TEST_F(RuleEditorsTest, CancelAfterChangesLeavesTheStoredRuleAndDeleteRemovesIt)
{
    Rule rule = newRule();
    rule.when = Trigger::locked();
    rule.steps = {RuleStep::tumbler(TumblerID::darkMode, true)};
    Rules::shared().setRules({rule});
    // Taken after setRules(), so it holds the stored rule as it was before the editor opened.
    const QByteArray before = storedRules();
    RulesSettings pane;
    pane.edit(rule);
    RuleEditor* sheet = pane.editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->footer()->deleteButton(), nullptr);
    EXPECT_EQ(sheet->footer()->saveButton()->text(), QStringLiteral("Save"));
    pick(sheet, QStringLiteral("On battery"));
    sheet->footer()->cancelButton()->click();
    EXPECT_EQ(Rules::shared().rules(), QList<Rule>{rule});
    // Comparing the bytes also catches a write that would leave the list in memory looking the
    // same.
    EXPECT_EQ(storedRules(), before);

    // Opened a second time, as Cancel ended the first sheet.
    pane.edit(rule);
    pane.editor()->footer()->deleteButton()->click();
    EXPECT_TRUE(Rules::shared().rules().isEmpty());
}

TEST_F(RuleEditorsTest, ThePaneShowsTheAddRowWithoutRulesAndIdeasUntilAdopted)
{
    Rules::shared().setRules({});
    RulesSettings pane;
    FormSection* list = pane.form()->sections().first();
    EXPECT_EQ(list->header(), QStringLiteral("Rules"));
    // The one row left is the one that adds a rule.
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_TRUE(list->footer().contains(QStringLiteral("Settings › Modes.")));
    const QList<Rule> ideas = Rules::ideas();
    ASSERT_FALSE(ideas.isEmpty());
    ASSERT_EQ(pane.form()->sections().size(), 2);
    EXPECT_EQ(pane.form()->sections().last()->rowCount(), ideas.size());

    // Adding an idea moves it to the end of the rules, switched on.
    pane.form()->sections().last()->findChild<SettingsButton*>()->click();
    ASSERT_EQ(Rules::shared().rules().size(), 1);
    EXPECT_TRUE(Rules::shared().rules().first().isOn);
    // The adopted rule and the row that adds one.
    EXPECT_EQ(pane.form()->sections().first()->rowCount(), 2);

    Rules::shared().setRules(ideas);
    // With every idea adopted the second section goes away instead of standing empty.
    EXPECT_EQ(pane.form()->sections().size(), 1);
    // A step of an adopted idea changed: the idea comes back.
    QList<Rule> changed = ideas;
    // An idea counts as adopted only while a rule still has its steps, so one step more is enough
    // to bring it back.
    changed.first().steps.append(RuleStep::tumbler(TumblerID::darkMode, false));
    Rules::shared().setRules(changed);
    ASSERT_EQ(pane.form()->sections().size(), 2);
    EXPECT_EQ(pane.form()->sections().last()->header(), QStringLiteral("Ideas"));
    EXPECT_EQ(pane.form()->sections().last()->rowCount(), 1);
}

// A long list opens with the rows in view; the others follow on the next turn of the event loop, in
// order, before the row that adds a rule.
TEST_F(RuleEditorsTest, ALongListMakesTheRowsOutOfViewOnTheNextTurn)
{
    QList<Rule> rules;
    for (int i = 0; i < 30; ++i) {
        Rule rule = newRule();
        // Percentages from 5 to 34 give each rule its own title, so a row in the wrong place shows
        // up below.
        rule.when = Trigger::batteryBelow(5 + i);
        rule.steps = {RuleStep::tumbler(TumblerID::darkMode, true)};
        rules.append(rule);
    }
    Rules::shared().setRules(rules);
    RulesSettings pane;
    FormSection* list = pane.form()->sections().first();
    // 31 is the 30 rules and the row that adds one.
    EXPECT_LT(list->rowCount(), 31);
    QCoreApplication::processEvents();
    // An assertion and not an expectation, because the lines below read rows up to index 30.
    ASSERT_EQ(list->rowCount(), 31);
    for (int i = 0; i < 30; ++i) {
        auto* toggle = list->row(i)->findChild<SwitchToggle*>();
        ASSERT_NE(toggle, nullptr) << i;
        EXPECT_EQ(toggle->accessibleName(), rules.at(i).when.title()) << i;
    }
    EXPECT_NE(list->row(30)->findChild<QAbstractButton*>(QStringLiteral("AddRule")), nullptr);
}

TEST_F(RuleEditorsTest, ARulesSwitchStoresOnlyItsFlagAndKeepsItsRowAndNoSheet)
{
    Rule first = newRule();
    first.when = Trigger::locked();
    first.steps = {RuleStep::tumbler(TumblerID::darkMode, true)};
    Rule second = first;
    // The copy needs an id of its own, or the list would hold two rules that cannot be told apart.
    second.id = QUuid::createUuid();
    second.when = Trigger::onBattery();
    Rules::shared().setRules({first, second});
    RulesSettings pane;
    FormSection* list = pane.form()->sections().first();
    // Kept to compare the pointer after the click: a rebuilt list would have another widget in
    // this place.
    QWidget* row = list->row(1);
    auto* toggle = row->findChild<SwitchToggle*>();
    toggle->click();
    // The row that sent the change is still the one shown.
    EXPECT_EQ(pane.form()->sections().first()->row(1), row);
    EXPECT_FALSE(toggle->isOn());
    Rule off = second;
    off.isOn = false;
    // The whole list is compared, so a change to another field or to the first rule would fail
    // too. The outer parentheses keep the macro from splitting at the comma.
    EXPECT_EQ(Rules::shared().rules(), (QList<Rule>{first, off}));
    EXPECT_EQ(pane.editor(), nullptr);
    EXPECT_TRUE(storedRules().contains("\"isOn\":false"));

    // The label opens the stored rule.
    row->findChild<QAbstractButton*>()->click();
    ASSERT_NE(pane.editor(), nullptr);
    // The sheet has to open with the flag switched off, not with the rule as the pane first got
    // it.
    EXPECT_EQ(pane.editor()->rule(), off);
    EXPECT_EQ(pane.editor()->footer()->saveButton()->text(), QStringLiteral("Save"));
}

TEST_F(RuleEditorsTest, ARowReadsItsStepsAndWhenItLastRan)
{
    const QDateTime now = Clock::now();
    struct Case {
        QString detail;
        std::optional<QDateTime> lastRun;
        QString expected;
    };
    // 300 seconds back reads as 5 minutes. Without a run the part after the dot is left out, and
    // an empty detail gets a sentence of its own.
    const QList<Case> cases = {
        {QStringLiteral("Dark Mode"), now.addSecs(-300), QStringLiteral("Dark Mode · last ran 5 minutes ago")},
        {QString(), std::nullopt, QStringLiteral("Does nothing yet")},
        {QStringLiteral("Dark Mode, Night Shift"), std::nullopt, QStringLiteral("Dark Mode, Night Shift")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RuleLabel::line(c.detail, c.lastRun), c.expected) << c.expected.toStdString();
    // Counting from noon makes the result independent of the time of day: two hours on is still
    // the same date, and a day back is the date before.
    const QDateTime noon(now.toLocalTime().date(), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(relativeDate(noon.addDays(-1), noon), QStringLiteral("yesterday"));
    EXPECT_EQ(relativeDate(noon.addSecs(7200), noon), QStringLiteral("in 2 hours"));
}

TEST_F(RuleEditorsTest, AddRuleInThePaneStoresTheRule)
{
    Rules::shared().setRules({});
    // Goes through the settings window and not a pane made by hand, so the way from the opener to
    // the rules page is covered too.
    SettingsOpener::open(SettingsSection::rules);
    auto* pane = qobject_cast<RulesSettings*>(SettingsOpener::view()->body());
    ASSERT_NE(pane, nullptr);
    pane->findChild<QAbstractButton*>(QStringLiteral("AddRule"))->click();
    RuleEditor* sheet = pane->editor();
    ASSERT_NE(sheet, nullptr);
    pick(sheet, QStringLiteral("The screen is locked"));
    addStep(sheet, TumblerID::keepAwake.title());
    sheet->footer()->saveButton()->click();
    ASSERT_EQ(Rules::shared().rules().size(), 1);
    EXPECT_EQ(Rules::shared().rules().first().when, Trigger::locked());
    // The list in memory is not enough here; the new rule has to be in the preferences as well.
    EXPECT_TRUE(storedRules().contains("locked"));
}

} // namespace
} // namespace tumblers

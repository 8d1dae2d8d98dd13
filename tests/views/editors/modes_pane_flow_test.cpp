/*
 * Follows a new mode from the settings window to the store and on to running it. Both tests open
 * the modes section through SettingsOpener, press the button named "AddMode" and type into the
 * sheet that the pane opens. One saves and starts the mode, the other closes the window under the
 * sheet and expects the store to be unchanged.
 */
#include "model/modes/modes_kit.h"

#include "platform/apps/process_info.h"
#include "system/preferences/prefs.h"
#include "views/editors/editor_kit.h"
#include "views/editors/mode_editor.h"
#include "views/editors/modes_settings.h"
#include "views/editors/step_rows.h"
#include "views/kit/sheet.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace tumblers {
namespace {

using testing::ModesTest;

TEST_F(ModesTest, AModeMadeInThePaneIsStoredAndStartingItSetsItsStep)
{
    const TumblerID lamp = shellSwitch(QStringLiteral("Lamp"));
    SettingsOpener::open(SettingsSection::modes);
    // The body is the pane of the section on show, so the cast gives null for any other section.
    auto* pane = qobject_cast<ModesSettings*>(SettingsOpener::view()->body());
    ASSERT_NE(pane, nullptr);
    pane->findChild<QAbstractButton*>(QStringLiteral("AddMode"))->click();
    ModeEditor* sheet = pane->editor();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("Evening"));
    QMenu menu;
    sheet->findChild<StepMenu*>()->fill(&menu);
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Lamp"))
            action->trigger();
    }
    sheet->footer()->saveButton()->click();

    // Stays empty if no stored mode has the typed name, so the test stops before using it.
    std::optional<Mode> made;
    for (const Mode& mode : modes().modes()) {
        if (mode.name == QStringLiteral("Evening"))
            made = mode;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->steps, QList<RuleStep>{RuleStep::tumbler(lamp, true)});
    EXPECT_TRUE(Prefs::get(QStringLiteral("modes"), platform::appDomain()).toString().contains(QStringLiteral("Evening")));

    // The start has to run to its end before the log is read, where the switch has noted its new
    // state.
    run(modes().start(*made, false));
    EXPECT_EQ(log(), QStringList{QStringLiteral("Lamp on")});

    // Another section has its own pane under its heading.
    SettingsOpener::view()->show(SettingsSection::general);
    EXPECT_EQ(qobject_cast<ModesSettings*>(SettingsOpener::view()->body()), nullptr);
}

// The editor is a sheet of the settings window: closing the window under it closes the sheet, and
// what was typed is not stored.
TEST_F(ModesTest, ClosingTheWindowUnderTheEditorStoresNothing)
{
    SettingsOpener::open(SettingsSection::modes);
    auto* pane = qobject_cast<ModesSettings*>(SettingsOpener::view()->body());
    ASSERT_NE(pane, nullptr);
    const qsizetype stored = modes().modes().size();
    pane->findChild<QAbstractButton*>(QStringLiteral("AddMode"))->click();
    // Closing the window may delete the sheet. A QPointer then turns null, where a plain pointer
    // would dangle in the check below.
    QPointer<ModeEditor> sheet = pane->editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheetOver(SettingsOpener::window()), sheet.data());
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("Evening"));

    SettingsOpener::window()->close();
    drain();
    // Deleted or merely hidden, both count as closed.
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_EQ(sheetOver(SettingsOpener::window()), nullptr);
    EXPECT_EQ(modes().modes().size(), stored);
    EXPECT_FALSE(Prefs::get(QStringLiteral("modes"), platform::appDomain()).toString().contains(QStringLiteral("Evening")));
}

} // namespace
} // namespace tumblers

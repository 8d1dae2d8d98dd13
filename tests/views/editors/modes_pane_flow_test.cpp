#include "model/modes/modes_kit.h"

#include "platform/apps/process_info.h"
#include "system/preferences/prefs.h"
#include "views/editors/editor_kit.h"
#include "views/editors/mode_editor.h"
#include "views/editors/modes_settings.h"
#include "views/editors/step_rows.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace tumblers {
namespace {

using testing::ModesTest;

TEST_F(ModesTest, AModeMadeInThePaneIsStoredAndStartingItSetsItsStep)
{
    const TumblerID lamp = shellSwitch(QStringLiteral("Lamp"));
    SettingsOpener::open(SettingsSection::modes);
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

    std::optional<Mode> made;
    for (const Mode& mode : modes().modes()) {
        if (mode.name == QStringLiteral("Evening"))
            made = mode;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->steps, QList<RuleStep>{RuleStep::tumbler(lamp, true)});
    EXPECT_TRUE(Prefs::get(QStringLiteral("modes"), platform::appDomain()).toString().contains(QStringLiteral("Evening")));

    run(modes().start(*made, false));
    EXPECT_EQ(log(), QStringList{QStringLiteral("Lamp on")});

    // Another section has its own pane under its heading.
    SettingsOpener::view()->show(SettingsSection::general);
    EXPECT_EQ(qobject_cast<ModesSettings*>(SettingsOpener::view()->body()), nullptr);
}

} // namespace
} // namespace tumblers

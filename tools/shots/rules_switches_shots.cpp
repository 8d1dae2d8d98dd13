// The rule editor, the Rules pane, the user-defined tumbler editor and section, the Shortcuts pane and
// the hotkey recorder.

#include "shots.h"

#include "model/app/preferences.h"
#include "model/catalog/custom_switches.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/rules/rules.h"
#include "model/store/tumbler_store.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/hotkey_recorder.h"
#include "views/editors/rule_editor.h"
#include "views/editors/rules_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

namespace tumblers::shots {

namespace {

using Appearance = Preferences::Appearance;

// Every builder below calls this between showing its widgets and grabbing them, so that layout,
// painting and short animations can finish. It keeps handling events for 400 ms by the clock and
// does not stop early when none are left.
void rulesSwitchesSettle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400)
        QApplication::processEvents();
}

// Without window the sheet edits a new rule, with an app trigger that names no app and no steps.
// With window it edits an existing one that has a timed trigger and two steps; the flag handed to
// the editor is therefore the opposite of window.
QImage ruleEditor(Appearance appearance, bool window)
{
    Preferences::shared().setAppearance(appearance);
    Rule rule;
    rule.when = Trigger::appOpen({}, {});
    if (window) {
        rule.when = Trigger::time(21, 30, {2, 3, 4, 5, 6}, 7 * 60);
        rule.steps = {RuleStep::tumbler(TumblerID::darkMode, true), RuleStep::tumbler(TumblerID::nightShift, true)};
    }
    // The sheet lives on the stack, so it must be grabbed before the return. Its callbacks are
    // empty, so nothing done in it reaches the shared rules.
    RuleEditor sheet(rule, !window, [](const Rule&) {}, [] {});
    sheet.show();
    rulesSwitchesSettle();
    return grab(&sheet);
}

QImage rulesPane(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    Rule zoom;
    zoom.when = Trigger::appOpen(QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom"));
    zoom.steps = {RuleStep::tumbler(TumblerID::doNotDisturb, true), RuleStep::tumbler(TumblerID::desktopIcons, false)};
    Rule locked;
    locked.when = Trigger::locked();
    locked.isOn = false;
    // One rule is on and has steps, the other is off and has none, so a single picture shows both
    // kinds of row. They are set before the pane opens.
    Rules::shared().setRules({zoom, locked});
    SettingsOpener::open(SettingsSection::rules);
    rulesSwitchesSettle();
    // The window belongs to the opener and not to this function, so it is only borrowed for the
    // grab.
    return grab(SettingsOpener::window());
}

QImage switchEditor(Appearance appearance, CustomSwitch::Kind kind)
{
    Preferences::shared().setAppearance(appearance);
    CustomSwitch item = CustomSwitchSection::fresh();
    item.name = QStringLiteral("Lamp");
    item.tint = ModeTint::orange;
    item.symbol = QStringLiteral("lightbulb.fill");
    item.kind = kind;
    // For a shortcut these two texts are names of shortcuts; for the other kinds they are command
    // lines.
    item.on = kind == CustomSwitch::Kind::shortcut ? QStringLiteral("Lamp On") : QStringLiteral("echo hi");
    item.off = kind == CustomSwitch::Kind::shortcut ? QStringLiteral("Lamp Off") : QStringLiteral("lamp off");
    CustomSwitchEditor sheet(item, false, [](const CustomSwitch&) {}, [] {});
    sheet.show();
    // The field is looked up by its label, and an action has "Runs" where the others have "On". A
    // kind without such a field gives null, and then nothing is tried.
    if (CommandField* field = sheet.command(kind == CustomSwitch::Kind::action ? QStringLiteral("Runs") : QStringLiteral("On")))
        field->tryButton()->click();
    rulesSwitchesSettle();
    // The number is simply far beyond the end of the form, to bring its last rows into view. It
    // comes after a wait because the try may add to the form's height, and the second wait lets
    // the scrolling show.
    sheet.form()->setScrollPosition(100000);
    rulesSwitchesSettle();
    return grab(&sheet);
}

// The sheet that Add Switch… opens: a new switch, nothing filled in yet.
QImage newSwitchEditor(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    // The same sheet as in switchEditor, but with the second argument true, for a switch that does
    // not exist yet.
    CustomSwitchEditor sheet(CustomSwitchSection::fresh(), true, [](const CustomSwitch&) {}, [] {});
    sheet.show();
    rulesSwitchesSettle();
    return grab(&sheet);
}

QImage switchSection(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    CustomSwitch lamp = CustomSwitchSection::fresh();
    lamp.name = QStringLiteral("Lamp");
    lamp.symbol = QStringLiteral("lightbulb.fill");
    lamp.tint = ModeTint::orange;
    lamp.on = QStringLiteral("lamp on");
    lamp.off = QStringLiteral("lamp off");
    lamp.state = QStringLiteral("lamp status");
    CustomSwitch vpn = CustomSwitchSection::fresh();
    vpn.name = QStringLiteral("VPN");
    vpn.kind = CustomSwitch::Kind::shortcut;
    vpn.on = QStringLiteral("VPN On");
    // The two differ on purpose: the lamp has on, off and state commands, while the other is a
    // shortcut with only its on side filled in.
    CustomSwitches::shared().setSwitches({lamp, vpn});
    // The state is keyed by the id that fresh() gave the lamp, so it has to come from the same
    // object that was stored. The other switch gets no state.
    TumblerStore::shared().setStates({{TumblerID::custom(lamp.id), true}});
    SettingsOpener::open(SettingsSection::switches);
    rulesSwitchesSettle();
    return grab(SettingsOpener::window());
}

QImage shortcutsPane(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    // Set before the pane opens, so that one row shows a key.
    HotkeyCenter::shared().set(Hotkey::fromStored(QStringLiteral("2:1835008")), HotkeyCenter::Target::tumbler(TumblerID::darkMode));
    SettingsOpener::open(SettingsSection::shortcuts);
    rulesSwitchesSettle();
    return grab(SettingsOpener::window());
}

QImage recorders(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    // The hotkeys are shared, and a page shot sets this same one, so it is cleared to make sure
    // its recorder shows empty.
    HotkeyCenter::shared().set(std::nullopt, HotkeyCenter::Target::pushToTalk());
    QWidget host;
    host.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(new HotkeyRecorder(HotkeyCenter::Target::palette(), &host));
    layout->addWidget(new HotkeyRecorder(HotkeyCenter::Target::pushToTalk(), &host));
    auto* listening = new HotkeyRecorder(HotkeyCenter::Target::tumbler(TumblerID::nightShift), &host);
    layout->addWidget(listening);
    host.show();
    // Started only once the host is showing, and the only one of the three to be put into its
    // listening state.
    listening->start();
    rulesSwitchesSettle();
    const QImage image = grab(&host);
    // Stopped after the grab, so the picture still shows it listening, and before the host and its
    // recorders are destroyed at the return.
    listening->stop();
    return image;
}

const bool rulesSwitchesAdded = [] {
    for (const auto& [suffix, appearance] :
         {std::pair{QStringLiteral("dark"), Appearance::dark}, std::pair{QStringLiteral("light"), Appearance::light}}) {
        // Before C++20 a lambda cannot capture a structured binding, so the appearance is copied
        // into a plain variable first. Ten builders' names with two suffixes make twenty pictures.
        const Appearance look = appearance;
        add({QStringLiteral("rule-editor-new-") + suffix, [look] { return ruleEditor(look, false); }});
        add({QStringLiteral("rule-editor-window-") + suffix, [look] { return ruleEditor(look, true); }});
        add({QStringLiteral("rules-pane-") + suffix, [look] { return rulesPane(look); }});
        add({QStringLiteral("switch-editor-new-") + suffix, [look] { return newSwitchEditor(look); }});
        add({QStringLiteral("switch-editor-commands-") + suffix, [look] { return switchEditor(look, CustomSwitch::Kind::command); }});
        add({QStringLiteral("switch-editor-shortcuts-") + suffix, [look] { return switchEditor(look, CustomSwitch::Kind::shortcut); }});
        add({QStringLiteral("switch-editor-action-") + suffix, [look] { return switchEditor(look, CustomSwitch::Kind::action); }});
        add({QStringLiteral("switch-section-") + suffix, [look] { return switchSection(look); }});
        add({QStringLiteral("shortcuts-pane-") + suffix, [look] { return shortcutsPane(look); }});
        add({QStringLiteral("hotkey-recorders-") + suffix, [look] { return recorders(look); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots

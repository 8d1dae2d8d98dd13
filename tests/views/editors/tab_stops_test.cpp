#include "kit/fixture.h"

#include "model/catalog/custom_switches.h"
#include "model/catalog/tumbler_id.h"
#include "model/feedback/review_client.h"
#include "model/modes/modes.h"
#include "system/preferences/prefs.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/mode_editor.h"
#include "views/editors/rule_editor.h"
#include "views/feedback/review_form.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QMetaEnum>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

namespace tumblers {
namespace {

using testing::TumblersTest;

class SheetTabStopsTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Windows show their controls at once, without fading them in.
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
    }

    // Whether the widget with the focus shows it: the window's picture about it changes when it loses
    // the focus. The focus then goes back as a click leaves it, keeping its place (a time's section).
    static bool showsFocus(QWidget* window, QWidget* stop)
    {
        const QRect around = QRect(stop->mapTo(window, QPoint(0, 0)), stop->size()).adjusted(-8, -8, 8, 8);
        const QImage focused = window->grab(around).toImage();
        stop->clearFocus();
        drain();
        const QImage unfocused = window->grab(around).toImage();
        stop->setFocus(Qt::MouseFocusReason);
        drain();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const QColor a = focused.pixelColor(x, y);
                const QColor b = unfocused.pixelColor(x, y);
                changed +=
                    std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
            }
        }
        return changed >= 20;
    }

    static QString describe(const QWidget* widget)
    {
        return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->accessibleName();
    }

    // Presses Tab round the sheet once, from the focus it opens with; the description of each stop that
    // shows no focus.
    static QStringList stopsShowingNothing(QWidget* sheet, int* stops)
    {
        sheet->show();
        QApplication::setActiveWindow(sheet);
        drain();
        QStringList blind;
        QWidget* first = nullptr;
        QWidget* previous = QApplication::focusWidget();
        *stops = 0;
        for (int presses = 0; presses < 60; ++presses) {
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
            drain();
            QWidget* stop = QApplication::focusWidget();
            if (!stop || !sheet->isAncestorOf(stop)) {
                // A window without a stop keeps none; one that had stops keeps the focus in it.
                if (*stops > 0)
                    blind << QStringLiteral("no widget");
                break;
            }
            // Round once: back at the first stop, or Tab left the only one where it was (a time's
            // sections each keep it).
            if (!first)
                first = stop;
            else if ((stop == first && previous != first) || (stop == previous && !qobject_cast<QDateTimeEdit*>(stop)))
                break;
            ++*stops;
            if (!showsFocus(sheet, stop))
                blind << describe(stop);
            previous = stop;
        }
        return blind;
    }
};

// The steps that make rows with controls of their own: a switch, Hide Other Apps (the mode's kept apps),
// a browser and a menu bar icon.
QList<RuleStep> someSteps()
{
    return {
        RuleStep::tumbler(TumblerID::darkMode, true), RuleStep::tumbler(TumblerID::otherApps, true),
        RuleStep::browser(QStringLiteral("com.apple.Safari")),
        RuleStep::icon(QStringLiteral("com.example.icon"), QStringLiteral("Example"), MenuBarIcons::Section::hidden)};
}

QWidget* ruleSheet(const Trigger& when, const QList<RuleStep>& steps = {})
{
    Rule rule;
    rule.when = when;
    rule.steps = steps;
    return new RuleEditor(rule, steps.isEmpty(), [](const Rule&) {}, [] {});
}

// A mode with steps, a kept app and a start of each kind of field: an app, a time, a network, a device
// and a plain one.
QWidget* modeSheet(bool isNew)
{
    Mode mode;
    mode.id = QUuid::createUuid();
    mode.name = QStringLiteral("Focus");
    mode.symbol = QStringLiteral("sparkles");
    mode.steps = someSteps();
    mode.kept = {QStringLiteral("com.apple.Notes")};
    mode.startsWith = {Trigger::appOpen(QStringLiteral("com.apple.Keynote"), QStringLiteral("Keynote")),
                       Trigger::time(9, 0, {}, 600), Trigger::wifi(QStringLiteral("Home")),
                       Trigger::device(QStringLiteral("Keyboard")), Trigger::charging()};
    return new ModeEditor(mode, isNew, [](const Mode&) {}, [] {});
}

QWidget* switchSheet(CustomSwitch::Kind kind)
{
    CustomSwitch item = CustomSwitchSection::fresh();
    item.kind = kind;
    return new CustomSwitchEditor(item, true, [](const CustomSwitch&) {}, [] {});
}

QWidget* reviewSheet()
{
    return new ReviewForm(ReviewClient(QUrl(QStringLiteral("https://feedback.example.com"))), [] {});
}

// Each Tab stop of the editors and the review form is a control that shows the focus (a field's ring, a
// row's outline, the stars' outline); nothing that shows none takes the focus from Tab. The rule editor
// with every trigger, and with steps and a time that ends; the mode editor, new and not; the own-switch
// editor with each kind; the review form.
TEST_F(SheetTabStopsTest, EveryTabStopShowsTheFocus)
{
    QList<std::pair<QString, std::function<QWidget*()>>> sheets;
    const QMetaEnum kinds = QMetaEnum::fromType<Trigger::Kind>();
    for (int i = 0; i < kinds.keyCount(); ++i) {
        const Trigger when = Trigger::start(Trigger::Kind(kinds.value(i)));
        sheets.append({QStringLiteral("rule ") + QLatin1String(kinds.key(i)), [when] { return ruleSheet(when); }});
    }
    sheets.append({QStringLiteral("rule until, with steps"), [] {
                       return ruleSheet(Trigger::time(9, 0, {2, 3}, 600), someSteps());
                   }});
    sheets.append({QStringLiteral("new mode"), [] { return modeSheet(true); }});
    sheets.append({QStringLiteral("mode"), [] { return modeSheet(false); }});
    sheets.append({QStringLiteral("commands"), [] { return switchSheet(CustomSwitch::Kind::command); }});
    sheets.append({QStringLiteral("shortcuts"), [] { return switchSheet(CustomSwitch::Kind::shortcut); }});
    sheets.append({QStringLiteral("one command"), [] { return switchSheet(CustomSwitch::Kind::action); }});
    sheets.append({QStringLiteral("review"), reviewSheet});

    for (const auto& [name, make] : sheets) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QWidget> sheet(make());
        int stops = 0;
        EXPECT_EQ(stopsShowingNothing(sheet.get(), &stops), QStringList());
        EXPECT_GT(stops, 0);
    }
}

// The settings window likewise, on each of its panes (its pickers and its areas take no focus from Tab).
TEST_F(SheetTabStopsTest, EveryTabStopOfTheSettingsWindowShowsTheFocus)
{
    for (const SettingsSection section : {SettingsSection::general, SettingsSection::shortcuts, SettingsSection::switches,
                                          SettingsSection::menuBar, SettingsSection::modes, SettingsSection::rules,
                                          SettingsSection::about}) {
        SCOPED_TRACE(int(section));
        SettingsOpener::open(section);
        drain();
        int stops = 0;
        EXPECT_EQ(stopsShowingNothing(SettingsOpener::window(), &stops), QStringList());
    }
}

} // namespace
} // namespace tumblers

/*
 * Edits one rule in a dialog, working on its own copy, rule_. The controls' callbacks take a copy
 * of rule_, change it and hand it to apply(), the one place after construction that assigns rule_,
 * and which keeps the title and the save button in step with it. build() makes the form from rule_
 * and runs again when a change affects which rows exist or what they were made with; other changes
 * leave the widgets standing. The result goes out through save_ in doSave(), a deletion through
 * remove_ in doDelete().
 */
#include "views/editors/rule_editor.h"

#include "support/localization.h"
#include "views/editors/editor_kit.h"
#include "views/editors/step_rows.h"
#include "views/editors/trigger_fields.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/glyphs.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaEnum>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tumblers {

namespace {

// Reads the kinds from the enum's meta-object, so a new enumerator appears in the picker without a
// change here. The order is that of the declaration.
QList<Trigger::Kind> allKinds()
{
    QList<Trigger::Kind> kinds;
    const QMetaEnum meta = QMetaEnum::fromType<Trigger::Kind>();
    // The value is looked up for each key, because an enumerator's value need not equal its place
    // in the enum.
    for (int i = 0; i < meta.keyCount(); ++i)
        kinds.append(Trigger::Kind(meta.value(i)));
    return kinds;
}

// While the trigger is incomplete there is nothing to name the rule by, so the title falls back to
// "Add Rule", for a stored rule too.
QString titleFor(const Rule& rule)
{
    return rule.when.isComplete() ? rule.when.title() : L("Add Rule");
}

} // namespace

RuleEditor::RuleEditor(const Rule& rule, bool isNew, std::function<void(Rule)> save, std::function<void()> remove,
                       QWidget* parent)
    : QDialog(parent), rule_(rule), isNew_(isNew), save_(std::move(save)), remove_(std::move(remove))
{
    setObjectName(QStringLiteral("RuleEditor"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(500, 620);
    setAutoFillBackground(true);
    editorLook(this, tint());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new EditorTitle(Trigger::symbol(rule_.when.kind()), tint(), titleFor(rule_), this);
    layout->addWidget(title_);
    form_ = new GroupedForm(this);
    layout->addWidget(form_, 1);
    // Without a first label there is nothing to delete: a new rule passes none. canSave() reads
    // rule_, which the initialiser list has already filled.
    footer_ = new EditorFooter(isNew_ ? std::nullopt : std::optional<QString>(L("Delete Rule")),
                               isNew_ ? L("Add Rule") : L("Save"), canSave(), tint(), [this] { doDelete(); },
                               [this] { reject(); }, [this] { doSave(); }, this);
    layout->addWidget(footer_);
    build();
}

QColor RuleEditor::tint()
{
    return QColor(125, 91, 240);
}

bool RuleEditor::canSave() const
{
    return rule_.when.isComplete() && !rule_.steps.isEmpty();
}

// Headers are compared as they are shown, so a caller passes the translated text. The first match
// wins.
FormSection* RuleEditor::section(const QString& header) const
{
    for (FormSection* each : form_->sections()) {
        if (each->header() == header)
            return each;
    }
    return nullptr;
}

// Expects a whole rule, not a difference. With `rebuild` false the form's widgets stay, so the
// control that reported the change must already show the new value.
void RuleEditor::apply(Rule next, bool rebuild)
{
    // Compared before the move below, which overwrites the old kind.
    const bool kindChanged = next.when.kind() != rule_.when.kind();
    rule_ = std::move(next);
    if (kindChanged)
        title_->badge()->setSymbol(Trigger::symbol(rule_.when.kind()));
    title_->titleLabel()->setText(titleFor(rule_));
    footer_->setCanSave(canSave());
    if (rebuild)
        build();
}

void RuleEditor::changeTrigger(const Trigger& trigger, bool rebuild)
{
    Rule next = rule_;
    next.when = trigger;
    apply(next, rebuild);
}

// The picker also reports a kind that is chosen again. Returning early then keeps the options
// already entered, which Trigger::start() would replace with those of a fresh trigger.
void RuleEditor::choose(Trigger::Kind kind)
{
    if (kind == rule_.when.kind())
        return;
    changeTrigger(Trigger::start(kind), true);
}

// Clears the whole form, the trigger picker included, and makes it again from rule_. Pointers to
// its earlier widgets must not be kept across a call; kinds_ is set anew here.
void RuleEditor::build()
{
    form_->clear();
    FormSection* when = form_->addSection(L("When"));
    kinds_ = new QComboBox;
    kinds_->setObjectName(QStringLiteral("RuleTrigger"));
    kinds_->setAccessibleName(L("Trigger"));
    const QColor glyphs = Theme::primary(Environment::isDark(this), 0.85);
    const QList<Trigger::Kind> kinds = allKinds();
    for (const Trigger::Kind kind : kinds)
        kinds_->addItem(Glyphs::icon(Trigger::symbol(kind), glyphs), Trigger::title(kind));
    kinds_->setCurrentIndex(int(kinds.indexOf(rule_.when.kind())));
    // `activated` comes from the user's choice and not from setCurrentIndex(), so filling the
    // picker does not call choose().
    connect(kinds_, &QComboBox::activated, this, [this, kinds](int index) {
        if (index >= 0 && index < kinds.size())
            choose(kinds.at(index));
    });
    when->addLabeledRow(L("Trigger"), kinds_);
    buildOptions(when);

    FormSection* steps = form_->addSection(L("Do"));
    // Each row's callbacks know their step by its index. Replacing a step keeps the indexes, so
    // the rows can stay; removing one shifts those after it, so the form is rebuilt. With steps A,
    // B, C, removing B moves C from 2 to 1, and C's old row would still point at 2.
    for (int i = 0; i < rule_.steps.size(); ++i) {
        steps->addRow(new StepRow(
            rule_.steps.at(i),
            [this, i](const RuleStep& step) {
                Rule next = rule_;
                if (i < next.steps.size())
                    next.steps[i] = step;
                apply(next, false);
            },
            [this, i] {
                Rule next = rule_;
                if (i < next.steps.size())
                    next.steps.removeAt(i);
                apply(next, true);
            },
            steps));
    }
    steps->addRow(new StepMenu(true, [this](const RuleStep& step) {
        Rule next = rule_;
        next.steps.append(step);
        apply(next, true);
    }, steps));

    // A time trigger without an end never reaches the moment for putting things back, so the
    // switch is left out. Other kinds of trigger always show it.
    const auto* time = rule_.when.as<Trigger::Time>();
    if (!time || time->until) {
        FormSection* back = form_->addSection(QString(), L("Only what the rule changed, and only if it's still the way the rule left it."));
        back->addRow(new SettingsSwitch(L("Put everything back when it ends"),
                                        {[this] { return rule_.putsBack; },
                                         [this](const bool& on) {
                                             Rule next = rule_;
                                             next.putsBack = on;
                                             apply(next, false);
                                         }},
                                        back));
    }
}

void RuleEditor::buildOptions(FormSection* when)
{
    // A copy, so that the values read below do not depend on rule_.when, which the callbacks
    // replace.
    const Trigger trigger = rule_.when;
    if (const auto* app = trigger.as<Trigger::AppOpen>()) {
        const std::optional<AppMenu::App> chosen =
            app->bundleID.isEmpty() ? std::nullopt : std::optional<AppMenu::App>(AppMenu::App{app->bundleID, app->name});
        // Rebuilt after a choice, because the menu is given its chosen app when it is made.
        when->addLabeledRow(L("App"), new AppMenu(chosen, [this](const QString& id, const QString& name) {
            changeTrigger(Trigger::appOpen(id, name), true);
        }));
    } else if (const auto* battery = trigger.as<Trigger::BatteryBelow>()) {
        auto* stepper = new QSpinBox;
        stepper->setObjectName(QStringLiteral("BatteryPercent"));
        stepper->setAccessibleName(L("Below"));
        stepper->setRange(5, 95);
        stepper->setSingleStep(5);
        // The percent is written as digits and a sign, the same in every language.
        stepper->setSuffix(QStringLiteral("%"));
        stepper->setFont(Theme::font(13, QFont::Medium, Theme::Design::monospaced));
        // A stored percent outside the range is shown at the nearest limit: 3 appears as 5. The
        // value is set before the signal is connected, so opening the form does not change the
        // rule.
        stepper->setValue(int(std::clamp<qint64>(battery->percent, 5, 95)));
        connect(stepper, &QSpinBox::valueChanged, this, [this](int percent) {
            changeTrigger(Trigger::batteryBelow(percent), false);
        });
        when->addLabeledRow(L("Below"), stepper);
    } else if (const auto* wifi = trigger.as<Trigger::Wifi>()) {
        // No rebuild here: it would replace the fields while they are in use.
        when->addLabeledRow(L("Network"), new WiFiFields(wifi->ssid, [this](const QString& ssid) {
            changeTrigger(Trigger::wifi(ssid), false);
        }));
    } else if (const auto* device = trigger.as<Trigger::Device>()) {
        when->addLabeledRow(L("Device"), new DeviceMenu(device->name, [this](const QString& name) {
            changeTrigger(Trigger::device(name), true);
        }));
    } else if (const auto* time = trigger.as<Trigger::Time>()) {
        // A snapshot for the labels and first values only. The callbacks read rule_.when again,
        // since edits without a rebuild leave the snapshot behind: after the start moves from 9:00
        // to 10:00, changing the end from `now` would bring 9:00 back.
        const Trigger::Time now = *time;
        // Times are handled as minutes since midnight: 10:15 is 615, and the callback splits it
        // again into 615 / 60 = 10 and 615 % 60 = 15.
        const qint64 start = now.hour * 60 + now.minute;
        const QString startLabel = now.until ? L("From") : L("Time");
        auto* from = clockPicker(startLabel, clockBinding(start, [this](qint64 minutes) {
            const auto* current = rule_.when.as<Trigger::Time>();
            if (!current)
                return;
            changeTrigger(Trigger::time(minutes / 60, minutes % 60, current->weekdays, current->until), false);
        }), nullptr);
        from->setObjectName(QStringLiteral("RuleStart"));
        when->addLabeledRow(startLabel, from);
        when->addRow(new SettingsSwitch(L("Ends at a set time"),
                                        {[this] {
                                             const auto* current = rule_.when.as<Trigger::Time>();
                                             return current && current->until.has_value();
                                         },
                                         [this](const bool& on) {
                                             const auto* current = rule_.when.as<Trigger::Time>();
                                             if (!current)
                                                 return;
                                             // Switched on, the end starts one hour after the
                                             // start and wraps at midnight: 23:30 gives (1410 +
                                             // 60) % 1440 = 30, which is 00:30. Switched off, it
                                             // stays empty.
                                             std::optional<qint64> until;
                                             if (on)
                                                 until = (current->hour * 60 + current->minute + 60) % 1440;
                                             // Rebuilt, because the end row, the start row's label
                                             // and the put-back section all depend on whether
                                             // there is an end.
                                             changeTrigger(Trigger::time(current->hour, current->minute, current->weekdays, until), true);
                                         }},
                                        when));
        if (now.until) {
            auto* to = clockPicker(L("To"), clockBinding(*now.until, [this](qint64 minutes) {
                const auto* current = rule_.when.as<Trigger::Time>();
                if (!current)
                    return;
                changeTrigger(Trigger::time(current->hour, current->minute, current->weekdays, minutes), false);
            }), nullptr);
            to->setObjectName(QStringLiteral("RuleEnd"));
            when->addLabeledRow(L("To"), to);
        }
        when->addLabeledRow(L("Days"), new WeekdayPicker(now.weekdays, [this](const QList<qint64>& days) {
            const auto* current = rule_.when.as<Trigger::Time>();
            if (!current)
                return;
            changeTrigger(Trigger::time(current->hour, current->minute, days, current->until), true);
        }));
    }
}

// Checks canSave() itself, because the Return key comes here without passing the footer's button.
// The rule is handed over before accept() ends the dialog.
void RuleEditor::doSave()
{
    if (!canSave())
        return;
    if (save_)
        save_(rule_);
    accept();
}

// A new rule has not been stored yet, so there is nothing to remove.
void RuleEditor::doDelete()
{
    if (isNew_)
        return;
    if (remove_)
        remove_();
    accept();
}

// Return and Enter save from here and are not passed on, so QDialog does not press a default
// button as well. With an incomplete rule they do nothing. Other keys, Escape among them, keep the
// dialog's own handling.
void RuleEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        doSave();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tumblers

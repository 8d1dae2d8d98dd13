/*
 * Builds the rows that show and alter the steps of a mode or a rule, and the menu that adds new
 * ones. StepRow picks its controls by the kind of step; a pick makes a new RuleStep, which the row
 * holds and passes to its owner's callback. StepMenu fills its menu through fill(), which takes
 * the groups from offered(), drops what is not available now and passes the chosen step to `add_`.
 * Neither class saves a step: that is left to the owner behind the callbacks.
 */
#include "views/editors/step_rows.h"

#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/input/accessibility.h"
#include "support/localization.h"
#include "support/shared.h"
#include "system/apps/menu_bar_icons.h"
#include "views/editors/editor_kit.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/glyphs.h"
#include "views/kit/theme.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/pill_picks.h"
#include "views/settings/settings_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace tumblers {

namespace {

// Secondary ink is given as a function of light or dark and not as a fixed colour, so it can be
// worked out for either appearance.
QLabel* stepRowsLabel(const QString& text, qreal points, QFont::Weight weight, bool secondary, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(points, weight, Theme::Design::standard));
    if (secondary) {
        Environment::setInk(label, [](bool dark) { return Theme::secondary(dark); });
    }
    return label;
}

// The groups' lists as first built in this run.
struct Offered {
    // In the order of the menu's sections. offered() filters a copy and leaves this list whole.
    QList<QPair<TumblerGroup, QList<TumblerID>>> groups;
    // Tells lists not built yet from lists that came out empty.
    bool built = false;
};

} // namespace

// Tests the kinds in turn; a step of none of them gets just its badge and the remove button. The
// pointers from as() point into the caller's `step` and hold only during construction, so the
// callbacks copy the identifiers and names they need.
StepRow::StepRow(const RuleStep& step, std::function<void(RuleStep)> change, std::function<void()> remove,
                 QWidget* parent)
    : QWidget(parent), step_(step)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(11);
    auto* badge = new IconBadge(step.symbol(), step.tint(), 26, false, std::nullopt, this);
    layout->addWidget(badge);
    // A pick shows at once: the row takes the new step and the badge its symbol, then tells the owner.
    const auto picked = [this, badge, change](const RuleStep& next) {
        // The step is stored first because the On/Off control reads its value back from `step_`.
        // The owner is told last, since it may rebuild the rows in answer and take this one away.
        step_ = next;
        badge->setSymbol(next.symbol());
        change(next);
    };

    if (const auto* tumbler = step.as<RuleStep::Tumbler>()) {
        layout->addWidget(stepRowsLabel(tumbler->id.title(), 13.5, QFont::DemiBold, false, this));
        layout->addStretch(1);
        // An action has no on or off to choose, so it gets a plain word in place of the control.
        if (tumbler->id.isAction()) {
            layout->addWidget(stepRowsLabel(L("Runs"), 12, QFont::DemiBold, true, this));
        } else {
            const TumblerID id = tumbler->id;
            // Reads `step_` at each call and not the value at construction, so the control shows
            // the latest pick. The pointer is not null there: picks in this branch make only
            // tumbler steps.
            auto* picks = new PillPicks<bool>({{true, L("On")}, {false, L("Off")}},
                                              {[this] { return step_.as<RuleStep::Tumbler>()->on; },
                                               [id, picked](const bool& value) { picked(RuleStep::tumbler(id, value)); }},
                                              step.tint(), this);
            layout->addWidget(picks);
        }
    } else if (const auto* browser = step.as<RuleStep::Browser>()) {
        // Only a browser step offers the installed browsers; read once, here.
        browsers_ = DefaultBrowser::all();
        layout->addWidget(stepRowsLabel(L("Default Browser"), 13, QFont::Normal, false, this));
        auto* picker = new QComboBox(this);
        picker->setAccessibleName(L("Default Browser"));
        // Stays -1 when the step's browser is not among the installed ones.
        int selected = -1;
        for (const DefaultBrowser::Browser& each : browsers_) {
            picker->addItem(each.name, each.id);
            if (each.id == browser->bundleID)
                selected = picker->count() - 1;
        }
        // Adding the first item to an empty combo box selects it, so -1 has to be set explicitly;
        // otherwise the row would name a browser the step does not hold.
        picker->setCurrentIndex(selected);
        // activated() comes only from a choice by the user, so filling the box and setting its
        // index do not report a change.
        connect(picker, &QComboBox::activated, this, [picker, picked](int index) {
            picked(RuleStep::browser(picker->itemData(index).toString()));
        });
        layout->addWidget(picker, 1);
    } else if (step.as<RuleStep::Mode>()) {
        layout->addWidget(stepRowsLabel(step.title(), 13.5, QFont::DemiBold, false, this));
        layout->addStretch(1);
        layout->addWidget(stepRowsLabel(L("Starts"), 12, QFont::DemiBold, true, this));
    } else if (const auto* icon = step.as<RuleStep::Icon>()) {
        // A step in a mode's or a rule's editor: an app's menu bar icon, with the shelf it goes on picked beside it.
        layout->addWidget(stepRowsLabel(L("%1 icon").arg(icon->name), 13, QFont::Normal, false, this));
        layout->addStretch(1);
        auto* picker = new QComboBox(this);
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const QList<QPair<MenuBarIcons::Section, QString>> sections = {{MenuBarIcons::Section::visible, L("Visible")},
                                                                       {MenuBarIcons::Section::hidden, L("Hidden")},
                                                                       {MenuBarIcons::Section::alwaysHidden, L("Always Hidden")}};
        for (const auto& section : sections) {
            // The section travels as an int in the item's data and is cast back when picked, so
            // the order of the items can change freely.
            picker->addItem(section.second, int(section.first));
            if (section.first == icon->section)
                picker->setCurrentIndex(picker->count() - 1);
        }
        const QString id = icon->id;
        const QString name = icon->name;
        connect(picker, &QComboBox::activated, this, [picker, id, name, picked](int index) {
            picked(RuleStep::icon(id, name, MenuBarIcons::Section(picker->itemData(index).toInt())));
        });
        layout->addWidget(picker);
    }
    // `remove` is moved here, so it must not be used after this line.
    layout->addWidget(new RemoveButton(std::move(remove), this));
}

StepMenu::StepMenu(bool withModes, std::function<void(RuleStep)> add, QWidget* parent)
    : QWidget(parent), withModes_(withModes), add_(std::move(add))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pill_ = new MenuPill(L("Add a Switch or Action"), QStringLiteral("plus"), settingsTintOrAccent(parent),
                         [this](QMenu* menu) { fill(menu); }, this);
    layout->addWidget(pill_);
    layout->addStretch(1);
    // The icon submenu lists the icons in the menu bar now.
    if (MenuBarHiding::isAvailable() && platform::Accessibility::isTrusted(false))
        TumblerStore::shared().menuBarIcons().scan();
}

// The lists are built on the first call; later calls only copy and filter them. The browser is
// left out because fill() gives it an entry of its own, one that also has to choose a bundle
// identifier. Groups left empty are still returned, and fill() skips them.
QList<QPair<TumblerGroup, QList<TumblerID>>> StepMenu::offered()
{
    Offered& held = Shared::instance<Offered>();
    if (!held.built) {
        held.built = true;
        for (const TumblerGroup group : {TumblerGroup::screen, TumblerGroup::display, TumblerGroup::focus,
                                         TumblerGroup::time, TumblerGroup::sound, TumblerGroup::connections,
                                         TumblerGroup::system, TumblerGroup::finder, TumblerGroup::yours,
                                         TumblerGroup::actions}) {
            QList<TumblerID> kept;
            for (const TumblerID& id : tumblers(group)) {
                if (id != TumblerID::keyboardLock && id != TumblerID::cleaning && id != TumblerID::browser)
                    kept.append(id);
            }
            held.groups.append({group, kept});
        }
    }
    // A user-defined tumbler deleted since would add a step that does nothing.
    QList<QPair<TumblerGroup, QList<TumblerID>>> groups = held.groups;
    for (auto& group : groups) {
        // A built-in tumbler has no custom identifier and always stays; a user-defined one stays
        // while CustomSwitches still knows it.
        group.second.removeIf([](const TumblerID& id) {
            const std::optional<QUuid> uuid = id.customUUID();
            return uuid && !CustomSwitches::cached(*uuid);
        });
    }
    return groups;
}

// Availability and ink are worked out at each fill, so the entries match the present state
// although the groups behind them are fixed.
void StepMenu::fill(QMenu* menu)
{
    TumblerStore& store = TumblerStore::shared();
    const QColor ink = Theme::primary(Environment::isDark(this), 0.85);
    for (const auto& [group, ids] : offered()) {
        QList<TumblerID> shown;
        for (const TumblerID& id : ids) {
            if (store.isAvailable(id))
                shown.append(id);
        }
        // A section title with no entries below it would mean nothing to the user.
        if (shown.isEmpty())
            continue;
        menu->addSection(title(group));
        for (const TumblerID& id : shown) {
            QAction* entry = menu->addAction(id.title());
            entry->setIcon(Glyphs::icon(id.symbol(true), ink));
            // A new step starts as On; the control in its StepRow can turn it to Off.
            connect(entry, &QAction::triggered, this, [this, id] { add_(RuleStep::tumbler(id, true)); });
        }
    }
    menu->addSeparator();
    if (store.isAvailable(TumblerID::browser)) {
        QAction* entry = menu->addAction(L("Default Browser"));
        entry->setIcon(Glyphs::icon(TumblerID::browser.symbol(true), ink));
        // The browser is looked up at the click and not at the fill: the current one if known,
        // else the first installed. With neither, the step gets an empty identifier and its row
        // shows no selection.
        connect(entry, &QAction::triggered, this, [this] {
            QString id;
            if (const auto& current = TumblerStore::shared().browser())
                id = current->id;
            else if (const QList<DefaultBrowser::Browser> all = DefaultBrowser::all(); !all.isEmpty())
                id = all.constFirst().id;
            add_(RuleStep::browser(id));
        });
    }
    if (withModes_) {
        for (const Mode& mode : Modes::shared().modes()) {
            // The recording mode is shown under a localized title and not under its stored name.
            QAction* entry = menu->addAction(mode.id == Mode::recordingID() ? L("Recording Mode") : mode.name);
            entry->setIcon(Glyphs::icon(mode.symbol, ink));
            const QUuid id = mode.id;
            connect(entry, &QAction::triggered, this, [this, id] { add_(RuleStep::mode(id)); });
        }
    }
    if (MenuBarHiding::isAvailable()) {
        menu->addSeparator();
        QMenu* icons = menu->addMenu(Glyphs::icon(QStringLiteral("menubar.rectangle"), ink), L("Menu Bar Icon"));
        const QList<QPair<QString, QString>> known = store.menuBarIcons().known();
        // A disabled entry explains the empty submenu and cannot be picked.
        if (known.isEmpty())
            icons->addAction(L("Open Settings › Menu Bar first, so Tumblers can see your icons."))->setEnabled(false);
        for (const auto& [id, name] : known) {
            // A new icon step starts on the Hidden shelf; the picker in its StepRow can move it to
            // another.
            connect(icons->addAction(name), &QAction::triggered, this,
                    [this, id, name] { add_(RuleStep::icon(id, name, MenuBarIcons::Section::hidden)); });
        }
    }
}

} // namespace tumblers

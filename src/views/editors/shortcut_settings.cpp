/*
 * Lays out a settings pane in which every shortcut target has a row with an icon, a title and a
 * recorder. build() clears the form and makes all sections afresh at the start and whenever the
 * modes, the switch order or the user's own switches change. Switch rows beyond the first
 * screenful wait in `pending_`; finishRows() adds them on the next turn of the event loop, or
 * sooner when recorders() needs the full set. Both put the scroll position back, so a rebuild does
 * not move the user's view.
 */
#include "views/editors/shortcut_settings.h"

#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "system/apps/menu_bar_icons.h"
#include "views/editors/hotkey_recorder.h"
#include "views/editors/modes_settings.h"
#include "views/kit/badges/icon_badge.h"
#include "views/panel/modes/mode_mark.h"
#include "views/settings/settings_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tumblers {

namespace {

using Target = HotkeyCenter::Target;

// The rows a pane of 700 points shows when it opens, and a few more.
constexpr int firstRecorderRows = 16;

// The row takes `icon` as its child and has no parent itself until a section adds it. The title
// gets all spare width, which lines the recorders up at the right edge.
QWidget* targetRow(QWidget* icon, const QString& title, const Target& target)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(10);
    icon->setParent(row);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto* name = new QLabel(title, row);
    // A title can be a mode's name, so characters such as < must show as they are and not be read
    // as markup.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, 1);
    layout->addWidget(new HotkeyRecorder(target, row), 0, Qt::AlignVCenter);
    return row;
}

IconBadge* shortcutSettingsBadge(const QString& symbol, const QColor& tint)
{
    return new IconBadge(symbol, tint, 22, true);
}

// A mode's mark in the 22-point square of the badges beside it; an idle mark has no glow to show in
// the margin it keeps round itself.
QWidget* markOf(const Mode& mode)
{
    auto* square = new QWidget;
    square->setFixedSize(22, 22);
    auto* mark = new ModeMark(mode, false, 22, square);
    // A child is clipped to its parent, so this shift lets the margin fall outside the square and
    // the mark fill it.
    mark->move(-modeMarkGlowMargin, -modeMarkGlowMargin);
    return square;
}

} // namespace

// The form must exist before build() runs, since build() works on it straight away.
ShortcutSettings::ShortcutSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShortcutSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);
    const auto rebuild = [this] { build(); };
    connect(&Modes::shared(), &Modes::modesChanged, this, rebuild);
    connect(&TumblerStore::shared(), &TumblerStore::orderChanged, this, rebuild);
    connect(&CustomSwitches::shared(), &CustomSwitches::switchesChanged, this, rebuild);
    build();
}

// Without finishRows() the list would lack the switches that still wait. build() clears the form,
// so ask again after a change rather than keep these pointers.
QList<HotkeyRecorder*> ShortcutSettings::recorders()
{
    finishRows();
    QList<HotkeyRecorder*> all;
    for (const FormSection* section : form_->sections())
        all += section->findChildren<HotkeyRecorder*>();
    return all;
}

// Makes the waiting rows as a side effect. The result is null for a target without a row, such as
// a switch that is not available now.
HotkeyRecorder* ShortcutSettings::recorder(const Target& target)
{
    for (HotkeyRecorder* each : recorders()) {
        if (each->target() == target)
            return each;
    }
    return nullptr;
}

void ShortcutSettings::build()
{
    // Read before clear(), which takes away the rows the position refers to.
    const int scrolled = form_->scrollPosition();
    form_->clear();
    FormSection* palette = form_->addSection(L("The palette"), L("Every mode and switch, with a search, from any app. Type to find one; "
                                                                 "Return throws it, ⌘↩ opens its options."));
    palette->addRow(targetRow(shortcutSettingsBadge(QStringLiteral("command"), QColor(125, 91, 240)), L("Open the palette"), Target::palette()));
    if (MenuBarHiding::isAvailable()) {
        FormSection* menuBar = form_->addSection(L("Menu Bar"), L("Brings back the icons on the Hidden shelf until you click somewhere else."));
        menuBar->addRow(targetRow(shortcutSettingsBadge(QStringLiteral("eye"), TumblerID::menuBar.tint()), L("Show hidden icons"),
                                  Target::hiddenIcons()));
    }
    FormSection* microphone = form_->addSection(L("Microphone"), L("Hold the keys to talk while Mute Microphone is on; let go to mute again."));
    microphone->addRow(targetRow(shortcutSettingsBadge(QStringLiteral("mic.fill"), TumblerID::microphone.tint()), L("Push to talk"),
                                 Target::pushToTalk()));

    FormSection* modes = form_->addSection(L("Modes"));
    for (const Mode& mode : Modes::shared().modes())
        modes->addRow(targetRow(markOf(mode), ModeLabel::shownName(mode), Target::mode(mode.id)));

    // The rows that open in view are made now; the rest of the switches on the next turn of the event
    // loop, so that the pane shows at once.
    FormSection* switches = form_->addSection(L("Switches"));
    TumblerStore& store = TumblerStore::shared();
    // Rows above the switches use up part of the first batch: with one palette row, one microphone
    // row and four modes, `made` starts at 6 and ten switches are made at once.
    int made = palette->rowCount() + microphone->rowCount() + modes->rowCount();
    // Drops what an earlier build left waiting; those switches would otherwise get a second row
    // here.
    pending_.clear();
    for (const TumblerID& id : store.order()) {
        if (!store.isAvailable(id))
            continue;
        if (made++ < firstRecorderRows)
            switches->addRow(targetRow(shortcutSettingsBadge(id.symbol(false), id.tint()), id.title(), Target::tumbler(id)));
        else
            pending_.append(id);
    }
    pendingSection_ = switches;
    pendingScroll_ = scrolled;
    if (!pending_.isEmpty()) {
        // Each timer remembers its own section. If another build has come between, the sections
        // differ and the old timer does nothing, leaving the rows to the newer one.
        QTimer::singleShot(0, this, [this, section = QPointer<FormSection>(switches)] {
            if (section == pendingSection_)
                finishRows();
        });
    }

    FormSection* ways = form_->addSection(QString());
    const auto note = [ways](const QString& label, const QString& value) {
        auto* text = new QLabel(value);
        text->setTextFormat(Qt::PlainText);
        text->setForegroundRole(QPalette::PlaceholderText);
        ways->addLabeledRow(label, text);
    };
    note(L("From the menu bar"), L("⌥-click the icon starts or stops the first mode"));
    note(L("With the dropdown open"), L("⌘R starts or stops the first mode"));
    note(L("In the Shortcuts app"), L("Tumblers' actions, every switch and every mode"));
    // The form may still be too short for this position while rows are waiting, so finishRows()
    // sets it again.
    form_->setScrollPosition(scrolled);
}

// May be called at any time: with nothing waiting, or with the section gone, it does nothing.
void ShortcutSettings::finishRows()
{
    if (pending_.isEmpty() || !pendingSection_)
        return;
    // Empties the list before the rows are made, so a later call, by the timer or by recorders(),
    // adds none twice.
    const QList<TumblerID> rows = std::exchange(pending_, {});
    for (const TumblerID& id : rows)
        pendingSection_->addRow(targetRow(shortcutSettingsBadge(id.symbol(false), id.tint()), id.title(), Target::tumbler(id)));
    form_->setScrollPosition(pendingScroll_);
}

} // namespace tumblers

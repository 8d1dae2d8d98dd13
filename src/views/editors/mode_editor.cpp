/*
 * Edits a copy of a mode in a window-modal sheet and hands it back only on saving. A control
 * copies `mode_`, changes the copy and passes it to `apply`, which stores it, updates the mark,
 * dots, grid and footer, and rebuilds the form's lower sections when asked. The header, footer and
 * first section live as long as the sheet, while the rows that `build` makes last until the next
 * rebuild and remember their place by index. `doSave` passes the result to the save callback,
 * `doDelete` calls the remove callback, and `reject` closes without calling either.
 */
#include "views/editors/mode_editor.h"

#include "support/list_move.h"
#include "support/localization.h"
#include "system/apps/kept_apps.h"
#include "system/display/screen_share_watch.h"
#include "views/editors/editor_kit.h"
#include "views/editors/row_reorder.h"
#include "views/editors/step_rows.h"
#include "views/editors/trigger_fields.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/glyphs.h"
#include "views/kit/theme.h"
#include "views/pages/kit/menu_pill.h"
#include "views/panel/modes/mode_mark.h"
#include "views/settings/settings_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tumblers {

namespace {

QHBoxLayout* rowLayout(QWidget* row, int spacing)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(spacing);
    return layout;
}

// The ink is given as a function of light or dark rather than as one fixed colour.
QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    Environment::setInk(label, [](bool dark) { return Theme::secondary(dark); });
    return label;
}

// Whether the mode turns Hide Other Apps on, which brings the apps it keeps on screen.
bool hidesOthers(const Mode& mode)
{
    // Looks for the step that turns the switch on; a step that turns it off does not count.
    return mode.steps.contains(RuleStep::tumbler(TumblerID::otherApps, true));
}

} // namespace

// The resolutions are read once, here, so that an index in the picker keeps pointing at the same
// entry of `sizes_` through all rebuilds.
ModeEditor::ModeEditor(const Mode& mode, bool isNew, std::function<void(Mode)> save, std::function<void()> remove,
                       QWidget* parent)
    : QDialog(parent), mode_(mode), isNew_(isNew), save_(std::move(save)), remove_(std::move(remove)),
      sizes_(RecordingSize::available())
{
    setObjectName(QStringLiteral("ModeEditor"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(520, 680);
    setAutoFillBackground(true);
    const QColor tint = color(mode_.tint);
    editorLook(this, tint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mark_ = new ModeMark(mode_, false, 46);
    // The name appears in no section of the form, so typing updates the mark and the save button
    // without a rebuild.
    header_ = new EditorHeader(mode_.name, L("Lecture, Call, Deep Work…"), mark_,
                               [this](const QString& name) {
                                   Mode next = mode_;
                                   next.name = name;
                                   apply(next, false);
                               },
                               this);
    layout->addWidget(header_);
    form_ = new GroupedForm(this);
    layout->addWidget(form_, 1);
    // A new mode has nothing stored to delete, so it gets no delete button, and its save button
    // reads as an addition.
    footer_ = new EditorFooter(isNew_ ? std::nullopt : std::optional<QString>(L("Delete Mode")),
                               isNew_ ? L("Add Mode") : L("Save"), canSave(), tint, [this] { doDelete(); },
                               [this] { reject(); }, [this] { doSave(); }, this);
    layout->addWidget(footer_);

    FormSection* look = form_->addSection(QString());
    // A new tint needs a rebuild because the trigger badges, the menu pill and the step reordering
    // receive their colour when they are made.
    dots_ = new TintDots(mode_.tint, [this](ModeTint tint) {
        Mode next = mode_;
        next.tint = tint;
        apply(next, true);
    });
    look->addLabeledRow(L("Color"), dots_);
    // The symbol shows only in the mark and in this grid, which `apply` updates directly.
    grid_ = new SymbolGrid(symbols(), mode_.symbol, tint, [this](const QString& symbol) {
        Mode next = mode_;
        next.symbol = symbol;
        apply(next, false);
    });
    look->addLabeledRow(L("Symbol"), grid_);
    build();
}

const QStringList& ModeEditor::symbols()
{
    // Built at the first call and kept, so the returned reference stays valid. The 28 symbols fill
    // three rows of the ten-column grid, the last with eight.
    static const QStringList list = {
        QStringLiteral("record.circle"), QStringLiteral("video.fill"), QStringLiteral("mic.fill"),
        QStringLiteral("graduationcap.fill"), QStringLiteral("person.2.fill"),
        QStringLiteral("rectangle.inset.filled.and.person.filled"), QStringLiteral("play.rectangle.fill"),
        QStringLiteral("camera.fill"), QStringLiteral("keyboard"), QStringLiteral("pencil"),
        QStringLiteral("paintbrush.fill"), QStringLiteral("music.note"), QStringLiteral("headphones"),
        QStringLiteral("gamecontroller.fill"), QStringLiteral("book.fill"), QStringLiteral("briefcase.fill"),
        QStringLiteral("cup.and.saucer.fill"), QStringLiteral("moon.fill"), QStringLiteral("sun.max.fill"),
        QStringLiteral("bolt.fill"), QStringLiteral("leaf.fill"), QStringLiteral("star.fill"),
        QStringLiteral("heart.fill"), QStringLiteral("sparkles"), QStringLiteral("eye.slash.fill"),
        QStringLiteral("house.fill"), QStringLiteral("airplane"), QStringLiteral("figure.walk")};
    return list;
}

// The order here is the order of the "Something Else" menu, which skips `appOpen` because apps
// have a menu of their own.
QList<Trigger::Kind> ModeEditor::starts()
{
    using K = Trigger::Kind;
    return {K::appOpen, K::sharing, K::time, K::focus, K::display, K::wifi, K::device, K::onBattery, K::charging, K::locked};
}

// The weekday numbers a new time trigger begins with.
QList<qint64> ModeEditor::morning()
{
    return {2, 3, 4, 5, 6};
}

// A time trigger starts out with an end, as `canSave` demands one: 9:00 until minute 720 of the
// day, which is 12:00. Other kinds may still need a detail filled in before the mode can be saved.
Trigger ModeEditor::startFor(Trigger::Kind kind)
{
    if (kind == Trigger::Kind::time)
        return Trigger::time(9, 0, morning(), 720);
    return Trigger::start(kind);
}

// Needs a name that is more than spaces, at least one step and complete triggers. An empty trigger
// list passes, since a mode can also be started by hand.
bool ModeEditor::canSave() const
{
    if (trimmedSpaces(mode_.name).isEmpty() || mode_.steps.isEmpty())
        return false;
    for (const Trigger& trigger : mode_.startsWith) {
        if (!trigger.isComplete())
            return false;
        // The end of a time trigger is optional in its type, but here it is required, whatever
        // `isComplete` says.
        if (const auto* time = trigger.as<Trigger::Time>(); time && !time->until)
            return false;
    }
    return true;
}

// Bundle ID and name of each app that starts the mode, in trigger order. `buildKept` lists them
// ahead of the apps chosen by hand.
QList<QPair<QString, QString>> ModeEditor::starters() const
{
    QList<QPair<QString, QString>> apps;
    for (const Trigger& trigger : mode_.startsWith) {
        if (const auto* app = trigger.as<Trigger::AppOpen>())
            apps.append({app->bundleID, app->name});
    }
    return apps;
}

// Headers are compared as localized text and the first match wins. Null is a normal answer: "Stays
// on screen", for one, exists only while the mode hides other apps.
FormSection* ModeEditor::section(const QString& header) const
{
    for (FormSection* each : form_->sections()) {
        if (each->header() == header)
            return each;
    }
    return nullptr;
}

// The way in for each edit of the sheet. `next` must be a full changed copy, as it replaces
// `mode_` whole. Pass `rebuild` when rows come, go or change place, or when a row has to be drawn
// afresh.
void ModeEditor::apply(Mode next, bool rebuild)
{
    // Compared before the move below, after which the old tint is gone and `next` may no longer be
    // read.
    const bool tintChanged = next.tint != mode_.tint;
    mode_ = std::move(next);
    mark_->setMode(mode_, false);
    dots_->setChosen(mode_.tint);
    grid_->setChosen(mode_.symbol);
    if (tintChanged) {
        const QColor tint = color(mode_.tint);
        editorLook(this, tint);
        grid_->setTint(tint);
        footer_->setTint(tint);
    }
    // Runs with or without a rebuild, since a name, a step or a trigger detail can each decide
    // whether saving is possible.
    footer_->setCanSave(canSave());
    // Comes last because it clears rows, possibly the one whose callback is running. Callers here
    // likewise do nothing after `apply`.
    if (rebuild)
        build();
}

void ModeEditor::build()
{
    // Clearing empties most of the form, so the place is noted first and restored once the new
    // sections stand. Without this, a change far down would lose the user's place.
    const int scrolled = form_->scrollPosition();
    // Leaves the first section, with colour and symbol, in place; `apply` goes on using `dots_`
    // and `grid_` after a rebuild.
    form_->clear(1);
    buildSteps();
    buildKept();
    buildStarts();
    buildWhileOn();
    form_->setScrollPosition(scrolled);
}

void ModeEditor::buildSteps()
{
    FormSection* steps = form_->addSection(L("Does"), L("In this order when it starts; the other way round when it stops."));
    // Steps dragged to another place move in the copy, as every change of the sheet does.
    auto* reorder = new RowReorder(steps, this, color(mode_.tint), [this](int from, int to) {
        Mode next = mode_;
        next.steps = movedItems(next.steps, {from}, to);
        apply(next, true);
    });
    // Each row captures its index, which holds only until steps are moved or removed. The size
    // checks in the callbacks keep a late call from reaching past the end of the list.
    for (int i = 0; i < mode_.steps.size(); ++i) {
        auto* row = new StepRow(
            mode_.steps.at(i),
            [this, i](const RuleStep& step) {
                Mode next = mode_;
                if (i < next.steps.size())
                    next.steps[i] = step;
                // The row shows its own pick; only "Stays on screen" coming or going redraws the form.
                apply(next, hidesOthers(next) != hidesOthers(mode_));
            },
            [this, i] {
                Mode next = mode_;
                if (i < next.steps.size())
                    next.steps.removeAt(i);
                // The rebuild renumbers the rows. With steps 0, 1 and 2, removing 0 moves the last
                // to place 1, while its old row would still write to 2.
                apply(next, true);
            },
            steps);
        steps->addRow(row);
        reorder->addRow(row);
    }
    // Added to the section but not to the reordering, so the menu is no draggable row and stays
    // below the steps.
    steps->addRow(new StepMenu(false, [this](const RuleStep& step) {
        Mode next = mode_;
        next.steps.append(step);
        apply(next, true);
    }, steps));
}

void ModeEditor::buildKept()
{
    // Only the section disappears. `mode_.kept` is not emptied, so the chosen apps are back when
    // the step is added again.
    if (!hidesOthers(mode_))
        return;
    FormSection* kept = form_->addSection(L("Stays on screen"),
                                          L("Hide Other Apps leaves these be while this mode is on, along with the app in "
                                            "front and the apps it always keeps, listed in Settings › Switches."));
    // These rows have no remove button, because they follow from the triggers: they go when the
    // app is taken out of "Starts with".
    for (const auto& [id, name] : starters()) {
        auto* row = new QWidget(kept);
        QHBoxLayout* layout = rowLayout(row, 10);
        layout->addWidget(new AppIcon(id, 22, row));
        layout->addWidget(new QLabel(name, row));
        layout->addStretch(1);
        layout->addWidget(secondaryLabel(L("Starts this mode"), row));
        kept->addRow(row);
    }
    for (int i = 0; i < mode_.kept.size(); ++i) {
        const QString id = mode_.kept.at(i);
        auto* row = new QWidget(kept);
        QHBoxLayout* layout = rowLayout(row, 10);
        layout->addWidget(new AppIcon(id, 22, row));
        // An app that cannot be looked up is listed by its ID, so it can still be recognised and
        // removed.
        const std::optional<KeptApps::App> app = KeptApps::app(id);
        layout->addWidget(new QLabel(app ? app->name : id, row));
        layout->addStretch(1);
        layout->addWidget(new RemoveButton(
            [this, i] {
                Mode next = mode_;
                if (i < next.kept.size())
                    next.kept.removeAt(i);
                apply(next, true);
            },
            row));
        kept->addRow(row);
    }
    auto* add = new QWidget(kept);
    QHBoxLayout* layout = rowLayout(add, 8);
    // An app that `keptIDs` already contains is ignored, so picking it twice adds no second row.
    layout->addWidget(new AppMenu(std::nullopt, [this](const QString& id, const QString&) {
        if (mode_.keptIDs().contains(id))
            return;
        Mode next = mode_;
        next.kept.append(id);
        apply(next, true);
    }, add));
    layout->addStretch(1);
    kept->addRow(add);
}

// Builds the row for one trigger, with controls that fit its kind and a remove button at the end.
// `index` must be a valid place in `startsWith`; the callbacks check it again because the list may
// have changed since.
QWidget* ModeEditor::triggerRow(int index)
{
    const Trigger trigger = mode_.startsWith.at(index);
    const auto replace = [this, index](const Trigger& changed, bool rebuild) {
        Mode next = mode_;
        if (index < next.startsWith.size())
            next.startsWith[index] = changed;
        apply(next, rebuild);
    };
    auto* row = new QWidget;
    QHBoxLayout* layout = rowLayout(row, 10);
    if (const auto* app = trigger.as<Trigger::AppOpen>())
        layout->addWidget(new AppIcon(app->bundleID, 22, row), 0, Qt::AlignTop);
    else
        layout->addWidget(new IconBadge(Trigger::symbol(trigger.kind()), color(mode_.tint), 22, true, std::nullopt, row),
                          0, Qt::AlignVCenter);

    if (const auto* time = trigger.as<Trigger::Time>()) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(8);
        auto* clocks = new QHBoxLayout;
        clocks->setSpacing(6);
        const Trigger::Time now = *time;
        // Minutes since midnight, the unit in which `until` is kept too: 9:30 is 9 × 60 + 30 =
        // 570.
        const qint64 start = now.hour * 60 + now.minute;
        clocks->addWidget(clockPicker(L("From"), clockBinding(start, [replace, now](qint64 minutes) {
            Trigger::Time next = now;
            next.hour = minutes / 60;
            next.minute = minutes % 60;
            // Without an end, "To" follows the start.
            replace(Trigger::time(next.hour, next.minute, next.weekdays, next.until), !next.until.has_value());
        }), row));
        clocks->addWidget(secondaryLabel(QStringLiteral("–"), row));
        // Without an end, the field suggests one hour after the start, wrapped at midnight: for
        // 23:30, (1410 + 60) % 1440 = 30, shown as 00:30. The suggestion is not stored, so the
        // mode cannot be saved until an end is picked.
        auto* to = clockPicker(L("To"), clockBinding(now.until.value_or((start + 60) % 1440), [replace, now](qint64 minutes) {
            replace(Trigger::time(now.hour, now.minute, now.weekdays, minutes), !now.until.has_value());
        }), row);
        to->setObjectName(QStringLiteral("TriggerTo"));
        clocks->addWidget(to);
        clocks->addStretch(1);
        stack->addLayout(clocks);
        stack->addWidget(new WeekdayPicker(now.weekdays, [replace, now](const QList<qint64>& days) {
            replace(Trigger::time(now.hour, now.minute, days, now.until), true);
        }, row));
        layout->addLayout(stack, 1);
    } else if (const auto* wifi = trigger.as<Trigger::Wifi>()) {
        // No rebuild on a change of network name, since that would replace the field while it is
        // in use.
        layout->addStretch(1);
        layout->addWidget(new WiFiFields(wifi->ssid, [replace](const QString& ssid) { replace(Trigger::wifi(ssid), false); }, row));
    } else if (const auto* device = trigger.as<Trigger::Device>()) {
        layout->addStretch(1);
        layout->addWidget(new DeviceMenu(device->name, [replace](const QString& name) { replace(Trigger::device(name), true); }, row));
    } else {
        // The remaining kinds have nothing to set here, so a sentence describes them.
        auto* sentence = new QLabel(trigger.title(), row);
        sentence->setWordWrap(true);
        layout->addWidget(sentence, 1);
    }
    // Rebuilding renumbers the rows after this one, and also drops the app from "Stays on screen"
    // if it was listed there as a starter.
    layout->addWidget(new RemoveButton([this, index] {
        Mode next = mode_;
        if (index < next.startsWith.size())
            next.startsWith.removeAt(index);
        apply(next, true);
    }, row), 0, Qt::AlignVCenter);
    return row;
}

// Lists the triggers, then a row with two ways to add one: an app, or another kind. The local
// `section` hides the method of the same name in here.
void ModeEditor::buildStarts()
{
    FormSection* section = form_->addSection(L("Starts with"),
                                            L("The mode starts when any of these begins, and stops when none is left. "
                                              "Started by hand, it stays on until you stop it."));
    for (int i = 0; i < mode_.startsWith.size(); ++i)
        section->addRow(triggerRow(i));
    auto* add = new QWidget(section);
    QHBoxLayout* layout = rowLayout(add, 8);
    // The same app trigger is not added twice.
    layout->addWidget(new AppMenu(std::nullopt, [this](const QString& id, const QString& name) {
        const Trigger trigger = Trigger::appOpen(id, name);
        if (mode_.startsWith.contains(trigger))
            return;
        Mode next = mode_;
        next.startsWith.append(trigger);
        apply(next, true);
    }, add));
    auto* other = new MenuPill(L("Something Else"), QStringLiteral("plus"), color(mode_.tint), [this](QMenu* menu) {
        for (const Trigger::Kind kind : starts()) {
            if (kind == Trigger::Kind::appOpen)
                continue;
            const Trigger trigger = startFor(kind);
            QAction* entry = menu->addAction(Trigger::title(kind));
            entry->setIcon(Glyphs::icon(Trigger::symbol(kind), Theme::primary(Environment::isDark(this), 0.85)));
            // Compares with the default trigger of that kind. A time trigger still at 9:00 to
            // 12:00 greys the entry out; once its hours are changed, another can be added.
            bool enabled = !mode_.startsWith.contains(trigger);
            // Sharing can be chosen only while ScreenShareWatch reports itself present.
            if (kind == Trigger::Kind::sharing && !ScreenShareWatch::shared().present())
                enabled = false;
            entry->setEnabled(enabled);
            // Checks again on the click, as the list may have changed since the entry was made.
            // The trigger is captured by value, because the loop's own ends with each round.
            connect(entry, &QAction::triggered, this, [this, trigger] {
                if (mode_.startsWith.contains(trigger))
                    return;
                Mode next = mode_;
                next.startsWith.append(trigger);
                apply(next, true);
            });
        }
    }, add);
    other->setObjectName(QStringLiteral("SomethingElse"));
    layout->addWidget(other);
    layout->addStretch(1);
    section->addRow(add);
}

void ModeEditor::buildWhileOn()
{
    FormSection* whileOn = form_->addSection(L("While it's on"),
                                             L("A resolution made for recording, such as 1920 × 1080, set when it starts and put "
                                               "back when it stops. The countdown shows when you start it yourself, never on a "
                                               "share or an app."));
    // With no sizes to offer the row is left out, and a size already stored in the mode remains.
    if (!sizes_.isEmpty()) {
        auto* picker = new QComboBox;
        picker->setAccessibleName(L("Resolution"));
        picker->addItem(L("As it is"));
        // No size selects "As it is". A stored size that is missing from the list leaves -1, a
        // picker without a selection, instead of wrongly showing "As it is".
        int selected = mode_.size ? -1 : 0;
        for (const RecordingSize& size : sizes_) {
            picker->addItem(QStringLiteral("%1 × %2").arg(size.width).arg(size.height), size.id());
            // The entry was just added, so it is the last one: with "As it is" at 0, the second
            // size is found at index 2.
            if (mode_.size && size == *mode_.size)
                selected = picker->count() - 1;
        }
        picker->setCurrentIndex(selected);
        // `activated` reports the user's picks only, so the `setCurrentIndex` above does not count
        // as an edit.
        connect(picker, &QComboBox::activated, this, [this](int index) {
            Mode next = mode_;
            // Entry 0 clears the size; the others sit one place after their size, so entry 2 means
            // `sizes_.at(1)`.
            if (index <= 0)
                next.size.reset();
            else if (index - 1 < sizes_.size())
                next.size = sizes_.at(index - 1);
            apply(next, false);
        });
        whileOn->addLabeledRow(L("Resolution"), picker);
    }
    // The switch gets a reader and a writer, both working on `mode_`, so it keeps no separate
    // value in this class.
    whileOn->addRow(new SettingsSwitch(L("Count down 3 · 2 · 1"),
                                       {[this] { return mode_.countsDown; },
                                        [this](const bool& on) {
                                            Mode next = mode_;
                                            next.countsDown = on;
                                            apply(next, false);
                                        }},
                                       whileOn));
}

// Checks `canSave` itself because the Return key comes here without passing the save button. The
// name is trimmed only now, so spaces stay as typed during editing.
void ModeEditor::doSave()
{
    if (!canSave())
        return;
    Mode saved = mode_;
    saved.name = trimmedSpaces(saved.name);
    if (save_)
        save_(saved);
    accept();
}

// Closes with the same accepted result as saving. A caller tells the two apart by which callback
// ran, not by the dialog's result.
void ModeEditor::doDelete()
{
    if (remove_)
        remove_();
    accept();
}

// Both the Cancel button and QDialog's Escape key arrive here.
void ModeEditor::reject()
{
    // Nothing is stored.
    QDialog::reject();
}

void ModeEditor::keyPressEvent(QKeyEvent* event)
{
    // Taken before QDialog sees it, which would click its default button instead. While the mode
    // is incomplete, Return does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        doSave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModeEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, so `focused_` limits this to the first time. An
    // existing mode opens without the focus being moved to its name.
    if (isNew_ && !focused_) {
        focused_ = true;
        header_->focusName();
    }
}

} // namespace tumblers

/*
 * Builds the pane that lists the modes, and the label its rows share. A row's action or the
 * editor's save writes to Modes, whose two change signals lead back to build(), which drops the
 * rows and makes them again. Rows and labels therefore hold copies that are good for one build.
 * Two things cross a rebuild: the scroll position, and arriving_, which has to be set before Modes
 * is updated. The editor sheet belongs to the window rather than to a row, so rebuilding the list
 * leaves it open.
 */
#include "views/editors/modes_settings.h"

#include "model/modes/modes.h"
#include "support/localization.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/editors/mode_editor.h"
#include "views/editors/row_reorder.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/motion.h"
#include "views/kit/sheet.h"
#include "views/kit/theme.h"
#include "views/panel/modes/mode_mark.h"
#include "views/settings/settings_kit.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMetaEnum>
#include <QPainter>
#include <QSet>

#include <cmath>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// Keeps the order of startsWith. An empty result means nothing starts the mode, and callers test
// for that to leave out the separator.
QStringList triggerPhrases(const Mode& mode)
{
    QStringList phrases;
    for (const Trigger& trigger : mode.startsWith)
        phrases.append(trigger.shortText());
    return phrases;
}

// Counts steps and ignores triggers, so a mode with two triggers and no steps still reads "Does
// nothing yet".
QString doesText(const Mode& mode)
{
    return mode.steps.isEmpty() ? L("Does nothing yet") : L("%1 things").arg(mode.steps.size());
}

// A mode's row: the whole label is the button; its context menu edits, duplicates or deletes.
class ModeRow : public KitButton {
public:
    // The three callbacks are called without a test, so each must hold something callable.
    ModeRow(const Mode& mode, std::function<void()> edit, std::function<void()> duplicate,
            std::function<void()> remove, QWidget* parent)
        : KitButton(parent), edit_(std::move(edit)), duplicate_(std::move(duplicate)), remove_(std::move(remove))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->addWidget(new ModeLabel(mode, this));
        layout->addStretch(1);
        // The button has no text of its own, so without this name assistive technology would have
        // nothing to announce for it.
        setAccessibleName(ModeLabel::shownName(mode));
        connect(this, &QAbstractButton::clicked, this, [this] { edit_(); });
    }

    QMenu* menu()
    {
        auto* menu = new QMenu(this);
        // The menu's parent is the row, so without this each right click would leave one more menu
        // alive until the row goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        connect(menu->addAction(L("Edit…")), &QAction::triggered, this, [this] { edit_(); });
        connect(menu->addAction(L("Duplicate")), &QAction::triggered, this, [this] { duplicate_(); });
        menu->addSeparator();
        connect(menu->addAction(L("Delete")), &QAction::triggered, this, [this] { remove_(); });
        return menu;
    }

protected:
    // popup() returns at once while the menu is still open, which is why the menu lives on the
    // heap.
    void contextMenuEvent(QContextMenuEvent* event) override { menu()->popup(event->globalPos()); }
    // The row draws nothing itself; the ModeLabel inside it paints the mark and both lines.
    void paintEvent(QPaintEvent*) override {}

private:
    std::function<void()> edit_;
    std::function<void()> duplicate_;
    std::function<void()> remove_;
};

} // namespace

namespace {

// The label's measures: a 32 pt mark, 10 pt to the text, lines 3 pt apart.
constexpr qreal markSize = 32;
// 32 + 10 = 42. Measuring, placing and painting the text all start from this edge.
constexpr qreal textLeft = markSize + 10;

// The constructor, resizeEvent and paintEvent each measure with this font and lineFont; a
// different font in one of them would put the text and its accessible element out of step.
QFont modesSettingsNameFont()
{
    return Theme::font(13.5, QFont::DemiBold, Theme::Design::standard);
}

QFont lineFont()
{
    return Theme::font(11.5, QFont::Medium, Theme::Design::standard);
}

} // namespace

// Whether the mode runs is read once, here. The label does not watch sessions, so it shows a start
// or stop only when its owner makes a new label.
ModeLabel::ModeLabel(const Mode& mode, QWidget* parent)
    : QWidget(parent), mode_(mode), runs_(Modes::shared().session(mode.id).has_value()), name_(shownName(mode)),
      line_(line(mode))
{
    // Clicks pass through to the widget beneath, which lets a ModeRow act as one button although
    // this label covers it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(name_);
    const QFontMetricsF name(modesSettingsNameFont());
    const QFontMetricsF second(lineFont());
    const qreal text = std::max(name.horizontalAdvance(name_), second.horizontalAdvance(line_));
    // The wider line sets the width and the taller of mark and text the height: lines of 16 and 14
    // give 16 + 3 + 14 = 33, which beats the mark's 32. The "On" caption is not measured; beside a
    // name that is the wider line, its room comes from the added 40.
    hint_ = QSize(int(std::ceil(textLeft + text + 40)), int(std::ceil(std::max(markSize, name.height() + 3 + second.height()))));
    // The second line is one element for assistive technology.
    detailLine_ = new QWidget(this);
    // This child paints nothing. It carries the spoken wording, which differs from the painted
    // line_, and resizeEvent lays it over that line.
    detailLine_->setAccessibleName(detail(mode));
    Accessibility::describe(detailLine_, QAccessible::StaticText);
    Accessibility::combine(detailLine_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// With six steps and the phrases Zoom and FaceTime, an English locale gives "6 things · Zoom and
// FaceTime"; with no phrases the dot is left out as well.
QString ModeLabel::line(const Mode& mode)
{
    QString shown = doesText(mode);
    const QStringList phrases = triggerPhrases(mode);
    if (!phrases.isEmpty())
        shown += QStringLiteral(" · ") + QLocale().createSeparatedList(phrases);
    return shown;
}

QSize ModeLabel::sizeHint() const
{
    return hint_;
}

void ModeLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QFontMetricsF name(modesSettingsNameFont());
    const QFontMetricsF second(lineFont());
    // Centres the two lines and their gap: at height 50 with lines of 16 and 14, top is 8.5 and
    // the second line begins at 27.5. paintEvent repeats this sum, so change both together.
    const qreal top = (height() - name.height() - 3 - second.height()) / 2;
    detailLine_->setGeometry(QRectF(textLeft, top + name.height() + 3, width() - textLeft, second.height()).toRect());
}

void ModeLabel::paintEvent(QPaintEvent*)
{
    const bool dark = Environment::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintModeMark(painter, QRectF(0, (height() - markSize) / 2, markSize, markSize), mode_, runs_ ? 1.0 : 0.0);
    const QFontMetricsF name(modesSettingsNameFont());
    const QFontMetricsF second(lineFont());
    const qreal top = (height() - name.height() - 3 - second.height()) / 2;
    const qreal room = width() - textLeft;
    painter.setFont(modesSettingsNameFont());
    painter.setPen(Theme::primary(dark));
    const QString title = name.elidedText(name_, Qt::ElideRight, room);
    // drawText takes a point on the baseline, hence the ascent added to the top of the line.
    painter.drawText(QPointF(textLeft, top + name.ascent()), title);
    if (runs_) {
        const QFont caption = Theme::font(11, QFont::DemiBold, Theme::Design::standard);
        painter.setFont(caption);
        painter.setPen(color(mode_.tint));
        // Placed after the shortened title rather than the full name, so that the caption follows
        // what is really drawn.
        painter.drawText(QPointF(textLeft + name.horizontalAdvance(title) + 6, top + name.ascent()), L("On"));
    }
    painter.setFont(lineFont());
    painter.setPen(Theme::secondary(dark));
    painter.drawText(QPointF(textLeft, top + name.height() + 3 + second.ascent()),
                     second.elidedText(line_, Qt::ElideRight, room));
}

QString ModeLabel::detail(const Mode& mode)
{
    const QString does = doesText(mode);
    const QStringList phrases = triggerPhrases(mode);
    if (phrases.isEmpty())
        return does;
    // A mode's line: what it does, then what starts it, e.g. '6 things · with Zoom and FaceTime'.
    return L("%1 · with %2").arg(does, QLocale().createSeparatedList(phrases));
}

// Recording Mode is recognised by its id, so a stored name neither hides it nor lets another mode
// pass for it.
QString ModeLabel::shownName(const Mode& mode)
{
    return mode.id == Mode::recordingID() ? L("Recording Mode") : mode.name;
}

ModesSettings::ModesSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ModesSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);
    Modes& modes = Modes::shared();
    const auto rebuild = [this] { build(); };
    connect(&modes, &Modes::modesChanged, this, rebuild);
    // Sessions need a rebuild too, because a label fixes its lit or unlit state when it is made.
    connect(&modes, &Modes::sessionsChanged, this, rebuild);
    // A QUuid that Modes knows opens that mode. An unknown id, or another kind of object, falls
    // through to the "new" flag, and with neither the request does nothing.
    NotificationCenter::defaultCenter().observe(NotificationName::editMode, this, [this](const Notification& note) {
        if (note.object.canConvert<QUuid>()) {
            if (const std::optional<Mode> mode = Modes::shared().mode(note.object.value<QUuid>())) {
                open(*mode, false);
                return;
            }
        }
        const QVariant isNew = note.userInfo.value(QStringLiteral("new"));
        // The type is checked first because toBool() also converts strings and numbers, which
        // would let other values count as true.
        if (isNew.typeId() == QMetaType::Bool && isNew.toBool())
            add();
    });
    build();
}

// Walks the tints in the order the enum declares them: with the first two worn, the third is
// returned even if later ones are free as well.
ModeTint ModesSettings::newTint(const QList<Mode>& modes)
{
    QSet<ModeTint> worn;
    for (const Mode& mode : modes)
        worn.insert(mode.tint);
    const QMetaEnum meta = QMetaEnum::fromType<ModeTint>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (!worn.contains(ModeTint(meta.value(i))))
            return ModeTint(meta.value(i));
    }
    return ModeTint::blue;
}

// Null once the sheet is destroyed, since editor_ is a QPointer and the sheet deletes itself on
// closing.
ModeEditor* ModesSettings::editor() const
{
    return editor_;
}

// Nothing is stored here. The new mode reaches Modes if the editor saves it, and the id made now
// is the one it keeps.
void ModesSettings::add()
{
    Mode mode;
    mode.id = QUuid::createUuid();
    mode.symbol = QStringLiteral("sparkles");
    mode.tint = newTint(Modes::shared().modes());
    mode.timer = OffTimer::never();
    open(mode, true);
}

void ModesSettings::edit(const Mode& mode)
{
    open(mode, false);
}

void ModesSettings::duplicate(const Mode& mode)
{
    Mode copy = mode;
    copy.id = QUuid::createUuid();
    // The name of a duplicated mode.
    copy.name = L("%1 copy").arg(mode.name);
    // With the triggers kept, one event would match both the original and its copy.
    copy.startsWith.clear();
    Modes::shared().update(copy);
}

void ModesSettings::remove(const QUuid& id)
{
    Modes::shared().remove(id);
}

void ModesSettings::open(const Mode& mode, bool isNew)
{
    // One editor at a time. The old sheet is closed before editing_ is set, because its finished
    // handler clears editing_ without checking which sheet it belongs to.
    if (editor_) {
        editor_->close();
        editor_->deleteLater();
    }
    isNew_ = isNew;
    editing_ = mode;
    // Copied because the delete callback can run long after the `mode` reference has ended.
    const QUuid id = mode.id;
    auto* sheet = new ModeEditor(
        mode, isNew, [](const Mode& saved) { Modes::shared().update(saved); },
        [id] { Modes::shared().remove(id); }, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { editing_.reset(); });
    editor_ = sheet;
    presentSheet(sheet, window());
}

QWidget* ModesSettings::modeRow(const Mode& mode)
{
    // Editing looks the mode up again by id and falls back on the row's copy if it is gone,
    // whereas duplicating uses the copy taken when the row was built.
    return new ModeRow(
        mode, [this, mode] { edit(Modes::shared().mode(mode.id).value_or(mode)); }, [this, mode] { duplicate(mode); },
        [this, id = mode.id] { remove(id); }, nullptr);
}

QWidget* ModesSettings::ideaRow(const Mode& mode)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(new ModeLabel(mode, row));
    layout->addStretch(1);
    auto* add = new SettingsButton(L("Add"), 22, row);
    connect(add, &QAbstractButton::clicked, this, [this, mode] {
        // The new row slides into the list as the suggestion leaves.
        arriving_ = mode.id;
        // arriving_ is set first because this update can rebuild the list before it returns, and
        // that build reads it.
        Modes::shared().update(mode);
    });
    layout->addWidget(add);
    return row;
}

void ModesSettings::slideIn(QWidget* row)
{
    // Both heights are read before the limits below are set to zero, as they are the end values of
    // the animation.
    const int height = std::max(row->sizeHint().height(), row->minimumHeight());
    const int least = row->minimumHeight();
    auto* fade = new QGraphicsOpacityEffect(row);
    fade->setOpacity(0);
    row->setGraphicsEffect(fade);
    // The minimum drops as well, since a minimum above the maximum would keep the row from
    // collapsing.
    row->setMinimumHeight(0);
    row->setMaximumHeight(0);
    // A rebuild may destroy the row in mid-animation, so each step checks that it still exists.
    const QPointer<QWidget> guarded = row;
    const auto apply = [guarded, height, least](const QVariant& value) {
        if (!guarded)
            return;
        const qreal shown = std::clamp(value.toReal(), 0.0, 1.0);
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(guarded->graphicsEffect()))
            effect->setOpacity(shown);
        // For a row 44 high, 0.5 gives half opacity and a maximum of 22. Values below zero are cut
        // off because a negative maximum is not valid.
        guarded->setMaximumHeight(int(std::round(height * std::max(value.toReal(), 0.0))));
        // At the end the effect and the height limit go, so the row can later resize freely;
        // running this twice does no harm.
        if (value.toReal() >= 1.0) {
            guarded->setGraphicsEffect(nullptr);
            guarded->setMaximumHeight(QWIDGETSIZE_MAX);
            guarded->setMinimumHeight(least);
        }
    };
    // The platform's default animation: a smooth spring.
    QVariantAnimation* motion = Motion::spring(row, "slideIn", Spring{0.55, 1.0}, 0.0, 1.0, apply);
    // The finished handler applies 1.0 once more, so the limits are lifted even if the last value
    // fell just short of it.
    if (motion)
        connect(motion, &QVariantAnimation::finished, row, [apply] { apply(1.0); });
}

void ModesSettings::build()
{
    // A change (a move among them) keeps the list where it was scrolled to.
    const int scrolled = form_->scrollPosition();
    // The scroll position was read before this, as an emptied form has nothing to scroll.
    form_->clear();
    const Modes& modes = Modes::shared();
    FormSection* list = form_->addSection(
        L("Modes"), L("A mode sets its switches in one go and puts each one back when it stops, in reverse. Anything you "
                      "changed back yourself stays as you left it. If Tumblers quits or your Mac restarts while a mode is "
                      "on, everything is put back the next time Tumblers opens."));
    // Rows dragged to another place move the stored list itself.
    auto* reorder = new RowReorder(list, this, settingsTintOrAccent(this),
                                   [](int from, int to) { Modes::shared().move({from}, to); });
    for (const Mode& mode : modes.modes()) {
        QWidget* row = modeRow(mode);
        list->addRow(row);
        // Goes after list->addRow, because a row that takes the focus here needs its parent for
        // the ring. Rows are added in the order of Modes, since their indexes go straight to
        // Modes::move.
        reorder->addRow(row);
        if (arriving_ == mode.id)
            slideIn(row);
    }
    // Cleared after the pass, so that the next rebuild does not slide the same row in again.
    arriving_ = QUuid();
    auto* adding = new QWidget;
    auto* layout = new QHBoxLayout(adding);
    layout->setContentsMargins(0, 6, 0, 6);
    auto* button = new SettingsButton(L("Add Mode…"), 28, adding);
    button->setObjectName(QStringLiteral("AddMode"));
    connect(button, &QAbstractButton::clicked, this, [this] { add(); });
    layout->addWidget(button);
    layout->addStretch(1);
    // Sits in the same section but is not given to `reorder`, so it can neither be dragged nor be
    // counted as a place to drop.
    list->addRow(adding);

    const QList<Mode> ideas = modes.ideas();
    if (!ideas.isEmpty()) {
        FormSection* suggested = form_->addSection(L("Ideas"));
        for (const Mode& idea : ideas)
            suggested->addRow(ideaRow(idea));
    }
    // Restored last, when the rows are back and the form is tall enough to scroll that far.
    form_->setScrollPosition(scrolled);
}

} // namespace tumblers

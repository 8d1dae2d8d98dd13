/*
 * Shows the user's own tumblers as a list of rows that can be dragged, and opens the sheet that
 * adds or changes one. Data runs in a loop: drags, a row's Delete and the sheet's save and delete
 * call CustomSwitches, and its switchesChanged signal makes the section drop its rows and build
 * new ones from the stored list. A row therefore keeps the values it was built with and refreshes
 * just its badge, when TumblerStore reports new states. The id ties a row, its stored entry and
 * its sheet together.
 */
#include "views/editors/custom_switch_section.h"

#include "model/catalog/tumbler_id.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/editor_kit.h"
#include "views/editors/row_reorder.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/pop_up_menu.h"
#include "views/kit/sheet.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// A user-defined tumbler's row: the whole row opens the editor; its context menu edits or deletes. Its
// badge follows the tumbler's state.
class CustomSwitchRow : public KitButton {
public:
    CustomSwitchRow(const CustomSwitch& item, std::function<void()> edit, std::function<void()> remove, QWidget* parent)
        : KitButton(parent),
          edit_(std::move(edit)),
          remove_(std::move(remove)),
          tumbler_(TumblerID::custom(item.id)),
          isComplete_(item.isComplete()),
          summary_(CustomSwitchSection::line(item))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(10);
        const QColor tint = color(item.tint);
        layout->addWidget(new IconBadge(item.symbol, tint, 28, true, std::nullopt, this), 0, Qt::AlignVCenter);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* name = new QLabel(item.name, this);
        name->setTextFormat(Qt::PlainText);
        text->addWidget(name);
        auto* line = new QLabel(this);
        line->setTextFormat(Qt::PlainText);
        // The font has to be set before the text, because the cut below is measured with this
        // label's own metrics.
        line->setFont(Theme::font(11, QFont::Normal, Theme::Design::standard));
        // One line: a long command is cut.
        line->setText(line->fontMetrics().elidedText(QString(summary_).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                     Qt::ElideRight, 300));
        line->setToolTip(summary_);
        Environment::setInk(line, [](bool dark) { return Theme::secondary(dark); });
        text->addWidget(line);
        layout->addLayout(text, 1);
        badge_ = new QLabel(this);
        badge_->setObjectName(QStringLiteral("SwitchBadge"));
        badge_->setFont(Theme::font(10.5, QFont::DemiBold, Theme::Design::standard));
        // A finished tumbler's badge takes its own tint, an unfinished one the warning colour, in
        // light and dark alike.
        const QColor ink = isComplete_ ? tint : Theme::warning();
        Environment::setInk(badge_, [ink](bool) { return ink; });
        layout->addWidget(badge_, 0, Qt::AlignVCenter);
        // Mouse events pass through the labels to the row, so a press on the name reaches the
        // button. The loop finds just the labels that exist by now, so it has to stay after badge_
        // is made.
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(item.name);
        showState();
        // The row is the context object, so the connection ends when a rebuild destroys it.
        connect(&TumblerStore::shared(), &TumblerStore::statesChanged, this, [this] { showState(); });
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] { edit_(); });
    }

    // The size comes from the labels and badge in the layout, not from the button's own text.
    QSize sizeHint() const override { return layout()->sizeHint(); }

    QMenu* menu()
    {
        auto* menu = new QMenu(this);
        connect(menu->addAction(L("Edit…")), &QAction::triggered, this, [this] { edit_(); });
        menu->addSeparator();
        connect(addDestructiveAction(menu, L("Delete")), &QAction::triggered, this, [this] { remove_(); });
        return menu;
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { popUpMenu(menu(), event->globalPos()); }
    // The button draws nothing of its own; its child widgets are all that shows.
    void paintEvent(QPaintEvent*) override {}

private:
    // "Not finished", else "On" while the tumbler is on; hidden when neither, so that it takes no room.
    void showState()
    {
        // Being unfinished wins over being on, and a tumbler the store has no state for counts as
        // off. With the summary "Commands" and the tumbler on, the accessible description becomes
        // "Commands, On".
        QString badge;
        if (!isComplete_)
            badge = L("Not finished");
        else if (TumblerStore::shared().states().value(tumbler_, false))
            badge = L("On");
        badge_->setText(badge);
        badge_->setHidden(badge.isEmpty());
        setAccessibleDescription(badge.isEmpty() ? summary_ : summary_ + QStringLiteral(", ") + badge);
    }

    std::function<void()> edit_;
    std::function<void()> remove_;
    TumblerID tumbler_;
    bool isComplete_;
    QString summary_;
    QLabel* badge_;
};

} // namespace

CustomSwitchSection::CustomSwitchSection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomSwitchSection"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare height below; build() inserts the section before it, at index 0,
    // which keeps the rows at the top.
    layout_->addStretch(1);
    connect(&CustomSwitches::shared(), &CustomSwitches::switchesChanged, this, [this] { build(); });
    build();
}

// The id is made before anything is stored, so the sheet's save and delete can name the item from
// the start. Nothing reaches CustomSwitches here.
CustomSwitch CustomSwitchSection::fresh()
{
    CustomSwitch item;
    item.id = QUuid::createUuid();
    item.symbol = QStringLiteral("terminal.fill");
    item.tint = ModeTint::blue;
    item.kind = CustomSwitch::Kind::command;
    return item;
}

QString CustomSwitchSection::line(const CustomSwitch& item)
{
    switch (item.kind) {
    case CustomSwitch::Kind::command:
        return item.readsState() ? L("Commands, state read") : L("Commands");
    // The two-argument arg() fills both places in one pass, so a shortcut named "Dim %2" stays as
    // written instead of having the second name put into it.
    case CustomSwitch::Kind::shortcut:
        // The two shortcuts a user-defined tumbler runs: 'Shortcuts: Lights On / Lights Off'.
        return L("Shortcuts: %1 / %2").arg(item.on, item.off);
    case CustomSwitch::Kind::action:
        return item.on;
    }
    return {};
}

// Null before the first sheet and again once a sheet is destroyed, since editor_ is a QPointer.
CustomSwitchEditor* CustomSwitchSection::editor() const
{
    return editor_;
}

void CustomSwitchSection::add()
{
    open(fresh(), true);
}

void CustomSwitchSection::edit(const CustomSwitch& item)
{
    open(item, false);
}

void CustomSwitchSection::remove(const QUuid& id)
{
    CustomSwitches::shared().remove(id);
}

void CustomSwitchSection::open(const CustomSwitch& item, bool isNew)
{
    // One sheet at a time: an open one is closed first, and its unsaved edits go with it.
    if (editor_) {
        editor_->close();
        editor_->deleteLater();
    }
    isNew_ = isNew;
    // Set after the old sheet has closed, because that sheet's finished signal clears editing_.
    editing_ = item;
    const QUuid id = item.id;
    // The sheet belongs to the window and can outlive this section, so neither callback captures
    // the section. New and existing items are both saved through update().
    auto* sheet = new CustomSwitchEditor(
        item, isNew, [](const CustomSwitch& saved) { CustomSwitches::shared().update(saved); },
        [id] { CustomSwitches::shared().remove(id); }, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { editing_.reset(); });
    editor_ = sheet;
    presentSheet(sheet, window());
}

QWidget* CustomSwitchSection::switchRow(const CustomSwitch& item)
{
    // The row's callbacks keep just the id. A click then edits the entry as stored at that moment,
    // not the copy the row was built from, and does nothing if the entry is gone.
    const QUuid id = item.id;
    return new CustomSwitchRow(
        item,
        [this, id] {
            for (const CustomSwitch& each : CustomSwitches::shared().switches()) {
                if (each.id == id) {
                    edit(each);
                    return;
                }
            }
        },
        [this, id] { remove(id); }, this);
}

// Replaces the whole section instead of patching rows, so a pointer got from section() is out of
// date after the next change. On the first call section_ is still null.
void CustomSwitchSection::build()
{
    // The old rows go once the event that asked for the change has run.
    discard(section_);
    section_ = new FormSection(L("Yours"),
                               L("A switch of your own: a command or a shortcut for on and one for off. It works in the "
                                 "dropdown, the palette, modes, hotkeys and links like any other."),
                               this);
    // Rows dragged to another place move the stored list, which is written at once.
    auto* reorder = new RowReorder(section_, this, settingsTintOrAccent(this),
                                   [](int from, int to) { CustomSwitches::shared().move({from}, to); });
    // Rows are handed to the reorder in stored order, so that row positions match the list indexes
    // move() takes.
    for (const CustomSwitch& item : CustomSwitches::shared().switches()) {
        QWidget* row = switchRow(item);
        section_->addRow(row);
        reorder->addRow(row);
    }
    // The add row goes into the section but not to the reorder, so it has no place among the
    // positions that can be dragged.
    auto* adding = new QWidget;
    auto* row = new QHBoxLayout(adding);
    row->setContentsMargins(0, 6, 0, 6);
    auto* button = new SettingsButton(L("Add Switch…"), 28, adding);
    button->setObjectName(QStringLiteral("AddSwitch"));
    connect(button, &QAbstractButton::clicked, this, [this] { add(); });
    row->addWidget(button);
    row->addStretch(1);
    section_->addRow(adding);
    layout_->insertWidget(0, section_);
}

} // namespace tumblers

/*
 * Builds the sheet that edits one custom switch, on a working copy that goes to the caller when
 * the user saves. The controls copy item_, change one field and hand the copy to apply, which
 * updates the badge, the pickers and the footer and, when asked, rebuilds the Does section. A
 * command can be tried before saving: its outcome is stored in tried_ under the command's text,
 * and the fields look up their own text there. A shown result therefore goes away when the text is
 * edited and comes back when the same text is typed again.
 */
#include "views/editors/custom_switch_editor.h"

#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/editors/editor_kit.h"
#include "views/editors/trigger_fields.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/theme.h"
#include "views/pages/kit/pill_picks.h"
#include "views/settings/settings_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tumblers {

// A command row: title, growing text field, Try button and the result below. Edits go out through
// `change`, while results are pulled in through `result` and not stored here, so the owner must
// call refresh when it has a new one.
CommandField::CommandField(const QString& title, const QString& text, const QString& prompt,
                           std::function<void(QString)> change, std::function<void(QString)> tryIt,
                           std::function<std::optional<QString>(QString)> result, QWidget* parent)
    : QWidget(parent), title_(title), change_(std::move(change)), resultOf_(std::move(result))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* label = new QLabel(title, this);
    label->setFixedWidth(44);
    line->addWidget(label, 0, Qt::AlignTop);
    field_ = new QPlainTextEdit(this);
    field_->setAccessibleName(title);
    field_->setPlaceholderText(prompt);
    field_->setFont(Theme::font(12.5, QFont::Normal, Theme::Design::monospaced));
    // Without scroll bars the width available to the text does not depend on the height, so fit
    // cannot swing between two heights.
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setTabChangesFocus(true);
    // Filled before textChanged is connected, so the initial text is not reported as an edit.
    field_->setPlainText(text);
    line->addWidget(field_, 1, Qt::AlignTop);
    try_ = new SettingsButton(L("Try"), 22, this);
    line->addWidget(try_, 0, Qt::AlignTop);
    column->addLayout(line);
    result_ = new QLabel(this);
    result_->setFont(Theme::font(11, QFont::Normal, Theme::Design::monospaced));
    result_->setTextFormat(Qt::PlainText);
    result_->setWordWrap(true);
    // 52 is the title's width of 44 plus the spacing of 8, which lines the result up with the
    // field.
    result_->setContentsMargins(52, 0, 0, 0);
    // At most three lines.
    result_->setMaximumHeight(QFontMetrics(result_->font()).lineSpacing() * 3);
    column->addWidget(result_);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        fit();
        if (change_)
            change_(field_->toPlainText());
        refresh();
    });
    connect(try_, &QAbstractButton::clicked, this, [this, tryIt = std::move(tryIt)] {
        if (tryIt)
            tryIt(field_->toPlainText());
    });
    // The lines follow the field's width.
    field_->viewport()->installEventFilter(this);
    fit();
    refresh();
}

// fit sets the height, which can resize the viewport and lead back here. The second pass counts
// the same lines and sets the same height, so it ends there. The event is passed on, not consumed.
bool CommandField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->viewport() && event->type() == QEvent::Resize)
        fit();
    return QWidget::eventFilter(watched, event);
}

QAbstractButton* CommandField::tryButton() const
{
    return try_;
}

// Counts wrapped lines, not line feeds. The document's own layout knows them for typed text; the
// prompt is not part of the document, so a temporary QTextLayout measures it.
void CommandField::fit()
{
    // One to four lines, then the field scrolls; an empty field as many as its prompt takes.
    const QFontMetrics metrics(field_->font());
    int lines = 0;
    if (field_->document()->isEmpty() && !field_->placeholderText().isEmpty()) {
        const qreal width = field_->viewport()->width() - field_->document()->documentMargin() * 2;
        QTextLayout prompt(field_->placeholderText(), field_->font());
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        prompt.setTextOption(wrapping);
        prompt.beginLayout();
        // A width of zero or less, as before the first layout, ends the loop at once; the clamp
        // below then makes it one line.
        for (QTextLine line = prompt.createLine(); line.isValid() && width > 0; line = prompt.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        prompt.endLayout();
    } else {
        for (QTextBlock block = field_->document()->begin(); block.isValid(); block = block.next())
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    // Six wrapped lines become 4; with a line spacing of 16 and a frame of 10 the field is 16 * 4
    // + 10 = 74 high.
    lines = std::clamp(lines, 1, 4);
    const int frame = int(field_->document()->documentMargin() * 2) + field_->frameWidth() * 2;
    field_->setFixedHeight(metrics.lineSpacing() * lines + frame);
}

// Brings the Try button and the result into line with the present text. Runs after an edit and
// when the editor has news about a tried command.
void CommandField::refresh()
{
    const QString text = field_->toPlainText();
    try_->setEnabled(!trimmedSpaces(text).isEmpty());
    const std::optional<QString> shown = resultOf_ ? resultOf_(text) : std::nullopt;
    // No value hides the label, so an untried command takes no extra room.
    result_->setVisible(shown.has_value());
    result_->setText(shown.value_or(QString()));
    Environment::setInk(result_, [](bool dark) { return Theme::secondary(dark); });
}

// apply uses mark_, dots_, grid_ and footer_ without checking them, so all four must exist before
// the user can edit anything. The Does section comes last because buildDoes replaces what follows
// the first section.
CustomSwitchEditor::CustomSwitchEditor(const CustomSwitch& item, bool isNew, std::function<void(CustomSwitch)> save,
                                       std::function<void()> remove, QWidget* parent)
    : QDialog(parent), item_(item), isNew_(isNew), save_(std::move(save)), remove_(std::move(remove))
{
    setObjectName(QStringLiteral("CustomSwitchEditor"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(520, 640);
    setAutoFillBackground(true);
    const QColor tint = color(item_.tint);
    editorLook(this, tint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mark_ = new IconBadge(item_.symbol, tint, 46, true);
    header_ = new EditorHeader(item_.name, L("Quiet Hours, VPN, Lights…"), mark_,
                               [this](const QString& name) {
                                   CustomSwitch next = item_;
                                   next.name = name;
                                   apply(next, false);
                               },
                               this);
    layout->addWidget(header_);
    form_ = new GroupedForm(this);
    layout->addWidget(form_, 1);
    // A new switch has nothing to delete, so the footer gets no delete title.
    footer_ = new EditorFooter(isNew_ ? std::nullopt : std::optional<QString>(L("Delete Switch")),
                               isNew_ ? L("Add Switch") : L("Save"), canSave(), tint, [this] { doDelete(); },
                               [this] { reject(); }, [this] { doSave(); }, this);
    layout->addWidget(footer_);

    FormSection* look = form_->addSection(QString());
    detail_ = new QLineEdit(item_.detail);
    detail_->setPlaceholderText(L("What it does, in your words. Optional."));
    detail_->setAccessibleName(L("Under the name"));
    // textEdited reports the user's typing but not text set by code, so filling the field cannot
    // loop back into apply.
    connect(detail_, &QLineEdit::textEdited, this, [this](const QString& text) {
        CustomSwitch next = item_;
        next.detail = text;
        apply(next, false);
    });
    look->addLabeledRow(L("Under the name"), detail_);
    detail_->setMinimumWidth(260);
    dots_ = new TintDots(item_.tint, [this](ModeTint tint) {
        CustomSwitch next = item_;
        next.tint = tint;
        // Rebuilds because the kind picker in the Does section takes its color when it is made.
        apply(next, true);
    });
    look->addLabeledRow(L("Color"), dots_);
    grid_ = new SymbolGrid(switchSymbols(), item_.symbol, tint, [this](const QString& symbol) {
        CustomSwitch next = item_;
        next.symbol = symbol;
        apply(next, false);
    });
    look->addLabeledRow(L("Symbol"), grid_);
    buildDoes();
}

// Built at the first call and kept, so the returned reference stays valid.
const QStringList& CustomSwitchEditor::switchSymbols()
{
    static const QStringList list = {
        QStringLiteral("terminal.fill"), QStringLiteral("sparkles"), QStringLiteral("bolt.fill"), QStringLiteral("star.fill"),
        QStringLiteral("flag.fill"), QStringLiteral("bell.fill"), QStringLiteral("lightbulb.fill"), QStringLiteral("house.fill"),
        QStringLiteral("lock.fill"), QStringLiteral("key.fill"), QStringLiteral("wifi"),
        QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("display"), QStringLiteral("laptopcomputer"),
        QStringLiteral("keyboard.fill"), QStringLiteral("printer.fill"), QStringLiteral("externaldrive.fill"),
        QStringLiteral("folder.fill"), QStringLiteral("doc.fill"), QStringLiteral("tray.fill"), QStringLiteral("music.note"),
        QStringLiteral("speaker.wave.2.fill"), QStringLiteral("headphones"), QStringLiteral("video.fill"),
        QStringLiteral("camera.fill"), QStringLiteral("photo.fill"), QStringLiteral("paintbrush.fill"),
        QStringLiteral("hammer.fill"), QStringLiteral("wrench.fill"), QStringLiteral("gearshape.fill"), QStringLiteral("globe"),
        QStringLiteral("cloud.fill"), QStringLiteral("sun.max.fill"), QStringLiteral("moon.fill"), QStringLiteral("flame.fill"),
        QStringLiteral("leaf.fill"), QStringLiteral("heart.fill"), QStringLiteral("gamecontroller.fill"),
        QStringLiteral("cup.and.saucer.fill"), QStringLiteral("clock.fill")};
    return list;
}

// Shows the status and the first non-empty line, with standard output ahead of standard error.
// Status 0 with "hello" and "world" on two lines gives "Exit 0 · hello"; status 2 with nothing but
// "not found" on standard error gives "Exit 2 · not found".
QString CustomSwitchEditor::triedText(qint32 status, const QByteArray& out, const QString& err)
{
    // Stateless makes a character cut off at the end of the output an error, instead of being kept
    // for a next call that does not come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(out);
    // Output that is not UTF-8 is dropped; the error text still counts.
    if (utf8.hasError())
        text.clear();
    text += err;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return L("Exit %1").arg(status);
    // A command's exit status and the first line it wrote: 'Exit 0 · hello'.
    return L("Exit %1 · %2").arg(QString::number(status), lines.first());
}

// Finds a field by its title as displayed, so the title must be the localized one. Gives nullptr
// when the present kind has no such field, such as "Off" for a switch that runs one command. A
// rebuild makes new fields, so the pointer should not be kept.
CommandField* CustomSwitchEditor::command(const QString& title) const
{
    for (FormSection* section : form_->sections()) {
        for (CommandField* field : section->findChildren<CommandField*>()) {
            if (field->title() == title)
                return field;
        }
    }
    return nullptr;
}

// Runs the text as it stands in the field, saved or not. "Running…" is stored under the command
// first and replaced by the outcome, so when the same text is tried twice the run that ends last
// is the one shown.
void CustomSwitchEditor::tryCommand(const QString& command)
{
    tried_.insert(command, L("Running…"));
    refreshTried();
    // The command can outlast the dialog, so the task holds a QPointer, which turns null when the
    // dialog is destroyed, and not a bare `this`.
    QPointer<CustomSwitchEditor> weak = this;
    startTask([weak, command]() -> QCoro::Task<> {
        const Command::Output output = co_await CustomSwitches::run(command);
        // A Try that ends after the sheet closed shows nothing.
        if (!weak)
            co_return;
        weak->tried_.insert(command, triedText(output.status, output.out, output.err));
        weak->refreshTried();
    });
}

// Refreshes all the command fields, not just the tried one, because two fields with the same text
// share one result.
void CustomSwitchEditor::refreshTried()
{
    for (FormSection* section : form_->sections()) {
        for (CommandField* field : section->findChildren<CommandField*>())
            field->refresh();
    }
}

// Makes `next` the working copy and brings the controls outside the Does section into line with
// it. `rebuild` is for changes that alter which fields that section has or how they are colored;
// typing must pass false, or the field being typed in would be replaced.
void CustomSwitchEditor::apply(CustomSwitch next, bool rebuild)
{
    // Compared before the move below overwrites the old tint.
    const bool tintChanged = next.tint != item_.tint;
    item_ = std::move(next);
    mark_->setSymbol(item_.symbol);
    dots_->setChosen(item_.tint);
    grid_->setChosen(item_.symbol);
    // Typing a name or a command skips this, so the window is not restyled at each key.
    if (tintChanged) {
        const QColor tint = color(item_.tint);
        editorLook(this, tint);
        mark_->setTint(tint);
        grid_->setTint(tint);
        footer_->setTint(tint);
    }
    footer_->setCanSave(canSave());
    // Comes after item_ is replaced, because the section is built from it.
    if (rebuild)
        buildDoes();
}

// Builds the section for the present kind from item_. It runs again when the kind or the color
// changes; results in tried_ outlive it, so the new fields show them at once.
void CustomSwitchEditor::buildDoes()
{
    // The first section has to stay: it holds dots_ and grid_, which apply goes on using.
    form_->clear(1);
    using Kind = CustomSwitch::Kind;
    QString footer;
    switch (item_.kind) {
    case Kind::command:
        footer = L("Commands run in your shell, as at a prompt. The state command's exit code says which way the switch "
                   "is: 0 means on. Leave it empty and Tumblers remembers what it last set.");
        break;
    case Kind::shortcut:
        footer = L("Two shortcuts from the Shortcuts app, one for each way.");
        break;
    case Kind::action:
        footer = L("A button in the dropdown and the palette that runs this once.");
        break;
    }
    FormSection* does = form_->addSection(L("Does"), footer);
    auto* kinds = new PillPicks<Kind>({{Kind::command, L("Commands")}, {Kind::shortcut, L("Shortcuts")}, {Kind::action, L("One command")}},
                                      {[this] { return item_.kind; },
                                       [this](const Kind& kind) {
                                           // Picking the present kind again would only remake the
                                           // same fields.
                                           if (kind == item_.kind)
                                               return;
                                           // The texts are kept when the kind changes, so
                                           // switching back brings them back. The kinds share the
                                           // same members: a command entered for "On" also appears
                                           // under "Runs", and `on` holds a shortcut's name for
                                           // the shortcut kind.
                                           CustomSwitch next = item_;
                                           next.kind = kind;
                                           apply(next, true);
                                       }},
                                      color(item_.tint));
    kinds->setObjectName(QStringLiteral("SwitchKind"));
    kinds->setAccessibleName(L("Kind"));
    does->addLabeledRow(L("Kind"), kinds);

    const auto tryIt = [this](const QString& command) { tryCommand(command); };
    // Looks up the exact text, so a command that differs by one space counts as untried.
    const auto result = [this](const QString& command) -> std::optional<QString> {
        const auto found = tried_.constFind(command);
        return found == tried_.constEnd() ? std::nullopt : std::optional<QString>(*found);
    };
    // `text` points to a member of CustomSwitch, so one lambda serves on, off and state. The
    // callback inside outlives this function and therefore captures `this` and `text` by value.
    const auto field = [&](const QString& title, QString CustomSwitch::*text, const QString& prompt) {
        does->addRow(new CommandField(title, item_.*text, prompt,
                                      [this, text](const QString& value) {
                                          CustomSwitch next = item_;
                                          next.*text = value;
                                          apply(next, false);
                                      },
                                      tryIt, result, does));
    };
    const auto shortcut = [&](const QString& title, QString CustomSwitch::*text) {
        auto* picker = new QComboBox;
        picker->setAccessibleName(title);
        // The first entry carries an empty string as its data, so choosing it clears the shortcut.
        // That is why the handler reads the data and not the displayed text.
        picker->addItem(L("Choose…"), QString());
        for (const QString& name : TumblerStore::shared().shortcuts())
            picker->addItem(name, name);
        const QString chosen = item_.*text;
        // A stored shortcut that is no longer in the list gives -1, which leaves the picker blank;
        // item_ keeps the name until the user chooses another.
        picker->setCurrentIndex(chosen.isEmpty() ? 0 : picker->findData(chosen));
        connect(picker, &QComboBox::activated, this, [this, picker, text](int index) {
            CustomSwitch next = item_;
            next.*text = picker->itemData(index).toString();
            apply(next, false);
        });
        does->addLabeledRow(title, picker);
    };
    switch (item_.kind) {
    case Kind::command:
        field(L("On"), &CustomSwitch::on, QStringLiteral("networksetup -setairportpower en0 on"));
        field(L("Off"), &CustomSwitch::off, QStringLiteral("networksetup -setairportpower en0 off"));
        field(L("State"), &CustomSwitch::state, QStringLiteral("networksetup -getairportpower en0 | grep -q On"));
        break;
    case Kind::shortcut:
        shortcut(L("On"), &CustomSwitch::on);
        shortcut(L("Off"), &CustomSwitch::off);
        break;
    case Kind::action:
        field(L("Runs"), &CustomSwitch::on, QStringLiteral("open -a Safari"));
        break;
    }
}

// Checks canSave again because Return leads here without going through the footer's button. The
// name is trimmed in the copy handed out, and the dialog closes after the callback has run.
void CustomSwitchEditor::doSave()
{
    if (!canSave())
        return;
    CustomSwitch saved = item_;
    saved.name = trimmedSpaces(saved.name);
    if (save_)
        save_(saved);
    accept();
}

// Closes the dialog through accept, as saving does, so the dialog's result alone does not tell the
// two apart; the callbacks do.
void CustomSwitchEditor::doDelete()
{
    if (isNew_)
        return;
    if (remove_)
        remove_();
    accept();
}

// Return saves from a one-line field, while in a command field it is left to the usual handling,
// since commands may have several lines. Other keys go to QDialog, which closes the sheet on
// Escape.
void CustomSwitchEditor::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        doSave();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A dialog can be shown more than once, so focused_ keeps a later show from taking the focus away
// from another field. An existing switch opens without focusing its name.
void CustomSwitchEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (isNew_ && !focused_) {
        focused_ = true;
        header_->focusName();
    }
}

} // namespace tumblers
